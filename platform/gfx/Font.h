#pragma once

namespace gfx {

enum class FontWeight { Regular, Medium, Semibold, Bold };

// The system font at a size in points and a weight. There is one family everywhere (the layout
// code pins it), so measurements agree between headless runs and the screen.
struct Font {
    double pointSize = 17;
    FontWeight weight = FontWeight::Regular;

    static constexpr Font systemFont(double size) { return {size, FontWeight::Regular}; }
    static constexpr Font boldSystemFont(double size) { return {size, FontWeight::Bold}; }
    static constexpr Font systemFont(double size, FontWeight weight) { return {size, weight}; }

    constexpr Font withSize(double size) const { return {size, weight}; }

    bool operator==(const Font&) const = default;
};

}  // namespace gfx
