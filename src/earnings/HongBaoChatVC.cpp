/*
 * Shows one type of red-packet waves as a chat. Each wave is a section: a time row, the packet
 * bubble, a row per receipt and, when there are receipts, a link to them. A sponsor message from
 * the model's ad timer is a one-row section that stays last. MHongBao requests fill elements_: a
 * load from time 0 replaces the waves and scrolls to the end, while the history pull asks for
 * waves before the first wave's push time and puts them in front. Timer callbacks hold weak
 * references and hop to the main thread. The bottom ad view reports whether it showed, and that
 * sets the list's bottom inset.
 */
#include "earnings/HongBaoChatVC.h"

#include <algorithm>
#include <cctype>

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "articles/screens/ArticleDetailVC.h"
#include "earnings/HongBaoChatCells.h"
#include "earnings/HongBaoDisplayTexts.h"
#include "earnings/HongBaoPlugin.h"
#include "earnings/HongBaoReciveVC.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Utf8.h"
#include "platform/ui/NavigationController.h"
#include "proto/HongBaoValues.h"
#include "shell/BaiduAdvertView.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"
#include "widgets/MemberText.h"
#include "widgets/RemoteImage.h"
#include "widgets/ScrollViewPullRefresh.h"
#include "widgets/TableViewUpdates.h"
#include "widgets/ViewUtilities.h"
#include "widgets/WebVC.h"

