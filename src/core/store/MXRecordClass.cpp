/*
 * Describes a record class and runs its storage operations through the shared MXSqlite engine. The
 * constructor puts the built-in "idx" property ahead of the declared ones. Column lists are
 * derived from the properties, with no values, and kept in the shared MXSqliteObjCache under the
 * class name. Queries turn each returned row into a new object from the maker, filled by
 * setValueWithFields.
 */
#include "core/store/MXRecordClass.h"

#include "core/store/MXSqlite.h"
#include "core/store/MXSqliteObject.h"

namespace tvk {
namespace {

MXProperty idxProperty() {
    return mxProperty("idx", "integer", &MXSqliteObject::idx, &MXSqliteObject::setIdx);
}

std::vector<MXField> columnsOf(const std::vector<MXProperty>& properties) {
    std::vector<MXField> fields;
    for (const auto& property : properties) fields.push_back(MXField{property.name, property.type, {}});
    return fields;
}

}  // namespace

MXRecordClass::MXRecordClass(std::string name, std::optional<std::string> keyField,
                             std::vector<MXProperty> declared, Maker make)
    : name_(std::move(name)), keyField_(std::move(keyField)), make_(std::move(make)) {
    // Since property() returns the first name match, a declared property also called "idx" is
    // never found; the built-in one always wins.
    properties_.push_back(idxProperty());
    for (auto& property : declared) properties_.push_back(std::move(property));
}

const MXProperty* MXRecordClass::property(const std::string& name) const {
    for (const auto& property : properties_) {
        if (property.name == name) return &property;
    }
    return nullptr;
}

std::optional<std::string> MXRecordClass::getPropertyType(const std::string& name) const {
    const MXProperty* p = property(name);
    return p ? std::optional(p->type) : std::nullopt;
}

std::vector<MXField> MXRecordClass::getFields() const {
    std::vector<MXField> fields = columnsOf(properties_);
    MXSqliteObjCache::shareInstance()->cacheFields(name_, fields);
    return fields;
}

MXSqliteObjCache::Fields MXRecordClass::fields() const {
    return MXSqliteObjCache::shareInstance()->fieldsFor(name_, [this] { return columnsOf(properties_); });
}

std::optional<MXField> MXRecordClass::fieldWithName(const std::string& name) const {
    for (const auto& field : *fields()) {
        if (field.name == name) return field;
    }
    return std::nullopt;
}

MXTable MXRecordClass::table() const {
    // The key field is set only when its name is among the cached columns; otherwise the table
    // goes out with none.
    return MXTable{name_, keyField_ ? fieldWithName(*keyField_) : std::nullopt, *fields()};
}

std::optional<MXRecordClass::Objects> MXRecordClass::query(const std::string& condition) const {
    // An empty column list reads every column.
    auto rows = MXSqlite::objInstance()->query(table(), {}, condition);
    if (!rows) return std::nullopt;
    Objects objects;
    for (const auto& row : *rows) {
        auto object = make();
        object->setValueWithFields(row);
        objects.push_back(std::move(object));
    }
    return objects;
}

std::optional<base::ValueArray> MXRecordClass::queryField(const std::string& field,
                                                          const std::string& condition) const {
    auto rows = MXSqlite::objInstance()->query(table(), {field}, condition);
    if (!rows) return std::nullopt;
    base::ValueArray values;
    for (const auto& row : *rows) {
        // Only each row's first column is taken; no rows, or none with a column, give nothing
        // rather than an empty array.
        if (!row.empty()) values.push_back(row.front().value);
    }
    if (values.empty()) return std::nullopt;
    return values;
}

int MXRecordClass::countWithConditionString(const std::string& condition) const {
    // Also zero when no database is open or the statement fails.
    return MXSqlite::objInstance()->count(name_, condition);
}

bool MXRecordClass::deleteWithConditionString(const std::string& condition) const {
    return MXSqlite::objInstance()->deleteRows(name_, condition);
}

}  // namespace tvk
