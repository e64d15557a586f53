#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <utility>

#include "platform/base/AtomicFile.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Testing.h"
#include "platform/gfx/DecoderMemory.h"
#include "platform/gfx/ImageCache.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/ImageLoader.h"
#include "platform/net/URLConnection.h"
#include "tests/support/ConnectProxy.h"
#include "tests/support/HeapMeter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace {

using gfx::Image;
using gfx::ImageCache;
using gfx::ImageLoader;
using testsupport::Reply;

// Holds the decodes that wait on it until it opens, however the test ends: the decoding threads live on.
struct Latch {
    std::promise<void> promise;
    std::shared_future<void> opened = promise.get_future().share();
    bool open = false;
    void release() {
        if (!std::exchange(open, true)) promise.set_value();
    }
    ~Latch() { release(); }
};

class ImageLoaderTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        Image picture(3, 2);
        picture.setPixel(0, 0, gfx::Color::red());
        png_ = *gfx::encodePNG(picture);
        server_ = std::make_unique<testsupport::TestServer>();
        server_->answer("pic/a.png", Reply::raw(png_));
    }
    void TearDown() override {
        server_.reset();
        TestEnvironment::TearDown();
    }

    // Loads and pumps until the completion ran; what it received.
    std::optional<Image> load(const std::string& url) {
        bool done = false;
        std::optional<Image> result;
        ImageLoader::shared().loadImage(url, [&](std::optional<Image> image) {
            done = true;
            result = std::move(image);
        });
        EXPECT_FALSE(done) << "completions come later, not inside the call";
        EXPECT_TRUE(runUntil([&] { return done; }));
        return result;
    }

    base::Bytes png_;
    std::unique_ptr<testsupport::TestServer> server_;
};

TEST_F(ImageLoaderTest, SecondRequestComesFromMemoryThenFromDisk) {
    const std::string url = server_->url("pic/a.png");
    auto first = load(url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelAt(0, 0), gfx::Color::red());
    EXPECT_EQ(server_->requestCount("pic/a.png"), 1u);

    EXPECT_TRUE(load(url));
    EXPECT_EQ(server_->requestCount("pic/a.png"), 1u);
    EXPECT_TRUE(ImageCache::shared()->imageFromMemory(url));

    ImageCache::shared()->clearMemory();
    auto fromDisk = load(url);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->pixelAt(0, 0), gfx::Color::red());
    EXPECT_EQ(server_->requestCount("pic/a.png"), 1u);
}

TEST_F(ImageLoaderTest, DiskFilesAreNamedByDigestAndCanBeCleared) {
    const std::string url = server_->url("pic/a.png");
    ASSERT_TRUE(load(url));
    ImageCache::shared()->finishWrites();  // files are written off the main thread
    const auto& folder = ImageCache::shared()->folder();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], ImageCache::fileNameForKey(url));
    EXPECT_EQ(names[0].size(), 64u);
    EXPECT_NE(ImageCache::fileNameForKey(url), ImageCache::fileNameForKey(url + "?"));
    // The original bytes are kept.
    EXPECT_EQ(ImageCache::shared()->dataFromDisk(url), png_);
    EXPECT_EQ(ImageCache::shared()->diskSize(), png_.size());

    ImageCache::shared()->clearDisk();
    EXPECT_EQ(ImageCache::shared()->diskSize(), 0u);
    EXPECT_FALSE(ImageCache::shared()->imageFromDisk(url));
}

TEST_F(ImageLoaderTest, StoredPicturesWaitingForTheDiskAreFoundAndAClearFollowsThem) {
    auto cache = ImageCache::shared();
    // Many, so that some are still waiting when memory is cleared.
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        keys.push_back("http://img/" + std::to_string(i) + ".png");
        cache->storeImage(gfx::Image::withColor(gfx::Color::red()), keys.back());
    }
    cache->clearMemory();
    for (const auto& key : keys) {
        auto found = cache->imageFromMemory(key);
        if (!found) found = cache->imageFromDisk(key);
        ASSERT_TRUE(found) << key;
        EXPECT_EQ(found->pixelAt(0, 0), gfx::Color::red());
    }

    for (const auto& key : keys) cache->storeImage(gfx::Image::withColor(gfx::Color::blue()), key);
    cache->clearDisk();
    cache->finishWrites();
    EXPECT_EQ(cache->diskSize(), 0u) << "no write lands after the clear";
}

