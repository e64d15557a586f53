#pragma once

#include <vector>

#include "platform/gfx/Geometry.h"

namespace ui {

// A grid that fills lines across the width and grows downwards. Full lines spread their items from
// edge to edge; the last line of a section keeps the minimum spacing from the left.
struct CollectionViewFlowLayout {
    gfx::Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    gfx::EdgeInsets sectionInset;
    gfx::Size headerReferenceSize;
    gfx::Size footerReferenceSize;

    struct Section {
        gfx::Rect header;
        gfx::Rect footer;
        std::vector<gfx::Rect> items;
    };

    // Per-section sizes may differ from the defaults above; the caller asks its delegate first.
    struct SectionInput {
        std::vector<gfx::Size> itemSizes;
        gfx::EdgeInsets inset;
        double headerHeight = 0;
        double footerHeight = 0;
    };
    static std::vector<Section> layout(double width, const std::vector<SectionInput>& sections,
                                       double lineSpacing, double interitemSpacing, double* contentHeight);
};

}  // namespace ui
