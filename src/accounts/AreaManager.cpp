/*
 * Looks areas up in the region tree that is read from the bundle's "area" property list. areaArray
 * loads the tree into a function-local static the first time it is asked for. findAreaWithKey
 * matches one key against one level by name or by id. findAreasWithKeys walks a list of keys down
 * through each found area's "subArea", and areaStringWithAreaIds joins the names that walk finds.
 * keyId turns number keys, and text keys that begin with an integer, into ids.
 */
#include "accounts/AreaManager.h"

#include <charconv>

#include "platform/base/Bundle.h"
#include "platform/base/PropertyList.h"

namespace tvk {

namespace {

// The id a key stands for; nothing for text without a leading number, so that such a key never meets
// an area by id.
std::optional<int64_t> keyId(const base::Value& key) {
    // An integer value is used as it stands.
    if (auto number = key.intValue()) return number;
    if (auto number = key.numberValue()) {
        // A real beyond every id (or not a number) stands for none; converting it would be undefined.
        if (!(*number > -9.2e18 && *number < 9.2e18)) return std::nullopt;
        // A real in range is truncated toward zero, so 12.9 gives 12.
        return static_cast<int64_t>(*number);
    }
    const std::string* text = key.text();
    if (!text) return std::nullopt;
    // Leading blanks, tabs and newlines are skipped, and a text made only of these has no id.
    size_t start = text->find_first_not_of(" \t\n");
    if (start == std::string::npos) return std::nullopt;
    int64_t id = 0;
    const char* begin = text->data() + start;
    // from_chars accepts a minus sign but not a plus, so a leading plus is stepped over: "+44"
    // gives 44.
    if (*begin == '+') ++begin;
    // Only a leading number is needed and any trailing text is ignored, so "110000abc" gives
    // 110000; a number too large for int64 gives an error and so no id.
    auto [end, error] = std::from_chars(begin, text->data() + text->size(), id);
    if (error != std::errc()) return std::nullopt;
    return id;
}

}  // namespace

const base::ValueArray& AreaManager::areaArray() {
    // C++ initialises the static only once, so the file is read on the first call. A missing file,
    // or a list whose root is not an array, leaves the tree empty for the rest of the run.
    static const base::ValueArray tree = [] {
        auto path = base::Bundle::main().pathForResource("area", "plist");
        if (!path) return base::ValueArray();
        auto list = base::readPropertyList(*path);
        const base::ValueArray* areas = list ? list->array() : nullptr;
        return areas ? *areas : base::ValueArray();
    }();
    return tree;
}

void AreaManager::findAreaWithKey(const base::Value& key, const base::ValueArray& areas,
                                  const FindCompletion& completion) {
    const std::string* name = key.text();
    const auto id = keyId(key);
    // A key with neither text nor id can match nothing, so the search is skipped.
    if (!name && !id) return;
    for (size_t position = 0; position < areas.size(); ++position) {
        const base::Value& area = areas[position];
        const std::string* areaName = area["name"].text();
        const bool byName = name && areaName && *name == *areaName;
        // Name and id are both tried on each area in order, and the first area matching either one
        // wins.
        const bool byId = id && area["areaId"].intValue() == id;
        if (byName || byId) {
            if (completion) completion(area, position);
            return;
        }
    }
}

void AreaManager::findAreasWithKeys(const std::vector<base::Value>& keys,
                                    const FindAllCompletion& completion) {
    const base::ValueArray* level = &areaArray();
    base::ValueArray found;
    std::vector<size_t> positions;
    for (const auto& key : keys) {
        findAreaWithKey(key, *level, [&](const base::Value& area, size_t position) {
            found.push_back(area);
            positions.push_back(position);
            // The next key is searched among this area's children. At a leaf the level becomes
            // empty, so any further keys find nothing.
            const base::ValueArray* next = area["subArea"].array();
            static const base::ValueArray none;
            // The static empty array outlives the walk, so level never points at a destroyed
            // array.
            level = next ? next : &none;
        });
    }
    if (!completion) return;
    // When no key is found, the completion gets two empty optionals rather than empty vectors.
    if (found.empty()) {
        completion(std::nullopt, std::nullopt);
    } else {
        completion(std::move(found), std::move(positions));
    }
}

std::string AreaManager::areaStringWithAreaIds(const std::vector<base::Value>& keys) {
    std::string text;
    findAreasWithKeys(keys, [&](std::optional<base::ValueArray> areas, std::optional<std::vector<size_t>>) {
        if (!areas) return;
        for (const auto& area : *areas) {
            const std::string* name = area["name"].text();
            // An area without a name still adds its blank. Three found areas give " 广东省 深圳市 南山区",
            // with a leading blank.
            text += " " + (name ? *name : std::string());
        }
    });
    return text;
}

}  // namespace tvk
