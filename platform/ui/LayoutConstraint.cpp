#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/View.h"

namespace ui {

void LayoutConstraint::setConstant(double constant) {
    if (constant_ == constant) return;
    constant_ = constant;
    if (auto v = view_.lock()) {
        v->setNeedsLayout();
        if (auto* parent = v->superview()) parent->setNeedsLayout();
    }
}

}  // namespace ui
