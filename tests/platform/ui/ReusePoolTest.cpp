/*
 * Tests ReusePool: dequeue hands back a recycled view, after calling its prepareForReuse, before
 * it calls the registered factory. An unregistered identifier gives nothing, a view without an
 * identifier is not kept, and registerNib builds a view from the nib of that name.
 */
#include <gtest/gtest.h>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Nib.h"
#include "platform/ui/ReusePool.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct Tile : ui::CollectionReusableView {
    // Counts prepareForReuse calls; a freshly made view shows 0.
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

class ReusePoolTest : public testsupport::TestEnvironment {};

TEST_F(ReusePoolTest, HandsOutWaitingViewsPreparedBeforeMakingNewOnes) {
    ui::ReusePool<Tile> pool;
    int made = 0;
    pool.registerFactory("Tile", [&] {
        ++made;
        return std::make_shared<Tile>();
    });
    EXPECT_FALSE(pool.dequeue("Other")) << "an identifier nobody registered";
    EXPECT_FALSE(pool.dequeueWaiting("Tile")) << "nothing waits yet";

    auto first = pool.dequeue("Tile");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reuseIdentifier(), "Tile");
    EXPECT_EQ(first->reuses, 0);
    // The recycled view comes back as the same object with reuses at 1, and made stays 1 because
    // no new view was built.
    pool.recycle(first);
    EXPECT_EQ(pool.dequeue("Tile"), first);
    EXPECT_EQ(first->reuses, 1);
    EXPECT_EQ(made, 1);

    // This Tile came from outside the pool and has no identifier, so recycling it keeps nothing.
    pool.recycle(std::make_shared<Tile>());
    EXPECT_FALSE(pool.dequeueWaiting("")) << "a view without an identifier is not kept";
}

TEST_F(ReusePoolTest, NibRegistrationBuildsFromTheInterfaceFileOfThatName) {
    ui::Nib::registerNib("TileNib", [](ui::Responder*) {
        // The builder returns a plain view first. The pool still gets the Tile and stamps it with
        // the nib's name as its identifier.
        return std::vector<std::shared_ptr<ui::View>>{ui::View::make(), std::make_shared<Tile>()};
    });
    ui::ReusePool<Tile> pool;
    pool.registerNib("TileNib");
    auto tile = pool.dequeue("TileNib");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->reuseIdentifier(), "TileNib");
}

}  // namespace
