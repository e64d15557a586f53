/*
 * Holds one process-wide screen, reset for tests, with brightness kept within 0 to 1.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/base/Testing.h"

namespace ui {

Screen& Screen::main() {
    static Screen* screen = [] {
        auto* s = new Screen();
        base::testing::registerReset([s] { *s = Screen(); });
        return s;
    }();
    return *screen;
}

// A value of 1.3 stores 1.
void Screen::setBrightness(double brightness) { brightness_ = std::clamp(brightness, 0.0, 1.0); }

}  // namespace ui
