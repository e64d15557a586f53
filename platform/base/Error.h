#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace base {

// The one error type: a domain text, an integer code and, mostly, a failure reason that screens show.
struct Error {
    std::string domain;
    int64_t code = 0;
    std::optional<std::string> failureReason;
    ValueDict userInfo;

    static Error make(std::string domain, int64_t code, std::optional<std::string> failureReason = std::nullopt) {
        return Error{std::move(domain), code, std::move(failureReason), {}};
    }

    std::string description() const;
    bool operator==(const Error&) const = default;
};

}  // namespace base