TEST_F(ImageLoaderTest, ACacheInUseOnAnotherThreadOutlivesTheResetOfTheShared) {
    // The settings screen measures the cache on the global queue; a reset (the end of a test) must
    // not free it under that task.
    ImageCache::shared()->storeImage(Image::withColor(gfx::Color::red()), "http://img/kept.png");
    std::promise<void> taken, reset;
    std::promise<uint64_t> size;
    base::dispatchGlobal([&] {
        auto cache = ImageCache::shared();
        taken.set_value();
        reset.get_future().wait();
        size.set_value(cache->diskSize());
    });
    taken.get_future().wait();
    base::testing::resetAll();
    reset.set_value();
    EXPECT_GT(size.get_future().get(), 0u);
}

TEST_F(ImageLoaderTest, FailuresCompleteWithNothingAndStoreNothing) {
    server_->answer("pic/text", Reply::raw("not a picture"));
    server_->answer("pic/error.png", Reply::raw(png_, 500));
    const std::string cases[] = {"pic/missing.png", "pic/text", "pic/error.png"};
    for (const auto& path : cases) {
        EXPECT_FALSE(load(server_->url(path))) << path;
        EXPECT_FALSE(ImageCache::shared()->imageFromDisk(server_->url(path))) << path;
    }
    testsupport::ClosedPort closed;
    EXPECT_FALSE(load(closed.baseUrl() + "a.png"));
}

TEST_F(ImageLoaderTest, ANewRequestOfTheSameOwnerCancelsTheEarlierOne) {
    server_->answer("pic/slow.png", Reply::raw(png_).held());
    auto owner = std::make_shared<int>(0);
    bool slowDone = false, fastDone = false;
    ImageLoader::shared().loadImage(owner, server_->url("pic/slow.png"), [&](auto) { slowDone = true; });
    ASSERT_TRUE(runUntil([&] { return server_->heldCount("pic/slow.png") == 1; }));
    ImageLoader::shared().loadImage(owner, server_->url("pic/a.png"),
                                    [&](auto image) { fastDone = image.has_value(); });
    ASSERT_TRUE(runUntil([&] { return fastDone; }));
    server_->releaseAll();
    runFor(1);
    EXPECT_FALSE(slowDone);
    EXPECT_EQ(ImageLoader::shared().pendingCount(), 0u);
}

// Pictures decode on threads of their own: however many are slow to decode, a task on the global queue
// (where the red-packet countdown fires) still runs. Pictures on disk are all handed to be decoded within
// their requests, before the global task is queued behind them: were they decoded on the global queue,
// which takes its tasks in order, they would hold every one of its threads.
TEST_F(ImageLoaderTest, PicturesSlowToDecodeLeaveTheGlobalQueueFree) {
    constexpr int kPictures = int(base::DispatchQueue::kGlobalThreads) + 1;
    auto cache = ImageCache::shared();
    std::vector<std::string> urls;
    for (int i = 0; i < kPictures; ++i) {
        urls.push_back(server_->url("pic/slow" + std::to_string(i) + ".png"));
        cache->storeImage(Image::withColor(gfx::Color::red()), urls.back(), png_);
    }
    cache->finishWrites();
    cache->clearMemory();
    Latch latch;
    ImageLoader::shared().decoder = [opened = latch.opened](const base::Bytes&, int) -> std::optional<Image> {
        opened.wait();
        return Image::withColor(gfx::Color::blue());
    };
    int shown = 0;
    for (const auto& url : urls) {
        ImageLoader::shared().loadImage(url, [&](std::optional<Image> image) {
            shown += image && image->pixelAt(0, 0) == gfx::Color::blue();
        });
    }
    bool ran = false;
    base::dispatchGlobal([&] { base::dispatchMain([&] { ran = true; }); });
    EXPECT_TRUE(runUntil([&] { return ran; }));
    EXPECT_EQ(shown, 0);

    latch.release();
    ASSERT_TRUE(runUntil([&] { return shown == kPictures; }));
}

