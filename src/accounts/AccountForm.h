#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// The look the account form screens share: white rows of fields on the grey background, an orange
// main button that greys out until the input is complete, and a dark verify-code button.
namespace tvk::accountform {

inline constexpr double kMargin = 15;
inline constexpr double kRowHeight = 50;
inline constexpr double kButtonHeight = 44;
// The top of the content, below the status bar and the opaque navigation bar.
inline constexpr double kContentTop = 64;

// White rows, one field each with an optional button at its right end (the verify-code button), and
// hairlines between the rows.
class FormRowsView : public ui::View {
  public:
    FormRowsView();
    void addRow(std::shared_ptr<ui::TextField> field, std::shared_ptr<ui::Button> trailing = nullptr);
    double rowsHeight() const { return kRowHeight * static_cast<double>(rows_.size()); }
    void layoutSubviews() override;

  private:
    struct Row {
        std::shared_ptr<ui::TextField> field;
        std::shared_ptr<ui::Button> trailing;
        std::shared_ptr<ui::View> line;
    };
    std::vector<Row> rows_;
};

// A field with its name at its left.
std::shared_ptr<ui::TextField> makeField(const std::string& title, const std::string& placeholder,
                                         bool secure, ui::KeyboardType keyboard = ui::KeyboardType::Default);

std::shared_ptr<ui::Button> makeMainButton(const std::string& title);
// Puts the rows 20 points below the content top and the main button 30 points below them.
std::shared_ptr<ui::Button> addRowsAndMainButton(ui::View& root, const std::shared_ptr<FormRowsView>& rows,
                                                 double width, const std::string& title);
// Orange when enabled, light grey otherwise.
void setMainButtonEnabled(ui::Button& button, bool enabled);

std::shared_ptr<ui::Button> makeCodeButton();
// "#666666" when enabled, "#cccccc" otherwise.
void setCodeButtonEnabled(ui::Button& button, bool enabled);

// The black back arrow of the forms inside the login flow.
std::shared_ptr<ui::BarButtonItem> makeBackItem(std::function<void()> action);

}  // namespace tvk::accountform
