/*
 * Builds the Home tab's header in one pass: an orange top holding the member area (or a login
 * button) and a three-cell income strip, two rows of four tiles, and the advertisement slot at the
 * bottom. build() creates every piece with provisional frames, then share() splits each row's
 * width evenly and marks the pieces to follow the row, and only then are corners and borders set.
 * showAdView changes the header's height and adViewHeight_, and layoutSubviews reads that value to
 * size the slot.
 */
#include "shell/HomeHeader.h"

#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ViewUtilities.h"

namespace tvk {
namespace {

// All six resize flags, so a cell keeps its share of the row's width and height as the row
// resizes.
constexpr unsigned kAllFlexible = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleWidth |
                                  ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleTopMargin |
                                  ui::AutoresizingFlexibleHeight | ui::AutoresizingFlexibleBottomMargin;

gfx::Color headerOrange() { return gfx::Color::rgb255(255, 128, 0); }
gfx::Color dividerWhite() { return gfx::Color::rgb255(255, 255, 255, 0.2); }

std::shared_ptr<ui::Label> label(const gfx::Rect& frame, double size, gfx::Color color,
                                 gfx::TextAlignment alignment = gfx::TextAlignment::Left) {
    auto l = ui::Label::make(frame);
    l->setFont(gfx::Font::systemFont(size));
    l->setTextColor(color);
    l->setTextAlignment(alignment);
    return l;
}

// A white record button held by its flexible left margin, so it keeps its distance from the
// header's right edge.
std::shared_ptr<ui::Button> recordButton(const gfx::Rect& frame, const char* title) {
    auto b = ui::Button::make(frame);
    b->setTitle(title, ui::ControlStateNormal);
    b->setTitleColor(headerOrange(), ui::ControlStateNormal);
    b->titleLabel()->setFont(gfx::Font::systemFont(12));
    b->setBackgroundColor(gfx::Color::white());
    b->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    mxc_setRadius(*b, 2);
    return b;
}

}  // namespace

const std::vector<HomeHeaderGridViewItem>& HomeHeaderGridViewItem::items() {
    // Built once on the first call, so the returned reference stays valid; each logo is an image
    // name later given to imageNamed, and this order gives tags 0-3.
    static const std::vector<HomeHeaderGridViewItem> tiles{
        {"home_red", "签到红包"}, {"home_cash", "我要提现"}, {"home_ranking", "收入排行"}, {"home_contact", "联系我们"}};
    return tiles;
}

const std::vector<HomeHeaderGridViewItem>& HomeHeaderGridViewItem::items1() {
    static const std::vector<HomeHeaderGridViewItem> tiles{
        {"home_collect", "我的收藏"}, {"home_awaken", "唤醒徒弟"}, {"home_set", "系统设置"}, {"home_play", "新手教程"}};
    return tiles;
}

HomeHeaderIncomeView::HomeHeaderIncomeView(const gfx::Rect& frame) : ui::View(frame) {
    // The labels start with empty frames; layoutSubviews places them.
    incomeLabel_ = label({}, 18, gfx::Color::white(), gfx::TextAlignment::Center);
    titleLabel_ = label({}, 12, gfx::Color::rgb255(255, 255, 255, 0.8), gfx::TextAlignment::Center);
    incomeButton_ = ui::Button::make(bounds());
    addSubview(incomeLabel_);
    addSubview(titleLabel_);
    // The button is added after the labels and framed over the whole cell, so the cell takes taps.
    addSubview(incomeButton_);
}

std::shared_ptr<HomeHeaderIncomeView> HomeHeaderIncomeView::make(const gfx::Rect& frame) {
    return std::make_shared<HomeHeaderIncomeView>(frame);
}

void HomeHeaderIncomeView::layoutSubviews() {
    const double w = bounds().size.width;
    // The figure at 7-29 and the title at 29-44 stack without overlap inside the 50-high strip.
    incomeLabel_->setFrame({0, 7, w, 22});
    titleLabel_->setFrame({0, 29, w, 15});
    incomeButton_->setFrame(bounds());
}

HomeHeaderGridView::HomeHeaderGridView(const gfx::Rect& frame) : ui::View(frame) {
    button_ = ui::Button::make();
    titleLabel_ = label({}, 13, lessBlackColor(), gfx::TextAlignment::Center);
    subTitleLabel_ = label({}, 10, gfx::Color::lightGray(), gfx::TextAlignment::Center);
    subTitleLabel_->setHidden(true);
    addSubview(titleLabel_);
    addSubview(subTitleLabel_);
    addSubview(button_);
}

std::shared_ptr<HomeHeaderGridView> HomeHeaderGridView::make(const gfx::Rect& frame) {
    return std::make_shared<HomeHeaderGridView>(frame);
}

void HomeHeaderGridView::layoutSubviews() {
    const double w = bounds().size.width;
    // The whole tile answers the tap; the image sits in its upper part.
    button_->setFrame({0, 0, w, bounds().size.height});
    // The negative top inset moves the image up, leaving room for the title at y 54 in an 84-high
    // tile; the hidden caption would sit at y 70.
    button_->setImageEdgeInsets({-22, 0, 0, 0});
    titleLabel_->setFrame({0, 54, w, 18});
    subTitleLabel_->setFrame({0, 70, w, 12});
}

HomeHeader::HomeHeader(const gfx::Rect& frame) : ui::View(frame) {}

std::shared_ptr<HomeHeader> HomeHeader::make(double width) {
    // Starts 432 high, which is 368 plus the 64-high slot; build() takes its widths from this
    // frame.
    auto header = std::make_shared<HomeHeader>(gfx::Rect{0, 0, width, kHeight + kAdHeight});
    header->build();
    return header;
}

void HomeHeader::build() {
    const double w = bounds().size.width;
    setBackgroundColor(gfx::Color::white());

    // Orange backdrop behind the member area and the income strip: 150 + 50 = 200 high.
    auto top = ui::View::make({0, 0, w, kMemberHeight + kIncomeHeight});
    top->setBackgroundColor(headerOrange());
    top->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    addSubview(top);

    loginView_ = ui::View::make({0, 0, w, kMemberHeight});
    loginView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    avatarButton_ = ui::Button::make({15, 66, 66, 66});
    avatarButton_->setBackgroundColor(gfx::Color::white());
    levelImageView_ = ui::ImageView::make({93, 72, 64, 18});
    // These labels run from x 93 to 90 short of the right edge, 137 wide when w is 320, and
    // stretch with the header.
    idLabel_ = label({93, 94, w - 93 - 90, 18}, 15, gfx::Color::white());
    idLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    balanceLabel_ = label({93, 114, w - 93 - 90, 18}, 13, gfx::Color::rgb255(255, 255, 255, 0.9));
    balanceLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    incomeRecordButton_ = recordButton({w - 80, 76, 66, 24}, "收入记录");
    cashRecordButton_ = recordButton({w - 80, 108, 66, 24}, "提现记录");
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{avatarButton_, levelImageView_, idLabel_,
                                                                balanceLabel_, incomeRecordButton_,
                                                                cashRecordButton_}) {
        loginView_->addSubview(v);
    }
    top->addSubview(loginView_);

