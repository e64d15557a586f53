#pragma once

#include <memory>
#include <string>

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
    ui::Label* profitLabel() const { return profitLabel_.get(); }
    // Shown while the list is empty.
    ui::Label* emptyLabel() const { return emptyLabel_.get(); }

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return nullptr;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.1; }

  protected:
    IncomeRecordVC(std::string title, std::string caption);
    // The member's total of this kind of income.
    virtual std::string profitString() const = 0;
    void loadRecords();

  private:
    std::string title_;
    std::string caption_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> profitLabel_;
    std::shared_ptr<ui::Label> emptyLabel_;
};

// "分享收益": the member's share income records.
class UserShareRecordVC : public IncomeRecordVC {
  public:
    UserShareRecordVC() : IncomeRecordVC("分享收益", "累计分享收益(元)") {}
    void getSharedRecords() { loadRecords(); }

  protected:
    std::string profitString() const override;
};

// "邀请收益": the member's invite income records.
class UserInviteRecordVC : public IncomeRecordVC {
  public:
    UserInviteRecordVC() : IncomeRecordVC("邀请收益", "累计邀请收益(元)") {}
    void getInvitedRecords() { loadRecords(); }

  protected:
    std::string profitString() const override;
};

}  // namespace tvk
