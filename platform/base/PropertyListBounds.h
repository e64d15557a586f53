#pragma once

#include <cstddef>
#include <string_view>

namespace base {

// What a property list may hold before libplist is given its bytes: its readers recurse once per
// level and copy an object once per reference to it, so nesting and sharing are measured here first.
inline constexpr size_t kPropertyListMaxBytes = 32 << 20;
inline constexpr int kPropertyListMaxDepth = 256;
// Objects once every shared reference is counted as the copy libplist makes of it.
inline constexpr size_t kPropertyListMaxObjects = 1 << 20;

// True when a binary property list is well formed enough to walk, free of cycles, and within the
// depth and object bounds. Only the offset table and container references are read.
bool binaryPropertyListWithinBounds(std::string_view data);
// True when an XML property list's markup reads as XML does, with its elements nested within the depth
// bound (plus the plist element and a leaf) and no more of them than the object bound. Comments,
// instructions, character data, attribute values and the document type are not structure.
bool xmlPropertyListWithinBounds(std::string_view data);

}  // namespace base
