/*
 * Converts a stored value into the text it takes in SQL and in descriptions, and builds a field's
 * one-line "name: type: value" description from that text.
 */
#include "core/store/MXField.h"

#include <charconv>

#include "platform/base/Format.h"

namespace tvk {

std::string textForm(const base::Value& value) {
    using Kind = base::Value::Kind;
    switch (value.kind()) {
        case Kind::Bool:
            return *value.boolValue() ? "1" : "0";
        case Kind::Int:
            return std::to_string(*value.intValue());
        case Kind::Double: {
            // Shortest text that reads back as the same number, so a stored REAL matches its condition.
            char buffer[32];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *value.numberValue());
            return ec == std::errc() ? std::string(buffer, end) : std::string();
        }
        case Kind::Text:
            return *value.text();
        case Kind::Bytes:
            return *value.bytesValue();
        // Null and any kind not listed give empty text, as does a double that fails to convert;
        // description prints a null as "(null)" so it stays apart from empty text.
        default:
            return std::string();
    }
}

std::string MXField::description() const {
    return base::format("%@: %@: %@", name, type, value.isNull() ? std::string("(null)") : textForm(value));
}

}  // namespace tvk
