#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace tvk {

// The package's region tree ("area" property list): provinces, their cities and their districts, each
// area a dictionary of "name", "areaId" and "subArea" (absent at the last level). Read once per run.
class AreaManager {
  public:
    using FindCompletion = std::function<void(const base::Value& area, size_t position)>;
    using FindAllCompletion = std::function<void(std::optional<base::ValueArray> areas,
                                                 std::optional<std::vector<size_t>> positions)>;

    // Empty when the package has no region tree.
    static const base::ValueArray& areaArray();

    // The first area whose name is the text key, or whose id is the key's number (a number, or the
    // leading number of a text). A text without a leading number, or a key of another kind, has no id
    // and matches by name only. Without a match the completion is not called.
    static void findAreaWithKey(const base::Value& key, const base::ValueArray& areas,
                                const FindCompletion& completion);
    // Follows the keys down the tree, one level per found key; a key found nowhere leaves the level as
    // it is. Calls the completion before returning, with nothing for no areas found.
    static void findAreasWithKeys(const std::vector<base::Value>& keys, const FindAllCompletion& completion);
    // The names of the found areas, each preceded by one blank.
    static std::string areaStringWithAreaIds(const std::vector<base::Value>& keys);
};

}  // namespace tvk
