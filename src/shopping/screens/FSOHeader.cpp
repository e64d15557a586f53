/*
 * Sets up the order screen's four status tabs with a marker a quarter of the width wide. The first
 * tab is selected at construction, before any block is set.
 */
#include "shopping/screens/FSOHeader.h"

namespace tvk {

std::shared_ptr<FSOHeader> FSOHeader::make(const gfx::Rect& frame) {
    return std::make_shared<FSOHeader>(frame);
}

FSOHeader::FSOHeader(const gfx::Rect& frame)
    : MarkedTabBar(frame, {"待审核", "待操作", "待确认", "已完成"}, 16,
                   {0, frame.size.height - 3, frame.size.width / 4, 3}) {
    setSelectedIndex(0);
}

void FSOHeader::setSelectedIndex(long index) {
    // selectedIndex_ is never assigned, so this only skips kNoSelection.
    if (index == selectedIndex_) return;
    showSelected(index,
                 static_cast<double>(index) * bounds().size.width / static_cast<double>(buttons().size()));
    if (didChangeSelectedBlock_) didChangeSelectedBlock_(*this, index);
}

}  // namespace tvk
