#pragma once

namespace tvk {

// Installs, for the whole run, the hooks the app puts on platform views: the back item of pushed
// screens, the scroll views' back-swipe strip and the border overlays' redraw. The app calls it once
// at start; calling it again changes nothing.
void installViewHooks();

}  // namespace tvk