    // Centred, (320 - 130) / 2 = 95 at 320 wide, and kept centred by both flexible margins.
    loginButton_ = ui::Button::make({(w - 130) / 2, 84, 130, 38});
    loginButton_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    loginButton_->setTitle("登录 / 注册", ui::ControlStateNormal);
    loginButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    loginButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
    loginButton_->setBackgroundColor(gfx::Color::rgb255(255, 255, 255, 0.15));
    top->addSubview(loginButton_);

    // The strip sits on the orange backdrop at y 150; the tile rows sit on the header itself at y
    // 200 and 284, above the slot at 368.
    incomeView_ = ui::View::make({0, kMemberHeight, w, kIncomeHeight});
    incomeView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    top->addSubview(incomeView_);
    gridView_ = ui::View::make({0, kMemberHeight + kIncomeHeight, w, kGridHeight});
    gridView1_ = ui::View::make({0, kMemberHeight + kIncomeHeight + kGridHeight, w, kGridHeight});
    for (auto& grid : {gridView_, gridView1_}) {
        grid->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        addSubview(grid);
    }
    adView_ = BaiduAdvertView::make({0, kHeight, w, kAdHeight});
    adView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    addSubview(adView_);

    // The income strip.
    struct Income {
        const char* title;
        // Points at the header member to fill, so after the loop todayIncomeLabel_,
        // missionIncomeLabel_ and inviteIncomeLabel_ are the cells' own figure labels.
        std::shared_ptr<ui::Label>* value;
        int tag;
    };
    // The first two cells carry tag 0 and the third tag 1; incomeButtons_ keeps this order.
    const Income incomes[] = {{"今日收益", &todayIncomeLabel_, 0},
                              {"任务收益", &missionIncomeLabel_, 0},
                              {"徒弟进贡", &inviteIncomeLabel_, 1}};
    for (const auto& income : incomes) {
        auto cell = HomeHeaderIncomeView::make({});
        cell->incomeButton()->setTag(income.tag);
        incomeButtons_.push_back(cell->incomeButton());
        cell->titleLabel()->setText(income.title);
        incomeView_->addSubview(cell);
        *income.value = cell->incomeLabel();
        incomeCells_.push_back(cell);
    }