namespace tvk {
namespace {

// The receipt's chat line with its receiver's nickname, which follows the rank word, marked as another
// member's text: it never reorders the line's words or turns its amount round.
gfx::AttributedString drawnInfoText(const PBHongBaoReceiveInfo& info) {
    gfx::AttributedString line = infoAttributedString(info);
    // The first run's UTF-16 length is where the nickname starts, so the line must have at least
    // one run.
    markMemberText(line, base::utf16Length(line.runs().front().text), info.receiver().nickname());
    return line;
}

// The chat whose blocks the model's timers hold: only it stops them when it goes, so a chat freed
// after a newer one opened leaves the newer one's countdown running.
const HongBaoChatVC* timerOwner = nullptr;

// Leading decimal digits; 0 when there are none.
int32_t leadingNumber(const std::string& text) {
    // The sum is kept in 64 bits so the INT32_MAX check comes before any overflow: "123abc" gives
    // 123, "abc" or "" gives 0, and "3000000000" gives 0.
    int64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

HongBaoChatVC::HongBaoChatVC(std::string title, int32_t type) : type_(type) { setTitle(std::move(title)); }

HongBaoChatVC::~HongBaoChatVC() {
    if (timerOwner != this) return;
    timerOwner = nullptr;
    MHongBao::stopAdTimer();
    MHongBao::stopStringTimer();
}

double HongBaoChatVC::sectionHeight(const PBHongBao& hongBao) {
    const int n = hongBao.receiveinfoarray_size();
    // Must match the row heights. Time 44 plus packet 135 makes 179; receipts add 44 each and the
    // link 33, so 3 receipts give 212 + 132 = 344.
    return n > 0 ? 212 + 44.0 * n : 179;
}

void HongBaoChatVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    elements_.clear();
    auto root = view();
    root->setBackgroundColor(colorWithHexString("#4E5465"));

    // The list starts below the countdown bar, whose top lies where the bar above ends: the top inset
    // then lets the oldest wave and the history pull's strip show just under the countdown.
    const gfx::Rect bounds = root->bounds();
    tableView_ = ui::TableView::make({0, kTipsHeight, bounds.size.width, bounds.size.height - kTipsHeight},
                                     ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::clear());
    // setBottomInset replaces this inset when the ad view reports.
    tableView_->setContentInset({kInset, 0, kInset, 0});
    tableView_->setScrollIndicatorInsets({kInset, 0, kInset, 0});
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Each row kind is registered under the class name that cellForRowAtIndexPath dequeues with.
    tableView_->registerCellClass<HBCTimeCell>(HBCTimeCell::kClassName);
    tableView_->registerCellClass<HBCHongBaoCell>(HBCHongBaoCell::kClassName);
    tableView_->registerCellClass<HBCReceiveCell>(HBCReceiveCell::kClassName);
    tableView_->registerCellClass<HBCLookCell>(HBCLookCell::kClassName);
    tableView_->registerCellClass<HBCAdCell>(HBCAdCell::kClassName);
    auto self = std::dynamic_pointer_cast<HongBaoChatVC>(sharedController());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    root->addSubview(tableView_);

    tipsLabel_->setFont(gfx::Font::systemFont(14));
    tipsLabel_->setTextColor(colorWithHexString("#FFE08A"));
    tipsLabel_->setTextAlignment(gfx::TextAlignment::Center);
    tipsLabel_->setBackgroundColor(colorWithHexString("#2E323D"));
    const gfx::Size size = root->bounds().size;
    tipsLabel_->setFrame({0, kInset, size.width, kTipsHeight});
    tipsLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root->addSubview(tipsLabel_);
    refreshButton_->setTitle("刷新", ui::ControlStateNormal);
    refreshButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    refreshButton_->titleLabel()->setFont(gfx::Font::systemFont(13));
    refreshButton_->setBackgroundColor(colorWithHexString("#E0443A"));
    mxc_setRadius(*refreshButton_, 4);
    refreshButton_->addTarget(this, &HongBaoChatVC::refreshButtonTouched, ui::ControlEventTouchUpInside);
    // The button sits 8 pt from the right edge and 3 pt inside the bar at its top and bottom.
    refreshButton_->setFrame({size.width - 56, kInset + 3, 48, kTipsHeight - 6});
    refreshButton_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    root->addSubview(refreshButton_);

    adView_ = BaiduAdvertView::make({0, size.height - kAdViewHeight, size.width, kAdViewHeight});
    adView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    root->addSubview(adView_);

    std::weak_ptr<HongBaoChatVC> weak = self;
    // Claimed before the timers start, so this chat's destructor is the one that stops them.
    timerOwner = this;
    MHongBao::startAdTimerWithBlock([weak] {
        // The first tick comes during the set-up, on the main thread; later ones from the timer's queue.
        if (base::isMainThread()) {
            if (auto vc = weak.lock()) vc->showCurrentAd();
            return;
        }
        base::dispatchMain([weak] {
            if (auto vc = weak.lock()) vc->showCurrentAd();
        });
    });

    auto item = refreshItem(*tableView_);
    item->normalString = "下拉加载历史";
    item->triggereString = "松开加载";
    item->loadingString = "正在加载";
    addPullToRefresh(*tableView_, [weak] {
        auto vc = weak.lock();
        if (!vc) return;
        // An empty list, or one holding only the sponsor message, has no push time to page back
        // from, so the spinner stops at once.
        auto first = vc->waveAt(0);
        if (!first) {
            stopPullToRefresh(*vc->tableView_);
            return;
        }
        vc->getHongBaoListWithTime(first->hongBao().pushtime());
    });

    // The first load shows the list's end, without animation.
    getHongBaoListWithTime(0, [weak] {
        if (auto vc = weak.lock()) mxc_scrollToBottom(*vc->tableView_, false);
    });

    MHongBao::setHongBaoStringTimerBlock([weak](const std::string& text) {
        auto show = [weak, text] {
            if (auto vc = weak.lock()) vc->tipsLabel_->setText(text);
        };
        if (base::isMainThread()) {
            show();
        } else {
            base::dispatchMain(show);
        }
    });

    adView_->setCompletionBlock([weak](bool shown) {
        if (auto vc = weak.lock()) vc->adViewDidReport(shown);
    });
    MHongBao::getHongBaoTimer();

    // Until the flag is set, showCurrentAd only adds to elements_, because the table has no
    // sections loaded to insert into; this reload picks up whatever it added.
    tableView_->reloadData();
    sectionsLoaded_ = true;
}

void HongBaoChatVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
    setHidesBottomBarWhenPushed(true);
}

void HongBaoChatVC::setBottomInset(double bottom) {
    // The top inset stays kInset; only the bottom follows the ad.
    tableView_->setContentInset({kInset, 0, bottom, 0});
    tableView_->setScrollIndicatorInsets({kInset, 0, bottom, 0});
}

void HongBaoChatVC::adViewDidReport(bool shown) {
    // When shown, the list ends above the ad's height; when hidden, the ad view collapses to zero
    // height at the bottom edge.
    setBottomInset(shown ? kAdViewHeight : 0);
    adViewHeight_ = shown ? kAdViewHeight : 0;
    adView_->setHidden(!shown);
    const gfx::Size size = view()->bounds().size;
    adView_->setFrame({0, size.height - adViewHeight_, size.width, adViewHeight_});
}

std::shared_ptr<const MHongBaoWave> HongBaoChatVC::waveAt(int section) const {
    // Null for a section out of range and for the sponsor section, whose element has no wave.
    if (section < 0 || static_cast<size_t>(section) >= elements_.size()) return nullptr;
    return elements_[static_cast<size_t>(section)].wave;
}

void HongBaoChatVC::getHongBaoListWithTime(int32_t pushTime, std::function<void()> completion) {
    auto request = std::make_shared<MHongBao>();
    // The request lives in requests_ until its reply is handled; key is its address, kept only to
    // find it again.
    requests_.push_back(request);
    std::weak_ptr<HongBaoChatVC> weak = std::dynamic_pointer_cast<HongBaoChatVC>(sharedController());
    MHongBao* key = request.get();
    request->getHongBaoListWithPushTime(
        pushTime, type_,
        [weak, pushTime, key, completion = std::move(completion)](std::optional<MHongBao::Waves> waves,
                                                                  std::optional<base::Error> error) {
            auto self = weak.lock();
            // If the chat is gone, the reply and the completion are both dropped.
            if (!self) return;
            self->wavesArrived(pushTime, waves, error);
            if (completion) completion();
            // Let go once the model's own completion has returned.
            base::dispatchMain([weak, key] {
                if (auto vc = weak.lock())
                    std::erase_if(vc->requests_, [key](auto& r) { return r.get() == key; });
            });
        });
}

void HongBaoChatVC::wavesArrived(int32_t pushTime, const std::optional<MHongBao::Waves>& waves,
                                 const std::optional<base::Error>& error) {
    // Every reply ends the pull's spinner; an error leaves the list and its offset as they were.
    stopPullToRefresh(*tableView_);
    if (error) return;
    const MHongBao::Waves list = waves.value_or(MHongBao::Waves());
    // A push time below 1 is a fresh load: the waves go, but a trailing sponsor message is kept
    // and stays last once the new waves go in front.
    if (pushTime < 1) {
        std::optional<Element> sponsor;
        if (!elements_.empty() && elements_.back().ad) sponsor = elements_.back();
        elements_.clear();
        if (sponsor) elements_.push_back(*sponsor);
    }
    std::vector<Element> inserted;
    double insertedHeight = 0;
    for (const auto& wave : list) {
        inserted.push_back(Element{wave, nullptr});
        // Example: an older wave with 3 receipts (344) and one with none (179) give 523. The
        // offset becomes 523 - kInset, where -kInset alone is the list's top.
        insertedHeight += sectionHeight(wave->hongBao());
    }
    // Received waves go in front, in the order they came.
    elements_.insert(elements_.begin(), inserted.begin(), inserted.end());
    tableView_->reloadData();
    // The rows on screen stay where they were; the older waves lie above them.
    if (pushTime >= 1) tableView_->setContentOffset({0, insertedHeight - kInset});
}

void HongBaoChatVC::showCurrentAd() {
    // With no current ad the list is left as it is.
    auto ad = MHongBao::currentHongBaoAd();
    if (!ad) return;
    // The row height is cached per ad for heightForRowAtIndexPath.
    setHeight(ad, HBCAdCell::heightWithContent(ad->content(), ad->imageurlarray_size()));
    // A new ad becomes the last section, and one already there is replaced in place, so the list
    // holds at most one sponsor message.
    if (elements_.empty() || !elements_.back().ad) {
        elements_.push_back(Element{nullptr, ad});
        if (sectionsLoaded_) {
            tableView_->insertSections({static_cast<int>(elements_.size()) - 1},
                                       ui::TableViewRowAnimation::Bottom);
        }
        return;
    }
    elements_.back() = Element{nullptr, ad};
    if (sectionsLoaded_) {
        tableView_->reloadRows({{static_cast<int>(elements_.size()) - 1, 0}},
                               ui::TableViewRowAnimation::Left);
    }
}

int HongBaoChatVC::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(elements_.size()); }

