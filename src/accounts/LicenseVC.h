#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// The service agreement a member accepts when registering, pushed from registration inside the login
// flow; its back arrow returns to the flow's first screen.
class LicenseVC : public ui::ViewController {
  public:
    static constexpr const char* kClassName = "LicenseVC";

    // The agreement text of the application package; nothing when the package has none.
    static std::optional<std::string> agreementText();

    ui::TextView* textView() const { return textView_.lock().get(); }

    void loadView() override;
    void viewDidLoad() override;
    void backButtonTouched();

  private:
    friend struct LicenseVCNib;
    std::weak_ptr<ui::TextView> textView_;
};

}  // namespace tvk
