/*
 * Tests the photo-folder picker: which files in the Pictures folder are offered and read, and how
 * thumbnails and picked pictures are decoded away from the main thread. The fixture creates the
 * Pictures folder under the test home and a window whose root screen presents an
 * ImagePickerController. showPicker points the picker at that folder and, by default, gives the
 * grid a HeldQueue as its work queue, so each task waits until the test calls runOne or runAll.
 * Answers records the size of every picked original. A test writes its pictures, shows the picker,
 * then steps the queue and calls runUntilIdle so results reach the main thread.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <functional>

#include "platform/base/AtomicFile.h"
#include "platform/base/DispatchQueue.h"
#include "platform/gfx/DecoderMemory.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PhotoFolder.h"
#include "platform/ui/PhotoFolderViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Work handed to it waits until the test runs it, on the test's thread.
class HeldQueue final : public base::DispatchQueue {
  public:
    // Only stores the task, so the test can count pending work through tasks.size() and check
    // state between steps.
    void async(base::Task task) override { tasks.push_back(std::move(task)); }
    // Precondition: tasks must not be empty, since front() of an empty deque is undefined. The
    // task leaves the deque before it runs, so a task that queues more work through async finds
    // the deque already consistent.
    void runOne() {
        auto task = std::move(tasks.front());
        tasks.pop_front();
        task();
    }
    // A file's work, read and weighed, then decoded.
    void runAll() {
        while (!tasks.empty()) runOne();
    }
    // Public so a test can read its size, or clear() it to drop work without running it, as the
    // pick test does with the first thumbnail.
    std::deque<base::Task> tasks;
};

class PhotoFolderTest : public testsupport::TestEnvironment {
  protected:
    // The base SetUp runs first because it provides home(). The window's root screen is set up
    // here so that showPicker has a controller to present from.
    void SetUp() override {
        TestEnvironment::SetUp();
        folder = home() / "Pictures";
        fs::create_directories(folder);
        screen = std::make_shared<ui::ViewController>();
        window = ui::Window::make();
        window->setRootViewController(screen);
    }

    // Makes a solid colour image at width×height, encodes it as PNG and writes it atomically. An
    // ASSERT inside this void helper returns only from the helper, not from the calling test.
    void writePicture(const fs::path& path, int width, int height) {
        auto png =
            gfx::encodePNG(gfx::resize(gfx::Image::withColor(gfx::Color::rgb(0.3, 0.6, 0.9)), width, height));
        ASSERT_TRUE(png);
        ASSERT_TRUE(base::writeFileAtomically(path, *png));
    }

    // The picker over the folder, its work held until the test runs it, or on the pictures' own queue.
    std::shared_ptr<ui::PhotoFolderViewController> showPicker(bool heldWork = true) {
        ui::ImagePickerController::setPhotoFolder(folder);
        picker = ui::ImagePickerController::make();
        picker->pickerDelegate = answers;
        // The grid is the picker's top controller. Any other type returns nullptr, which each
        // test's ASSERT_NE turns into a stop.
        auto grid = std::dynamic_pointer_cast<ui::PhotoFolderViewController>(picker->topViewController());
        if (!grid) return nullptr;
        // The queue is swapped before presenting, so work queued when the grid appears, such as
        // the first thumbnail, lands in the HeldQueue. With heldWork false the grid keeps its own
        // queue and its work really runs.
        if (heldWork) grid->workQueue = queue;
        screen->presentViewController(picker, false);
        // Lets the presentation transition finish so the grid has its tiles laid out.
        runFor(ui::ViewController::kTransitionDuration);
        return grid;
    }

    // Keeps only the size of each picked original, so tests compare against expected sizes such as
    // {640, 480}.
    struct Answers : ui::ImagePickerControllerDelegate {
        std::vector<gfx::Size> picked;
        void didFinishPickingMedia(ui::ImagePickerController&, const ui::PickedMedia& media) override {
            picked.push_back(media.originalImage.size());
        }
    };

    fs::path folder;
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ImagePickerController> picker;
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    std::shared_ptr<HeldQueue> queue = std::make_shared<HeldQueue>();
};

// The folder gets one real photo and, all with .png names, a symlink to a file outside, a symlink
// to a directory outside, a directory, a FIFO and a 1 GiB file. Only photo.png may be listed.
TEST_F(PhotoFolderTest, OnlyRegularFilesOfTheFolderWithinThePhotoBoundAreOffered) {
    const fs::path outside = home() / "private";
    fs::create_directories(outside);
    writePicture(outside / "secret.png", 8, 8);
    writePicture(folder / "photo.png", 8, 8);
    fs::create_symlink(outside / "secret.png", folder / "link.png");
    fs::create_directory_symlink(outside, folder / "folder-link.png");
    fs::create_directory(folder / "folder.png");
    // mkfifo returns 0 on success. A reader that opened the FIFO without O_NONBLOCK would wait for
    // a writer.
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    // Sparse: a gigabyte that takes no disk.
    std::ofstream(folder / "huge.png").put('x');
    // 1ull << 30 is 1,073,741,824 bytes. The file is extended by a hole, so it uses almost no disk
    // yet reports that size.
    fs::resize_file(folder / "huge.png", 1ull << 30);

    // ElementsAre with a single entry requires every other kind of entry to be filtered out.
    EXPECT_THAT(ui::photofolder::photoFiles(folder), ElementsAre(folder / "photo.png"));
    EXPECT_TRUE(ui::photofolder::readPhoto(folder / "photo.png"));

    // A listed file that becomes something else before it is read gives nothing.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> replace;
    } swaps[] = {
        {"a link out", [&](const fs::path& p) { fs::create_symlink(outside / "secret.png", p); }},
        {"a pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }},
        {"grown beyond the bound",
         [](const fs::path& p) {
             std::ofstream(p).put('x');
             // One byte over kMaxPhotoBytes, so the bound is checked at its edge.
             fs::resize_file(p, ui::photofolder::kMaxPhotoBytes + 1);
         }},
    };
    // For each swap: write listed.png and confirm it is listed beside photo.png, which gives 2
    // entries. Then replace it and expect readPhoto to give nothing. The final remove leaves only
    // photo.png, so the count of 2 holds again on the next pass.
    for (const auto& swap : swaps) {
        const fs::path listed = folder / "listed.png";
        writePicture(listed, 8, 8);
        ASSERT_EQ(ui::photofolder::photoFiles(folder).size(), 2u) << swap.name;
        fs::remove(listed);
        swap.replace(listed);
        EXPECT_FALSE(ui::photofolder::readPhoto(listed)) << swap.name;
        fs::remove(listed);
    }
}

TEST_F(PhotoFolderTest, ThumbnailsAreMadeOneAtATimeOffTheMainThreadAndStopWhenThePickerCloses) {
    // 900×600 is a 3:2 ratio, so the thumbnail's width must come out at 1.5 times its height.
    for (const char* name : {"a.png", "b.png", "c.png"}) writePicture(folder / name, 900, 600);
    auto grid = showPicker();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->tiles().size(), 3u);
    // Three tiles but one pending task: files are queued one at a time.
    ASSERT_EQ(queue->tasks.size(), 1u) << "one file at a time";
    EXPECT_FALSE(grid->tiles()[0]->image()) << "nothing decoded on the main thread";

    // runAll drains only the single held task. The next file's task appears only after
    // runUntilIdle delivers the result on the main thread, which is why one task is pending again
    // below.
    queue->runAll();
    runUntilIdle();
    ASSERT_TRUE(grid->tiles()[0]->image());
    // The side is twice the tile's width in points. For a 75-point tile that is 150, so a 900×600
    // picture should become 225×150.
    const int side = static_cast<int>(grid->tiles()[0]->frame().size.width * 2);
    const gfx::Size thumbnail = grid->tiles()[0]->image()->size();
    EXPECT_EQ(thumbnail.height, side) << "made at the tile's size, not the picture's";
    EXPECT_EQ(thumbnail.width, side * 3 / 2);
    ASSERT_EQ(queue->tasks.size(), 1u) << "the next file follows";

    // Closed with two still to come: nothing more is read for it.
    auto tiles = grid->tiles();
    // The tiles are copied out first, so their shared_ptrs keep them alive after the picker and
    // grid are let go and they can be checked afterwards.
    picker->dismissViewController(false);
    runFor(ui::ViewController::kTransitionDuration);
    // Drops the test's own references. The held tasks that run next must leave tiles 1 and 2
    // without an image.
    picker = nullptr;
    grid = nullptr;
    // Runs one task at a time with runUntilIdle between them, so any task that a finished one
    // leads to is run as well.
    while (!queue->tasks.empty()) {
        queue->runOne();
        runUntilIdle();
    }
    EXPECT_FALSE(tiles[1]->image());
    EXPECT_FALSE(tiles[2]->image());
}

TEST_F(PhotoFolderTest, APickedPictureIsDecodedOffTheMainThreadOnce) {
    writePicture(folder / "a.png", 640, 480);
    auto grid = showPicker();
    ASSERT_NE(grid, nullptr);
    // Drops the first thumbnail's task unrun, so the only task after the taps is the pick's
    // decode.
    queue->tasks.clear();  // the thumbnail

    // The second tap arrives while the first decode is still queued; the task count of 1 shows
    // that it is ignored.
    grid->pickAt(0);
    grid->pickAt(0);
    EXPECT_TRUE(answers->picked.empty()) << "the tap returns before the picture is decoded";
    ASSERT_EQ(queue->tasks.size(), 1u) << "a second tap while it is decoded does nothing";
    queue->runAll();
    runUntilIdle();
    // The delegate is called exactly once, with the original's full 640×480 size rather than a
    // thumbnail's.
    EXPECT_THAT(answers->picked, ElementsAre(gfx::Size{640, 480}));

    // A picture decoded after the picker went away is handed to nobody.
    grid->pickAt(0);
    picker->dismissViewController(false);
    runFor(ui::ViewController::kTransitionDuration);
    queue->runAll();
    runUntilIdle();
    EXPECT_EQ(answers->picked.size(), 1u);
}

// A photo waiting for the decoders' memory, as its thumbnail and as picked, holds no thread of the
// pictures' queue: the other pictures of the app are still decoded meanwhile.
TEST_F(PhotoFolderTest, APhotoWaitingForDecoderMemoryHoldsNoThread) {
    const base::Bytes jpeg = testsupport::makeJpeg(64, 48, true);
    // The assert requires this JPEG's decode to need decoder memory; otherwise the wait that
    // follows could not happen.
    ASSERT_GT(gfx::decoderMemory(jpeg), 0u) << "a progressive photo holds its coefficients";
    ASSERT_TRUE(base::writeFileAtomically(folder / "a.jpg", jpeg));
    // Another photo's decode holds all there is.
    auto other = std::make_unique<gfx::DecoderMemory::Hold>();
    // This hold takes the whole kTotalBytes budget, so any decode that needs memory has to wait.
    ASSERT_TRUE(other->take(gfx::DecoderMemory::shared(), gfx::DecoderMemory::kTotalBytes));

    // showPicker(false) keeps the grid's real queue, so a waiting decode would really tie up its
    // threads.
    auto grid = showPicker(false);
    ASSERT_NE(grid, nullptr);
    grid->pickAt(0);
    // 2 means that both the thumbnail and the picked picture are waiting for memory.
    ASSERT_TRUE(runUntil([] { return gfx::DecoderMemory::shared().waiting() == 2; }));
    auto ran = std::make_shared<std::atomic<int>>(0);
    // Two plain tasks go on the shared decoding queue. They count through a shared atomic because
    // they run on that queue's threads.
    for (int i = 0; i < 2; ++i) gfx::decodingQueue()->async([ran] { ++*ran; });
    const bool othersRan = runUntil([&] { return *ran == 2; }, 5);
    // The memory is released before the EXPECT, so the waiting decodes can still finish even when
    // the check fails.
    other.reset();
    EXPECT_TRUE(othersRan) << "other pictures are not held up";

    // Once memory is free, both the thumbnail and the picked picture complete.
    ASSERT_TRUE(runUntil([&] { return grid->tiles()[0]->image() && !answers->picked.empty(); }));
    EXPECT_THAT(answers->picked, ElementsAre(gfx::Size{64, 48}));
}

}  // namespace