int HongBaoChatVC::numberOfRowsInSection(ui::TableView&, int section) {
    auto wave = waveAt(section);
    if (!wave) return 1;
    const int n = wave->hongBao().receiveinfoarray_size();
    // Example: 2 receipts give 5 rows, with time at 0, packet at 1, receipts at 2 and 3 and the
    // link at 4; no receipts give just the time and packet.
    return n > 0 ? n + 3 : 2;
}

std::optional<double> HongBaoChatVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    auto wave = waveAt(indexPath.section);
    // A sponsor section has one row, sized from the height cached in showCurrentAd.
    if (!wave) return height(elements_.at(static_cast<size_t>(indexPath.section)).ad);
    const int n = wave->hongBao().receiveinfoarray_size();
    if (indexPath.row == 0) return HBCTimeCell::kHeight;
    if (indexPath.row == 1) return HBCHongBaoCell::kHeight;
    // Rows 2 through n + 1 are receipts; the row after them is the link.
    if (indexPath.row <= n + 1) return HBCReceiveCell::kHeight;
    return HBCLookCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> HongBaoChatVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
    const int section = indexPath.section;
    auto wave = waveAt(section);
    if (!wave) {
        const auto& ad = *elements_.at(static_cast<size_t>(section)).ad;
        auto cell =
            std::dynamic_pointer_cast<HBCAdCell>(table.dequeueReusableCell(HBCAdCell::kClassName, indexPath));
        setImageWithURLString(*cell->avatarButton(), ad.pusher().avatarurl());
        setMemberText(*cell->nameLabel(), ad.pusher().nickname());
        cell->setContent(ad.content(), ad.imageurlarray_size());
        // The tag carries the section so the touch handler can find this element again.
        cell->adButton()->setTag(section);
        cell->adButton()->addTarget(this, &HongBaoChatVC::adButtonTouched, ui::ControlEventTouchUpInside);
        // At most three pictures are loaded, one for each of the cell's picture views.
        for (int i = 0; i < std::min(3, ad.imageurlarray_size()); ++i)
            setImageWithURLString(*cell->photoView(i), ad.imageurlarray(i));
        return cell;
    }
    const PBHongBao& hongBao = wave->hongBao();
    const int n = hongBao.receiveinfoarray_size();
    if (indexPath.row == 0) {
        auto cell = std::dynamic_pointer_cast<HBCTimeCell>(
            table.dequeueReusableCell(HBCTimeCell::kClassName, indexPath));
        cell->timeLabel()->setText(wave->startTimeString());
        return cell;
    }
    if (indexPath.row == 1) {
        auto cell = std::dynamic_pointer_cast<HBCHongBaoCell>(
            table.dequeueReusableCell(HBCHongBaoCell::kClassName, indexPath));
        setImageWithURLString(*cell->avatarButton(), hongBao.pusher().avatarurl());
        setMemberText(*cell->nameLabel(), hongBao.pusher().nickname());
        cell->hongBaoNameLabel()->setText(hongBao.name());
        cell->hongBaoContentLabel()->setText(hongBao.content());
        cell->hongBaoButton()->setTag(section);
        cell->hongBaoButton()->addTarget(this, &HongBaoChatVC::hongBaoButtonTouched,
                                         ui::ControlEventTouchUpInside);
        return cell;
    }
    if (indexPath.row <= n + 1) {
        // Receipt rows start at 2, after the time and packet rows.
        const auto& info = hongBao.receiveinfoarray(indexPath.row - 2);
        auto cell = std::dynamic_pointer_cast<HBCReceiveCell>(
            table.dequeueReusableCell(HBCReceiveCell::kClassName, indexPath));
        cell->setRank(info.result().receiverank());
        // A level of 1 or more shows the VIP mark.
        cell->setIsVip(info.receiver().level() >= 1);
        cell->contentLabel()->setAttributedText(drawnInfoText(info));
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<HBCLookCell>(table.dequeueReusableCell(HBCLookCell::kClassName, indexPath));
    cell->button()->setTag(section);
    cell->button()->addTarget(this, &HongBaoChatVC::lookButtonTouched, ui::ControlEventTouchUpInside);
    return cell;
}

