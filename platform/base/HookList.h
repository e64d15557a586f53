#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Testing.h"

namespace base {

// Points where the app decorates platform classes. Each installer keeps its own entry under a name of
// its own, so installers do not replace one another and installing again under the same name changes
// nothing. Tests start with no hooks (the list empties on base::testing::resetAll).
template <class Signature>
class HookList;

template <class R, class... Args>
class HookList<R(Args...)> {
  public:
    using Hook = std::function<R(Args...)>;

    HookList() {
        testing::registerReset([this] { hooks_.clear(); });
    }
    HookList(const HookList&) = delete;
    HookList& operator=(const HookList&) = delete;

    // Adds the hook, or replaces the one already installed under that name (keeping its place).
    void install(const std::string& name, Hook hook) {
        for (auto& entry : hooks_) {
            if (entry.first == name) {
                entry.second = std::move(hook);
                return;
            }
        }
        hooks_.emplace_back(name, std::move(hook));
    }
    void remove(const std::string& name) {
        std::erase_if(hooks_, [&](const auto& entry) { return entry.first == name; });
    }
    bool empty() const { return hooks_.empty(); }
    size_t size() const { return hooks_.size(); }

    // Runs every hook in the order installed. A hook may install or remove hooks meanwhile.
    void run(Args... args) const requires std::is_void_v<R> {
        const auto copy = hooks_;
        for (const auto& entry : copy) entry.second(args...);
    }

    // A copy of the hooks in order, for callers that chain their answers.
    std::vector<Hook> hooks() const {
        std::vector<Hook> list;
        for (const auto& entry : hooks_) list.push_back(entry.second);
        return list;
    }

  private:
    std::vector<std::pair<std::string, Hook>> hooks_;
};

}  // namespace base
