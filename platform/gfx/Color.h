#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gfx {

// Straight (not premultiplied) RGBA, each component 0..1.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    static constexpr Color rgb(double r, double g, double b) { return {r, g, b, 1}; }
    static constexpr Color rgba(double r, double g, double b, double a) { return {r, g, b, a}; }
    // Components as bytes 0..255, alpha 0..1.
    static constexpr Color rgb255(int r, int g, int b, double a = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    static constexpr Color white(double w, double a) { return {w, w, w, a}; }

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0, 1}; }

    // Six hex digits, optionally after "#" or "0X" (any case, white space around ignored); each pair
    // reads its leading hex digits, so "#GG8000" has red 0. Nothing when the digits are not six.
    static std::optional<Color> fromHexString(std::string_view text);

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a == 0; }
    // "#RRGGBBAA", for test messages and logs.
    std::string description() const;

    bool operator==(const Color&) const = default;
};

}  // namespace gfx
