#pragma once

namespace base {

// A shared library opened while the program runs, for one whose loading the program should not pay
// before main; it stays open for the rest of the run. A missing library or entry point ends the process
// with a message, as a missing linked library would have at start.
class RuntimeLibrary {
  public:
    // `file` names the library with its ABI version, the one its headers describe.
    explicit RuntimeLibrary(const char* file);

    // Sets `entry` to the library's entry point of that name.
    template <class Function>
    void find(Function& entry, const char* name) const {
        entry = reinterpret_cast<Function>(symbol(name));
    }

  private:
    void* symbol(const char* name) const;

    const char* file_;
    void* handle_;
};

}  // namespace base
