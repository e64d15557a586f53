/*
 * Drives the detail screen of one trial item. A table shows header, step and keyword sections, and
 * footer; two bottom bars take turns. make seeds the detail from the cache and loads the view.
 * viewDidLoad then shows that detail and starts a fetch, and every later detail goes through
 * setDetailItem, which refreshes the header, footer, bars and row heights. Each network call runs
 * on its own MShopping object, kept alive in requests_ by hold until its callback calls release.
 * Callbacks capture only a weak pointer to the controller, so a closed screen just drops the
 * answer.
 */
#include "shopping/screens/ShoppingDetailVC.h"

#include <algorithm>
#include <cmath>

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "platform/base/Date.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "proto/ShoppingValues.h"
#include "shopping/ShoppingDisplayTexts.h"
#include "shopping/screens/AddBuyerView.h"
#include "shopping/screens/BuyerSelectView.h"
#include "shopping/screens/FSDRows.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"
#include "widgets/RemoteImage.h"
#include "widgets/TextSize.h"

namespace tvk {

namespace {

// A failure in the overlay by its rule, so it always says something; also one that came without an
// error value.
void showFailure(const std::optional<base::Error>& error) {
    // A missing error is replaced by a default-built base::Error, so the overlay is shown even
    // then.
    HubHelper::showInfoWithError(error.value_or(base::Error{}));
}

// Keyword buttons carry section × 10000 + row as their tag, so rows must stay below 10000 for the
// split to decode back.
constexpr int kKeywordTagStride = 10000;

}  // namespace

std::shared_ptr<ShoppingDetailVC> ShoppingDetailVC::make(const PBShoppingItemBaseInfo& baseInfo) {
    auto vc = std::make_shared<ShoppingDetailVC>();
    vc->itemIdx_ = baseInfo.idx();
    auto detail =
        MShopping::shoppingItemDetailCacheWithIdx(baseInfo.idx()).value_or(PBShoppingItemDetailInfo{});
    *detail.mutable_baseinfo() = baseInfo;
    vc->detailItem_ = std::move(detail);
    vc->view();
    return vc;
}

// Dismisses any overlay a pending request left on screen, so it does not outlive the screen.
ShoppingDetailVC::~ShoppingDetailVC() { HubHelper::dismiss(); }

std::weak_ptr<ShoppingDetailVC> ShoppingDetailVC::weakSelf() {
    // Works only when the controller is owned by a shared_ptr, as make ensures.
    return std::static_pointer_cast<ShoppingDetailVC>(sharedController());
}

std::shared_ptr<MShopping> ShoppingDetailVC::hold() {
    auto request = std::make_shared<MShopping>();
    // The vector is the only owner kept here; the request stays alive until release erases it.
    requests_.push_back(request);
    return request;
}

void ShoppingDetailVC::release(MShopping* request) {
    // Clearing detailRequest_ here means a later getItemDetail does not try to release a request
    // that is already gone.
    if (request == detailRequest_) detailRequest_ = nullptr;
    std::erase_if(requests_, [request](const auto& r) { return r.get() == request; });
}

FSDApplyToobarType ShoppingDetailVC::applyToobarTypeFor(const PBShoppingItemDetailInfo& detail, double now) {
    if (detail.baseinfo().type() == ShoppingItemTypeAnswer) return FSDApplyToobarTypeAnswer;
    // A next-buy time still in the future blocks applying. For example, nextbuytime 1,000,100
    // against now 1,000,000 gives the timeout bar.
    if (static_cast<double>(detail.nextbuytime()) > now) return FSDApplyToobarTypeTimeout;
    return FSDApplyToobarTypeApply;
}

ShoppingDetailVC::SubmitPlacement ShoppingDetailVC::submitPlacementForKeyboard(double viewHeight,
                                                                               const gfx::Rect& keyboard,
                                                                               double toobarHeight) {
    // A keyboard whose top sits exactly at the view's bottom is treated as hidden. Example: view
    // 667 high, keyboard at y 451 with height 216, bar 50: toobarY = 667 − 216 − 50 = 401 and
    // bottomInset = 266. When the keyboard is hidden, toobarY is 617 and bottomInset is 50.
    const double inset = keyboard.origin.y == viewHeight ? 0 : keyboard.size.height;
    return {viewHeight - inset - toobarHeight, inset + toobarHeight};
}

void ShoppingDetailVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto root = view();
    root->setBackgroundColor(colorWithHexString("#eeeeee"));
    const gfx::Rect b = root->bounds();

