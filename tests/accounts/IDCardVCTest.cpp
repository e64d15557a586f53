/*
 * Tests drive the ID card screen as a logged-in member would, with the screen presented alone in a
 * navigation stack and its requests answered by the test server. Answers can be held until
 * `releaseAll`, so a test can check the screen while a load or a submit is still running. The
 * cases cover how each review status looks and whether it locks the form, the row layout, cached
 * data shown before the server's, what a submit sends and how its success, failure or lack of a
 * network shows, and a failed pull-to-refresh.
 */
#include <gtest/gtest.h>

#include "accounts/IDCardVC.h"
#include "accounts/IdCardPhotoStore.h"
#include "accounts/MUserInfo.h"
#include "core/net/MXURLConnectionQueue.h"
#include "core/net/TVKConnection.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ScrollRefreshControl.h"

namespace {

using testsupport::envelopeWith;
using tvk::IDCardVC;

// The load request's path: tests answer, hold and count requests by it, and `requestMessages`
// decodes what was sent there.
constexpr const char* kCardPath = "userInfo/getUserIdCardInfo";
constexpr const char* kChangeCardPath = "userInfo/changeUserIdCardInfo";

// The photo URL defaults to empty, so a record built without one carries no card photo to
// download.
PBUserIdCardInfo card(int status, const std::string& name, const std::string& url = "") {
    PBUserIdCardInfo info;
    info.set_name(name);
    info.set_cardurl(url);
    info.set_status(status);
    return info;
}

testsupport::Reply cardReply(const PBUserIdCardInfo& info) {
    // A success envelope: code 1, an empty message and the serialized record as payload; the
    // failing answers in these tests use negative codes, with their message as the text.
    return envelopeWith(1, "", info.SerializePartialAsString());
}

// A photo as it comes from a file.
ui::Image photo(int width, int height) {
    // A solid colour resized to the size asked for, then round-tripped through PNG so the image
    // comes from decoding, as a file's would; if encoding or decoding fails, the raw pixels are
    // used instead.
    gfx::Image pixels = gfx::resize(gfx::Image::withColor(gfx::Color::rgb(0.2, 0.5, 0.8)), width, height);
    auto png = gfx::encodePNG(pixels);
    auto decoded = png ? gfx::decodeImage(*png) : std::nullopt;
    return ui::Image(decoded ? *decoded : pixels);
}

class IDCardVCTest : public testsupport::LoginFlowFixture {
  protected:
    void SetUp() override {
        LoginFlowFixture::SetUp();
        // Logging in before the screen opens makes the load request carry uid 42 and "token-42",
        // which TheCachedRecordShowsFirstThenTheServers checks.
        testsupport::logIn(42, "token-42");
    }

