/*
 * Builds action sheets and links each one to its delegate and to the view it is shown in, both
 * held weakly. Clicks and dismissals reach the delegate only while it lives, and the host window
 * is found only while the shown-in view lives.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<ActionSheet> ActionSheet::make(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::optional<std::string> destructiveButtonTitle,
                                               std::vector<std::string> otherButtonTitles) {
    auto sheet = std::make_shared<ActionSheet>();
    sheet->setTitle(std::move(title));
    sheet->delegate_ = std::move(delegate);
    // The destructive button is added before the others and the cancel button after them, which
    // gives the platform order; each index returned on adding is what the sheet records.
    if (destructiveButtonTitle)
        sheet->destructiveIndex_ = sheet->addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto& t : otherButtonTitles) sheet->addButtonWithTitle(std::move(t));
    if (cancelButtonTitle)
        sheet->setCancelButtonIndex(sheet->addButtonWithTitle(std::move(*cancelButtonTitle)));
    return sheet;
}

void ActionSheet::showInView(View& view) {
    // The weak reference only tracks the view's lifetime, and shownInRaw_ is handed out only while
    // it has not expired. A view not owned by a shared_ptr gives an empty reference, so
    // shownInView answers null.
    shownIn_ = view.weak_from_this();
    shownInRaw_ = &view;
    present();
}

View* ActionSheet::shownInView() const { return shownIn_.expired() ? nullptr : shownInRaw_; }

std::shared_ptr<ActionSheet> ActionSheet::topSheet() {
    auto sheets = visibleSheets();
    return sheets.empty() ? nullptr : sheets.back();
}

Window* ActionSheet::hostWindow() const {
    View* in = shownInView();
    if (!in) return nullptr;
    // A sheet shown directly in a window uses that window; otherwise it uses the view's window,
    // which may be null.
    if (auto* window = dynamic_cast<Window*>(in)) return window;
    return in->window();
}

void ActionSheet::clicked(int index) {
    if (auto* d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
}

void ActionSheet::dismissed(int index) {
    if (auto* d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

}  // namespace ui
