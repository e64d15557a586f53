/*
 * Exercises the disk side of ImageCache on the shared cache that SetUp takes, with time moved by
 * runFor. It covers pruning by total size from the oldest entry, pruning by age when a cache is
 * made or the background notification is posted, pruning queued behind earlier writes, and which
 * bytes an entry keeps. Writes land off the caller, so each check of the disk follows
 * finishWrites.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "platform/base/NotificationCenter.h"
#include "platform/gfx/ImageCache.h"
#include "platform/gfx/ImageCodec.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Image;
using gfx::ImageCache;

// Seconds in a day, 86400, for runFor.
constexpr double kDay = 24 * 60 * 60;

class ImageCacheTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        cache_ = ImageCache::shared();
    }

    bool onDisk(const std::string& key) const { return std::filesystem::exists(cache_->pathForKey(key)); }

    std::shared_ptr<ImageCache> cache_;
};

TEST_F(ImageCacheTest, PastTheTotalTheOldestGoUntilHalfIsLeft) {
    // Eight mebibytes each, as they came: a picture of a mebipixel needs about that many.
    const Image picture(1024, 1024);
    const base::Bytes bytes(8u << 20, 'x');
    // Thirteen entries of 8 MiB, a minute apart so their ages order them; only the six newest,
    // keys 7 to 12 or 48 MiB, are expected to stay.
    for (int i = 0; i < 13; ++i) {
        cache_->storeImage(picture, "http://img/" + std::to_string(i), bytes);
        runFor(60);
    }
    cache_->finishWrites();
    EXPECT_LE(cache_->diskSize(), ImageCache::kDiskLimit / 2);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(onDisk("http://img/" + std::to_string(i)), i >= 7) << i;
}

TEST_F(ImageCacheTest, EntriesPastTheAgeGoWhenTheCacheIsMadeOrTheAppGoesToTheBackground) {
    const std::function<void()> prunings[] = {
        [&] { ImageCache(cache_->folder(), std::make_unique<base::SerialQueue>("fresh")).finishWrites(); },
        [&] {
            base::NotificationCenter::defaultCenter().post("UIApplicationDidEnterBackgroundNotification");
        },
    };
    for (size_t i = 0; i < std::size(prunings); ++i) {
        SCOPED_TRACE(i);
        cache_->storeImage(Image::withColor(gfx::Color::red()), "http://img/old");
        // The old entry ends 7 days and 60 s old and the recent one 1 day and 60 s old; storing
        // alone leaves the old one until a pruning runs.
        runFor(6 * kDay);
        cache_->storeImage(Image::withColor(gfx::Color::red()), "http://img/recent");
        runFor(kDay + 60);
        cache_->finishWrites();
        ASSERT_TRUE(onDisk("http://img/old"));

        prunings[i]();
        cache_->finishWrites();
        EXPECT_FALSE(onDisk("http://img/old"));
        EXPECT_TRUE(onDisk("http://img/recent"));
        // Empties the folder so the next pruning starts from the same state.
        cache_->clearDisk();
    }
}

TEST_F(ImageCacheTest, PruningWaitsOnTheWritingQueueBehindTheWritesBeforeIt) {
    auto queue = std::make_unique<base::SerialQueue>("held");
    // Taken before the queue moves into the cache, so the test can still block it; it stays valid
    // while cache lives.
    base::SerialQueue& writes = *queue;
    ImageCache cache(home() / "pictures", std::move(queue));
    cache.storeImage(Image::withColor(gfx::Color::red()), "http://img/old");
    cache.finishWrites();
    runFor(8 * kDay);

    std::promise<void> release;
    writes.async([held = release.get_future().share()] { held.wait(); });
    cache.storeImage(Image::withColor(gfx::Color::blue()), "http://img/new");
    // A writer's file that is not finished yet.
    const auto unfinished = cache.folder() / ".0123.tmp-abcdef";
    std::filesystem::copy_file(cache.pathForKey("http://img/old"), unfinished);
    // Queued behind the blocked task and the write of new, so old is still there when the call
    // returns.
    cache.pruneDisk();
    EXPECT_TRUE(std::filesystem::exists(cache.pathForKey("http://img/old"))) << "not pruned by the caller";

    release.set_value();
    cache.finishWrites();
    EXPECT_FALSE(std::filesystem::exists(cache.pathForKey("http://img/old")));
    EXPECT_TRUE(std::filesystem::exists(cache.pathForKey("http://img/new")));
    // A file named like an unfinished write is left alone by the pruning.
    EXPECT_TRUE(std::filesystem::exists(unfinished));
}

TEST_F(ImageCacheTest, TheDiskKeepsWhatAPictureNeeds) {
    const Image small = Image::withColor(gfx::Color::red());
    const base::Bytes png = *gfx::encodePNG(small);
    struct Case {
        std::string key;
        Image image;
        base::Bytes data;
        std::optional<size_t> kept;  // the bytes on disk; nothing for no entry
    };
    const Case cases[] = {
        {"http://img/as-it-came", small, png + "trailing", png.size() + 8},
        {"http://img/padded", small, png + base::Bytes(60u << 20, 'x'), png.size()},
        {"http://img/huge", Image(2048, 2048), base::Bytes(ImageCache::kMaxDiskEntryBytes + 1, 'x'),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        cache_->storeImage(c.image, c.key, c.data);
        const auto data = cache_->dataFromDisk(c.key);
        ASSERT_EQ(data.has_value(), c.kept.has_value());
        if (!data) continue;
        EXPECT_EQ(data->size(), *c.kept);
        const auto image = gfx::decodeImage(*data);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelAt(0, 0), gfx::Color::red());
    }
}

}  // namespace
