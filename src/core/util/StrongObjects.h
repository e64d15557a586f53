#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

namespace tvk {

class MXObject;

// The registry record of one object: the objects it keeps alive as their owner, and the object that
// keeps it alive. Made on first use; goes with its object.
class MXStrongObjectManager {
public:
    const std::vector<std::shared_ptr<MXObject>>& strongObjects() const { return strongObjects_; }
    // Nothing when nobody holds the object or its owner is gone.
    MXObject* owner() const;

private:
    friend class MXObject;
    friend void mx_addStrongObject(MXObject& owner, std::shared_ptr<MXObject> object);
    friend void mx_removeStrongObject(MXObject& owner, const MXObject* object);
    friend void mx_removeStrongObjectFromOwner(MXObject& object);

    explicit MXStrongObjectManager(MXObject& object) : object_(&object) {}
    void remove(const MXObject* object);

    MXObject* const object_;
    std::vector<std::shared_ptr<MXObject>> strongObjects_;
    std::weak_ptr<MXStrongObjectManager> owner_;
};

// An object that can keep others alive while their work runs (a model its requests, a screen its
// models) and be kept alive itself. Freeing it frees what it still holds.
class MXObject {
public:
    MXObject() = default;
    MXObject(const MXObject&) = delete;
    MXObject& operator=(const MXObject&) = delete;
    virtual ~MXObject();

    MXStrongObjectManager& strongObjectManager();

private:
    friend class MXStrongObjectManager;
    friend void mx_addStrongObject(MXObject& owner, std::shared_ptr<MXObject> object);
    friend void mx_removeStrongObjectFromOwner(MXObject& object);
    std::shared_ptr<MXStrongObjectManager> strongObjectManager_;
};

// The owner holds the object; nothing when the object is empty or already held by this owner. An
// object held by another owner stays listed there, but its owner is now this one.
void mx_addStrongObject(MXObject& owner, std::shared_ptr<MXObject> object);
// The owner lets the object go (it may be freed inside this call); nothing when it does not hold it.
void mx_removeStrongObject(MXObject& owner, const MXObject* object);
// The object's owner lets it go; nothing when it has none. Freed inside the call when nothing else
// holds it, so this is the last thing an object does to itself.
void mx_removeStrongObjectFromOwner(MXObject& object);

// The owner that stands for a class in the class's own operations. It lives for the whole run; tests
// make it let go of what it holds between cases.
MXObject& classOwner(const std::type_info& type);
template <class T>
MXObject& classOwner() {
    return classOwner(typeid(T));
}

}  // namespace tvk
