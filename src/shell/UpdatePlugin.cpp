/*
 * Registers a block with MGlobal that shows an update alert for the given message; its button
 * opens the store page.
 */
#include "shell/UpdatePlugin.h"

#include "platform/ui/Application.h"
#include "shell/AppConstants.h"
#include "shell/MGlobal.h"
#include "widgets/MXAlertView.h"

namespace tvk {

void UpdatePlugin::showIfNeeded() {
    MGlobal::setShowUpdateAlertBlock([](const std::string& message) {
        MXAlertView::popupWithTitle(kTitle, message, kUpdateTitle,
                                    [] { ui::Application::shared().openURL(appStoreURL()); });
    });
}

}  // namespace tvk
