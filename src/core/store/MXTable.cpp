/*
 * Small helpers on a table description: finding its idx column, and copying the table without
 * chosen columns.
 */
#include "core/store/MXTable.h"

#include <algorithm>

namespace tvk {

const MXField* MXTable::idxField() const {
    auto it = std::find_if(fields.begin(), fields.end(), [](const MXField& f) { return f.isIdxField(); });
    return it == fields.end() ? nullptr : &*it;
}

// The key field is copied unchanged even when its column is excluded. The remaining columns keep
// their order.
MXTable MXTable::cloneWithExcludeFields(const std::vector<std::string>& names) const {
    MXTable copy{name, keyField, {}};
    for (const auto& field : fields) {
        if (std::find(names.begin(), names.end(), field.name) == names.end()) copy.fields.push_back(field);
    }
    return copy;
}

}  // namespace tvk
