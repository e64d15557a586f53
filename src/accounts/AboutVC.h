#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// "关于Tovika" built in: the app's name, mark and version, for when the configuration gives no page.
class AboutVC : public ui::ViewController {
  public:
    ui::Label* versionLabel() const { return versionLabel_.get(); }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    std::shared_ptr<ui::Label> versionLabel_;
};

}  // namespace tvk