// A picture is decoded at the largest side its requests ask for: a screen that zooms in gets it larger than
// the one memory holds for the others, and a download for both is decoded once, at the larger.
TEST_F(ImageLoaderTest, APictureAskedForLargerIsDecodedLarger) {
    const base::Bytes photo =
        *gfx::encodeJPEG(gfx::resize(Image::withColor(gfx::Color::blue()), 2000, 1500), 0.8);
    server_->answer("pic/photo.jpg", Reply::raw(photo));
    server_->answer("pic/shared.jpg", Reply::raw(photo));
    auto sizeOf = [](const std::optional<Image>& image) {
        return image ? std::to_string(image->pixelWidth()) + " x " + std::to_string(image->pixelHeight())
                     : "none";
    };
    auto loadAt = [&](const std::string& url, int side) {
        std::optional<Image> result;
        bool done = false;
        ImageLoader::shared().loadImage(
            url,
            [&](std::optional<Image> image) {
                result = std::move(image);
                done = true;
            },
            side);
        EXPECT_TRUE(runUntil([&] { return done; }));
        return sizeOf(result);
    };
    const std::string url = server_->url("pic/photo.jpg");
    EXPECT_EQ(loadAt(url, ImageLoader::kShownSide), "1000 x 750");
    EXPECT_EQ(loadAt(url, 1500), "2000 x 1500") << "not the smaller one in memory";
    EXPECT_EQ(loadAt(url, ImageLoader::kShownSide), "2000 x 1500") << "the larger one from memory";

    std::string small, large;
    const std::string shared = server_->url("pic/shared.jpg");
    ImageLoader::shared().loadImage(shared, [&](std::optional<Image> image) { small = sizeOf(image); });
    ImageLoader::shared().loadImage(
        shared, [&](std::optional<Image> image) { large = sizeOf(image); }, 1500);
    ASSERT_TRUE(runUntil([&] { return !small.empty() && !large.empty(); }));
    EXPECT_EQ(small, "2000 x 1500");
    EXPECT_EQ(large, "2000 x 1500");
    EXPECT_EQ(server_->requestCount("pic/shared.jpg"), 1u);
}

TEST_F(ImageLoaderTest, RequestsForOneAddressShareOneDownload) {
    server_->answer("pic/slow.png", Reply::raw(png_).held());
    int done = 0;
    for (int i = 0; i < 3; ++i) {
        ImageLoader::shared().loadImage(server_->url("pic/slow.png"),
                                        [&](auto image) { done += image.has_value(); });
    }
    ASSERT_TRUE(runUntil([&] { return server_->heldCount("pic/slow.png") == 1; }));
    server_->releaseAll();
    ASSERT_TRUE(runUntil([&] { return done == 3; }));
    EXPECT_EQ(server_->requestCount("pic/slow.png"), 1u);
}

}  // namespace

