#pragma once

#include <memory>

namespace ui {

class View;

// A rule for one attribute of the view that holds it:
//   view.attribute = multiplier × item.itemAttribute + constant
// where the item is a sibling or the superview. Without an item, a width or height is the constant,
// and an edge or centre lies `constant` points in from the superview's same edge (its centre for the
// centres). The superview applies its subviews' rules after its own layoutSubviews, sizes first,
// then places; two edges of one axis also set that axis's size. A new constant asks for layout.
class LayoutConstraint {
  public:
    enum class Attribute { Left, Right, Top, Bottom, Leading, Trailing, Width, Height, CenterX, CenterY };

    static std::shared_ptr<LayoutConstraint> make(Attribute attribute, double constant) {
        return std::make_shared<LayoutConstraint>(attribute, constant);
    }
    static std::shared_ptr<LayoutConstraint> make(Attribute attribute, const std::shared_ptr<View>& item,
                                                  Attribute itemAttribute, double multiplier,
                                                  double constant) {
        auto c = std::make_shared<LayoutConstraint>(attribute, constant);
        c->item_ = item;
        c->itemAttribute_ = itemAttribute;
        c->multiplier_ = multiplier;
        return c;
    }
    LayoutConstraint(Attribute attribute, double constant)
        : attribute_(attribute), itemAttribute_(attribute), constant_(constant) {}

    Attribute attribute() const { return attribute_; }
    double constant() const { return constant_; }
    void setConstant(double constant);
    double multiplier() const { return multiplier_; }
    std::shared_ptr<View> item() const { return item_.lock(); }
    Attribute itemAttribute() const { return itemAttribute_; }
    bool isActive() const { return active_; }
    void setActive(bool active);
    // The view that holds the constraint.
    std::shared_ptr<View> view() const { return view_.lock(); }

    // Applies every active rule of the view's subviews to their frames (the superview's layout pass
    // calls it).
    static void applyToSubviews(View& superview);

  private:
    friend class View;
    void askForLayout();

    Attribute attribute_;
    Attribute itemAttribute_;
    double constant_;
    double multiplier_ = 1;
    bool active_ = true;
    std::weak_ptr<View> item_;
    std::weak_ptr<View> view_;
};

}  // namespace ui