    backButton_ = ui::Button::make({0, 20, 60, 44});
    if (auto image = ui::Image::imageNamed("details_back"))
        backButton_->setImage(*image, ui::ControlStateNormal);
    std::weak_ptr<ShoppingDetailVC> weak = weakSelf();
    // Member-function targets are bound to this; the block-based callbacks below use weak instead.
    backButton_->addTarget(this, &ShoppingDetailVC::backButtonTouched, ui::ControlEventTouchUpInside);

    tableView_ = ui::TableView::make(b, ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    FSDSectionHeader::registerNib();
    FSDStepCell::registerNib();
    FSDKeywordCell::registerNib();
    tableView_->registerHeaderFooterNib(FSDSectionHeader::kClassName);
    tableView_->registerCellNib(FSDStepCell::kClassName);
    tableView_->registerCellNib(FSDKeywordCell::kClassName);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(gfx::Color::clear());
    // The controller serves as its own table delegate and data source, through its shared pointer.
    tableView_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(sharedController()));
    tableView_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(sharedController()));
    root->addSubview(tableView_);
    root->addSubview(backButton_);
    // The bottom inset keeps the last rows scrollable above the apply bar that overlaps the table.
    tableView_->setContentInset({0, 0, FSDApplyToobar::kHeight, 0});
    tableView_->setScrollIndicatorInsets({0, 0, FSDApplyToobar::kHeight, 0});

    auto tap = ui::TapGestureRecognizer::make();
    // Taps still reach buttons and cells while also ending text editing.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->resignFirstResponder();
    });
    root->addGestureRecognizer(tap);

    applyToobar_ = FSDApplyToobar::make(b.size.width);
    applyToobar_->setFrame(
        {0, b.size.height - FSDApplyToobar::kHeight, b.size.width, FSDApplyToobar::kHeight});
    applyToobar_->applyButton()->addTarget(this, &ShoppingDetailVC::applyButtonTouched,
                                           ui::ControlEventTouchUpInside);
    applyToobar_->answerButton()->addTarget(this, &ShoppingDetailVC::applyButtonTouched,
                                            ui::ControlEventTouchUpInside);
    root->addSubview(applyToobar_);
    submitToobar_ = FSDSubmitToobar::make(b.size.width);
    submitToobar_->setFrame(
        {0, b.size.height - FSDSubmitToobar::kHeight, b.size.width, FSDSubmitToobar::kHeight});
    submitToobar_->submitButton()->addTarget(this, &ShoppingDetailVC::submitButtonTouched,
                                             ui::ControlEventTouchUpInside);
    // The submit bar starts hidden; resetOrderInfo decides which bar shows.
    submitToobar_->setHidden(true);
    root->addSubview(submitToobar_);

    // The observations are held as members, and the blocks check the weak pointer, so a
    // notification after close does nothing.
    keyboardObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::kWillChangeFrameNotification, nullptr, [weak](const base::Notification& n) {
            if (auto self = weak.lock()) self->keyboardWillChangeFrame(n);
        });
    // Logging in from here: fetch again so the member's own state of the item shows.
    loginObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        kUserDidLoginNotificationKey, nullptr, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->getItemDetail();
        });

    // Shows the seeded detail at once, then fetches the fresh one; setDetailItem builds the header
    // and bars that the fetch answer will update.
    setDetailItem(detailItem_);
    getItemDetail();
}

void ShoppingDetailVC::backButtonTouched() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void ShoppingDetailVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

bool ShoppingDetailVC::resignFirstResponder() {
    // Ends editing in the submit bar's text field before the controller resigns.
    if (submitToobar_) submitToobar_->resignFirstResponder();
    return ui::ViewController::resignFirstResponder();
}

