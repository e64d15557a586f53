/*
 * Shows the member's profile in a grouped table and lets each editable row be changed, saving the
 * whole profile with the footer button. The profile lives in userInfo_, filled from the cache at
 * load and replaced when the server answers; every change goes through edit, which also records it
 * in edits_ so a later server answer does not undo it. Text rows open a TextInputVC, choice rows
 * an ActionSheetPicker and the area row an AreaPickView, each writing back through edit and
 * reloading its row. Saving is refused until some profile has been loaded.
 */
#include "accounts/UserInfoVC.h"

#include "accounts/AccountForm.h"
#include "accounts/AreaPickView.h"
#include "accounts/FooterButton.h"
#include "accounts/MUser.h"
#include "accounts/MemberDisplayTexts.h"
#include "accounts/TextInputVC.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "widgets/ActionSheetPicker.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"

namespace tvk {

namespace {

// Row indexes of section 1, in the same order as the second list of titles in viewDidLoad: kName
// is 0 and kIncome is 6.
enum ProfileRow { kName, kSex, kAge, kArea, kAddress, kIndustry, kIncome };

}  // namespace

UserInfoCell::UserInfoCell() {
    setBackgroundColor(gfx::Color::white());
    titleLabel_ = ui::Label::make();
    titleLabel_->setFont(gfx::Font::systemFont(16));
    titleLabel_->setTextColor(lessBlackColor());
    subTitleLabel_ = ui::Label::make();
    subTitleLabel_->setFont(gfx::Font::systemFont(15));
    subTitleLabel_->setTextColor(colorWithHexString("#999999"));
    subTitleLabel_->setTextAlignment(gfx::TextAlignment::Right);
    arrow_ = ui::ImageView::make();
    arrow_->setImage(ui::Image::imageNamed("comm_icon_arrow"));
    arrow_->setContentMode(ui::ContentMode::Center);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{titleLabel_, subTitleLabel_, arrow_})
        contentView()->addSubview(v);
}

void UserInfoCell::setShowArrow(bool shows) {
    // With the arrow hidden its width becomes 0, and layoutSubviews lets the value label take the
    // space.
    arrowWidth_ = shows ? 22 : 0;
    arrow_->setHidden(!shows);
    setNeedsLayout();
}

void UserInfoCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Size size = contentView()->bounds().size;
    titleLabel_->setFrame({15, 0, 90, size.height});
    // For a 320-wide cell with the arrow shown, the arrow sits at x 290, 22 wide.
    arrow_->setFrame({size.width - 8 - arrowWidth_, 0, arrowWidth_, size.height});
    // The value label ends at the arrow, or 7 short of the right edge without it: width 320 gives
    // 290 with the arrow and 312 - 7 = 305 without, so the label starting at 110 is 180 or 195
    // wide.
    const double right = size.width - 8 - arrowWidth_ - (arrowWidth_ > 0 ? 0 : 7);
    subTitleLabel_->setFrame({110, 0, right - 110, size.height});
}

UserInfoVC::~UserInfoVC() {
    // Takes down a spinner still shown from a save that has not answered yet.
    if (showsSpinner_) HubHelper::dismiss();
}

void UserInfoVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("我的资料");
    view()->setBackgroundColor(lightLightGrayColor());
    // Section 0 holds only the member number; section 1 holds the editable rows indexed by
    // ProfileRow.
    elements_ = {{"Zorvi号"}, {"昵称", "性别", "年龄", "所在地", "地址", "行业", "月收入"}};

    setAutomaticallyAdjustsScrollViewInsets(false);
    gfx::Rect frame = view()->bounds();
    frame.origin.y += accountform::kContentTop;
    frame.size.height -= accountform::kContentTop;
    tableView_ = ui::TableView::make(frame, ui::TableViewStyle::Grouped);
    tableView_->registerCellClass<UserInfoCell>(UserInfoCell::kClassName);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    auto self = std::static_pointer_cast<UserInfoVC>(sharedController());
    tableView_->setDelegate(self);
    tableView_->setDataSource(self);
    auto footer = makeFooterButton("修改", view()->bounds().size.width);
    changeButton_ = footer.button;
    changeButton_->addTarget(this, &UserInfoVC::changeButtonTouched, ui::ControlEventTouchUpInside);
    tableView_->setTableFooterView(footer.footer);
    view()->addSubview(tableView_);

    // A cached profile is shown at once and counts as loaded, so saving is allowed before the
    // server answers.
    if (auto cached = MUserInfo::userInfoCache()) {
        profileLoaded_ = true;
        setUserInfo(*cached);
    }
    // Fetched even after a cache hit, so the newer profile replaces the cached one.
    getUserDetailInfo();
}

void UserInfoVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void UserInfoVC::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (showsSpinner_) {
        // The flag is cleared so the destructor does not dismiss a second time.
        showsSpinner_ = false;
        HubHelper::dismiss();
    }
}

void UserInfoVC::setUserInfo(std::optional<PBUserInfo> info) {
    userInfo_ = std::move(info);
    // May run before viewDidLoad has made the table; the data then shows when the table first
    // loads.
    if (tableView_) tableView_->reloadData();
}

void UserInfoVC::getUserDetailInfo() {
    // The model is held by the controller for the length of the request; starting again replaces
    // it.
    loadingModel_ = std::make_shared<MUserInfo>();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    loadingModel_->getUserDetailInfo(
        [weak](std::shared_ptr<const PBUserInfo> info, std::optional<base::Error>) {
            auto self = std::static_pointer_cast<UserInfoVC>(weak.lock());
            // A failed or empty answer leaves the current profile in place.
            if (!self || !info) return;
            // What the member changed meanwhile stays over the fresh profile.
            PBUserInfo fresh = *info;
            // Protobuf MergeFrom copies the fields set in edits_ over the fetched ones, merging
            // into the nested user message as well.
            fresh.MergeFrom(self->edits_);
            self->profileLoaded_ = true;
            self->setUserInfo(std::move(fresh));
        });
}

void UserInfoVC::edit(const std::function<void(PBUserInfo&)>& change) {
    if (!userInfo_) {
        // With no profile yet, a blank one is seeded with the current user so the user message is
        // not empty.
        userInfo_ = PBUserInfo();
        if (auto user = MUser::currentUser()) *userInfo_->mutable_user() = *user;
    }
    change(*userInfo_);
    // The same change is applied twice, so a change must set values rather than depend on what was
    // there before.
    change(edits_);
}

void UserInfoVC::changeButtonTouched() { changeUserInfo(); }

void UserInfoVC::changeUserInfo() {
    // A profile that was never loaded is not sent: it would blank what the server holds.
    if (!profileLoaded_ || !userInfo_) {
        // Shown whether no profile was ever loaded or none is held; nothing is sent.
        HubHelper::showErrorWithMessage("修改失败，请稍后再试。");
        return;
    }
    showsSpinner_ = true;
    HubHelper::show();
    // The table is blocked until the answer arrives, so no edit lands while the profile is being
    // saved.
    view()->setUserInteractionEnabled(false);
    savingModel_ = std::make_shared<MUserInfo>();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    savingModel_->changeUserDetailInfo(
        *userInfo_, [weak](std::shared_ptr<const PBUserInfo>, std::optional<base::Error> error) {
            auto self = std::static_pointer_cast<UserInfoVC>(weak.lock());
            if (!self) return;
            // Moves the model into a block run on a later turn of the main loop, so it is not
            // destroyed inside its own completion.
            base::dispatchMain([held = std::move(self->savingModel_)] {});
            // Cleared before the message is shown, so leaving the screen does not dismiss the
            // message as if it were the spinner.
            self->showsSpinner_ = false;
            self->view()->setUserInteractionEnabled(true);
            if (error) {
                HubHelper::showErrorWithMessage("修改失败，请稍后再试。");
            } else {
                HubHelper::showSuccessWithMessage("修改成功");
            }
        });
}

void UserInfoVC::reloadRow(int row) {
    // Only section 1 rows are ever reloaded, since only they can be edited.
    if (tableView_) tableView_->reloadRows({{1, row}}, ui::TableViewRowAnimation::None);
}

int UserInfoVC::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(elements_.size()); }

int UserInfoVC::numberOfRowsInSection(ui::TableView&, int section) {
    // at throws for a section the table should never ask for, rather than reading past elements_.
    return static_cast<int>(elements_.at(static_cast<size_t>(section)).size());
}

std::string UserInfoVC::valueForRow(const ui::IndexPath& indexPath) const {
    // With no profile every row shows empty.
    if (!userInfo_) return {};
    const PBUserInfo& info = *userInfo_;
    // Protobuf getters return default values for an unset user, so missing fields show as empty
    // strings.
    if (indexPath.section == 0) return info.has_user() ? uidString(info.user()) : std::string();
    switch (indexPath.row) {
        case kName:
            return info.user().nickname();
        case kSex:
            return sexString(info.user());
        case kAge:
            return info.agesection();
        case kArea:
            return areaString(info);
        case kAddress:
            return info.location();
        case kIndustry:
            return info.industry();
        case kIncome:
            return info.income();
        default:
            return {};
    }
}

