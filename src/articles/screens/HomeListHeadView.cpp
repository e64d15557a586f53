/*
 * Builds and lays out the ranking head of the hot channel's list. The builder makes one button per
 * ranking, in day, week, month order, and stores the rank type in each button's tag for the tap
 * handler to read. awakeFromNib adds a grey bottom border, and layoutSubviews splits the width
 * evenly among the buttons.
 */
#include "articles/screens/HomeListHeadView.h"

#include "articles/MArticle.h"
#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

// The view's interface file.
struct HomeListHeadViewNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        auto head = std::make_shared<HomeListHeadView>(gfx::Rect{0, 0, 320, HomeListHeadView::kHeight});
        head->setBackgroundColor(gfx::Color::white());
        const std::pair<const char*, long> titles[] = {
            {"日榜", ArticleRankTypeDay}, {"周榜", ArticleRankTypeWeek}, {"月榜", ArticleRankTypeMonth}};
        for (const auto& [title, type] : titles) {
            auto button = ui::Button::make();
            button->setTitle(title, ui::ControlStateNormal);
            button->setTitleColor(tabBarTintColor(), ui::ControlStateNormal);
            button->titleLabel()->setFont(gfx::Font::boldSystemFont(15));
            // The tag carries the rank type, so a tap handler reads it straight from the sender.
            button->setTag(static_cast<int>(type));
            head->addSubview(button);
            head->buttons_.push_back(button);
        }
        return {head};
    }
};

void HomeListHeadView::registerNib() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &HomeListHeadViewNib::build);
}

void HomeListHeadView::awakeFromNib() {
    mx_showBorder(*this,
                  [](MXBorderMaker& maker) { maker.bottom().mxb_color(colorWithHexString("#aaaaaa")); });
}

void HomeListHeadView::layoutSubviews() {
    // max with 1 avoids dividing by zero when there are no buttons; three buttons on a 320 width
    // get about 106.7 points each.
    const double w = bounds().size.width / static_cast<double>(std::max<size_t>(buttons_.size(), 1));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({static_cast<double>(i) * w, 0, w, bounds().size.height});
    }
}

}  // namespace tvk
