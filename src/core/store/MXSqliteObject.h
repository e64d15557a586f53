#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/store/MXCondition.h"
#include "core/store/MXField.h"
#include "core/store/MXRecordClass.h"
#include "core/store/MXTable.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"

namespace tvk {

// Base of every record. Records are not locked: a record is changed by its own save (idx) and reload
// (its properties) on the thread that runs the operation.
class MXSqliteObject {
  public:
    virtual ~MXSqliteObject() = default;

    // Row id in the record's table; 0 for a record never saved.
    int64_t idx() const { return idx_; }
    void setIdx(int64_t idx) { idx_ = idx; }

    virtual const MXRecordClass& objectClass() const = 0;

    // The class's columns, each with this record's value.
    std::vector<MXField> fields() const;
    std::optional<MXField> fieldWithName(const std::string& name) const;
    std::optional<std::string> typeWithFieldName(const std::string& name) const;
    MXTable table() const;

    // Writes the record (leaving out the named columns) and takes the row id; 0 when nothing was written,
    // and the record keeps the row id it had.
    int64_t save();
    int64_t saveExclude(const std::vector<std::string>& names);

    // Reload from the first row whose column equals this record's value; true when a row was found.
    bool freshWithKeyField();
    bool freshWithIdx();
    bool freshWithField(const std::string& name);
    // Sets the properties a row names; NULL columns and values a property cannot take are skipped.
    void setValueWithFields(const std::vector<MXField>& row);

    // Deletes this record's row, matched by key when the class has one, else by idx.
    bool deleteRecord();

  protected:
    // Record lists are saved on one background queue, in the order they were handed over, so a record
    // saved twice in quick succession keeps its later values.
    static void dispatchSave(base::Task work);
    // Writes the records in one transaction, in order, each without the named columns.
    static void saveList(const std::vector<MXSqliteObject*>& records,
                         const std::vector<std::string>& exclude);

  private:
    int64_t idx_ = 0;
};

// The class-level half of a record type T. T derives from MXSqliteRecord<T> and provides:
//   static std::string clsName();                       the table name
//   static std::vector<MXProperty> declaredProperties(); in declaration order
//   static std::optional<std::string> keyField();       optional; no key by default
template <class T>
class MXSqliteRecord : public MXSqliteObject {
  public:
    using Records = std::vector<std::shared_ptr<T>>;
    using RecordsCompletion = std::function<void(std::optional<Records>)>;
    using ValuesCompletion = std::function<void(std::optional<base::ValueArray>)>;

    using MXSqliteObject::save;

    static std::optional<std::string> keyField() { return std::nullopt; }

    static const MXRecordClass& recordClass() {
        static const MXRecordClass cls(T::clsName(), T::keyField(), T::declaredProperties(),
                                       [] { return std::make_shared<T>(); });
        return cls;
    }
    const MXRecordClass& objectClass() const override { return recordClass(); }

    // Saves the records one after another on a background queue, then calls the completion on the main
    // queue. An empty list calls the completion at once.
    static void save(Records records, base::Task completion) {
        if (records.empty()) {
            if (completion) completion();
            return;
        }
        save(std::move(records), {}, std::move(completion));
    }
    static void save(Records records, std::vector<std::string> exclude, base::Task completion) {
        dispatchSave(
            [records = std::move(records), exclude = std::move(exclude), completion = std::move(completion)] {
                std::vector<MXSqliteObject*> list;
                list.reserve(records.size());
                for (const auto& record : records) list.push_back(record.get());
                saveList(list, exclude);
                if (completion) base::dispatchMain(completion);
            });
    }

    // Synchronous queries: whole records, or the values of one column.
    static std::optional<Records> query(const std::string& condition) {
        return cast(recordClass().query(condition));
    }
    static std::optional<base::ValueArray> queryField(const std::string& field,
                                                      const std::string& condition) {
        return recordClass().queryField(field, condition);
    }

    // The same on a background queue, the result handed to the completion on the main queue.
    static void query(RecordsCompletion completion, const std::string& conditionString) {
        base::dispatchGlobal([completion = std::move(completion), conditionString] {
            auto records = query(conditionString);
            base::dispatchMain([completion, records = std::move(records)] { completion(records); });
        });
    }
    static void query(RecordsCompletion completion, const std::vector<MXCondition>& conditions) {
        query(std::move(completion), MXCondition::conditionStringWithConditions(conditions));
    }
    static void query(ValuesCompletion completion, const std::string& field,
                      const std::string& conditionString) {
        base::dispatchGlobal([completion = std::move(completion), field, conditionString] {
            auto values = queryField(field, conditionString);
            base::dispatchMain([completion, values = std::move(values)] { completion(values); });
        });
    }
    static void query(ValuesCompletion completion, const std::string& field,
                      const std::vector<MXCondition>& conditions) {
        query(std::move(completion), field, MXCondition::conditionStringWithConditions(conditions));
    }
    static void queryAll(RecordsCompletion completion) { query(std::move(completion), std::string()); }
    // The first record whose key equals the value; nothing at once without a value or a key.
    static void queryWithKeyFieldValue(std::function<void(std::shared_ptr<T>)> completion,
                                       const base::Value& value) {
        if (value.isNull() || !recordClass().hasKey()) {
            completion(nullptr);
            return;
        }
        query([completion = std::move(completion)](
                  std::optional<Records> records) { completion(records ? records->front() : nullptr); },
              {MXCondition::whereKeyEqualTo(*recordClass().keyField(), value)});
    }

    static int count() { return countWithConditionString(std::string()); }
    static int countWithCondition(const std::vector<MXCondition>& conditions) {
        return countWithConditionString(MXCondition::conditionStringWithConditions(conditions));
    }
    static int countWithConditionString(const std::string& condition) {
        return recordClass().countWithConditionString(condition);
    }

    static bool deleteWithCondition(const std::vector<MXCondition>& conditions) {
        return deleteWithConditionString(MXCondition::conditionStringWithConditions(conditions));
    }
    static bool deleteWithConditionString(const std::string& condition) {
        return recordClass().deleteWithConditionString(condition);
    }
    static bool deleteAll() { return deleteWithConditionString(std::string()); }

  private:
    static std::optional<Records> cast(std::optional<MXRecordClass::Objects> objects) {
        if (!objects) return std::nullopt;
        Records records;
        for (auto& object : *objects) records.push_back(std::static_pointer_cast<T>(std::move(object)));
        return records;
    }
};

}  // namespace tvk
