#pragma once

#include <string>

namespace web {

// The dialogs a page's script may open. No web view shows one: each is answered at once, as a web view
// with no dialog handling answers it, so the script goes on. An alert returns, a confirm is false, a
// prompt null, and a page that asks before it is left is left.
enum class PageDialog { Alert, Confirm, Prompt, BeforeUnload };

// Whether the dialog is accepted; a declined prompt gives null.
constexpr bool acceptsDialog(PageDialog dialog) {
    return dialog == PageDialog::Alert || dialog == PageDialog::BeforeUnload;
}

// The dialog of the browser's name for it ("alert", "confirm", "prompt", "beforeunload"); one of
// another name is declined, as a confirm.
inline PageDialog pageDialogNamed(const std::string& name) {
    if (name == "alert") return PageDialog::Alert;
    if (name == "prompt") return PageDialog::Prompt;
    if (name == "beforeunload") return PageDialog::BeforeUnload;
    return PageDialog::Confirm;
}

}  // namespace web
