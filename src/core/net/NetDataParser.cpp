/*
 * Runs a parse step and turns a thrown std::exception into the fixed server-error value, while
 * throws of other types pass through.
 */
#include "core/net/NetDataParser.h"

#include <exception>

namespace tvk {

std::optional<base::Error> NetDataParser::parseDataSafety(const std::function<void()>& step) {
    if (!step) return std::nullopt;
    try {
        step();
    } catch (const std::exception&) {
        return parseDataError();
    }
    return std::nullopt;
}

base::Error NetDataParser::parseDataError() {
    return base::Error::make("服务器异常", -1, "服务器异常，请稍后再试");
}

}  // namespace tvk