    // The tiles, tags 0-7.
    auto addTiles = [this](const std::vector<HomeHeaderGridViewItem>& items, ui::View& grid, int firstTag) {
        for (size_t i = 0; i < items.size(); ++i) {
            auto tile = HomeHeaderGridView::make({});
            tile->button()->setTag(firstTag + static_cast<int>(i));
            tile->button()->setImage(ui::Image::imageNamed(items[i].logo), ui::ControlStateNormal);
            tile->titleLabel()->setText(items[i].title);
            grid.addSubview(tile);
            buttons_.push_back(tile->button());
        }
    };
    addTiles(HomeHeaderGridViewItem::items(), *gridView_, 0);
    addTiles(HomeHeaderGridViewItem::items1(), *gridView1_, 4);

    // Cells and tiles share their row's width equally and follow it.
    auto share = [](ui::View& row, const auto& cells) {
        const gfx::Rect b = row.bounds();
        const double n = static_cast<double>(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            cells[i]->setFrame({static_cast<double>(i) * b.size.width / n, b.origin.y, b.size.width / n, b.size.height});
            cells[i]->setAutoresizingMask(kAllFlexible);
        }
    };
    share(*incomeView_, incomeCells_);
    // At this point a tile row's subviews are exactly its four tiles.
    share(*gridView_, gridView_->subviews());
    share(*gridView1_, gridView1_->subviews());

    mxc_setRadius(*loginButton_, 4, 1, colorWithHexString("B15E15"));
    mxc_setRadius(*avatarButton_, 33);

    mx_showBorder(*incomeView_, [](MXBorderMaker& m) { m.top().mxb_color(dividerWhite()).mxb_width(1); });
    // A divider goes on the right of every cell but the last: cells 0 and 1 of three.
    for (size_t i = 0; i + 1 < incomeCells_.size(); ++i) {
        mx_showBorder(*incomeCells_[i], [](MXBorderMaker& m) { m.right().mxb_color(dividerWhite()).mxb_width(1); });
    }
    mx_showBorder(*gridView1_, [](MXBorderMaker& m) { m.bottom().mxb_color(colorWithHexString("#cccccc")); });
    mx_showBorder(*gridView_, [](MXBorderMaker& m) { m.bottom().mxb_color(colorWithHexString("#eeeeee")); });

    // Starts in the logged-in look with the slot open, so the header is 432 high.
    setIsLoginType(true);
    showAdView(true);
}

void HomeHeader::setIsLoginType(bool loggedIn) {
    isLoginType_ = loggedIn;
    // The login button and the member view are never shown together.
    loginButton_->setHidden(loggedIn);
    loginView_->setHidden(!loggedIn);
}

void HomeHeader::showAdView(bool show) {
    // Keeps the origin and width and changes only the height: 432 open, 368 closed.
    adViewHeight_ = show ? kAdHeight : 0;
    adView_->setHidden(!show);
    gfx::Rect f = frame();
    f.size.height = kHeight + adViewHeight_;
    setFrame(f);
}

void HomeHeader::layoutSubviews() {
    // The slot is framed after the base layout, so its height follows adViewHeight_ and is 0 while
    // closed.
    ui::View::layoutSubviews();
    adView_->setFrame({0, kHeight, bounds().size.width, adViewHeight_});
}

}  // namespace tvk
