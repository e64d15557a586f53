#pragma once

#include <functional>
#include <utility>

#include "platform/base/RunLoop.h"

namespace sdk {

// Every outside client answers on a later turn of the main loop, never inside the call that asked.
template <class... Args>
void answerLater(std::function<void(Args...)> completion, std::decay_t<Args>... args) {
    if (!completion) return;
    base::dispatchMain([completion = std::move(completion), ... args = std::move(args)]() mutable {
        completion(std::move(args)...);
    });
}

}  // namespace sdk
