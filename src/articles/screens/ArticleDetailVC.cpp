/*
 * Shows an article page in a web view, with a share bar under it, a loading and error placeholder,
 * and a report action. After each page load, the stored font size is applied by script and the
 * page's article id is read. When that id differs, the share record, the favourite button and the
 * read mark switch to the new article. The share bar buttons share, favourite, open the font
 * panel, or open a share toolbar. Favourites and reports go through MArticle::operate on separate
 * models that operations_ keeps alive until they answer. Every callback holds the screen only
 * weakly.
 */
#include "articles/screens/ArticleDetailVC.h"

#include <algorithm>

#include "accounts/MUser.h"
#include "articles/MArticleMemCache.h"
#include "articles/screens/ArticlePageScripts.h"
#include "articles/screens/GuideView.h"
#include "platform/ui/BarButtonItem.h"
#include "shell/MGlobal.h"
#include "shell/MShare.h"
#include "widgets/BlockAlerts.h"
#include "widgets/HubHelper.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

namespace {

constexpr const char* kShareToobarTitle = "分享后，只要朋友阅读就可以获得收益啦！";

// The fetches of instanceWithArticleId, held until they answer.
std::vector<std::shared_ptr<MArticle>>& pendingFetches() {
    // Each fetch model stays here until its answer, because nothing else owns it once
    // instanceWithArticleId returns.
    static std::vector<std::shared_ptr<MArticle>> fetches;
    return fetches;
}

}  // namespace

// The share record starts from the article itself and has no short link yet, so the first share
// asks the server for one.
ArticleDetailVC::ArticleDetailVC(const PBArticle& article)
    : WebVC(article.title(), MArticle::articleAppShowURLWithURL(article.url())),
      article_(std::make_shared<PBArticle>(article)),
      shardItem_(ShareArticleItem::itemWithArticle(article)) {}

// An operate answer that arrives after the screen is gone returns before it dismisses the hub, so
// the hub is dismissed here.
ArticleDetailVC::~ArticleDetailVC() { HubHelper::dismiss(); }

void ArticleDetailVC::instanceWithArticleId(int32_t aid, Completion completion) {
    HubHelper::show();
    auto fetch = std::make_shared<MArticle>();
    pendingFetches().push_back(fetch);
    // The block matches its model by raw pointer; capturing the shared pointer would keep the
    // fetch alive inside its own block.
    MArticle* key = fetch.get();
    fetch->getArticleWithId(
        aid, [key, completion = std::move(completion)](std::shared_ptr<const PBArticle> article,
                                                       std::optional<base::Error> error) {
            HubHelper::dismiss();
            std::shared_ptr<ArticleDetailVC> screen;
            // A missing article or any error gives the completion a null screen.
            if (article && !error) screen = std::make_shared<ArticleDetailVC>(*article);
            // Last: it may free the fetch that runs this block.
            auto done = completion;
            // The completion was copied first because this erase destroys the block that holds the
            // captures.
            std::erase_if(pendingFetches(), [key](auto& f) { return f.get() == key; });
            if (done) done(screen);
        });
}

void ArticleDetailVC::viewDidLoad() {
    WebVC::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTitle(article_->title());
    // The bar button holds the screen weakly, so the button does not keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Action, [weak](ui::BarButtonItem&) {
            if (auto self = std::static_pointer_cast<ArticleDetailVC>(weak.lock())) self->showReportSheet();
        }));

    auto& scroll = webView()->scrollView();
    // The top inset is kTop and the bottom inset is the share bar's height, so the end of the page
    // can scroll clear of the bar.
    scroll.setContentInset({kTop, 0, ShareBar::kHeight, 0});
    scroll.setScrollIndicatorInsets({kTop, 0, ShareBar::kHeight, 0});

    ShareBar::registerNib();
    sharBar_ = xibView<ShareBar>();
    if (sharBar_) {
        const gfx::Rect b = root->bounds();
        const double h = sharBar_->frame().size.height;
        sharBar_->setFrame({0, b.size.height - h, b.size.width, h});
        sharBar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
        // Every bar button goes to shareBarButtonsTouched, which switches on the tag. The
        // favourite button is kept as a raw pointer that the share bar owns.
        for (auto& button : sharBar_->buttons()) {
            button->addTarget(this, &ArticleDetailVC::shareBarButtonsTouched, ui::ControlEventTouchUpInside);
            if (button->tag() == ShareBar::kFavoriteTag) keepButton_ = button.get();
        }
        sharBar_->numLabel()->setText(std::to_string(article_->sharenum()));
        // The favourite button is enabled only while the article is not yet in the member's
        // favourites.
        sharBar_->setEnableFavoriteButton(!MArticle::userDidFavoriteArticle(shardItem_->aid()));
        root->addSubview(sharBar_);
    }

    // A page address that will not load never reports a failure: offer the retry at once.
    showLoadingView(true, !isLoadableWebAddress(urlString()));

    // Counted as shown only once it is up.
    if (!MGlobal::didShowGuideOrNotWithType(GuideTypeArticle) && ArticleGuideView::show()) {
        MGlobal::setGuideShowOrNot(true, GuideTypeArticle);
    }
}

