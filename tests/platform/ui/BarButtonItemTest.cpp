/*
 * Checks bar button items placed in a toolbar. A tap runs the item's current action, and items
 * with no action, disabled items and fixed spaces do nothing. The toolbar refuses taps while it is
 * hidden, and title text attributes are kept separately for each control state.
 */
#include <gmock/gmock.h>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Toolbar.h"
#include "tests/support/TestEnvironment.h"

namespace {

class BarButtonItemTest : public testsupport::TestEnvironment {};

TEST_F(BarButtonItemTest, ToolbarItemsRunTheirCurrentAction) {
    std::vector<std::string> taps;
    auto cancel = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain,
                                               [&](auto&) { taps.push_back("cancel"); });
    auto title = ui::BarButtonItem::withTitle("所在地", ui::BarButtonItemStyle::Plain, nullptr);
    title->setEnabled(false);
    auto space = ui::BarButtonItem::fixedSpace(20);
    auto share = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Action,
                                                   [&](auto&) { taps.push_back("share"); });
    auto toolbar = ui::Toolbar::make({0, 0, 320, ui::Toolbar::kHeight});
    toolbar->setItems({cancel, title, space, share});

    // Of the four items only cancel and share have actions. The title item has a null action and
    // is disabled, and the space has none.
    for (size_t i = 0; i < 4; ++i) toolbar->tapItem(i);
    EXPECT_THAT(taps, ::testing::ElementsAre("cancel", "share"));
    EXPECT_EQ(space->width(), 20);
    EXPECT_EQ(share->systemItem(), ui::BarButtonSystemItem::Action);

    // The action can be replaced; the item keeps its look.
    cancel->setAction([&](auto& item) { taps.push_back("retargeted " + item.title()); });
    toolbar->tapItem(0);
    EXPECT_EQ(taps.back(), "retargeted 取消");
    toolbar->setHidden(true);
    // A hidden toolbar refuses the tap and reports false.
    EXPECT_FALSE(toolbar->tapItem(0));

    // Title look per state; unset states are empty.
    cancel->setTitleTextAttributes({gfx::Font::systemFont(16), gfx::Color::white()}, ui::ControlStateNormal);
    EXPECT_EQ(cancel->titleTextAttributes(ui::ControlStateNormal).font, gfx::Font::systemFont(16));
    // A state that was never set returns attributes with no font.
    EXPECT_FALSE(cancel->titleTextAttributes(ui::ControlStateHighlighted).font);
}

}  // namespace
