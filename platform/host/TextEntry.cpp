/*
 * Sends SDL's text and key events to the first responder when it is editable text. It also keeps
 * SDL's text input and the input method's candidate rectangle in step with that focus. handle runs
 * per event; follow runs after each loop turn, when the focus may have moved, and tells SDL a new
 * rectangle only when it changes.
 */
#include "platform/host/TextEntry.h"

#include <cmath>

#include "platform/host/SDL.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace host {
namespace {

// Null when nothing is first responder or it cannot edit text; each caller below checks for that.
ui::EditableText* focusedText() {
    return dynamic_cast<ui::EditableText*>(ui::Responder::firstResponder().get());
}

// Composing text of the input method, shown at the caret until it is committed (typed).
void compose(const char* text) {
    if (auto* input = focusedText()) input->setMarkedText(text ? text : "");
}

bool key(const SDL_KeyboardEvent& key) {
    auto* text = focusedText();
    if (!text) return false;
    // Ctrl or the GUI key both count as the shortcut modifier.
    const bool command = (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    switch (key.keysym.sym) {
        case SDLK_BACKSPACE:
            text->deleteBackward();
            return true;
        case SDLK_DELETE:
            text->deleteForward();
            return true;
        case SDLK_LEFT:
            text->moveCaret(ui::CaretMove::Left, shift);
            return true;
        case SDLK_RIGHT:
            text->moveCaret(ui::CaretMove::Right, shift);
            return true;
        case SDLK_HOME:
            text->moveCaret(ui::CaretMove::LineStart, shift);
            return true;
        case SDLK_END:
            text->moveCaret(ui::CaretMove::LineEnd, shift);
            return true;
        case SDLK_a:
            // Without the modifier a plain letter gives false here, and its character arrives
            // separately as SDL_TEXTINPUT.
            return command && ui::keys::selectAll();
        case SDLK_c:
            return command && ui::keys::copy();
        case SDLK_x:
            return command && ui::keys::cut();
        case SDLK_v:
            return command && ui::keys::paste();
        default:
            return false;
    }
}

}  // namespace

bool TextEntry::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_TEXTINPUT:
            if (auto* input = focusedText()) input->insertText(event.text.text);
            // True even with no focused field, so typed text never reaches the router.
            return true;
        case SDL_TEXTEDITING:
            compose(event.edit.text);
            return true;
        case SDL_TEXTEDITING_EXT:
            compose(event.editExt.text);
            // SDL allocates the extended event's text, so it is freed here once composed.
            sdl().free(event.editExt.text);
            return true;
        case SDL_KEYDOWN:
            return key(event.key);
        default:
            return false;
    }
}

void TextEntry::follow(const std::function<gfx::Rect(const gfx::Rect&)>& toWindow) {
    auto* view = dynamic_cast<ui::View*>(focusedText());
    auto* window = view ? view->window() : nullptr;
    const bool wanted = window != nullptr;
    // Start or stop is called only when SDL's state differs from the wanted one, so an unchanged
    // turn makes no call.
    if (wanted != (sdl().IsTextInputActive() == SDL_TRUE))
        wanted ? sdl().StartTextInput() : sdl().StopTextInput();
    if (!wanted) {
        caret_.reset();
        return;
    }
    // A text view has no caret of its own on screen: the candidates go below the view.
    auto* field = dynamic_cast<ui::TextField*>(view);
    // Converted to screen points by the null target, then offset by the window's frame, giving the
    // screen rectangle toWindow expects.
    gfx::Rect caret = view->convertRectToView(field ? field->caretRect() : view->bounds(), nullptr);
    caret.origin.x += window->frame().minX();
    caret.origin.y += window->frame().minY();
    const gfx::Rect at = toWindow(caret);
    const SDL_Rect rect{int(std::lround(at.minX())), int(std::lround(at.minY())),
                        int(std::lround(at.width())), int(std::lround(at.height()))};
    if (caret_ && caret_->x == rect.x && caret_->y == rect.y && caret_->w == rect.w && caret_->h == rect.h)
        return;
    caret_ = rect;
    sdl().SetTextInputRect(&rect);
}

}  // namespace host
