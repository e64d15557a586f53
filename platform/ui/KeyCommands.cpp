#include "platform/ui/KeyCommands.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui::keys {
namespace {

View* focusedView() { return dynamic_cast<View*>(Responder::firstResponder().get()); }

EditableText* focusedText() { return dynamic_cast<EditableText*>(Responder::firstResponder().get()); }

// The screen a view is on: the nearest controller owning a view at or above it, with its view.
std::pair<ViewController*, View*> screenOf(View* view) {
    for (View* v = view; v; v = v->superview()) {
        if (auto* controller = dynamic_cast<ViewController*>(v->viewController())) return {controller, v};
    }
    return {nullptr, nullptr};
}

void collectFields(View& view, std::vector<View*>& fields) {
    if (view.isHidden() || !view.isUserInteractionEnabled()) return;
    if (view.canBecomeFirstResponder() && dynamic_cast<EditableText*>(&view)) fields.push_back(&view);
    for (const auto& child : view.subviews()) collectFields(*child, fields);
}

// Paging views under `view` that page along the axis asked (either when none is), in drawing order.
void collectPagers(View& view, std::optional<bool> horizontal, std::vector<ScrollView*>& pagers) {
    if (view.isHidden() || !view.isUserInteractionEnabled()) return;
    if (auto* scroll = dynamic_cast<ScrollView*>(&view);
        scroll && scroll->isPagingEnabled() && scroll->isScrollEnabled()) {
        const bool sideways = scroll->scrollsHorizontally(), upAndDown = scroll->scrollsVertically();
        if (horizontal ? (*horizontal ? sideways : upAndDown) : (sideways || upAndDown))
            pagers.push_back(scroll);
    }
    for (const auto& child : view.subviews()) collectPagers(*child, horizontal, pagers);
}

// Whether the person sees the view: the middle of its part inside the window reaches it or a view in it.
bool uncovered(Window& window, ScrollView& view) {
    const gfx::Rect shown = view.convertRectToView(view.bounds(), &window).intersection(window.bounds());
    if (shown.isEmpty()) return false;
    View* hit = window.hitTest(shown.center());
    return hit && (hit == &view || hit->isDescendantOfView(&view));
}

}  // namespace

bool pressReturn() {
    View* view = focusedView();
    auto* field = dynamic_cast<TextField*>(view);
    if (!field) {
        auto* text = focusedText();
        if (!text) return false;
        text->insertReturn();
        return true;
    }
    if (field->answersReturn()) {
        field->insertReturn();
        return true;
    }
    return moveFocus(true);
}

bool moveFocus(bool forward) {
    View* view = focusedView();
    if (!view) return false;
    auto [screen, root] = screenOf(view);
    if (!root) return false;
    std::vector<View*> fields;
    collectFields(*root, fields);
    auto at = std::find(fields.begin(), fields.end(), view);
    if (at == fields.end() || fields.size() < 2) return false;
    const size_t index = static_cast<size_t>(at - fields.begin());
    const size_t next = forward ? (index + 1) % fields.size() : (index + fields.size() - 1) % fields.size();
    return fields[next]->becomeFirstResponder();
}

bool copy() {
    auto* text = focusedText();
    auto* field = dynamic_cast<TextField*>(focusedView());
    if (!text || (field && field->isSecureTextEntry()) || text->selectedRange().length == 0) return false;
    Pasteboard::general().setString(text->selectedText());
    return true;
}

bool cut() {
    if (!copy()) return false;
    focusedText()->deleteBackward();
    return true;
}

bool paste() {
    auto* text = focusedText();
    const auto pasted = Pasteboard::general().string();
    if (!text || !pasted) return false;
    // Over the selection, after any composing text, which stays as composed.
    text->unmarkText();
    text->insertText(*pasted);
    return true;
}

bool selectAll() {
    auto* text = focusedText();
    if (!text) return false;
    text->selectAll();
    return true;
}

bool turnPage(PageKey key) {
    if (focusedText()) return false;
    auto window = Application::shared().keyWindow();
    if (!window) return false;
    const bool forward = key == PageKey::Right || key == PageKey::Down || key == PageKey::PageDown;
    std::optional<bool> horizontal;
    if (key == PageKey::Left || key == PageKey::Right) horizontal = true;
    if (key == PageKey::Up || key == PageKey::Down) horizontal = false;
    std::vector<ScrollView*> pagers;
    collectPagers(*window, horizontal, pagers);
    for (auto at = pagers.rbegin(); at != pagers.rend(); ++at) {
        ScrollView& pager = **at;
        if (!uncovered(*window, pager)) continue;
        // A page key turns the way the view pages; sideways when it pages both ways.
        const bool sideways = horizontal.value_or(pager.scrollsHorizontally());
        return pager.turnPage(forward ? 1 : -1, sideways);
    }
    return false;
}

}  // namespace ui::keys
