#pragma once

namespace ui {

// What the desktop keyboard's editing and form keys do to the focused field, as a person expects
// there: the window host calls these for Return, Tab and the clipboard shortcuts.
namespace keys {

// A field with a return action of its own takes it, else the focus moves to the next field. A text
// view starts a new line.
bool pressReturn();
// Whether Return in the focused view types (a text view's new line) rather than taps or moves on: a
// typed key repeats while held, as any other.
bool returnTypes();
// The focus to the next (or previous) field of the focused field's screen, in the order the person
// reads them there (ReadingOrder.h), round at the ends.
bool moveFocus(bool forward);
// The selection to the general pasteboard (never out of a secure field); cut removes it.
bool copy();
bool cut();
// The pasteboard's text over the selection, as if typed.
bool paste();
bool selectAll();

}  // namespace keys
}  // namespace ui
