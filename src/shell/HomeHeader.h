/*
 * Declares the Home header's parts: the tile description with its two fixed lists, the income
 * cell, the tile view, and the header that lays them out from its height constants. The header
 * exposes its subviews so its owner can fill texts and wire buttons. Its height is kHeight plus
 * adViewHeight_, and showAdView keeps the two in step.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/BaiduAdvertView.h"

namespace tvk {

// One tile of the Home header: a package image and its title.
struct HomeHeaderGridViewItem {
    // Takes both strings by value and moves them into the members.
    HomeHeaderGridViewItem(std::string logo, std::string title) : logo(std::move(logo)), title(std::move(title)) {}
    std::string logo;
    std::string title;

    // Tiles 0-3 and 4-7.
    static const std::vector<HomeHeaderGridViewItem>& items();
    // Like items(), returns a reference to a list built once.
    static const std::vector<HomeHeaderGridViewItem>& items1();
};

// A cell of the income strip: the figure above its title, the whole cell a button.
class HomeHeaderIncomeView : public ui::View {
  public:
    explicit HomeHeaderIncomeView(const gfx::Rect& frame);
    static std::shared_ptr<HomeHeaderIncomeView> make(const gfx::Rect& frame);

    // A raw pointer; the cell keeps ownership through titleLabel_.
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    // Shared, so HomeHeader can hold this label as one of its income figures.
    const std::shared_ptr<ui::Label>& incomeLabel() const { return incomeLabel_; }
    const std::shared_ptr<ui::Button>& incomeButton() const { return incomeButton_; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> incomeLabel_;
    std::shared_ptr<ui::Button> incomeButton_;
};

// A tile: its image in a button, its title below.
class HomeHeaderGridView : public ui::View {
  public:
    explicit HomeHeaderGridView(const gfx::Rect& frame);
    static std::shared_ptr<HomeHeaderGridView> make(const gfx::Rect& frame);

    // The tile's tap target over its whole area; HomeHeader tags it 0-7.
    const std::shared_ptr<ui::Button>& button() const { return button_; }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    // Hidden from construction until a caller unhides it.
    ui::Label* subTitleLabel() const { return subTitleLabel_.get(); }

    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
};

// The Home tab's table header: the member (or a login button), three income figures, two rows of four
// tiles and the advertisement slot. The Home tab fills the texts and wires the buttons.
class HomeHeader : public ui::View {
  public:
    // With kIncomeHeight, this makes up the 200-high orange top.
    static constexpr double kMemberHeight = 150;
    static constexpr double kIncomeHeight = 50;
    // Height of each of the two tile rows.
    static constexpr double kGridHeight = 84;
    static constexpr double kAdHeight = 64;
    // 150 + 50 + 2 x 84 = 368, which is also where the slot begins.
    static constexpr double kHeight = kMemberHeight + kIncomeHeight + 2 * kGridHeight;  // without the slot

    explicit HomeHeader(const gfx::Rect& frame);
    // Built, logged-in look, slot open: 432 high.
    static std::shared_ptr<HomeHeader> make(double width);

    const std::shared_ptr<ui::View>& loginView() const { return loginView_; }
    const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
    const std::shared_ptr<ui::Button>& avatarButton() const { return avatarButton_; }
    const std::shared_ptr<ui::ImageView>& levelImageView() const { return levelImageView_; }
    const std::shared_ptr<ui::Label>& idLabel() const { return idLabel_; }
    const std::shared_ptr<ui::Label>& balanceLabel() const { return balanceLabel_; }
    const std::shared_ptr<ui::Button>& incomeRecordButton() const { return incomeRecordButton_; }
    const std::shared_ptr<ui::Button>& cashRecordButton() const { return cashRecordButton_; }
    const std::shared_ptr<ui::View>& incomeView() const { return incomeView_; }
    const std::shared_ptr<ui::View>& gridView() const { return gridView_; }
    const std::shared_ptr<ui::View>& gridView1() const { return gridView1_; }
    // Created during build(), so its first request has already gone out when make() returns.
    const std::shared_ptr<BaiduAdvertView>& adView() const { return adView_; }
    // 64 while the slot is open, 0 while it is closed.
    double adViewHeight() const { return adViewHeight_; }
    const std::shared_ptr<ui::Label>& todayIncomeLabel() const { return todayIncomeLabel_; }
    const std::shared_ptr<ui::Label>& missionIncomeLabel() const { return missionIncomeLabel_; }
    const std::shared_ptr<ui::Label>& inviteIncomeLabel() const { return inviteIncomeLabel_; }
    // Ordered as the cells of todayIncomeLabel_, missionIncomeLabel_ and inviteIncomeLabel_, with
    // tags 0, 0 and 1.
    const std::vector<std::shared_ptr<ui::Button>>& incomeButtons() const { return incomeButtons_; }
    // Tile buttons in tag order, so each index equals its tag.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<HomeHeaderIncomeView>>& incomeCells() const { return incomeCells_; }

    bool isLoginType() const { return isLoginType_; }
    void setIsLoginType(bool loggedIn);
    // Opens (64) or closes the slot; the header is 432 or 368 high.
    void showAdView(bool show);

    void layoutSubviews() override;

  private:
    // Runs once from make(), taking every width from the frame it has at that moment.
    void build();

    std::shared_ptr<ui::View> loginView_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Button> avatarButton_;
    std::shared_ptr<ui::ImageView> levelImageView_;
    std::shared_ptr<ui::Label> idLabel_;
    std::shared_ptr<ui::Label> balanceLabel_;
    std::shared_ptr<ui::Button> incomeRecordButton_;
    std::shared_ptr<ui::Button> cashRecordButton_;
    std::shared_ptr<ui::View> incomeView_;
    std::shared_ptr<ui::View> gridView_;
    std::shared_ptr<ui::View> gridView1_;
    std::shared_ptr<BaiduAdvertView> adView_;
    // Matches the open slot until showAdView changes it.
    double adViewHeight_ = kAdHeight;
    std::shared_ptr<ui::Label> todayIncomeLabel_;
    std::shared_ptr<ui::Label> missionIncomeLabel_;
    std::shared_ptr<ui::Label> inviteIncomeLabel_;
    std::vector<std::shared_ptr<ui::Button>> incomeButtons_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::vector<std::shared_ptr<HomeHeaderIncomeView>> incomeCells_;
    // False only until build() calls setIsLoginType(true).
    bool isLoginType_ = false;
};

}  // namespace tvk
