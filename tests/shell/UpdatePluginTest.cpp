/*
 * Serves an update text of at least 160 KiB from the test server and lets the update plugin fetch
 * it and show its alert. It then checks, in window coordinates, that the card and both its buttons
 * fit the window height while the message area scrolls. A screenshot is written at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"
#include "proto/GlobalInfo.pb.h"
#include "shell/MGlobal.h"
#include "shell/UpdatePlugin.h"
#include "tests/support/TestServer.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/MXAlertView.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

class UpdatePluginTest : public testsupport::PopupWindowFixture {
  protected:
    testsupport::TestServer server;
};

TEST_F(UpdatePluginTest, AnUpdateTextOf160KiBShowsInAnAlertWhoseButtonsStayOnScreen) {
    std::string instru = "发现新版本，更新内容如下：\n";
    // Appends numbered lines until the UTF-8 text reaches 160 * 1024 bytes; the last line can take
    // it a little past that.
    for (int i = 1; instru.size() < 160 * 1024; ++i) {
        instru += std::to_string(i) + ". 修复了若干问题，优化了阅读与分享的体验。\n";
    }
    PBUpdateInfo info;
    info.set_instru(instru);
    server.answer("global/checkUpdate", testsupport::envelopeWith(1, "", info.SerializePartialAsString()));
    UpdatePlugin::showIfNeeded();
    ASSERT_TRUE(runUntil([] { return MGlobalMemCache::instance()->updateInfo() != nullptr; }));
    // Gives 8 s plus the popover's move time for the card to arrive and settle before it is looked
    // up.
    runFor(8 + MXPopover::kMoveDuration);
    auto card = std::dynamic_pointer_cast<MXAlertView>(MXPopover::instance()->view());
    ASSERT_TRUE(card);
    window().layoutIfNeeded();
    const double screenHeight = window().bounds().height();
    for (const ui::View* view : {static_cast<const ui::View*>(card.get()),
                                 static_cast<const ui::View*>(card->cancelButton()),
                                 static_cast<const ui::View*>(card->doneButton())}) {
        // Converting to nullptr yields window coordinates, which are compared with 0 and the
        // window height.
        const gfx::Rect onScreen = view->convertRectToView(view->bounds(), nullptr);
        EXPECT_GE(onScreen.minY(), 0);
        EXPECT_LE(onScreen.maxY(), screenHeight);
    }
    auto* area = dynamic_cast<ui::ScrollView*>(card->messageLabel()->superview());
    ASSERT_TRUE(area);
    EXPECT_GT(area->contentSize().height, area->bounds().height()) << "the message scrolls";
    EXPECT_TRUE(ui::writeScreenshot(window(), "shell-update-alert-160KiB"));
}

}  // namespace
}  // namespace tvk