const std::shared_ptr<LoadingView>& ArticleDetailVC::loadingView() {
    // Built once. If the nib yields nothing, it stays null, and the next call tries again.
    if (!loadingView_) {
        LoadingView::registerNib();
        loadingView_ = xibView<LoadingView>();
        if (loadingView_) {
            const gfx::Rect b = view()->bounds();
            const double barHeight = sharBar_ ? sharBar_->frame().size.height : 0;
            const gfx::Point origin = loadingView_->frame().origin;
            // The placeholder fills the space from its nib origin down to the share bar: a root of
            // 667, a bar of 49 and an origin y of 64 give a height of 554.
            loadingView_->setFrame({origin.x, origin.y, b.size.width, b.size.height - barHeight - origin.y});
            std::weak_ptr<ui::ViewController> weak = sharedController();
            loadingView_->touchedBlock = [weak] {
                if (auto self = std::static_pointer_cast<ArticleDetailVC>(weak.lock())) self->retry();
            };
        }
    }
    return loadingView_;
}

void ArticleDetailVC::showLoadingView(bool show, bool error) {
    auto placeholder = loadingView();
    if (!placeholder) return;
    if (!show) {
        placeholder->removeFromSuperview();
        return;
    }
    auto root = view();
    // It goes below the web view, so the page covers it once loaded; only an error brings it to
    // the front.
    if (!placeholder->superview()) root->insertSubviewBelow(placeholder, webView().get());
    placeholder->showErrorTipsLabel(error);
    if (error) root->bringSubviewToFront(placeholder.get());
}

void ArticleDetailVC::retry() {
    // For an address that cannot load, nothing happens and the error stays shown.
    if (!isLoadableWebAddress(article_->url())) return;
    webView()->loadRequest(article_->url());
    loadingView_->showErrorTipsLabel(false);
    // Sent to the back so the reloading page draws over it.
    view()->sendSubviewToBack(loadingView_.get());
}

void ArticleDetailVC::decidePolicyForNavigationAction(
    web::WebView&, const web::NavigationAction& action,
    std::function<void(web::NavigationPolicy)> decisionHandler) {
    // Pages are the server's: they may go to web addresses and the package's own files, nowhere else.
    decisionHandler(isLoadableWebAddress(action.url) ? web::NavigationPolicy::Allow
                                                     : web::NavigationPolicy::Cancel);
}

void ArticleDetailVC::didFinishNavigation(web::WebView& webView) {
    WebVC::didFinishNavigation(webView);
    // The size is applied again on every load, because each new page starts from its own size.
    resetFontSize();
    showLoadingView(false, false);
    std::weak_ptr<ui::ViewController> weak = sharedController();
    webView.evaluateJavaScript(kArticleIdScript, [weak](std::optional<base::Value> result, auto) {
        auto self = std::static_pointer_cast<ArticleDetailVC>(weak.lock());
        // If the result has no id or the screen is gone, the share record is left as it is.
        auto aid = articleIdFromScriptResult(result);
        if (self && aid) self->articleIdDidArrive(*aid);
    });
}

void ArticleDetailVC::didFailNavigation(web::WebView&, const base::Error&) { showLoadingView(true, true); }

void ArticleDetailVC::articleIdDidArrive(int32_t aid) {
    // The same id changes nothing, so the first load keeps the record built from the full article.
    if (aid == shardItem_->aid()) return;
    // The member followed a link to another article inside the page.
    shardItem_ = std::make_shared<ShareArticleItem>();
    shardItem_->setAid(aid);
    if (sharBar_) sharBar_->setEnableFavoriteButton(!MArticle::userDidFavoriteArticle(aid));
    // The new article is marked read as soon as its id is known.
    MArticle::readArticle(aid);
    std::weak_ptr<ui::ViewController> weak = sharedController();
    MArticle::getShareItemCacheWithId(aid, [weak, aid](std::shared_ptr<ShareArticleItem> item) {
        auto self = std::static_pointer_cast<ArticleDetailVC>(weak.lock());
        // A record that comes after the page went on to yet another article is not this one's.
        if (!self || !item || self->shardItem_->aid() != aid) return;
        self->shardItem_ = item;
    });
}

