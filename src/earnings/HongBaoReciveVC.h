#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "earnings/MHongBao.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// "查看大家手气": everybody who received from one wave, in pages of 50; a pull loads the first page,
// the end of the list the next.
class HongBaoReciveVC : public ui::ViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate {
  public:
    static constexpr int32_t kPageSize = 50;
    static constexpr double kTop = 64;

    explicit HongBaoReciveVC(int32_t idx) : idx_(idx) {}

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const MHongBao::ReceiveInfos& elements() const { return elements_; }
    int32_t idx() const { return idx_; }
    int32_t currentPage() const { return currentPage_; }

    // Loads page `page`; its answer counts only while that page is still the one wanted.
    void getOrdersWithPage(int32_t page);

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 90;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.01; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 20; }

  private:
    void pageArrived(int32_t page, const std::optional<MHongBao::ReceiveInfos>& infos,
                     const std::optional<base::Error>& error);

    int32_t idx_ = 0;
    int32_t currentPage_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    MHongBao::ReceiveInfos elements_;
    std::vector<std::shared_ptr<MHongBao>> requests_;
};

}  // namespace tvk
