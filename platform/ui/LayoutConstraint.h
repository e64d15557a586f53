#pragma once

#include <memory>

namespace ui {

class View;

// A size or edge rule laid out in code: frames are still set in layoutSubviews, which reads the constant.
// Changing the constant asks the owning view for a layout pass.
class LayoutConstraint {
  public:
    enum class Attribute { Left, Right, Top, Bottom, Leading, Trailing, Width, Height, CenterX, CenterY };

    static std::shared_ptr<LayoutConstraint> make(Attribute attribute, double constant) {
        return std::make_shared<LayoutConstraint>(attribute, constant);
    }
    LayoutConstraint(Attribute attribute, double constant) : attribute_(attribute), constant_(constant) {}

    Attribute attribute() const { return attribute_; }
    double constant() const { return constant_; }
    void setConstant(double constant);
    // The view that holds the constraint.
    std::shared_ptr<View> view() const { return view_.lock(); }

  private:
    friend class View;
    Attribute attribute_;
    double constant_;
    std::weak_ptr<View> view_;
};

}  // namespace ui
