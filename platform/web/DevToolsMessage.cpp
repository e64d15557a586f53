/*
 * Reads values out of the browser's JSON messages without throwing, and carries bytes to and from
 * Base64 through GLib. Each reader falls back to a missing value or a given default when the value
 * is not of the expected shape.
 */
#include "platform/web/DevToolsMessage.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace web {

const nlohmann::json& member(const nlohmann::json& object, std::string_view key) {
    // One static null is returned by reference, so a missing member costs no allocation and the
    // reference stays valid.
    static const nlohmann::json missing;
    if (!object.is_object()) return missing;
    const auto found = object.find(key);
    return found == object.end() ? missing : *found;
}

std::string textOf(const nlohmann::json& value, std::string fallback) {
    return value.is_string() ? value.get<std::string>() : fallback;
}

int intOf(const nlohmann::json& value, int fallback) {
    // Only integers that fit in int are read: -5 reads as -5, while 3000000000, 2.5 or "7" read as
    // the fallback.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto v = value.get<int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return int(v);
    } else if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v <= uint64_t(std::numeric_limits<int>::max())) return int(v);
    }
    return fallback;
}

// GLib's Base64, already loaded for the text code: the process does not load OpenSSL's library for it.
std::string encodeBase64(std::string_view data) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(data.data()), data.size());
    std::string out(encoded);
    g_free(encoded);
    return out;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    // GLib passes over characters outside the alphabet; a text holding any is refused here instead.
    const bool wellFormed =
        text.size() % 4 == 0 && std::all_of(text.begin(), text.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=';
        });
    if (!wellFormed) return std::nullopt;
    // An empty text is valid Base64 for no bytes, so it is answered without calling GLib.
    if (text.empty()) return std::string();
    // GLib's decoder takes a NUL-terminated string, which a string_view need not be.
    const std::string terminated(text);
    gsize size = 0;
    guchar* decoded = g_base64_decode(terminated.c_str(), &size);
    std::string out(reinterpret_cast<const char*>(decoded), size);
    g_free(decoded);
    return out;
}

}  // namespace web
