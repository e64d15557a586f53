/*
 * Fills article rows for a table. A non-empty third cover address picks the three-cover cell;
 * otherwise the one-cover cell is used. The row height follows the same test. Each dequeued cell
 * gets the title, time, description and covers, and the title turns grey when the article is
 * marked read.
 */
#include "articles/screens/ArticleCellMixins.h"

#include "articles/ArticleDisplayTexts.h"
#include "articles/MArticle.h"
#include "articles/screens/Article3PicCell.h"
#include "articles/screens/ArticleCell.h"
#include "widgets/RemoteImage.h"

namespace tvk {

namespace {

// Only the third address counts: an article with two covers gets the one-cover row and shows cover
// one.
bool hasThreeCovers(const PBArticle& article) { return !article.coverurl3().empty(); }

gfx::Color titleColor(const PBArticle& article) {
    // The read mark is read only when the cell is filled, so a row turns grey only after it is
    // filled again.
    return MArticle::didReadArticle(article.id_p()) ? gfx::Color::lightGray() : gfx::Color::black();
}

}  // namespace

void ArticleCellMixins::registerArticleCells(ui::TableView& tableView) {
    // Both builders are registered before the table receives the names, so the table can build
    // either cell.
    ArticleCell::registerNib();
    Article3PicCell::registerNib();
    tableView.registerCellNib(ArticleCell::kClassName);
    tableView.registerCellNib(Article3PicCell::kClassName);
}

double ArticleCellMixins::cellHeightForArticle(const PBArticle& article) {
    // Height and cell kind use the same test, so a row's height always matches its cell.
    return hasThreeCovers(article) ? Article3PicCell::kHeight : ArticleCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> ArticleCellMixins::tableView(ui::TableView& tableView,
                                                                const PBArticle& article) {
    if (hasThreeCovers(article)) {
        auto cell = std::dynamic_pointer_cast<Article3PicCell>(
            tableView.dequeueReusableCell(Article3PicCell::kClassName, {}));
        // If the pool returns no cell, or a cell of another type, the caller gets nullptr.
        if (!cell) return nullptr;
        cell->mTitle()->setText(article.title());
        cell->mTitle()->setTextColor(titleColor(article));
        cell->pubTime()->setText(timeString(article));
        // The author label shows descString.
        cell->auther()->setText(descString(article));
        setImageWithURLString(*cell->mCover1(), article.coverurl1());
        setImageWithURLString(*cell->mCover2(), article.coverurl2());
        setImageWithURLString(*cell->mCover3(), article.coverurl3());
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<ArticleCell>(tableView.dequeueReusableCell(ArticleCell::kClassName, {}));
    if (!cell) return nullptr;
    cell->mTitle()->setText(article.title());
    cell->mTitle()->setTextColor(titleColor(article));
    cell->pubTime()->setText(timeString(article));
    cell->auther()->setText(descString(article));
    setImageWithURLString(*cell->mIcon(), article.coverurl1());
    return cell;
}

}  // namespace tvk
