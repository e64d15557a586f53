#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "articles/MArticle.h"
#include "articles/ShareArticleItem.h"
#include "articles/screens/FontView.h"
#include "articles/screens/LoadingView.h"
#include "articles/screens/ShareBar.h"
#include "widgets/WebVC.h"

namespace tvk {

// The article page: the article's web page with a share bar (share, favourite, reading panel), a report
// button, and a placeholder that retries a failed load. It sets the page's text size and follows the
// article the page says it shows, so shares and favourites go to that one.
class ArticleDetailVC : public WebVC {
  public:
    using Completion = std::function<void(std::shared_ptr<ArticleDetailVC> screen)>;
    static constexpr double kTop = 64;

    explicit ArticleDetailVC(const PBArticle& article);
    ~ArticleDetailVC() override;

    // Fetches the article, then hands over its page (nothing when the fetch failed).
    static void instanceWithArticleId(int32_t aid, Completion completion);

    const PBArticle& article() const { return *article_; }
    const std::shared_ptr<ShareArticleItem>& shardItem() const { return shardItem_; }
    const std::shared_ptr<ShareBar>& sharBar() const { return sharBar_; }
    ui::Button* keepButton() const { return keepButton_; }
    // Made on first use.
    const std::shared_ptr<LoadingView>& loadingView();
    // The reading panel while it is up.
    std::shared_ptr<FontView> fontView() const { return fontView_.lock(); }

    void showLoadingView(bool show, bool error);
    void resetFontSize();
    void showFontView();
    void shareTo(long target);
    void operateArticle(int32_t code);
    void showReportSheet();

    void viewDidLoad() override;

    void decidePolicyForNavigationAction(web::WebView& webView, const web::NavigationAction& action,
                                         std::function<void(web::NavigationPolicy)> decisionHandler) override;
    void didFinishNavigation(web::WebView& webView) override;
    void didFailNavigation(web::WebView& webView, const base::Error& error) override;

  private:
    void shareBarButtonsTouched(ui::Control& sender);
    void articleIdDidArrive(int32_t aid);
    void retry();

    std::shared_ptr<const PBArticle> article_;
    std::shared_ptr<ShareArticleItem> shardItem_;
    std::shared_ptr<ShareBar> sharBar_;
    ui::Button* keepButton_ = nullptr;
    std::shared_ptr<LoadingView> loadingView_;
    std::weak_ptr<FontView> fontView_;
    std::vector<std::shared_ptr<MArticle>> operations_;
};

}  // namespace tvk
