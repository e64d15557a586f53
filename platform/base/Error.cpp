/*
 * Builds text such as "net (-1): offline", adding the reason only when present.
 */
#include "platform/base/Error.h"

namespace base {

std::string Error::description() const {
    std::string s = domain + " (" + std::to_string(code) + ")";
    if (failureReason) s += ": " + *failureReason;
    return s;
}

}  // namespace base
