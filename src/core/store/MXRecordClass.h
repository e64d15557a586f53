#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/store/MXField.h"
#include "core/store/MXProperty.h"
#include "core/store/MXSqliteObjCache.h"
#include "core/store/MXTable.h"

namespace tvk {

class MXSqliteObject;

// What a record class says of itself: its name (the table's), its natural key and its properties,
// "idx" first and then the declared ones in order. Also the class's own storage operations.
class MXRecordClass {
  public:
    using Maker = std::function<std::shared_ptr<MXSqliteObject>()>;
    using Objects = std::vector<std::shared_ptr<MXSqliteObject>>;

    MXRecordClass(std::string name, std::optional<std::string> keyField, std::vector<MXProperty> declared,
                  Maker make);

    const std::string& clsName() const { return name_; }
    // The declared key; it only acts as one when it is also a column (hasKey).
    const std::optional<std::string>& keyField() const { return keyField_; }
    bool hasKey() const { return keyField_ && property(*keyField_); }
    const std::vector<MXProperty>& properties() const { return properties_; }
    const MXProperty* property(const std::string& name) const;
    std::optional<std::string> getPropertyType(const std::string& name) const;
    std::shared_ptr<MXSqliteObject> make() const { return make_(); }

    // The columns without values: computed afresh (and put in the cache) by getFields, from the cache
    // by fields.
    std::vector<MXField> getFields() const;
    MXSqliteObjCache::Fields fields() const;
    std::optional<MXField> fieldWithName(const std::string& name) const;
    MXTable table() const;

    // Synchronous storage operations; nothing when no row matches.
    std::optional<Objects> query(const std::string& condition) const;
    std::optional<base::ValueArray> queryField(const std::string& field, const std::string& condition) const;
    int countWithConditionString(const std::string& condition) const;
    bool deleteWithConditionString(const std::string& condition) const;

  private:
    std::string name_;
    std::optional<std::string> keyField_;
    std::vector<MXProperty> properties_;
    Maker make_;
};

}  // namespace tvk