void ShoppingDetailVC::setDetailItem(const PBShoppingItemDetailInfo& detail) {
    // Passing the controller's own detailItem_ skips the copy and keeps the current sections. Only
    // a different detail object triggers a rebuild of the section list.
    if (&detail != &detailItem_) {
        detailItem_ = detail;
        sectionsToWorkOut_ = true;
    }
    const auto& base = detailItem_.baseinfo();
    const double width = view()->bounds().size.width;
    // The header is created once and then refilled on each call.
    if (!header_) header_ = ShoppingDetailHeader::make(width);
    setImageWithURLString(*header_->imageView(), base.imageurl());
    header_->titleLabel()->setText(base.title());
    header_->amountLabel()->setText(amountString(base));
    header_->missionTypeLabel()->setText(base.typestring());
    header_->applyLabel()->setText(applyCountString(detailItem_));
    header_->confirmLabel()->setText(confirmCountString(detailItem_));
    header_->finishLabel()->setText(finishCountString(detailItem_));
    header_->setDeposit(detailItem_.deposit());
    // Answer items have no copies row.
    header_->setAmountViewHidden(base.type() == ShoppingItemTypeAnswer);
    header_->setIsAutoReview(base.isauto());
    // Set again each time: the header's height follows the deposit and the copies row.
    tableView_->setTableHeaderView(header_);

    applyToobar_->payLabel()->setText(detailOrderPriceString(base));
    applyToobar_->backLabel()->setText(detailPaybackString(base));

    // The footer is picked from the detail's more info and the bars from its order info; each
    // reset writes back into detailItem_ first.
    resetMoreInfo(detailItem_.has_moreinfo() ? std::optional(detailItem_.moreinfo()) : std::nullopt);
    resetOrderInfo(detailItem_.has_orderinfo() ? std::optional(detailItem_.orderinfo()) : std::nullopt);

    if (sectionsToWorkOut_) {
        // Rebuilt only when a new detail was copied in, so any edits in place keep the current
        // sections.
        itemInfos_ = tvk::itemInfos(detailItem_);
        sectionsToWorkOut_ = false;
    }
    // Heights are measured again on every call, against the table's current width.
    measureRows();
    tableView_->reloadData();
}

void ShoppingDetailVC::measureRows() {
    const gfx::Font font = FSDStepCell::titleFont();
    const double width = tableView_->bounds().size.width;
    const gfx::TextAttributes attributes{font};
    // Cap height of the system font, about seven tenths of its size.
    const double capHeight = font.pointSize * 0.7;
    for (auto& info : itemInfos_) {
        auto* texts = std::get_if<OShoppingItemInfo::Texts>(&info.infos);
        // Keyword sections are skipped here; they use a fixed row height.
        if (!texts) continue;
        for (auto& line : *texts) {
            const gfx::Size size = mx_textSizeWithAttributes(line.text, attributes, 0);
            // The line count is the single-line width divided by the usable width, rounded down,
            // plus one. Example: text 500 wide in 300 usable gives floor(1.67) + 1 = 2 lines.
            const double lines = std::floor(size.width / (width - FSDStepCell::kTextInset)) + 1;
            // The height is the text height, at least cap height + 2, plus 8, and never below 36.
            // Example: two lines of 17 give 34 + 8 = 42.
            line.textHeight = std::max(std::max(size.height * lines, capHeight + 2) + 8, 36.0);
        }
    }
}

void ShoppingDetailVC::resetMoreInfo(std::optional<PBShoppingItemMoreInfo> moreInfo) {
    if (moreInfo) {
        *detailItem_.mutable_moreinfo() = *moreInfo;
    } else {
        detailItem_.clear_moreinfo();
    }
    const double width = view()->bounds().size.width;
    if (detailItem_.has_moreinfo()) {
        // With more info, the full footer shows shop and more text; without it, the simple footer
        // shows a tip. Each footer is created on first need and reused.
        if (!footer_) footer_ = FSDFooter::make(width);
        footer_->setShopText(shopString(detailItem_.moreinfo()));
        footer_->setMoreText(moreAttributeString(detailItem_.moreinfo()));
        tableView_->setTableFooterView(footer_);
    } else {
        if (!simpleFooter_) simpleFooter_ = FSDSimpleFooter::make(width);
        simpleFooter_->tipsLabel()->setText(unapplyTips(detailItem_));
        tableView_->setTableFooterView(simpleFooter_);
    }
}

