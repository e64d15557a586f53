#pragma once

#include <string>
#include <string_view>

namespace web {

// An http: or https: address.
inline bool isHTTP(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

// The document an address names: one that differs only in its fragment is the same document.
inline std::string withoutFragment(std::string_view url) { return std::string(url.substr(0, url.find('#'))); }

}  // namespace web
