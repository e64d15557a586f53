// Tovika: the application in a desktop window, or headless where there is no display.
//   tovika [--headless] [--scale S] [--commands] [--tour DIR] [--exit-after-first-frame]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "config/BuildConfig.h"
#include "core/net/TVKURL.h"
#include "core/store/StoreWriteQueue.h"
#include "platform/base/Bundle.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/TextLayout.h"
#include "platform/host/Host.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/web/BrowserFolder.h"
#include "shell/AppDelegate.h"
#include "shell/Tour.h"

namespace {

struct Arguments {
    bool headless = false;
    bool commands = false;
    double scale = 0;
    std::string tourFolder;
    // Quit once the tab frame was drawn, saying so on the output (the start-up benchmark).
    bool exitAfterFirstFrame = false;
    bool ok = true;
};

Arguments parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            args.headless = true;
        } else if (arg == "--commands") {
            args.commands = true;
        } else if (arg == "--scale" && hasValue) {
            args.scale = std::atof(argv[++i]);
        } else if (arg == "--exit-after-first-frame") {
            args.exitAfterFirstFrame = true;
        } else if (arg == "--tour" && hasValue) {
            args.tourFolder = argv[++i];
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            args.ok = false;
        }
    }
    return args;
}

// The fonts of the first screen (the Home tab in its frame), in the order its first frame sets them,
// with text of that screen (a tab's title, the clock): loaded on the side while the window opens and
// the launch runs. A font missing here only loads later.
void prepareFirstScreenFonts() {
    using gfx::Font;
    gfx::prepareFonts({Font::systemFont(12), Font::systemFont(16), Font::systemFont(14), Font::systemFont(18),
                       Font::systemFont(13), Font::boldSystemFont(18), Font::boldSystemFont(16),
                       Font::systemFont(12, gfx::FontWeight::Semibold)},
                      ui::Screen::main().scale(), "首页 08:26");
}

// The start-up benchmark times the app to this line, said once the frame is on screen.
void announceFirstFrame() {
    std::puts("first frame");
    std::fflush(stdout);
}

int walkTour(const std::string& folder) {
    if (!base::RunLoop::main().runUntil(tvk::tabFrameShown, 15)) {
        std::fprintf(stderr, "tour: the tab frame did not show\n");
        return 1;
    }
    const tvk::Tour tour = tvk::appTour();
    const int written = tvk::walkTour(tour, folder);
    std::printf("tour: %d of %zu screens written to %s\n", written, tour.stops().size(), folder.c_str());
    return written == static_cast<int>(tour.stops().size()) ? 0 : 1;
}

// The photo library is a folder: TOVIKA_PICTURES, else the desktop's pictures folder.
void offerPictures() {
    for (const char* name : {"TOVIKA_PICTURES", "XDG_PICTURES_DIR"}) {
        if (const char* folder = std::getenv(name); folder && *folder) {
            return ui::ImagePickerController::setPhotoFolder(std::filesystem::path(folder));
        }
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        ui::ImagePickerController::setPhotoFolder(std::filesystem::path(home) / "Pictures");
    }
}

// The tour, the window, or the app headless where there is no display.
int runHost(const Arguments& args, host::HostOptions& options, std::shared_ptr<tvk::AppDelegate> delegate) {
    if (!args.tourFolder.empty()) {
        options.afterLaunch = [folder = args.tourFolder] { return walkTour(folder); };
        return host::runHeadless(delegate, options);
    }
    if (!args.headless) {
        if (host::hasDisplay()) {
            // Nothing the first frame needs waits for the network: the exchanges launch asks for start
            // once it is on screen, and loading libcurl meanwhile slowed the frame by a tenth. A run that
            // ends with that frame never starts them.
            net::holdNetworkStart();
            if (!args.exitAfterFirstFrame) options.firstFrameShown = net::releaseNetworkStart;
            const int status = host::runDesktop(delegate, options);
            if (status >= 0) return status;
            net::releaseNetworkStart();
        }
        std::fprintf(stderr, "no display: running headless (Ctrl-C ends it)\n");
    }
    return host::runHeadless(delegate, options);
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = parse(argc, argv);
    if (!args.ok) {
        std::fprintf(
            stderr,
            "usage: tovika [--headless] [--scale S] [--commands] [--tour DIR] [--exit-after-first-frame]\n");
        return 2;
    }
    // A base address every call would fail on is refused here, not found out through empty screens.
    if (const char* base = std::getenv("TOVIKA_API_BASE_URL"); base && *base && !tvk::TVKURL::usableBaseUrl(base)) {
        std::fprintf(stderr,
                     "TOVIKA_API_BASE_URL is not an http:// or https:// address with a host and without a "
                     "query: \"%s\"\n",
                     base);
        return 2;
    }
    prepareFirstScreenFonts();
    base::setHomeLocation({"tovika", "TOVIKA_HOME"});
    // A killed app's browser folder goes first: its many files need no narrowing.
    web::BrowserFolder::removeUnheld(base::cachesDirectory());
    base::narrowHomeToOwner();
    base::Bundle::setMainLocation({config::kResourcesDir, "TOVIKA_RESOURCES"});
    offerPictures();

    host::HostOptions options;
    options.title = "Tovika";
    options.scale = args.scale;
    options.commands = args.commands;
    auto delegate = std::make_shared<tvk::AppDelegate>();

    if (args.exitAfterFirstFrame) {
        options.quitAfterFrameWhen = tvk::tabFrameShown;
        options.quitFrameShown = announceFirstFrame;
        options.afterLaunch = [] {
            if (!base::RunLoop::main().runUntil(tvk::tabFrameShown, 15)) return 1;
            ui::ViewRenderer::snapshot(*ui::Application::shared().keyWindow(), 2, true);
            announceFirstFrame();
            return 0;
        };
    }
    const int status = runHost(args, options, delegate);
    // Nothing more comes from the network or the font preparation; what was handed to the store
    // (records, cached pages) is written before the process ends, not dropped with its queue.
    net::stopNetwork();
    gfx::stopPreparingFonts();
    tvk::finishStoreWrites();
    return status;
}