void HongBaoChatVC::hongBaoButtonTouched(ui::Control& sender) {
    // Without a signed-in user, the login screen opens instead of the packet.
    if (!MUser::currentUser()) {
        presentViewController(LoginVC::instanceNavigationController(), true);
        return;
    }
    if (auto wave = waveAt(sender.tag())) HongBaoPlugin::qiangHongBaoViewWithIdx(wave->hongBao().idx());
}

void HongBaoChatVC::lookButtonTouched(ui::Control& sender) {
    auto wave = waveAt(sender.tag());
    auto navigation = navigationController();
    if (!wave || !navigation) return;
    navigation->pushViewController(std::make_shared<HongBaoReciveVC>(wave->hongBao().idx()), true);
}

void HongBaoChatVC::adButtonTouched(ui::Control& sender) {
    const int section = sender.tag();
    // The tag is checked against the current list before it is used as an index.
    if (section < 0 || static_cast<size_t>(section) >= elements_.size()) return;
    auto ad = elements_[static_cast<size_t>(section)].ad;
    if (!ad) return;
    // Held weakly because the article page arrives later, when the stack may be gone.
    std::weak_ptr<ui::NavigationController> navigation = navigationController();
    if (ad->targettype() == HongBaoAdTargetTypeArticle) {
        // An article target uses the leading digits of its value as the id; the page is pushed
        // only if it came back and the stack still exists.
        ArticleDetailVC::instanceWithArticleId(leadingNumber(ad->targetvalue()),
                                               [navigation](std::shared_ptr<ArticleDetailVC> page) {
                                                   auto nav = navigation.lock();
                                                   if (page && nav) nav->pushViewController(page, true);
                                               });
    } else if (ad->targettype() == HongBaoAdTargetTypeWeb) {
        // A web target opens a WebVC built from the ad's content and target value; any other
        // target type does nothing.
        if (auto nav = navigation.lock())
            nav->pushViewController(std::make_shared<WebVC>(ad->content(), ad->targetvalue()), true);
    }
}

void HongBaoChatVC::refreshButtonTouched() {
    // The spinner is dismissed in the completion, after the animated scroll to the end.
    HubHelper::show();
    std::weak_ptr<HongBaoChatVC> weak = std::dynamic_pointer_cast<HongBaoChatVC>(sharedController());
    getHongBaoListWithTime(0, [weak] {
        if (auto vc = weak.lock()) mxc_scrollToBottom(*vc->tableView_, true);
        HubHelper::dismiss();
    });
}

}  // namespace tvk