void ArticleDetailVC::resetFontSize() {
    // With no web view there is nothing to run the script on.
    if (!webView()) return;
    webView()->evaluateJavaScript(
        changeFontSizeScript(MArticleMemCache::sharedInstance()->detailArticleFontSize()));
}

void ArticleDetailVC::showFontView() {
    auto panel = FontView::instanceAndShowFontView();
    if (!panel) return;
    fontView_ = panel;
    panel->setFontSize(MArticleMemCache::sharedInstance()->detailArticleFontSize());
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // The panel's segment picks a size. Picking the size already stored writes nothing and runs no
    // script.
    panel->doneblock = [weak](FontView&, long segment) {
        auto self = std::static_pointer_cast<ArticleDetailVC>(weak.lock());
        if (!self) return;
        auto cache = MArticleMemCache::sharedInstance();
        const std::string size = fontSizeForSegment(segment);
        if (size == cache->detailArticleFontSize()) return;
        cache->setDetailArticleFontSize(size);
        self->resetFontSize();
    };
}

void ArticleDetailVC::shareBarButtonsTouched(ui::Control& sender) {
    // Tag 1 shares to the timeline, 2 to Sina, 3 favourites, 4 opens the font panel and 5 opens
    // the share toolbar. Any other tag does nothing.
    switch (sender.tag()) {
        case 1:
            shareTo(SharePlatformWechatTimeline);
            break;
        case 2:
            shareTo(SharePlatformSina);
            break;
        case 3:
            operateArticle(ArticleOperateFavorite);
            break;
        case 4:
            showFontView();
            break;
        case 5: {
            std::weak_ptr<ui::ViewController> weak = sharedController();
            MShare::openShareToobarWithTitle(kShareToobarTitle, [weak](SharePlatform target) {
                if (auto self = std::static_pointer_cast<ArticleDetailVC>(weak.lock())) self->shareTo(target);
            });
            break;
        }
        default:
            break;
    }
}

void ArticleDetailVC::shareTo(long target) {
    // Only a successful share shows a message; a failure shows nothing.
    MArticle::shareArticle(shardItem_, target, sharedController(), [](bool success) {
        if (success) HubHelper::showSuccessWithMessage("分享成功");
    });
}

void ArticleDetailVC::operateArticle(int32_t code) {
    std::string success;
    // A favourite is checked locally first: a logged-out member or an article already favourited
    // gets a notice, and no request is sent.
    if (code == ArticleOperateFavorite) {
        if (!MUser::currentUser()) {
            HubHelper::showInfoWithMessage("登录后可收藏文章");
            return;
        }
        if (MArticle::userDidFavoriteArticle(shardItem_->aid())) {
            HubHelper::showInfoWithMessage("您已收藏过此文章");
            return;
        }
        success = "文章收藏成功!";
    } else if (code == ArticleOperateReport) {
        success = "感谢您的举报，我们将会在24小时内处理完成。";
    }
    HubHelper::show();
    auto operation = std::make_shared<MArticle>();
    // operations_ holds the model until its answer removes it.
    operations_.push_back(operation);
    MArticle* key = operation.get();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    operation->operate(code, shardItem_->aid(), [weak, key, code, success](std::optional<base::Error> error) {
        auto self = std::static_pointer_cast<ArticleDetailVC>(weak.lock());
        if (!self) return;
        // It is removed only while the screen lives; otherwise it goes with the screen.
        std::erase_if(self->operations_, [key](auto& o) { return o.get() == key; });
        if (error) {
            HubHelper::showErrorWithError(*error);
            return;
        }
        HubHelper::showSuccessWithMessage(success);
        // The button state is read again from the favourites instead of being set directly, so it
        // follows whatever the operate answer wrote to the cache.
        if (code == ArticleOperateFavorite && self->sharBar_) {
            self->sharBar_->setEnableFavoriteButton(
                !MArticle::userDidFavoriteArticle(self->shardItem_->aid()));
        }
    });
}

void ArticleDetailVC::showReportSheet() {
    std::weak_ptr<ui::ViewController> weak = sharedController();
    showActionSheetWithBlock(*view(),
                             [weak](int index) {
                                 auto self = std::static_pointer_cast<ArticleDetailVC>(weak.lock());
                                 // Only index 0, the report option, sends a report; every other
                                 // index does nothing.
                                 if (self && index == 0) self->operateArticle(ArticleOperateReport);
                             },
                             "", std::string("取消"), std::string("举报此文章"), {});
}

}  // namespace tvk
