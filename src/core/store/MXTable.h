#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/store/MXField.h"

namespace tvk {

// The description of one table, or of one record to be written: the table is named after the record class.
struct MXTable {
    std::string name;
    std::optional<MXField> keyField;  // the natural key column, with the record's value
    std::vector<MXField> fields;      // every column in table order, with the record's values

    // The first field named "idx"; nullptr when there is none.
    const MXField* idxField() const;
    bool isKeyFieldEmpty() const { return !keyField || keyField->name.empty(); }

    MXTable clone() const { return *this; }
    MXTable cloneWithExcludeFields(const std::vector<std::string>& names) const;
};

}  // namespace tvk
