#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "proto/Article.pb.h"

namespace tvk {

// The screens the tab frame shows that other areas build. Each maker is defined in its area's own file
// (named beside it), so areas plug in their screens without touching the frame; a maker whose screen is
// still to come returns a plain screen with the tab's title.
std::shared_ptr<ui::ViewController> makeHomeVC();      // shell/HomeScreens.cpp
std::shared_ptr<ui::ViewController> makeCookCakeVC();  // earnings/EarningsScreens.cpp
std::shared_ptr<ui::ViewController> makeInviteVC();    // earnings/EarningsScreens.cpp
std::shared_ptr<ui::ViewController> makeBYHomeVC();    // articles/ArticlesScreens.cpp
// The article page, pushed over the tabs for a notified article.
std::shared_ptr<ui::ViewController> makeArticleDetailVC(
    const PBArticle& article);  // articles/ArticlesScreens.cpp

// A white screen that shows its title in the middle: the stand-in for a screen still to come.
std::shared_ptr<ui::ViewController> makePlainScreen(const std::string& title);

// What the tab frame builds its tabs and article pages from. The makers above by default; tests of the
// frame put their own screens in (reset between tests).
struct AppScreens {
    using Maker = std::function<std::shared_ptr<ui::ViewController>()>;
    using ArticleMaker = std::function<std::shared_ptr<ui::ViewController>(const PBArticle&)>;

    Maker home = makeHomeVC;
    Maker cookCake = makeCookCakeVC;
    Maker invite = makeInviteVC;
    Maker byHome = makeBYHomeVC;
    ArticleMaker articleDetail = makeArticleDetailVC;

    static AppScreens& current();
};

}  // namespace tvk
