#pragma once

#include <map>
#include <memory>

#include "platform/ui/Responder.h"

namespace tvk {

// A value attached to a view (or any shared responder) from outside its class. Entries are keyed
// weakly: a freed view's entry is dropped at the next set. A responder not held by a shared pointer
// has no identity to key by and takes no value.
template <class T>
class AssociatedValues {
  public:
    const T* find(const ui::Responder& owner) const {
        auto it = values_.find(owner.weak_from_this());
        return it == values_.end() ? nullptr : &it->second;
    }
    void set(const ui::Responder& owner, T value) {
        if (owner.weak_from_this().expired()) return;
        std::erase_if(values_, [](const auto& entry) { return entry.first.expired(); });
        values_.insert_or_assign(owner.weak_from_this(), std::move(value));
    }
    void erase(const ui::Responder& owner) { values_.erase(owner.weak_from_this()); }

  private:
    std::map<std::weak_ptr<const ui::Responder>, T, std::owner_less<>> values_;
};

}  // namespace tvk
