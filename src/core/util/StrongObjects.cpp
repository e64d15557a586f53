#include "core/util/StrongObjects.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <typeindex>

#include "platform/base/Testing.h"

namespace tvk {

MXObject* MXStrongObjectManager::owner() const {
    auto record = owner_.lock();
    return record ? record->object_ : nullptr;
}

void MXStrongObjectManager::remove(const MXObject* object) {
    auto it = std::find_if(strongObjects_.begin(), strongObjects_.end(),
                           [&](const auto& held) { return held.get() == object; });
    if (it == strongObjects_.end()) return;
    (*it)->strongObjectManager().owner_.reset();
    // Out of the list before it may be freed: its destructor may come back to this list.
    std::shared_ptr<MXObject> released = std::move(*it);
    strongObjects_.erase(it);
}

MXObject::~MXObject() {
    if (!strongObjectManager_) return;
    // The record goes first, so that what it held finds no owner while it is freed.
    auto held = std::move(strongObjectManager_->strongObjects_);
    strongObjectManager_.reset();
}

MXStrongObjectManager& MXObject::strongObjectManager() {
    if (!strongObjectManager_) strongObjectManager_.reset(new MXStrongObjectManager(*this));
    return *strongObjectManager_;
}

void mx_addStrongObject(MXObject& owner, std::shared_ptr<MXObject> object) {
    if (!object) return;
    auto& list = owner.strongObjectManager().strongObjects_;
    if (std::find(list.begin(), list.end(), object) != list.end()) return;
    object->strongObjectManager().owner_ = owner.strongObjectManager_;
    list.push_back(std::move(object));
}

void mx_removeStrongObject(MXObject& owner, const MXObject* object) {
    if (!object) return;
    owner.strongObjectManager().remove(object);
}

void mx_removeStrongObjectFromOwner(MXObject& object) {
    if (!object.strongObjectManager_) return;
    // Kept for the call: the object (and whatever it frees) may be gone before it returns.
    if (auto ownerRecord = object.strongObjectManager_->owner_.lock()) ownerRecord->remove(&object);
}

MXObject& classOwner(const std::type_info& type) {
    static std::mutex mutex;
    static auto* owners = new std::map<std::type_index, MXObject*>();  // never freed, as classes are not
    static bool registered = false;
    std::lock_guard lock(mutex);
    if (!registered) {
        registered = true;
        base::testing::registerReset([] {
            std::vector<std::pair<MXObject*, std::vector<std::shared_ptr<MXObject>>>> held;
            {
                std::lock_guard lock(mutex);
                for (auto& [type, owner] : *owners)
                    held.emplace_back(owner, owner->strongObjectManager().strongObjects());
            }
            // Outside the lock: what is freed here may ask for a class owner again.
            for (auto& [owner, objects] : held) {
                for (auto& object : objects) mx_removeStrongObject(*owner, object.get());
            }
        });
    }
    auto& owner = (*owners)[std::type_index(type)];
    if (!owner) owner = new MXObject();
    return *owner;
}

}  // namespace tvk
