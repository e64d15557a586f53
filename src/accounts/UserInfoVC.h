#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accounts/MUserInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "proto/UserInfo.pb.h"

namespace tvk {

// A profile row: its title at the left, its value at the right, and an arrow for the editable rows.
class UserInfoCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "UserInfoCell";

    UserInfoCell();
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* subTitleLabel() const { return subTitleLabel_.get(); }
    bool showArrow() const { return arrowWidth_ > 0; }
    void setShowArrow(bool shows);
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
    std::shared_ptr<ui::ImageView> arrow_;
    double arrowWidth_ = 22;
};

// "我的资料": the member number and the editable profile, changed here and saved all at once with
// "修改". Pushed from the settings for a logged-in member.
class UserInfoVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr const char* kClassName = "UserInfoVC";

    ~UserInfoVC() override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    ui::Button* changeButton() const { return changeButton_.get(); }
    // The profile being edited; nothing while none was loaded or cached.
    const std::optional<PBUserInfo>& userInfo() const { return userInfo_; }
    void setUserInfo(std::optional<PBUserInfo> info);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getUserDetailInfo();
    void changeUserInfo();
    void reloadRow(int row);
    void changeButtonTouched();

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 44;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.1; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    std::string valueForRow(const ui::IndexPath& indexPath) const;
    // Changes the held profile and remembers the change, so that a profile arriving later keeps it.
    void edit(const std::function<void(PBUserInfo&)>& change);
    void editText(int row);
    void pickChoice(int row);
    void pickArea();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> changeButton_;
    std::vector<std::vector<std::string>> elements_;
    std::optional<PBUserInfo> userInfo_;
    // Only the fields the member changed are set.
    PBUserInfo edits_;
    std::shared_ptr<MUserInfo> loadingModel_;
    std::shared_ptr<MUserInfo> savingModel_;
    // A profile came from the cache or the server; edits alone are never sent.
    bool profileLoaded_ = false;
    bool showsSpinner_ = false;
};

}  // namespace tvk
