#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "shell/MGlobal.h"

namespace tvk {

// When a system message was pushed: "今天 HH:mm", "昨天 HH:mm"... or "MM-dd HH:mm".
std::string timeString(const PBMessage& message);

// A system message row: title on the left, time on the right.
class MessageCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "MessageCell";
    MessageCell();

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* timeLabel() const { return timeLabel_.get(); }

    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::View> line_;
};

// "系统消息": the first page of the service's messages, the stored ones first; a row opens its page.
class MessageVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double kTop = 64;
    static constexpr double kRowHeight = 44;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const MGlobal::Messages& elements() const { return elements_; }
    int32_t currentPage() const { return currentPage_; }

    void getMessageWithPage(int32_t page);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override { return 0.1; }
    std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override { return 0.1; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<ui::TableView> tableView_;
    MGlobal::Messages elements_;
    int32_t currentPage_ = 0;
    // Each request lives until it answers.
    std::vector<std::shared_ptr<MGlobal>> requests_;
};

}  // namespace tvk
