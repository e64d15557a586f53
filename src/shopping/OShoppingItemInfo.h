#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "proto/Shopping.pb.h"

namespace tvk {

// One numbered line of a section of the item detail.
struct OShoppingItemText {
    std::string text;
    std::string numString;  // "1" for the first line of its section
    double textHeight = 0;  // row height in points; the detail screen fills it in
};

enum OShoppingItemInfoType : int64_t {
    OShoppingItemInfoTypeStep = 1,
    OShoppingItemInfoTypeRequirement = 2,
    OShoppingItemInfoTypeKeyword = 3,
};

// One section of the item detail: numbered lines for the steps and the requirements, the search
// keywords for the keyword section.
struct OShoppingItemInfo {
    using Texts = std::vector<OShoppingItemText>;
    using KeywordInfos = std::vector<PBShoppingItemKeywordInfo>;

    OShoppingItemInfoType type = OShoppingItemInfoTypeStep;
    std::string title;
    std::variant<Texts, KeywordInfos> infos;
};

}  // namespace tvk
