/*
 * Checks the registry through which an owner object keeps strong references to other objects until
 * it lets them go. Adding records an object in the owner's list once and sets the object's owner
 * link to the latest adder. Removing, through the owner or through the object, drops the list
 * entry, which frees the object when nothing else holds it. Tracked reports its destruction
 * through a callback, so cases can see when it is freed and in what state. Class owners are one
 * per type, and the test reset empties them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/util/StrongObjects.h"
#include "platform/base/Testing.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::MXObject;

// Says when it is freed, and whether it still had an owner then.
struct Tracked : MXObject {
    // Runs from the destructor, so a case can inspect the registry or call into it while the
    // object is being freed.
    std::function<void()> onFree;
    ~Tracked() override {
        if (onFree) onFree();
    }
};

class StrongObjectsTest : public testsupport::TestEnvironment {};

TEST_F(StrongObjectsTest, AnOwnerHoldsAnObjectOnceAndFreesItWhenLettingGo) {
    MXObject owner;
    auto object = std::make_shared<Tracked>();
    std::weak_ptr<Tracked> weak = object;

    tvk::mx_addStrongObject(owner, object);
    // Adding the same object twice and adding null both leave just one entry.
    tvk::mx_addStrongObject(owner, object);
    tvk::mx_addStrongObject(owner, nullptr);
    EXPECT_EQ(owner.strongObjectManager().strongObjects().size(), 1u);
    EXPECT_EQ(object->strongObjectManager().owner(), &owner);

    // After this reset the owner's entry is the only reference left.
    object.reset();
    EXPECT_FALSE(weak.expired()) << "the owner keeps it alive";
    // The pointer from weak.lock() is a temporary that lives until the end of this statement, so
    // the object is freed just after the removal returns.
    tvk::mx_removeStrongObject(owner, weak.lock().get());
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(owner.strongObjectManager().strongObjects().empty());
}

TEST_F(StrongObjectsTest, AnObjectLetsItselfGoAsTheLastThingItDoes) {
    auto owner = std::make_shared<MXObject>();
    bool freed = false;
    auto object = std::make_shared<Tracked>();
    object->onFree = [&] { freed = true; };
    tvk::mx_addStrongObject(*owner, object);
    Tracked* raw = object.get();
    object.reset();

    // The owner's entry is the only reference, so this call frees the very object it is called on;
    // raw must not be used afterwards.
    tvk::mx_removeStrongObjectFromOwner(*raw);
    EXPECT_TRUE(freed);
    EXPECT_TRUE(owner->strongObjectManager().strongObjects().empty());
}

TEST_F(StrongObjectsTest, WithoutAnOwnerOrOnceTheOwnerIsGoneLettingGoDoesNothing) {
    auto object = std::make_shared<Tracked>();
    tvk::mx_removeStrongObjectFromOwner(*object);
    EXPECT_EQ(object->strongObjectManager().owner(), nullptr);

    auto owner = std::make_shared<MXObject>();
    tvk::mx_addStrongObject(*owner, object);
    // Freeing the owner drops its entry and clears the object's owner link, so the later
    // self-removal finds no owner and leaves the local pointer as the only reference.
    owner.reset();
    EXPECT_EQ(object->strongObjectManager().owner(), nullptr);
    tvk::mx_removeStrongObjectFromOwner(*object);
    EXPECT_EQ(object.use_count(), 1);
}

TEST_F(StrongObjectsTest, ASecondOwnerBecomesTheOwnerWhileTheFirstStillListsIt) {
    MXObject first, second;
    auto object = std::make_shared<Tracked>();
    tvk::mx_addStrongObject(first, object);
    // The owner link follows the last add, but the first owner keeps its entry. Removing through
    // the object therefore empties only the second owner's list.
    tvk::mx_addStrongObject(second, object);
    EXPECT_EQ(object->strongObjectManager().owner(), &second);

    tvk::mx_removeStrongObjectFromOwner(*object);
    EXPECT_TRUE(second.strongObjectManager().strongObjects().empty());
    ASSERT_EQ(first.strongObjectManager().strongObjects().size(), 1u);
    EXPECT_EQ(first.strongObjectManager().strongObjects()[0], object);
}

TEST_F(StrongObjectsTest, FreeingAnOwnerFreesWhatItHoldsEvenWhenThatComesBackToTheRegistry) {
    auto owner = std::make_shared<MXObject>();
    auto a = std::make_shared<Tracked>();
    auto b = std::make_shared<Tracked>();
    std::weak_ptr<Tracked> weakA = a, weakB = b;
    // This starts at the owner, so a null value afterwards proves the link was cleared before a
    // was freed.
    MXObject* ownerSeenByA = &*owner;
    // A request freed with its owner ends and lets itself go: it must find no owner then.
    a->onFree = [&, raw = a.get()] {
        ownerSeenByA = raw->strongObjectManager().owner();
        tvk::mx_removeStrongObjectFromOwner(*raw);
    };
    tvk::mx_addStrongObject(*owner, a);
    tvk::mx_addStrongObject(*owner, b);
    a.reset();
    b.reset();

    // Both objects are held only by the owner, so freeing it frees them. On the way, a calls back
    // into the registry from its destructor.
    owner.reset();
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakB.expired());
    EXPECT_EQ(ownerSeenByA, nullptr);
}

struct SomeModel {};
struct OtherModel {};

TEST_F(StrongObjectsTest, AClassOwnerIsOnePerClassAndLetsGoBetweenTests) {
    EXPECT_EQ(&tvk::classOwner<SomeModel>(), &tvk::classOwner<SomeModel>());
    EXPECT_NE(&tvk::classOwner<SomeModel>(), &tvk::classOwner<OtherModel>());

    auto object = std::make_shared<Tracked>();
    std::weak_ptr<Tracked> weak = object;
    tvk::mx_addStrongObject(tvk::classOwner<SomeModel>(), object);
    object.reset();
    // The reset releases what class owners hold, so an object added in one test does not outlive
    // that test.
    base::testing::resetAll();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(tvk::classOwner<SomeModel>().strongObjectManager().strongObjects().empty());
}

}  // namespace
