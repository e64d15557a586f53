/*
 * Maps editing keys onto the first responder: each function finds the focused view or editable
 * text by casting the first responder, acts on it, and returns whether it handled the key so the
 * caller can fall back. Focus movement gathers the editable fields under the focused view's
 * screen, orders them for reading and steps round them.
 */
#include "platform/ui/KeyCommands.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Pasteboard.h"
#include "platform/ui/ReadingOrder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace ui::keys {
namespace {

View* focusedView() { return dynamic_cast<View*>(Responder::firstResponder().get()); }

EditableText* focusedText() { return dynamic_cast<EditableText*>(Responder::firstResponder().get()); }

// The screen a view is on: the nearest controller owning a view at or above it, with its view.
std::pair<ViewController*, View*> screenOf(View* view) {
    // Walks up from the view itself, so a controller's own root view counts.
    for (View* v = view; v; v = v->superview()) {
        if (auto* controller = dynamic_cast<ViewController*>(v->viewController())) return {controller, v};
    }
    return {nullptr, nullptr};
}

void collectFields(View& view, std::vector<View*>& fields) {
    // A hidden or non-interactive view hides its whole subtree: its children are never visited.
    if (view.isHidden() || !view.isUserInteractionEnabled()) return;
    if (view.canBecomeFirstResponder() && dynamic_cast<EditableText*>(&view)) fields.push_back(&view);
    for (const auto& child : view.subviews()) collectFields(*child, fields);
}

}  // namespace

bool returnTypes() { return focusedText() && !dynamic_cast<TextField*>(focusedView()); }

bool pressReturn() {
    if (returnTypes()) {
        focusedText()->insertReturn();
        return true;
    }
    auto* field = dynamic_cast<TextField*>(focusedView());
    if (!field) return false;
    if (field->answersReturn()) {
        field->insertReturn();
        return true;
    }
    // A text field without its own return action passes the focus on, as Tab does.
    return moveFocus(true);
}

bool moveFocus(bool forward) {
    View* view = focusedView();
    if (!view) return false;
    auto [screen, root] = screenOf(view);
    if (!root) return false;
    std::vector<View*> fields;
    collectFields(*root, fields);
    sortInReadingOrder(fields);
    auto at = std::find(fields.begin(), fields.end(), view);
    // With fewer than two fields there is nowhere to move; a focused view outside the list is not
    // moved either.
    if (at == fields.end() || fields.size() < 2) return false;
    const size_t index = static_cast<size_t>(at - fields.begin());
    // Wraps at the ends: with three fields, back from index 0 gives (0 + 3 - 1) % 3 = 2.
    const size_t next = forward ? (index + 1) % fields.size() : (index + fields.size() - 1) % fields.size();
    return fields[next]->becomeFirstResponder();
}

bool copy() {
    auto* text = focusedText();
    auto* field = dynamic_cast<TextField*>(focusedView());
    // Nothing to copy from a secure field or an empty selection, and cut then fails too.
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

}  // namespace ui::keys