std::shared_ptr<ui::TableViewCell> UserInfoVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(
        table.dequeueReusableCell(UserInfoCell::kClassName, indexPath));
    // A plain cell keeps the table going if the dequeue does not yield a UserInfoCell.
    if (!cell) return std::make_shared<ui::TableViewCell>();
    cell->titleLabel()->setText(
        elements_.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row)));
    cell->subTitleLabel()->setText(valueForRow(indexPath));
    // The arrow marks the rows that didSelectRowAtIndexPath acts on.
    cell->setShowArrow(indexPath.section == 1);
    return cell;
}

void UserInfoVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    // The member number in section 0 cannot be edited.
    if (indexPath.section != 1) return;
    switch (indexPath.row) {
        case kName:
        case kAddress:
            editText(indexPath.row);
            break;
        case kArea:
            pickArea();
            break;
        default:
            // Sex, age, industry and income are lists of choices; pickChoice ignores any other
            // row.
            pickChoice(indexPath.row);
            break;
    }
}

void UserInfoVC::editText(int row) {
    auto editor = std::make_shared<TextInputVC>();
    editor->setTitle(elements_[1][static_cast<size_t>(row)]);
    // The editor starts from the value the row shows, or empty when there is no profile.
    editor->setText(valueForRow({1, row}));
    std::weak_ptr<ui::ViewController> weak = sharedController();
    editor->setDoneBlock([weak, row](const std::string& text) {
        auto self = std::static_pointer_cast<UserInfoVC>(weak.lock());
        if (!self) return;
        self->edit([&](PBUserInfo& info) {
            // Only the name and address rows reach editText, so every other row writes the
            // address.
            if (row == kName) {
                info.mutable_user()->set_nickname(text);
            } else {
                info.set_location(text);
            }
        });
        self->reloadRow(row);
        // The editor is popped only after the row has been reloaded with the new text.
        if (auto navigation = self->navigationController()) navigation->popViewController(true);
    });
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void UserInfoVC::pickChoice(int row) {
    std::vector<std::string> choices;
    long start = 0;
    const PBUserInfo* info = userInfo_ ? &*userInfo_ : nullptr;
    switch (row) {
        case kSex:
            choices = sexArray();
            // Sex is stored as the choice's index, so the stored value is the start index as it
            // is; age, industry and income are stored as text and looked up.
            start = info ? info->user().sex() : 0;
            break;
        case kAge:
            choices = MUserInfo::ageSectionArray();
            start = MUserInfo::indexOfAgeSection(info ? std::optional(info->agesection()) : std::nullopt);
            break;
        case kIndustry:
            choices = MUserInfo::industryArray();
            start = MUserInfo::indexOfIndustry(info ? std::optional(info->industry()) : std::nullopt);
            break;
        case kIncome:
            choices = MUserInfo::incomeArray();
            start = MUserInfo::indexOfIncome(info ? std::optional(info->income()) : std::nullopt);
            break;
        default:
            return;
    }
    std::weak_ptr<ui::ViewController> weak = sharedController();
    ActionSheetPicker::show(*view(), elements_[1][static_cast<size_t>(row)], std::move(choices),
                            static_cast<int>(start), [weak, row](int index, const std::string& text) {
                                auto self = std::static_pointer_cast<UserInfoVC>(weak.lock());
                                if (!self) return;
                                self->edit([&](PBUserInfo& info) {
                                    switch (row) {
                                        case kSex:
                                            // Sex keeps the picked index; the other rows keep the
                                            // picked text.
                                            info.mutable_user()->set_sex(index);
                                            break;
                                        case kAge:
                                            info.set_agesection(text);
                                            break;
                                        case kIndustry:
                                            info.set_industry(text);
                                            break;
                                        default:
                                            info.set_income(text);
                                            break;
                                    }
                                });
                                self->reloadRow(row);
                            });
}

void UserInfoVC::pickArea() {
    std::vector<base::Value> keys;
    // The current province and city preselect the picker; with no profile it starts with no keys.
    if (userInfo_) keys = {base::Value(userInfo_->province()), base::Value(userInfo_->city())};
    std::weak_ptr<ui::ViewController> weak = sharedController();
    AreaPickView::showWithTitle(
        "所在地", 2, keys, [weak](AreaPickView&, const std::vector<int>&, const base::ValueArray& areas) {
            auto self = std::static_pointer_cast<UserInfoVC>(weak.lock());
            if (!self) return;
            auto name = [&](size_t i) {
                // A missing level or an area with no text name gives an empty string: one area
                // back sets the city to empty.
                const std::string* text = i < areas.size() ? areas[i]["name"].text() : nullptr;
                return text ? *text : std::string();
            };
            self->edit([&](PBUserInfo& info) {
                // Both levels are written together, so the city is never left from an earlier
                // province.
                info.set_province(name(0));
                info.set_city(name(1));
            });
            self->reloadRow(kArea);
        });
}

}  // namespace tvk