void ShoppingDetailVC::resetOrderInfo(std::optional<PBShoppingItemOrderInfo> orderInfo) {
    if (orderInfo) {
        *detailItem_.mutable_orderinfo() = *orderInfo;
    } else {
        detailItem_.clear_orderinfo();
    }
    if (detailItem_.has_orderinfo()) {
        submitToobar_->textField()->setPlaceholder(submitPlaceholder(detailItem_));
        const auto& order = detailItem_.orderinfo();
        // While the order is in progress, the submit bar with its text field replaces the apply
        // bar. Any other status shows a disabled apply bar carrying the status text.
        if (order.orderstatus() == ShoppingOrderStatusOperating) {
            applyToobar_->setHidden(true);
            submitToobar_->setHidden(false);
        } else {
            submitToobar_->setHidden(true);
            applyToobar_->setHidden(false);
            applyToobar_->setType(FSDApplyToobarTypeDisable);
            applyToobar_->disableLabel()->setText(order.orderstatusstring());
        }
        return;
    }
    submitToobar_->setHidden(true);
    applyToobar_->setHidden(false);
    // With no order, the bar depends only on the item type and the next-buy time, measured at this
    // moment.
    applyToobar_->setType(applyToobarTypeFor(detailItem_, base::Date::now().timeIntervalSince1970));
}

void ShoppingDetailVC::getItemDetail() {
    // Freeing the older fetch cancels it: one made before a login must not answer after this one.
    if (detailRequest_) release(detailRequest_);
    auto request = hold();
    auto weak = weakSelf();
    MShopping* key = request.get();
    detailRequest_ = key;
    request->getShoppingItemDetailWithIdx(
        itemIdx_,
        [weak, key](std::optional<PBShoppingItemDetailInfo> detail, std::optional<base::Error> error) {
            auto self = weak.lock();
            if (!self) return;
            // On an error or an empty answer, the screen keeps what it shows and nothing is
            // reported.
            if (!error && detail) self->setDetailItem(*detail);
            self->release(key);
        });
}

void ShoppingDetailVC::applyButtonTouched() {
    if (!MUser::currentUser()) {
        // A member who is not logged in is sent to log in; the login observer refetches the detail
        // afterwards.
        presentViewController(LoginVC::instanceNavigationController(), true);
        return;
    }
    // Once the detail carries more info, the button does nothing.
    if (detailItem_.has_moreinfo()) return;
    // If the accounts are already loaded, it picks between choosing one and adding the first;
    // otherwise it loads them behind the overlay.
    if (MShopping::didGetBuyerAccountsFromNet()) {
        const auto accounts = MShopping::buyerAccounts();
        if (accounts && !accounts->empty()) {
            showBuyerSelectView();
        } else {
            showAddBuyerView();
        }
        return;
    }
    HubHelper::show();
    auto weak = weakSelf();
    MShopping::getBuyerAccountList([weak](auto, std::optional<base::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
            showFailure(error);
            return;
        }
        HubHelper::dismiss();
        self->showBuyerSelectView();
    });
}

void ShoppingDetailVC::showBuyerSelectView() {
    auto sheet = BuyerSelectView::showBuyerSelectViewWithElements(MShopping::buyerAccounts());
    // No sheet is shown, so no blocks are set.
    if (!sheet) return;
    auto weak = weakSelf();
    sheet->doneblock = [weak](BuyerSelectView& view, const PBBuyerAccount& account) {
        // Applies with the chosen account, then closes the sheet whether or not the controller
        // still exists.
        if (auto self = weak.lock()) self->applyShoppingWithBuyerId(account.idx());
        view.dismiss(nullptr);
    };
    sheet->addButtonTouchedblock = [weak](BuyerSelectView& view) {
        // The add card is shown only after the sheet has finished closing.
        view.dismiss([weak] {
            if (auto self = weak.lock()) self->showAddBuyerView();
        });
    };
}

