#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "earnings/MHongBao.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

class BaiduAdvertView;

// The red-packet waves as a chat: per wave its time, the sender's red packet, the members who received
// from it and a link to all of them; below the last wave one sponsor message, replaced every 20 s. A
// label counts down to the next wave. A pull loads older waves, a tap on a red packet grabs it.
class HongBaoChatVC : public ui::ViewController,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate {
  public:
    // One section: a wave, or the sponsor message (always last).
    struct Element {
        std::shared_ptr<const MHongBaoWave> wave;
        std::shared_ptr<const PBHongBaoAd> ad;
    };

    static constexpr double kInset = 64;
    static constexpr double kAdViewHeight = 64;
    static constexpr double kTipsHeight = 30;

    HongBaoChatVC(std::string title, int32_t type);
    ~HongBaoChatVC() override;

    int32_t type() const { return type_; }
    const std::vector<Element>& elements() const { return elements_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    ui::Label* tipsLabel() const { return tipsLabel_.get(); }
    ui::Button* refreshButton() const { return refreshButton_.get(); }
    const std::shared_ptr<BaiduAdvertView>& adView() const { return adView_; }
    double adViewHeight() const { return adViewHeight_; }

    // One batch of waves: older than pushTime, or the newest with 0.
    void getHongBaoListWithTime(int32_t pushTime, std::function<void()> completion = nullptr);

    void hongBaoButtonTouched(ui::Control& sender);
    void lookButtonTouched(ui::Control& sender);
    void adButtonTouched(ui::Control& sender);
    void refreshButtonTouched();
    // What the advertisement strip reported.
    void adViewDidReport(bool shown);
    // One step of the sponsor rotation, on the main thread.
    void showCurrentAd();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.001; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.001; }

    // The height of a wave's section: 179 without receipts, 212 + 44 per receipt with some.
    static double sectionHeight(const PBHongBao& hongBao);

  private:
    std::shared_ptr<const MHongBaoWave> waveAt(int section) const;
    void wavesArrived(int32_t pushTime, const std::optional<MHongBao::Waves>& waves,
                      const std::optional<base::Error>& error);
    void setBottomInset(double bottom);

    int32_t type_ = 0;
    std::vector<Element> elements_;
    bool sectionsLoaded_ = false;
    double adViewHeight_ = kAdViewHeight;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> tipsLabel_ = ui::Label::make();
    std::shared_ptr<ui::Button> refreshButton_ = ui::Button::make();
    std::shared_ptr<BaiduAdvertView> adView_;
    std::vector<std::shared_ptr<MHongBao>> requests_;
};

}  // namespace tvk
