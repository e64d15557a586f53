#pragma once

#include <memory>
#include <string>

#include "earnings/IncomeRecordCells.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// A list of the member's income records of one kind under a header with the member's total. The
// server offers no call for these records, so a load ends at once with the empty state shown.
class IncomeRecordVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double kTop = 64;
    static constexpr base::TimeInterval kFirstLoadDelay = 0.5;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The total in the table header.
    ui::Label* profitLabel() const { return profitLabel_; }
    // Shown while the list is empty.
    ui::Label* emptyLabel() const { return emptyLabel_.get(); }

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return 0; }
    // A row would be a cell of the list's kind, left for its records to fill.
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override {
        return table.dequeueReusableCell(cellName_, indexPath);
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    // The rows sit right under the header's columns.
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.1; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override {
        table.deselectRow(indexPath, true);
    }

  protected:
    IncomeRecordVC(std::string title, std::string cellName);
    // The member's total of this kind of income.
    virtual std::string profitString() const = 0;
    // The list's header from its interface file (its total label kept in profitLabel_), with the
    // list's cell registered.
    virtual std::shared_ptr<ui::View> loadHeader(ui::TableView& table) = 0;
    void loadRecords();

    // In the header, which the table holds.
    ui::Label* profitLabel_ = nullptr;

  private:
    std::string title_;
    std::string cellName_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> emptyLabel_;
};

// "分享收益": the member's share income records.
class UserShareRecordVC : public IncomeRecordVC {
  public:
    UserShareRecordVC() : IncomeRecordVC("分享收益", ShareRecordCell::kClassName) {}
    void getSharedRecords() { loadRecords(); }

  protected:
    std::string profitString() const override;
    std::shared_ptr<ui::View> loadHeader(ui::TableView& table) override;
};

// "邀请收益": the member's invite income records.
class UserInviteRecordVC : public IncomeRecordVC {
  public:
    UserInviteRecordVC() : IncomeRecordVC("邀请收益", InviteRecordCell::kClassName) {}
    void getInvitedRecords() { loadRecords(); }

  protected:
    std::string profitString() const override;
    std::shared_ptr<ui::View> loadHeader(ui::TableView& table) override;
};

}  // namespace tvk
