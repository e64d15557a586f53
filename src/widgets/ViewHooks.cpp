/*
 * Installs the navigation hooks first, then the border hooks.
 */
#include "widgets/ViewHooks.h"

#include "widgets/MXBorderMaker.h"
#include "widgets/NavigationHooks.h"

namespace tvk {

void installViewHooks() {
    installNavigationHooks();
    installBorderHooks();
}

}  // namespace tvk
