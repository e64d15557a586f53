#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/base/Error.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "proto/HongBao.pb.h"

namespace tvk {

// The card that pops up over the whole window with the outcome of a grab or of the daily check-in: the
// amount won, or the server's tip when the member already had it. Closed only by its buttons.
class HongBaoPlugin : public ui::View {
  public:
    // Laid out for a 375 pt wide screen and scaled to the screen's width.
    static constexpr double kDesignWidth = 375;
    static constexpr double kWidth = 290;
    static constexpr double kHeight = 380;
    static constexpr double kContainWidth = 250;
    static constexpr const char* kCheckedInTip = "您今天已经领过了";

    // Grabs the wave's red packet for the member and shows the outcome.
    static void qiangHongBaoViewWithIdx(int32_t idx);
    // Takes today's check-in bonus and shows the outcome.
    static void sign();

    // The card for a grab's answer, popped; nothing (an info overlay instead) for other failures.
    static std::shared_ptr<HongBaoPlugin> showGrabOutcome(
        std::shared_ptr<const PBReceiveHongBaoResult> result, const std::optional<base::Error>& error);
    static std::shared_ptr<HongBaoPlugin> showCheckInOutcome(const std::optional<base::Error>& error,
                                                             float income);

    HongBaoPlugin();

    ui::Label* moneyLabel() const { return moneyLabel_.get(); }
    ui::Label* conLabel() const { return conLabel_.get(); }
    ui::Label* yuanLabel() const { return yuanLabel_.get(); }
    ui::Label* tipsLabel() const { return tipsLabel_.get(); }
    ui::Label* bottomTipsLabel() const { return bottomTipsLabel_.get(); }
    ui::Button* inviteButton() const { return inviteButton_.get(); }
    ui::Button* closeButton() const { return closeButton_.get(); }
    double containViewWidth() const { return containViewWidth_; }

    void closeButtonTouched(ui::Control& sender);
    void openShareView();

    void layoutSubviews() override;

  private:
    static std::shared_ptr<HongBaoPlugin> popCard(float money, bool showsAmount,
                                                  const std::optional<std::string>& tip);

    double containViewWidth_ = kContainWidth;
    std::shared_ptr<ui::View> containView_ = ui::View::make();
    std::shared_ptr<ui::View> coinView_ = ui::View::make();
    std::shared_ptr<ui::Label> titleLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> conLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> moneyLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> yuanLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> tipsLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> bottomTipsLabel_ = ui::Label::make();
    std::shared_ptr<ui::Button> inviteButton_ = ui::Button::make();
    std::shared_ptr<ui::Button> closeButton_ = ui::Button::make();
};

}  // namespace tvk