    // `presentInStack` also stores the new stack in `stack`, where `pickFromLibrary` looks for the
    // presented picker.
    std::shared_ptr<IDCardVC> open() { return presentInStack(std::make_shared<IDCardVC>()); }
    // The member picks the photo from the library through the photo button.
    void pick(IDCardVC& screen, const ui::Image& image) {
        tap(screen.cardView()->cardImageButton());
        settle();
        ASSERT_NE(ui::ActionSheet::topSheet(), nullptr);
        pickFromLibrary(image);
    }
    // An empty size when the button has no image, so a size check fails instead of dereferencing
    // null.
    gfx::Size shownPhotoSize(IDCardVC& screen) {
        auto image = screen.cardView()->cardImageButton()->imageForState(ui::ControlStateNormal);
        return image ? image->size() : gfx::Size{};
    }
    std::string shownPhotoName(IDCardVC& screen) {
        auto image = screen.cardView()->cardImageButton()->imageForState(ui::ControlStateNormal);
        return image ? image->name() : "<none>";
    }
};

TEST_F(IDCardVCTest, EachReviewStateShowsItsIconTextAndColourAndLocksOrOpensTheForm) {
    struct Case {
        int status;
        const char* icon;
        const char* text;
        const char* color;
        bool editable;
    };
    // Statuses 0, 3 and 7 leave the form open and 1 and 2 lock it; the unknown 7 must look exactly
    // like 0.
    const Case cases[] = {
        {0, "comm_icon_tip_s", "未绑定", "#555555", true},
        {1, "comm_icon_success_s", "审核通过", "#149e2b", false},
        {2, "comm_icon_tip_s", "正在审核中", "#0078ff", false},
        {3, "comm_icon_error_s", "审核不通过，请修改后重新提交", "#ff1e1e", true},
        {7, "comm_icon_tip_s", "未绑定", "#555555", true},
    };
    // The failed load (code -1) keeps the screen in its first, unbound state; each case then sets
    // a record directly instead of through the server.
    server.answer(kCardPath, envelopeWith(-1, "稍后再试"));
    auto screen = open();
    tvk::IDCardView* form = screen->cardView();
    EXPECT_EQ(form->status(), 0) << "no record: unbound";
    EXPECT_EQ(form->nameField()->text(), "");
    EXPECT_EQ(shownPhotoName(*screen), "user_img_idCard");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The name is the same in each case, so the check on the name field only shows that the
        // record is copied into the form.
        screen->setCardInfo(std::make_shared<PBUserIdCardInfo>(card(c.status, "林小悦")));
        EXPECT_EQ(form->status(), c.status);
        ASSERT_TRUE(form->statusImageView()->image());
        EXPECT_EQ(form->statusImageView()->image()->name(), c.icon);
        EXPECT_FALSE(form->statusImageView()->image()->size().isEmpty()) << "the package has the icon";
        EXPECT_EQ(form->statusLabel()->text(), c.text);
        EXPECT_EQ(form->statusLabel()->textColor(), tvk::colorWithHexString(c.color));
        EXPECT_EQ(form->nameField()->text(), "林小悦");
        EXPECT_EQ(form->nameField()->isUserInteractionEnabled(), c.editable);
        EXPECT_EQ(form->cardImageButton()->isUserInteractionEnabled(), c.editable);
        // A locked form hides its submit button instead of disabling it.
        EXPECT_EQ(form->doneButton()->isHidden(), !c.editable);
        // The member's finger: a locked form opens neither the keyboard nor the photo sheet.
        EXPECT_EQ(driver().tap(form->nameField()), c.editable);
        // `driver().tap` reports whether the view took the touch; `runFor(0)` lets the field
        // become first responder before the check.
        runFor(0);
        EXPECT_EQ(form->nameField()->isFirstResponder(), c.editable);
        // Resigning here means the next case's tap starts with no field holding the keyboard.
        form->nameField()->resignFirstResponder();
        EXPECT_EQ(driver().tap(form->cardImageButton()), c.editable);
        settle();
        EXPECT_EQ(ui::ActionSheet::topSheet() != nullptr, c.editable);
        // Only an open form shows the photo sheet; it is closed through its cancel text, so the
        // next case's `topSheet` check starts with no sheet up.
        if (c.editable) {
            tapText("取消");
            settle();
        }
    }
}

TEST_F(IDCardVCTest, RowsAreLinedAboveAndTheLastBelowToo) {
    server.answer(kCardPath, envelopeWith(-1, "稍后再试"));
    auto screen = open();
    screen->cardView()->layoutIfNeeded();
    // `sviews` holds weak pointers, so each row is locked and must still be alive.
    const auto& rows = screen->cardView()->sviews();
    ASSERT_EQ(rows.size(), 3u);
    double bottom = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto row = rows[i].lock();
        ASSERT_NE(row, nullptr);
        auto maker = tvk::mx_borderMaker(*row);
        ASSERT_NE(maker, nullptr);
        const auto lines = maker->lines();
        // With 3 rows the expected line counts are 1, 1 and 2: only the last row gets a second
        // line, below it.
        ASSERT_EQ(lines.size(), i + 1 == rows.size() ? 2u : 1u);
        for (const auto& line : lines) EXPECT_EQ(line.color, tvk::colorWithHexString("#cccccc"));
        EXPECT_EQ(lines[0].from.y, lines[0].to.y) << "a line along the top";
        EXPECT_NEAR(std::abs(lines[0].to.x - lines[0].from.x), row->bounds().size.width, 1)
            << "the whole width";
        if (i > 0) {
            // Each row starts where the one before it ends, so the rows have no gaps between them.
            EXPECT_DOUBLE_EQ(row->frame().minY(), bottom) << "rows follow each other";
        }
        bottom = row->frame().maxY();
    }
    // The submit button sits below the last row and still inside the card view.
    EXPECT_GT(screen->cardView()->doneButton()->frame().minY(), bottom);
    EXPECT_LE(screen->cardView()->doneButton()->frame().maxY(), screen->cardView()->bounds().height());
    // The scroll view's content height follows the card view's height, and the card view spans the
    // whole screen width.
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().height, screen->cardView()->frame().size.height);
    EXPECT_DOUBLE_EQ(screen->cardView()->frame().size.width, screen->view()->bounds().size.width);
    EXPECT_TRUE(ui::writeScreenshot(window(), "accounts-idcard"));
}

