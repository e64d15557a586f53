/*
 * Text helpers for share addresses: reading an address's scheme and appending a query part.
 */
#include "shell/ShareLinks.h"

#include <cctype>

namespace tvk {

std::string addressScheme(const std::string& text) {
    for (unsigned char c : text) {
        if (c <= ' ' || c == 0x7f) return {};
    }
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme;
    // The first character must be a letter; later ones may also be digits, +, - or a dot. So
    // "Mailto:x" gives "mailto", while "1a:b" gives an empty string.
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool allowed =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!allowed) return {};
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

std::string addressWithQuery(const std::string& address, const std::string& query) {
    return address + (address.find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace tvk
