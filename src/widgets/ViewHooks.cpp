#include "widgets/ViewHooks.h"

#include "widgets/MXBorderMaker.h"
#include "widgets/NavigationHooks.h"

void installViewHooks() {
    installNavigationHooks();
    installBorderHooks();
}