TEST_F(IDCardVCTest, TheCachedRecordShowsFirstThenTheServers) {
    tvk::MUserInfo::setUserIdCardInfoCache(std::make_shared<PBUserIdCardInfo>(card(3, "旧名字")));
    // `held()` withholds the answer until `releaseAll`, so the cached record can be checked before
    // the server's reaches the screen.
    server.answer(kCardPath, cardReply(card(2, "林小悦")).held());
    auto screen = open();
    // The cached status 3 text and name show as soon as the screen opens.
    EXPECT_EQ(screen->cardView()->statusLabel()->text(), "审核不通过，请修改后重新提交");
    EXPECT_EQ(screen->cardView()->nameField()->text(), "旧名字");
    // Releasing before the request has arrived would release nothing, hence the wait for one held
    // request.
    waitUntil([&] { return server.heldCount(kCardPath) == 1; });
    server.releaseAll();
    waitUntil([&] { return screen->cardView()->status() == 2; });
    EXPECT_EQ(screen->cardView()->nameField()->text(), "林小悦");
    EXPECT_EQ(screen->cardInfo()->name(), "林小悦");
    // The load request body is a `PBUserTokenParams` with the logged-in uid and token.
    auto sent = server.requestMessages<PBUserTokenParams>(kCardPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid(), 42);
    EXPECT_EQ(sent[0].token(), "token-42");
}

TEST_F(IDCardVCTest, SubmitSendsTheNameAndThePickedPhotoAndShowsTheAnswer) {
    server.answer(kCardPath, cardReply(card(0, "")));
    auto screen = open();
    // The record arrives before the member starts: a record arriving later shows anew.
    waitUntil([&] { return screen->cardInfo() != nullptr; });

    fill(screen->cardView()->nameField(), "张三");
    const ui::Image picked = photo(320, 200);
    pick(*screen, picked);
    EXPECT_EQ(stack->presentedViewController(), nullptr) << "the picker closes";
    // `prechangeImage` holds the picked photo until a submit sends it.
    ASSERT_TRUE(screen->prechangeImage());
    EXPECT_EQ(shownPhotoSize(*screen), picked.size());

    // The returned URL points at the test server, so a download of it would show in `requestCount`
    // below.
    const std::string cardURL = server.url("cards/42.jpg");
    server.answer(kChangeCardPath, cardReply(card(2, "张三", cardURL)).held());
    tap(screen->cardView()->doneButton());
    waitForRequests(kChangeCardPath, 1);
    // While the change answer is held the spinner shows and the whole view takes no touches.
    EXPECT_TRUE(hubShows(tvk::HubStyle::Spinner));
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    waitUntil([&] { return server.heldCount(kChangeCardPath) == 1; });
    server.releaseAll();
    // Touches return once the success message shows.
    waitUntil([&] { return hubText() == "提交成功"; });
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());

    auto sent = server.requestMessages<PBChangeIdCardInfoParams>(kChangeCardPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].logininfo().uid(), 42);
    EXPECT_EQ(sent[0].logininfo().token(), "token-42");
    EXPECT_EQ(sent[0].name(), "张三");
    // `carddata` must decode as an image with the picked photo's pixel size; at 320 × 200 the
    // photo is sent without scaling.
    auto decoded = gfx::decodeImage(base::Bytes(sent[0].carddata()));
    ASSERT_TRUE(decoded) << "a picture";
    EXPECT_EQ(decoded->pixelWidth(), picked.pixels().pixelWidth()) << "the photo as picked";
    EXPECT_EQ(decoded->pixelHeight(), picked.pixels().pixelHeight());

    // The answer's status 2 locks the form as under review.
    EXPECT_EQ(screen->cardView()->statusLabel()->text(), "正在审核中");
    EXPECT_TRUE(screen->cardView()->doneButton()->isHidden());
    EXPECT_FALSE(screen->cardView()->nameField()->isUserInteractionEnabled());
    // The shown photo stays the one picked, and the photo store already holds bytes under the
    // returned URL, so the screen never fetches it.
    EXPECT_EQ(shownPhotoSize(*screen), picked.size()) << "the submitted photo, kept owner-only";
    EXPECT_TRUE(tvk::IdCardPhotoStore::photoData(cardURL));
    EXPECT_EQ(server.requestCount("cards/42.jpg"), 0u) << "not downloaded again";
}

TEST_F(IDCardVCTest, SubmitNeedsANameAndAPhotoPickedHereEvenWhenTheRecordHasOne) {
    // The record's existing photo: a 160 × 100 JPEG at quality 0.6 served at its own path.
    const auto jpeg = gfx::encodeJPEG(photo(160, 100).pixels(), 0.6);
    ASSERT_TRUE(jpeg);
    server.answer("cards/old.jpg", testsupport::Reply::raw(*jpeg));
    server.answer(kCardPath, cardReply(card(3, "林小悦", server.url("cards/old.jpg"))));
    auto screen = open();
    // A width of 160 means the record's photo has been downloaded and shown.
    waitUntil([&] { return shownPhotoSize(*screen).width == 160; });
    EXPECT_EQ(screen->cardView()->statusLabel()->text(), "审核不通过，请修改后重新提交");
    EXPECT_TRUE(screen->cardView()->nameField()->isUserInteractionEnabled()) << "rejected: open again";

    // The name is filled but no photo has been picked on this screen, so the photo message shows
    // although the record already has one.
    tap(screen->cardView()->doneButton());
    EXPECT_EQ(hubText(), "请上传身份证照片");
    waitForMessageToGo();

    // A name of only spaces counts as missing; with both name and photo missing the name message
    // shows, so the name is checked before the photo.
    fill(screen->cardView()->nameField(), "  ");
    tap(screen->cardView()->doneButton());
    EXPECT_EQ(hubText(), "请填写姓名") << "the name is checked first";
    waitForMessageToGo();
    // Neither failed check sent a change request or left the view locked.
    EXPECT_EQ(server.requestCount(kChangeCardPath), 0u);
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
}

