#pragma once

#include <functional>
#include <optional>

#include "platform/base/Error.h"

namespace tvk {

// The guarded parse step of the models: an exception thrown while parsing an answer becomes an error
// value instead of crossing into the caller.
class NetDataParser {
public:
    // Nothing when the step finishes or there is none; parseDataError() when it throws (whatever it
    // had already done stays done).
    static std::optional<base::Error> parseDataSafety(const std::function<void()>& step);
    static base::Error parseDataError();
};

}  // namespace tvk
