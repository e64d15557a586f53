#pragma once

namespace tvk {

// The update alert of the launch work.
class UpdatePlugin {
  public:
    static constexpr const char* kTitle = "版本更新提示";
    static constexpr const char* kUpdateTitle = "立即更新";

    // Starts the update check with a block that offers the store page for the answer's message.
    static void showIfNeeded();
};

}  // namespace tvk