TEST_F(IDCardVCTest, AFailedSubmitKeepsTheNameAndThePickedPhoto) {
    server.answer(kCardPath, cardReply(card(0, "")));
    auto screen = open();
    // The record arrives before the member starts: a record arriving later shows anew.
    waitUntil([&] { return screen->cardInfo() != nullptr; });
    fill(screen->cardView()->nameField(), "张三");
    const ui::Image picked = photo(300, 190);
    pick(*screen, picked);

    // Code -3 fails the submit; its message text is the one the hub must show.
    server.answer(kChangeCardPath, envelopeWith(-3, "照片不清晰，请重新拍摄"));
    tap(screen->cardView()->doneButton());
    waitUntil([&] { return hubText() == "照片不清晰，请重新拍摄"; });
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    EXPECT_EQ(screen->cardView()->nameField()->text(), "张三");
    ASSERT_TRUE(screen->prechangeImage());
    EXPECT_EQ(shownPhotoSize(*screen), picked.size());
    // The form keeps status 0, stays open and keeps its submit button for another try.
    EXPECT_EQ(screen->cardView()->status(), 0);
    EXPECT_FALSE(screen->cardView()->doneButton()->isHidden());
}

// With no network found before sending, the screen shows the one sentence every screen gives an error without a reason.
TEST_F(IDCardVCTest, WithoutANetworkTheSubmitSaysSo) {
    server.answer(kCardPath, cardReply(card(0, "")));
    auto screen = open();
    waitUntil([&] { return screen->cardInfo() != nullptr; });
    fill(screen->cardView()->nameField(), "张三");
    pick(*screen, photo(300, 190));

    // The override lasts to the end of the test: the screen finds no network before sending, shows
    // an info message and sends no change request.
    net::ScopedReachabilityOverride offline(false);
    tap(screen->cardView()->doneButton());
    waitUntil([&] { return hubShows(tvk::HubStyle::Info); });
    EXPECT_EQ(hubText(), "网络异常，请稍后再试");
    EXPECT_EQ(server.requestCount(kChangeCardPath), 0u);
}

TEST_F(IDCardVCTest, AFailedLoadOnlyStopsTheRefresh) {
    tvk::MUserInfo::setUserIdCardInfoCache(std::make_shared<PBUserIdCardInfo>(card(2, "林小悦")));
    // The held answer is a failure (-1), so the cached status 2 record is what remains shown.
    server.answer(kCardPath, envelopeWith(-1, "服务器忙").held());
    auto screen = open();
    waitUntil([&] { return server.heldCount(kCardPath) == 1; });
    server.releaseAll();
    // The first load has ended: a second one while it runs would be dropped as the same request.
    waitUntil([] { return !tvk::TVKConnection::userConnectionQueue()->hasConnection(); });
    // Half a second lets the failed answer be handled before checking that the cached text is
    // kept.
    runFor(0.5);
    EXPECT_EQ(screen->cardView()->statusLabel()->text(), "正在审核中");

    // Pulling 90 points past the top starts the top refresh strip, which sends a second load
    // request.
    screen->scrollView()->pullBeyondTop(90);
    auto* strip =
        tvk::ScrollRefreshControl::find(*screen->scrollView(), tvk::ScrollRefreshControl::Position::Top);
    ASSERT_NE(strip, nullptr);
    runFor(0.5);
    waitForRequests(kCardPath, 2);
    // While that load is held the strip stays in its loading state.
    EXPECT_EQ(strip->state(), tvk::RefreshState::Loading);
    waitUntil([&] { return server.heldCount(kCardPath) == 1; });
    server.releaseAll();
    waitUntil([] { return !tvk::TVKConnection::userConnectionQueue()->hasConnection(); });
    runFor(1);
    // After the failed refresh the strip stops, the cached status and name stay, and no message
    // shows.
    EXPECT_EQ(strip->state(), tvk::RefreshState::Stopped);
    EXPECT_EQ(screen->cardView()->statusLabel()->text(), "正在审核中");
    EXPECT_EQ(screen->cardView()->nameField()->text(), "林小悦");
    EXPECT_EQ(hubText(), "") << "no message for a failed load";
}

}  // namespace