void ShoppingDetailVC::showAddBuyerView() {
    auto card = AddBuyerView::showAddBuyerView();
    if (!card) return;
    auto weak = weakSelf();
    card->doneblock = [weak](AddBuyerView& view) {
        auto self = weak.lock();
        if (!self) return;
        HubHelper::show();
        auto request = self->hold();
        MShopping* key = request.get();
        request->addBuyerAccount(view.textField()->text(), [weak, key](std::optional<base::Error> error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                showFailure(error);
            } else {
                HubHelper::showSuccessWithMessage("添加成功");
            }
            // Release runs after the overlay message, on success and failure alike.
            self->release(key);
        });
    };
}

void ShoppingDetailVC::applyShoppingWithBuyerId(int32_t buyerId) {
    HubHelper::show();
    auto request = hold();
    auto weak = weakSelf();
    MShopping* key = request.get();
    request->applyShoppingWithIdx(
        detailItem_.baseinfo().idx(), buyerId,
        [weak, key](std::optional<PBOperaShoppingItemResponse> response, std::optional<base::Error> error) {
            auto self = weak.lock();
            if (!self) return;
            if (error || !response) {
                showFailure(error);
            } else {
                HubHelper::showSuccessWithMessage("申请成功");
                // Answer parts are merged into the current detail. Passing detailItem_ itself
                // refreshes the header, footer and bars without rebuilding sections; the refetch
                // that follows brings the full state.
                if (response->has_moreinfo() || response->has_orderinfo()) {
                    if (response->has_moreinfo())
                        *self->detailItem_.mutable_moreinfo() = response->moreinfo();
                    if (response->has_orderinfo())
                        *self->detailItem_.mutable_orderinfo() = response->orderinfo();
                    self->setDetailItem(self->detailItem_);
                }
                self->getItemDetail();
            }
            self->release(key);
        });
}

void ShoppingDetailVC::submitButtonTouched() {
    resignFirstResponder();
    HubHelper::show();
    auto request = hold();
    auto weak = weakSelf();
    MShopping* key = request.get();
    request->submitMissionWithIdx(
        detailItem_.baseinfo().idx(), submitToobar_->textField()->text(),
        [weak, key](std::optional<PBOperaShoppingItemResponse> response, std::optional<base::Error> error) {
            auto self = weak.lock();
            if (!self) return;
            if (error || !response) {
                showFailure(error);
            } else {
                HubHelper::showSuccessWithMessage("提交成功");
                // Only the status and its text are updated locally; resetOrderInfo then swaps the
                // bars. A status that has left "operating" hides the submit bar.
                auto* order = self->detailItem_.mutable_orderinfo();
                order->set_orderstatus(response->status());
                order->set_orderstatusstring(response->statusstring());
                self->resetOrderInfo(*order);
            }
            self->release(key);
        });
}

void ShoppingDetailVC::keywordButtonTouched(ui::Control& sender) {
    const long tag = sender.tag();
    // Decodes the tag set in cellForRowAtIndexPath. Example: 20003 gives section 2, row 3.
    const auto section = static_cast<size_t>(tag / kKeywordTagStride);
    const auto row = static_cast<size_t>(tag % kKeywordTagStride);
    if (section >= itemInfos_.size()) return;
    const auto* keywords = std::get_if<OShoppingItemInfo::KeywordInfos>(&itemInfos_[section].infos);
    // A stale tag that no longer matches a keyword row is ignored.
    if (!keywords || row >= keywords->size()) return;
    ui::Pasteboard::general().setString((*keywords)[row].keyword());
    HubHelper::showSuccessWithMessage("复制成功!");
}