namespace {

TEST_F(ImageLoaderTest, RedirectsToHttpAddressesAreFollowedAFewTimes) {
    // A chain of redirects named hop<n>, each to the next, the last to the picture.
    auto chain = [&](const std::string& name, int redirects) {
        for (int i = 0; i < redirects; ++i) {
            const std::string next = i + 1 < redirects ? name + std::to_string(i + 1) : "pic/a.png";
            server_->answer(name + std::to_string(i), Reply::redirect(server_->url(next), 301 + i % 2));
        }
        return server_->url(name + "0");
    };
    const std::filesystem::path onDisk = home() / "a.png";
    ASSERT_TRUE(base::writeFileAtomically(onDisk, png_));
    server_->answer("to/relative", Reply::redirect("../pic/a.png", 307));
    server_->answer("to/see-other", Reply::redirect("/pic/a.png", 303));
    server_->answer("to/file", Reply::redirect("file://" + onDisk.string(), 302));
    server_->answer("to/ftp",
                    Reply::redirect("ftp://127.0.0.1:" + std::to_string(server_->port()) + "/pic/a.png"));
    server_->answer("to/nowhere", Reply::raw("", 302));
    server_->answer("to/itself", Reply::redirect(server_->url("to/itself"), 308));
    struct Case {
        std::string url;
        bool shows;
    };
    const Case cases[] = {
        {chain("one", 1), true},
        {chain("five", 5), true},
        {server_->url("to/relative"), true},
        {server_->url("to/see-other"), true},
        {chain("six", 6), false},
        {server_->url("to/file"), false},
        {server_->url("to/ftp"), false},
        {server_->url("to/nowhere"), false},
        {server_->url("to/itself"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto image = load(c.url);
        ASSERT_EQ(image.has_value(), c.shows);
        if (image) {
            EXPECT_EQ(image->pixelAt(0, 0), gfx::Color::red());
        }
        // Kept under the address asked for.
        EXPECT_EQ(ImageCache::shared()->imageFromMemory(c.url).has_value(), c.shows);
    }
    EXPECT_EQ(server_->requestCount("to/itself"), 6u);
}

// Behind a proxy, each hop's answer is still its own: a redirected picture shows.
TEST_F(ImageLoaderTest, ARedirectedPictureBehindAProxyShows) {
    testsupport::ConnectProxy proxy;
    net::ScopedProxyTunnel tunnel(proxy.url());
    server_->answer("to/picture", Reply::redirect(server_->url("pic/a.png"), 302));
    const auto image = load(server_->url("to/picture"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(0, 0), gfx::Color::red());
    EXPECT_EQ(proxy.tunnels(), 2u);
}

}  // namespace

namespace {

// A picture host's body is held to the picture bound, a redirect's too: past it the download fails and
// goes no further.
TEST_F(ImageLoaderTest, ARedirectWithABodyPastTheBoundShowsNothing) {
    Reply hop = Reply::chunks("", ImageLoader::kMaxImageBytes + 1).withStatus(302);
    hop.headers.emplace_back("Location", server_->url("pic/a.png"));
    server_->answer("to/heavy", hop);

    EXPECT_FALSE(load(server_->url("to/heavy")));
    EXPECT_EQ(server_->requestCount("pic/a.png"), 0u);
    EXPECT_FALSE(ImageCache::shared()->imageFromDisk(server_->url("to/heavy")));
}

}  // namespace

namespace {

// What a test holds besides the pictures' bodies: the pictures, the cache's copies, the server's pieces.
constexpr size_t kMargin = 8u << 20;

// A 64×64 picture padded to 60 MiB, sent with no length declared, as a host may.
Reply paddedPicture() {
    const base::Bytes png = *gfx::encodePNG(Image(64, 64));
    return Reply::chunks(png, (60u << 20) - png.size());
}

// Sixteen such bodies at once would hold close to a gigabyte: the downloads share one budget, those
// past it give their part back and start over once there is room, so all show in the end; and whatever
// ends a download (finishing, failing, a cancel) gives its part back.
TEST_F(ImageLoaderTest, LargeBodiesTogetherStayWithinTheBudgetAndGiveItAllBack) {
    auto& loader = ImageLoader::shared();
    const auto& budget = loader.downloadBudget();
    int done = 0, shown = 0;
    heapmeter::reset();
    for (int i = 0; i < 16; ++i) {
        const std::string path = "pic/large" + std::to_string(i);
        server_->answer(path, paddedPicture());
        loader.loadImage(server_->url(path), [&](std::optional<Image> image) {
            ++done;
            shown += image.has_value();
        });
    }
    ASSERT_TRUE(runUntil([&] { return done == 16; }, 120));
    EXPECT_GT(budget.peak(), 0u);
    EXPECT_LE(budget.peak(), ImageLoader::kDownloadBudgetBytes);
    EXPECT_EQ(shown, 16) << "those refused wait for the budget";
    EXPECT_GT(server_->totalRequestCount(), 16u) << "some were refused and started over";
    // What the bodies held is what they counted: both buffers of one growing among them.
    if (heapmeter::counts()) {
        EXPECT_LE(heapmeter::peakGrowth(), ImageLoader::kDownloadBudgetBytes + kMargin);
    }
    EXPECT_TRUE(runUntil([&] { return budget.inUse() == 0; }));

    std::vector<ImageLoader::RequestId> cancelled;
    for (int i = 0; i < 4; ++i) {
        const std::string path = "pic/cancelled" + std::to_string(i);
        server_->answer(path, paddedPicture());
        cancelled.push_back(loader.loadImage(server_->url(path), [&](auto) { ++done; }));
    }
    ASSERT_TRUE(runUntil([&] { return budget.inUse() > 0; }));
    for (auto id : cancelled) loader.cancel(id);
    EXPECT_TRUE(runUntil([&] { return budget.inUse() == 0; }));
    EXPECT_LE(budget.peak(), ImageLoader::kDownloadBudgetBytes);
    EXPECT_EQ(done, 16) << "a cancelled request never completes";
}

TEST_F(ImageLoaderTest, PaddedPicturesTakeOnDiskWhatTheirPixelsNeed) {
    for (int i = 0; i < 6; ++i) {
        const std::string path = "pic/padded" + std::to_string(i);
        server_->answer(path, paddedPicture());
        ASSERT_TRUE(load(server_->url(path)));
    }
    EXPECT_LT(ImageCache::shared()->diskSize(), 6u * 64 * 64 * 4);
    ImageCache::shared()->clearMemory();
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(load(server_->url("pic/padded" + std::to_string(i))));
    EXPECT_EQ(server_->totalRequestCount(), 6u) << "shown again from the disk";
}

}  // namespace

namespace {

// Two hosts declare the picture bound, send 32 bytes, then a little more now and then, each time within
// the idle time-out. A body holds the budget for what came, not for what its host declared: every other
// picture shows meanwhile. The drips end at the deadline, and their bytes go back.
TEST_F(ImageLoaderTest, SmallPicturesShowWhileTwoSlowHostsDrip) {
    auto& loader = ImageLoader::shared();
    const auto& budget = loader.downloadBudget();
    std::vector<std::shared_ptr<int>> owners;
    int dripsDone = 0;
    for (const char* path : {"drip/one", "drip/two"}) {
        server_->answer(path, Reply::dripping(base::Bytes(32, 'd'), ImageLoader::kMaxImageBytes));
        owners.push_back(std::make_shared<int>());
        loader.loadImage(owners.back(), server_->url(path), [&](std::optional<Image> image) {
            ++dripsDone;
            EXPECT_FALSE(image);
        });
    }
    ASSERT_TRUE(runUntil([&] {
        return server_->heldCount("drip/one") == 1 && server_->heldCount("drip/two") == 1 &&
               budget.inUse() >= 2 * 32;
    }));
    EXPECT_EQ(budget.inUse(), 2 * 32u) << "what came, not what was declared";

    for (int i = 0; i < 8; ++i) {
        const std::string path = "pic/cover" + std::to_string(i) + ".png";
        server_->answer(path, Reply::raw(png_));
        ASSERT_TRUE(load(server_->url(path))) << path;
    }

    // A drip every 50 s, as much again as came before: the idle time-out never fires.
    size_t sent = 32;
    for (int drip = 0; drip < 2; ++drip) {
        runFor(50);
        server_->release("drip/one");
        server_->release("drip/two");
        sent *= 2;
        ASSERT_TRUE(runUntil([&] { return budget.inUse() == 2 * sent; }));
    }
    runFor(ImageLoader::kDownloadDeadline - 100 - 1);
    EXPECT_EQ(dripsDone, 0);
    runFor(1);
    EXPECT_EQ(dripsDone, 2) << "let go at the deadline";
    EXPECT_TRUE(runUntil([&] { return budget.inUse() == 0; }));
    server_->releaseAll();
}

// The deadline admits what an ordinary slow host sends: a 12 MiB photo over a line of about 1 Mbit/s,
// its bytes coming in six steps over 96 s, shows.
TEST_F(ImageLoaderTest, ALargePhotoFromASlowHostShowsWithinTheDeadline) {
    constexpr size_t kPhotoBytes = 12u << 20;
    constexpr int kSteps = 6;  // each as many bytes again as came before
    base::Bytes first = png_;
    first.resize(kPhotoBytes >> kSteps, 'd');
    server_->answer("pic/photo.png", Reply::dripping(first, kPhotoBytes));
    const auto& budget = ImageLoader::shared().downloadBudget();
    std::optional<std::optional<Image>> photo;
    ImageLoader::shared().loadImage(server_->url("pic/photo.png"),
                                    [&](std::optional<Image> image) { photo = std::move(image); });
    size_t sent = first.size();
    ASSERT_TRUE(runUntil([&] { return server_->heldCount("pic/photo.png") == 1 && budget.inUse() >= sent; }));
    for (int step = 0; step < kSteps; ++step) {
        runFor(16);
        EXPECT_FALSE(photo) << "still coming";
        server_->release("pic/photo.png");
        sent *= 2;
        // Come on the clock of this step: the buffer holds more than the bytes before it.
        ASSERT_TRUE(runUntil([&] { return budget.inUse() >= sent || photo; }));
    }
    ASSERT_TRUE(runUntil([&] { return photo.has_value(); }));
    ASSERT_TRUE(*photo) << "shown, not let go at the deadline";
    EXPECT_EQ((*photo)->pixelAt(0, 0), gfx::Color::red());
    EXPECT_EQ(server_->requestCount("pic/photo.png"), 1u);
}

// With most of the budget held by two large bodies still coming, a picture whose body needs more than is
// left is refused: it waits for room rather than failing, and shows once a large one is let go (its owner
// gone, nobody else waiting). A body counts both its buffers while it grows: the old one beside the new.
TEST_F(ImageLoaderTest, APictureRefusedForTheBudgetWaitsForItsBytesToComeBack) {
    auto& loader = ImageLoader::shared();
    const auto& budget = loader.downloadBudget();
    struct Large {
        const char* path;
        size_t first;   // bytes sent before the host stops
        size_t buffer;  // the most its buffer then holds
    };
    // Past half the bound, a body's buffer is the bound.
    const Large large[] = {
        {"large/one", ImageLoader::kMaxImageBytes / 2 + 1, ImageLoader::kMaxImageBytes},
        {"large/two", ImageLoader::kMaxImageBytes / 4 + 1, ImageLoader::kMaxImageBytes / 2}};
    std::vector<std::shared_ptr<int>> owners;
    size_t held = 0, before = 0;
    for (const auto& l : large) {
        server_->answer(l.path, Reply::dripping(base::Bytes(l.first, 'x'), ImageLoader::kMaxImageBytes));
        owners.push_back(std::make_shared<int>());
        loader.loadImage(owners.back(), server_->url(l.path), [](auto) {});
        // Its bytes all in, and the buffer they moved from let go.
        ASSERT_TRUE(runUntil(
            [&] {
                return server_->heldCount(l.path) == 1 && budget.inUse() >= held + l.first &&
                       budget.inUse() <= held + l.buffer;
            },
            30))
            << l.path;
        before = held;
        held = budget.inUse();
    }

    // Growing from a quarter of the bound to half of it, it would hold both beside the others.
    std::optional<std::optional<Image>> picture;
    server_->answer("pic/padded.png", Reply::chunks(png_, ImageLoader::kMaxImageBytes * 3 / 8));
    loader.loadImage(server_->url("pic/padded.png"), [&](std::optional<Image> image) { picture = image; });
    ASSERT_TRUE(runUntil([&] { return loader.waitingForBudgetCount() == 1; }));
    EXPECT_FALSE(picture) << "not failed at once";
    EXPECT_EQ(budget.inUse(), held) << "what it held was given back";
    owners[0].reset();
    runFor(1);
    ASSERT_TRUE(runUntil([&] { return picture.has_value(); }));
    ASSERT_TRUE(*picture) << "shown, not failed for the budget";
    EXPECT_EQ((*picture)->pixelAt(0, 0), gfx::Color::red());
    EXPECT_EQ(server_->requestCount("pic/padded.png"), 2u) << "refused once, then started over";
    ASSERT_TRUE(runUntil([&] { return budget.inUse() == held - before; })) << "the other large body alone";
    EXPECT_LE(budget.peak(), ImageLoader::kDownloadBudgetBytes);
    server_->releaseAll();
}

}  // namespace

namespace {

// Stand-ins for large progressive photos, whose bodies begin with "heavy": each decode holds what one
// decode may of the decoders' memory, so they decode one at a time, and lasts until the latch opens.
// Other pictures decode as ever.
struct HeavyPhotos {
    Latch latch;
    std::shared_ptr<std::atomic<int>> begun = std::make_shared<std::atomic<int>>(0);

    explicit HeavyPhotos(ImageLoader& loader) {
        auto heavy = [](const base::Bytes& data) { return data.starts_with("heavy"); };
        loader.memoryToDecode = [heavy](const base::Bytes& data) {
            return heavy(data) ? gfx::DecoderMemory::kOneDecodeBytes : gfx::decoderMemory(data);
        };
        loader.decoder = [heavy, opened = latch.opened, begun = begun](const base::Bytes& data,
                                                                       int side) -> std::optional<Image> {
            if (!heavy(data)) return ImageLoader::decodeToShow(data, side);
            gfx::DecoderMemory::Hold coefficients;
            if (!coefficients.take(gfx::DecoderMemory::shared(), gfx::DecoderMemory::kOneDecodeBytes))
                return std::nullopt;
            ++*begun;
            opened.wait();
            return Image::withColor(gfx::Color::blue());
        };
    }
};

// Large progressive photos decode one at a time; those waiting for the decoders' memory hold no thread, and
// the disk is read apart from decodes: a plain picture, from the network or the disk, shows beside any
// number of them, whether their views stay or went or their deadline passed. A photo whose views all went,
// or whose deadline passed, never starts decoding.
TEST_F(ImageLoaderTest, PlainPicturesShowBesideLargePhotosWaitingToDecode) {
    enum class Then { ViewsStay, ViewsGo, DeadlinePasses };
    struct Case {
        const char* name;
        int photos;
        Then then;
        bool onDisk = false;
    };
    const Case cases[] = {
        {"12 photos in view", 12, Then::ViewsStay},
        {"12 photos whose views went", 12, Then::ViewsGo},
        {"160 photos whose views went", 160, Then::ViewsGo},
        {"12 photos past their deadline", 12, Then::DeadlinePasses},
        {"12 photos on the disk whose views went", 12, Then::ViewsGo, true},
    };
    server_->answer("photo.jpg", Reply::raw("heavy progressive photo"));
    size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& loader = ImageLoader::shared();
        HeavyPhotos heavy(loader);
        const std::string round = "?" + std::to_string(&c - cases);
        const std::string cached = server_->url("pic/cached.png" + round);
        ImageCache::shared()->storeImage(Image::withColor(gfx::Color::red()), cached, png_);
        std::vector<std::string> photos;
        for (int i = 0; i < c.photos; ++i) {
            photos.push_back(server_->url("photo.jpg" + round + "-" + std::to_string(i)));
            if (c.onDisk)
                ImageCache::shared()->storeImage(Image(8, 8), photos.back(), "heavy progressive photo");
        }
        ImageCache::shared()->finishWrites();
        ImageCache::shared()->clearMemory();

        std::vector<std::shared_ptr<int>> views;
        int photosShown = 0;
        for (const auto& photo : photos) {
            views.push_back(std::make_shared<int>());
            loader.loadImage(views.back(), photo,
                             [&](std::optional<Image> image) { photosShown += image.has_value(); });
        }
        if (!c.onDisk) asked += size_t(c.photos);
        ASSERT_TRUE(
            runUntil([&] { return server_->requestCount("photo.jpg") == asked && *heavy.begun == 1; }, 30));
        runFor(0.5);
        bool fromNetwork = false, fromDisk = false;
        loader.loadImage(server_->url("pic/a.png" + round),
                         [&](auto image) { fromNetwork = image.has_value(); });
        loader.loadImage(cached, [&](auto image) { fromDisk = image.has_value(); });
        EXPECT_TRUE(runUntil([&] { return fromNetwork && fromDisk; }))
            << "from the network: " << fromNetwork << ", from the disk: " << fromDisk;

        if (c.then == Then::ViewsGo) {
            // Pictures on the disk alone: once the plain picture's download, and its watch, ended.
            runFor(c.onDisk ? 2 : 0.2);
            views.clear();
            runFor(1);
        } else if (c.then == Then::DeadlinePasses) {
            runFor(ImageLoader::kDownloadDeadline);
        }
        if (c.then != Then::ViewsStay) {
            EXPECT_EQ(gfx::DecoderMemory::shared().waiting(), 0) << "those not wanted left the wait";
        }
        heavy.latch.release();
        const int decoded = c.then == Then::ViewsStay ? c.photos : 1;
        if (c.then == Then::ViewsStay) {
            ASSERT_TRUE(runUntil([&] { return photosShown == c.photos; }));
        }
        ASSERT_TRUE(runUntil([&] { return gfx::DecoderMemory::shared().inUse() == 0; }));
        EXPECT_EQ(*heavy.begun, decoded);
        base::testing::resetAll();
    }
}

// A list whose 8 views change their large pictures every 0.5 s while decodes are slow: the bodies waiting
// to be decoded count until they are freed, and those whose views moved on are freed at once, so what the
// bodies hold stays within their budget, and the pictures within the named total.
TEST_F(ImageLoaderTest, AListChangingItsLargePicturesStaysWithinTheNamedTotal) {
    constexpr int kViews = 8;
    auto& loader = ImageLoader::shared();
    const auto& budget = loader.downloadBudget();
    HeavyPhotos heavy(loader);
    // A trailer after each body tells when the server has sent the whole of it.
    server_->answer("large.jpg", Reply::chunks("heavy", 24u << 20).withTrailers(1));
    std::vector<std::shared_ptr<int>> views;
    for (int v = 0; v < kViews; ++v) views.push_back(std::make_shared<int>());
    heapmeter::reset();
    size_t sent = 0;
    for (int round = 0; round < 8; ++round) {
        for (int v = 0; v < kViews; ++v) {
            const std::string url =
                server_->url("large.jpg?" + std::to_string(round) + "-" + std::to_string(v));
            loader.loadImage(views[size_t(v)], url, [](auto) {});
        }
        // Until two bodies came whole and the budget is full again: no body can grow further, and the
        // rest wait for room.
        ASSERT_TRUE(runUntil(
            [&] {
                return server_->trailersSent("large.jpg") >= sent + 2 && loader.waitingForBudgetCount() > 0 &&
                       budget.available() < (48u << 20);
            },
            30))
            << round;
        sent = server_->trailersSent("large.jpg");
        runFor(0.5);
    }
    EXPECT_LE(budget.peak(), ImageLoader::kDownloadBudgetBytes);
    EXPECT_LE(gfx::DecoderMemory::shared().peak(), gfx::DecoderMemory::kTotalBytes);
    if (heapmeter::counts()) {
        EXPECT_LE(heapmeter::peakGrowth(), ImageLoader::kDownloadBudgetBytes + kMargin);
        EXPECT_LE(heapmeter::peakGrowth(), ImageLoader::kMostPictureBytes);
    }
    views.clear();
    runFor(1);
    heavy.latch.release();
    EXPECT_TRUE(runUntil([&] { return budget.inUse() == 0; })) << "every byte came back";
}

}  // namespace
