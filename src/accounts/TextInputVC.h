/*
 * Declares a single-row text editor: a table cell wrapping one text field, and a controller that
 * shows one such cell. The cell reports each edit through TextChangeBlock; the controller keeps
 * the latest text in text_ and passes it to DoneBlock when its footer button is touched. setText
 * has to come before the table asks for its cell, since text_ only seeds the cell in
 * cellForRowAtIndexPath.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "widgets/FormReturn.h"

namespace tvk {

// One text field filling a table row.
class TextInputCell : public ui::TableViewCell {
  public:
    // Reuse identifier under which TextInputVC registers and dequeues this cell.
    static constexpr const char* kClassName = "TextInputCell";
    using TextChangeBlock = std::function<void(TextInputCell& cell, const std::string& text)>;

    TextInputCell();
    ui::TextField* textField() const { return textField_.get(); }
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void setTextChangeBlock(TextChangeBlock block) { textChangeBlock_ = std::move(block); }
    // Target of the field's editing-changed event: copies the field's text into text_, then calls
    // the change block if one is set.
    void textValueChanged();
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::TextField> textField_;
    std::string text_;
    TextChangeBlock textChangeBlock_;
};

// A one-field editor: the caller sets the title, the text and what to do with the final text.
class TextInputVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    using DoneBlock = std::function<void(const std::string& text)>;

    const std::string& text() const { return text_; }
    // Changes only the stored text; a cell already on screen keeps what it shows.
    void setText(const std::string& text) { text_ = text; }
    void setDoneBlock(DoneBlock block) { doneBlock_ = std::move(block); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    ui::Button* doneButton() const { return doneButton_.get(); }
    TextInputCell* inputCell() const;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void doneButtonTouched();

    // One section with one row, the index path {0, 0} that inputCell looks up.
    int numberOfSectionsInTableView(ui::TableView& table) override { return 1; }
    int numberOfRowsInSection(ui::TableView& table, int section) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 44;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 30; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.5; }

  private:
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> doneButton_;
    std::string text_;
    DoneBlock doneBlock_;
    // Given the cell's field and the done button in viewDidAppear, once the cell exists.
    FormReturn form_;
};

}  // namespace tvk
