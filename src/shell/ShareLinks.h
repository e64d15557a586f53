#pragma once

#include <string>

namespace tvk {

// The scheme of an address in lower case ("http"), or nothing when the text is no address: a scheme must
// lead it and it may hold no spaces or control characters.
std::string addressScheme(const std::string& text);
// The address with a query part added: after "?" when it has no query yet, else after "&".
std::string addressWithQuery(const std::string& address, const std::string& query);

}  // namespace tvk
