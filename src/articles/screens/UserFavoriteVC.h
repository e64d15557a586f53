#pragma once

#include <memory>

#include "articles/MArticle.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "widgets/NavigationHooks.h"

namespace tvk {

// "我的收藏": the member's favourite articles, the stored list first and then the server's, refreshed on
// a pull; a swipe removes a favourite, a tap opens the article.
class UserFavoriteVC : public ui::ViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public SwipeToEditRows {
  public:
    using Articles = MArticle::Articles;
    static constexpr double kTop = 64;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const Articles& elements() const { return elements_; }

    void getFavoriteArticles();
    // Removes the favourite on the server, then its row. Rows are found again by the article's id when the
    // answer comes, so a list that changed meanwhile loses the right row.
    void removeFavoriteArticle(const std::shared_ptr<const PBArticle>& article);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override { return 0.1; }
    std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override { return 0.1; }
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& table,
                                                                const ui::IndexPath& indexPath) override {
        return ui::TableViewCellEditingStyle::Delete;
    }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<ui::TableView> tableView_;
    Articles elements_;
    std::vector<std::shared_ptr<MArticle>> removals_;
};

}  // namespace tvk
