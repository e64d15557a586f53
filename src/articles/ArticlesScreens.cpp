#include "shell/AppScreens.h"

namespace tvk {

std::shared_ptr<ui::ViewController> makeBYHomeVC() { return makePlainScreen("文章"); }

std::shared_ptr<ui::ViewController> makeArticleDetailVC(const PBArticle& article) {
    return makePlainScreen(article.title());
}

}  // namespace tvk
