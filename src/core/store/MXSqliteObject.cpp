/*
 * Moves a record between its C++ properties and rows of its table. fields and table read each
 * class column's value through the class's property accessors. The save paths hand that table to
 * MXSqlite and take back the row id. The fresh paths query a row by one column and write its
 * values back into the properties. Class-level record lists are written on the store's serial
 * write queue.
 */
#include "core/store/MXSqliteObject.h"

#include "core/store/MXSqlite.h"
#include "core/store/StoreWriteQueue.h"

namespace tvk {

void MXSqliteObject::dispatchSave(base::Task work) { storeWriteQueue().async(std::move(work)); }

std::vector<MXField> MXSqliteObject::fields() const {
    const MXRecordClass& cls = objectClass();
    // Starts from a copy, so the class's cached list is never changed. A column with no matching
    // property keeps the value the class list holds.
    std::vector<MXField> fields = *cls.fields();
    for (auto& field : fields) {
        if (const MXProperty* property = cls.property(field.name)) field.value = property->get(*this);
    }
    return fields;
}

std::optional<MXField> MXSqliteObject::fieldWithName(const std::string& name) const {
    // Every field's value is read before matching, so each lookup reads all of the record's
    // properties.
    for (auto& field : fields()) {
        if (field.name == name) return field;
    }
    return std::nullopt;
}

std::optional<std::string> MXSqliteObject::typeWithFieldName(const std::string& name) const {
    auto field = objectClass().fieldWithName(name);
    return field ? std::optional(field->type) : std::nullopt;
}

MXTable MXSqliteObject::table() const {
    MXTable table{objectClass().clsName(), std::nullopt, fields()};
    // The key with its value, from the fields just read rather than reading them all again.
    if (const auto& key = objectClass().keyField()) {
        for (const auto& field : table.fields) {
            if (field.name != *key) continue;
            table.keyField = field;
            break;
        }
    }
    return table;
}

int64_t MXSqliteObject::save() { return saveExclude({}); }

int64_t MXSqliteObject::saveExclude(const std::vector<std::string>& names) {
    MXTable table = this->table();
    if (!names.empty()) table = table.cloneWithExcludeFields(names);
    const int64_t saved = MXSqlite::objInstance()->save(table);
    // A failed write keeps the record's row: taking 0 would make its next save insert a twin.
    if (saved >= 1) idx_ = saved;
    return saved;
}

void MXSqliteObject::saveList(const std::vector<MXSqliteObject*>& records,
                              const std::vector<std::string>& exclude) {
    std::vector<MXTable> tables;
    tables.reserve(records.size());
    for (const auto* record : records) {
        tables.push_back(exclude.empty() ? record->table() : record->table().cloneWithExcludeFields(exclude));
    }
    const auto ids = MXSqlite::objInstance()->save(tables);
    // ids is read in step with records, one entry per table handed in. A record whose entry is
    // below 1 keeps its previous idx.
    for (size_t i = 0; i < records.size(); ++i) {
        if (ids[i] >= 1) records[i]->idx_ = ids[i];
    }
}

bool MXSqliteObject::freshWithKeyField() {
    const auto& key = objectClass().keyField();
    return key && freshWithField(*key);
}

// A record with idx 0 is reported as not found without any query.
bool MXSqliteObject::freshWithIdx() { return idx_ >= 1 && freshWithField("idx"); }

bool MXSqliteObject::freshWithField(const std::string& name) {
    const MXProperty* property = objectClass().property(name);
    if (!property) return false;
    const base::Value value = property->get(*this);
    // A null property value has no row to match, so it counts as not found before any query runs.
    if (value.isNull()) return false;
    const std::string condition =
        MXCondition::conditionStringWithConditions({MXCondition::whereKeyEqualTo(name, value)});
    auto rows = MXSqlite::objInstance()->fresh(table(), condition);
    if (!rows) return false;
    // Only the first matching row is applied; any further matches are ignored.
    setValueWithFields(rows->front());
    return true;
}

void MXSqliteObject::setValueWithFields(const std::vector<MXField>& row) {
    const MXRecordClass& cls = objectClass();
    for (const auto& field : row) {
        // Skipping NULL columns leaves the property's current value in place rather than clearing
        // it.
        if (field.value.isNull()) continue;
        if (const MXProperty* property = cls.property(field.name)) property->set(*this, field.value);
    }
}

bool MXSqliteObject::deleteRecord() {
    const MXRecordClass& cls = objectClass();
    // A class with no key field matches its row by the record's idx.
    if (!cls.hasKey()) {
        return cls.deleteWithConditionString(
            MXCondition::conditionStringWithConditions({MXCondition::whereKeyEqualTo("idx", idx_)}));
    }
    const base::Value key = cls.property(*cls.keyField())->get(*this);
    // Without a key value there is no row of this record to match.
    if (key.isNull()) return false;
    return cls.deleteWithConditionString(
        MXCondition::conditionStringWithConditions({MXCondition::whereKeyEqualTo(*cls.keyField(), key)}));
}

}  // namespace tvk