void ShoppingDetailVC::keyboardWillChangeFrame(const base::Notification& notification) {
    // Keyboard moves matter only while the submit field is editing.
    if (!submitToobar_->textField()->isFirstResponder()) return;
    const double height = view()->bounds().size.height;
    const gfx::Rect toobar = submitToobar_->frame();
    const auto placement =
        submitPlacementForKeyboard(height, ui::Keyboard::endFrame(notification), toobar.size.height);
    // The animation captures the bar and the target frame, not the controller.
    auto bar = submitToobar_;
    const gfx::Rect target{toobar.origin.x, placement.toobarY, toobar.size.width, toobar.size.height};
    ui::View::animateWithDuration(ui::Keyboard::animationDuration(notification), 0,
                                  ui::AnimationOptionBeginFromCurrentState,
                                  [bar, target] { bar->setFrame(target); });
    // The table's bottom inset follows the bar, so rows stay visible above the keyboard and the
    // bar.
    tableView_->setContentInset({0, 0, placement.bottomInset, 0});
    tableView_->setScrollIndicatorInsets({0, 0, placement.bottomInset, 0});
}

int ShoppingDetailVC::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(itemInfos_.size());
}

int ShoppingDetailVC::numberOfRowsInSection(ui::TableView&, int section) {
    const auto& infos = itemInfos_.at(static_cast<size_t>(section)).infos;
    // Both kinds of section list report their length through size, so one visit covers either.
    return static_cast<int>(std::visit([](const auto& list) { return list.size(); }, infos));
}

std::shared_ptr<ui::View> ShoppingDetailVC::viewForHeaderInSection(ui::TableView& table, int section) {
    auto header = std::dynamic_pointer_cast<FSDSectionHeader>(
        table.dequeueReusableHeaderFooterView(FSDSectionHeader::kClassName));
    // If no header view can be dequeued, null is returned as the section header.
    if (header) header->titleLabel()->setText(itemInfos_.at(static_cast<size_t>(section)).title);
    return header;
}

std::optional<double> ShoppingDetailVC::heightForHeaderInSection(ui::TableView&, int) {
    return FSDSectionHeader::kHeight;
}

std::optional<double> ShoppingDetailVC::heightForRowAtIndexPath(ui::TableView&,
                                                                const ui::IndexPath& indexPath) {
    const auto& info = itemInfos_.at(static_cast<size_t>(indexPath.section));
    if (const auto* texts = std::get_if<OShoppingItemInfo::Texts>(&info.infos)) {
        // Uses the height stored by measureRows, so rows must be measured before the table
        // reloads.
        return texts->at(static_cast<size_t>(indexPath.row)).textHeight;
    }
    return FSDKeywordCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> ShoppingDetailVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
    const auto& info = itemInfos_.at(static_cast<size_t>(indexPath.section));
    const auto row = static_cast<size_t>(indexPath.row);
    if (const auto* texts = std::get_if<OShoppingItemInfo::Texts>(&info.infos)) {
        auto cell = std::dynamic_pointer_cast<FSDStepCell>(
            table.dequeueReusableCell(FSDStepCell::kClassName, indexPath));
        if (!cell) return nullptr;
        const auto& line = texts->at(row);
        cell->titleLabel()->setText(line.text);
        cell->numLabel()->setText(line.numString);
        cell->numLabel()->setBackgroundColor(
            colorWithHexString(info.type == OShoppingItemInfoTypeStep ? "#32B7B2" : "#fe875e"));
        return cell;
    }
    const auto& keyword = std::get<OShoppingItemInfo::KeywordInfos>(info.infos).at(row);
    auto cell = std::dynamic_pointer_cast<FSDKeywordCell>(
        table.dequeueReusableCell(FSDKeywordCell::kClassName, indexPath));
    if (!cell) return nullptr;
    cell->titleLabel()->setText(keyword.keyword());
    cell->sortTypeLabel()->setText(keyword.order());
    // Section and row are packed into the tag for keywordButtonTouched to decode.
    cell->keywordButton()->setTag(indexPath.section * kKeywordTagStride + indexPath.row);
    // A reused cell may already have this target, so it is removed before being added again,
    // leaving a single handler.
    cell->keywordButton()->removeTarget(this);
    cell->keywordButton()->addTarget(this, &ShoppingDetailVC::keywordButtonTouched,
                                     ui::ControlEventTouchUpInside);
    return cell;
}

}  // namespace tvk
