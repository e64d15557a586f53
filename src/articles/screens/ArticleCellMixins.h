#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "proto/Article.pb.h"

namespace tvk {

// The article rows that the Articles tab, the favourites and the Home tab share: a three-cover row for
// an article with a third cover, else a one-cover row; read titles grey.
class ArticleCellMixins {
  public:
    static void registerArticleCells(ui::TableView& tableView);
    // 154 with a third cover, else 90.
    static double cellHeightForArticle(const PBArticle& article);
    // A filled cell of the right kind from the table's reuse pool.
    static std::shared_ptr<ui::TableViewCell> tableView(ui::TableView& tableView, const PBArticle& article);
};

}  // namespace tvk
