#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace ui {

// An image as a value: its pixels (shared between copies), its size in points and scale, and how
// it stretches and tints. Animated images carry their frames and the time for one round.
class Image {
  public:
    enum class ResizingMode { Tile, Stretch };
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image() = default;
    explicit Image(gfx::Image pixels);

    // An image of the application package by name, with or without ".png"; the file for the
    // screen's scale ("@2x") is preferred. Nothing when the package has no such image.
    static std::optional<Image> imageNamed(const std::string& name);

    static Image animatedImage(std::vector<Image> frames, base::TimeInterval duration);

    const std::string& name() const { return name_; }
    gfx::Size size() const { return size_; }
    double scale() const { return scale_; }
    // Null for an image made without pixels. A package picture is decoded here, when it is drawn, not
    // when it is named; its pixels live as long as a copy that was drawn.
    const gfx::Image& pixels() const;

    Image resizableImageWithCapInsets(const gfx::EdgeInsets& capInsets,
                                      ResizingMode mode = ResizingMode::Stretch) const;
    // Stretchable with caps = left and top, as the older platform call made it.
    Image stretchableImage(double leftCapWidth, double topCapHeight) const;
    bool isResizable() const { return resizable_; }
    const gfx::EdgeInsets& capInsets() const { return capInsets_; }
    ResizingMode resizingMode() const { return resizingMode_; }

    Image imageWithRenderingMode(RenderingMode mode) const;
    RenderingMode renderingMode() const { return renderingMode_; }

    const std::vector<Image>& images() const { return frames_; }
    base::TimeInterval duration() const { return duration_; }

  private:
    struct PendingPixels;

    static std::optional<Image> loadNamed(const std::string& name);
    // A PNG whose size its header gives, decoded when first drawn; nothing for other data.
    static std::optional<Image> decodedWhenDrawn(base::Bytes data, double scale);

    std::string name_;
    gfx::Size size_;
    double scale_ = 1;
    gfx::Image pixels_;
    std::shared_ptr<PendingPixels> pending_;  // shared by the copies, so one of them decodes for all
    mutable std::shared_ptr<const gfx::Image> decoded_;  // this copy's hold on them, once drawn
    bool resizable_ = false;
    gfx::EdgeInsets capInsets_;
    ResizingMode resizingMode_ = ResizingMode::Stretch;
    RenderingMode renderingMode_ = RenderingMode::Automatic;
    std::vector<Image> frames_;
    base::TimeInterval duration_ = 0;
};

}  // namespace ui
