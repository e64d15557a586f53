# Shared build settings and the two helpers every folder uses.

add_library(tovika_options INTERFACE)
target_compile_options(tovika_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(TOVIKA_WERROR)
  target_compile_options(tovika_options INTERFACE -Werror)
endif()
# What every test runs with besides its own settings.
set(TOVIKA_TEST_ENVIRONMENT "")
if(TOVIKA_SANITIZE STREQUAL "thread")
  target_compile_options(tovika_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tovika_options INTERFACE -fsanitize=thread)
  # A report ends its process at once: one made by the exit's clean-ups, after ThreadSanitizer's own
  # end-of-run check, would otherwise leave the exit status 0.
  set(TOVIKA_TEST_ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:halt_on_error=1")
elseif(TOVIKA_SANITIZE)
  target_compile_options(tovika_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tovika_options INTERFACE -fsanitize=address,undefined)
endif()
if(TOVIKA_FUZZ)
  # Coverage for libFuzzer in every library; only the targets in fuzz/ link its main.
  target_compile_options(tovika_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_include_directories(tovika_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)

# tovika_link_static(<imported target> <archive> [<libraries it needs>...]): links an imported library
# from its static archive. Start-up pays for each shared library before main (mapping it, looking up
# its symbols); the libraries that serve only this project's code (protobuf, SQLite, the image and HTML
# readers) go into it from their archives.
function(tovika_link_static target archive)
  string(MAKE_C_IDENTIFIER "TOVIKA_ARCHIVE_${archive}" var)
  find_library(${var} NAMES ${archive} REQUIRED)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    # pkg-config's targets name their libraries as link items.
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${${var}};${ARGN}")
    return()
  endif()
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${${var}}
    IMPORTED_LOCATION_RELEASE ${${var}} IMPORTED_LOCATION_DEBUG ${${var}})
  if(ARGN)
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
  endif()
endfunction()

# tovika_library(<target> DEPS <targets...>): a library of every source in the calling folder.
function(tovika_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC tovika_options ${ARG_DEPS})
  else()
    # A folder whose first source is still to come.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE tovika_options ${ARG_DEPS})
  endif()
endfunction()

# tovika_test(<target> [SHARDS n] [COST seconds] DEPS <targets...>): one test executable of every source
# in the calling folder. COST, about the seconds a run (a shard's) takes, makes ctest start the slowest
# first, even without the timings of earlier runs: one left to the end would be the whole run's tail.
function(tovika_test target)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE tovika_options test_support GTest::gtest_main GTest::gmock ${ARG_DEPS})
  if(NOT ARG_SHARDS)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES TIMEOUT 300 ENVIRONMENT
      "TZ=Asia/Shanghai;LANG=C.UTF-8;${TOVIKA_TEST_ENVIRONMENT}")
    if(ARG_COST)
      set_tests_properties(${target} PROPERTIES COST ${ARG_COST})
    endif()
    return()
  endif()
  # A slow executable runs as several tests, each a share of its cases, so ctest runs them side by side.
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}_${shard} COMMAND ${target})
    set_tests_properties(${target}_${shard} PROPERTIES TIMEOUT 300 ENVIRONMENT
      "TZ=Asia/Shanghai;LANG=C.UTF-8;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};${TOVIKA_TEST_ENVIRONMENT}")
    if(ARG_COST)
      set_tests_properties(${target}_${shard} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
endfunction()
