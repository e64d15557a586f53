#pragma once

#include <optional>
#include <utility>

#include "platform/base/Error.h"

namespace testsupport {

// What one call handed to its completion, and how often it ran.
template <class T>
struct Outcome {
    int calls = 0;
    T result{};
    std::optional<base::Error> error;

    auto catcher() {
        return [this](T r, std::optional<base::Error> e) {
            ++calls;
            result = std::move(r);
            error = std::move(e);
        };
    }
};

// For completions that take the error alone.
struct ErrorOutcome {
    int calls = 0;
    std::optional<base::Error> error;

    auto catcher() {
        return [this](std::optional<base::Error> e) {
            ++calls;
            error = std::move(e);
        };
    }
};

}  // namespace testsupport
