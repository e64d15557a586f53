/*
 * Builds the service-agreement screen and fills it with the agreement text shipped in the
 * application package. loadView registers LicenseVCNib::build under kClassName the first time it
 * is needed, then instantiates it with this screen as owner; the builder stores a weak handle to
 * its text view back into the screen. viewDidLoad then reads that handle, sets the text and sizes
 * the text view and its scroll view's content to fit. The back item pops to the navigation root
 * rather than one level.
 */
#include "accounts/LicenseVC.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "accounts/AccountForm.h"
#include "platform/base/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "widgets/AppColor.h"

namespace tvk {

// The screen's interface file.
struct LicenseVCNib {
    // Lays out a full-screen white root holding a scroll view that fills everything below
    // kContentTop, with the text view as the scroll view's only content.
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder* owner) {
        const gfx::Rect screen = ui::Screen::main().bounds();
        auto root = ui::View::make(screen);
        root->setBackgroundColor(gfx::Color::white());
        const double top = accountform::kContentTop;
        // The text view does not scroll by itself: it sits, as tall as its text, in a scroll view.
        auto scroll = ui::ScrollView::make({0, top, screen.size.width, screen.size.height - top});
        scroll->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        root->addSubview(scroll);
        // The starting height only fills the page; viewDidLoad replaces it once the text is known.
        auto text = ui::TextView::make({0, 0, screen.size.width, screen.size.height - top});
        text->setEditable(false);
        text->setFont(gfx::Font::systemFont(14));
        text->setTextColor(lessBlackColor());
        text->setTextContainerInset({12, 12, 12, 12});
        scroll->addSubview(text);
        // For any owner other than a LicenseVC the handle stays empty, and viewDidLoad then stops
        // before setting text.
        if (auto* screenVC = dynamic_cast<LicenseVC*>(owner)) screenVC->textView_ = text;
        return {root};
    }
};

// Reads the whole file in binary mode, so its bytes reach the text view unchanged; an existing but
// empty file gives an empty string, not nothing.
std::optional<std::string> LicenseVC::agreementText() {
    auto path = base::Bundle::main().pathForResource("Tovika服务协议", "txt");
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void LicenseVC::loadView() {
    // The builder is registered once per process; later screens reuse the registration.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &LicenseVCNib::build);
    auto views = ui::Nib::instantiate(kClassName, this);
    // If the nib yields no views, the screen gets a bare view and no text view, so viewDidLoad
    // sets no text.
    setView(views.empty() ? ui::View::make(ui::Screen::main().bounds()) : views.front());
}

void LicenseVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("软件许可及服务协议");
    // The text starts below the bar by its own frame.
    setAutomaticallyAdjustsScrollViewInsets(false);
    // The back item holds the screen weakly so it does not keep the screen alive; once the screen
    // is gone a tap does nothing.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    navigationItem().setLeftBarButtonItem(accountform::makeBackItem([weak] {
        if (auto self = std::static_pointer_cast<LicenseVC>(weak.lock())) self->backButtonTouched();
    }));
    auto* text = textView();
    if (!text) return;
    text->setText(agreementText().value_or(""));
    // As tall as the text, at least as tall as the page, so the whole agreement can be scrolled through.
    auto* scroll = dynamic_cast<ui::ScrollView*>(text->superview());
    if (!scroll) return;
    const gfx::Size page = scroll->bounds().size;
    // A zero height asks for the height the text needs at the page width: with a 320×500 page and
    // text needing 1200, the frame becomes 320×1200 and so does the content size; text needing 300
    // still gets 500.
    const gfx::Size fitted = text->sizeThatFits({page.width, 0});
    text->setFrame({0, 0, page.width, std::max(page.height, fitted.height)});
    scroll->setContentSize(text->frame().size);
}

// Popping to the root returns to the login screen from wherever this screen was pushed in the
// flow.
void LicenseVC::backButtonTouched() {
    if (auto navigation = navigationController()) navigation->popToRootViewController(true);
}

}  // namespace tvk
