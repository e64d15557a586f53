/*
 * Each call builds a new BYHomeVC, or an ArticleDetailVC for the given article, and hands it over
 * as a shared ViewController.
 */
#include "articles/screens/ArticleDetailVC.h"
#include "articles/screens/BYHomeVC.h"
#include "shell/AppScreens.h"

namespace tvk {

std::shared_ptr<ui::ViewController> makeBYHomeVC() { return std::make_shared<BYHomeVC>(); }

std::shared_ptr<ui::ViewController> makeArticleDetailVC(const PBArticle& article) {
    return std::make_shared<ArticleDetailVC>(article);
}

}  // namespace tvk
