#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Nib.h"

namespace ui {

// One kind of reusable view of a table or collection view (cells, headers...): how to make one for
// each registered reuse identifier, and the ones that scrolled out, waiting to be handed out again.
// T has reuseIdentifier(), setReuseIdentifier() and prepareForReuse().
template <class T>
class ReusePool {
  public:
    using Factory = std::function<std::shared_ptr<T>()>;

    void registerFactory(const std::string& reuseIdentifier, Factory factory) {
        factories_[reuseIdentifier] = std::move(factory);
    }
    // Views from the interface file of that name, registered under the same name.
    void registerNib(const std::string& nibName) {
        registerFactory(nibName, [nibName] { return Nib::loadView<T>(nibName); });
    }

    // A waiting view, told to prepare for reuse, or nothing.
    std::shared_ptr<T> dequeueWaiting(const std::string& reuseIdentifier) {
        auto it = waiting_.find(reuseIdentifier);
        if (it == waiting_.end() || it->second.empty()) return nullptr;
        auto view = std::move(it->second.back());
        it->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    // A waiting view or a new one from the registration; nothing when the identifier is not registered.
    std::shared_ptr<T> dequeue(const std::string& reuseIdentifier) {
        if (auto view = dequeueWaiting(reuseIdentifier)) return view;
        auto it = factories_.find(reuseIdentifier);
        if (it == factories_.end() || !it->second) return nullptr;
        auto view = it->second();
        if (view) view->setReuseIdentifier(reuseIdentifier);
        return view;
    }
    // Keeps the view for its identifier; one without an identifier is let go.
    void recycle(std::shared_ptr<T> view) {
        if (!view->reuseIdentifier().empty()) waiting_[view->reuseIdentifier()].push_back(std::move(view));
    }

  private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<T>>> waiting_;
};

}  // namespace ui
