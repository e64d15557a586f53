#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/store/MXField.h"
#include "core/store/MXTable.h"

namespace tvk {

class MXDatabase;
class MXDatabaseQueue;

// The engine of the object store: one database file, one table per record class. Tables are created and
// missing columns added on the fly. It works on table descriptions and knows nothing of record classes.
// May be called from any thread; every operation waits for its queue to run it.
class MXSqlite {
  public:
    using Row = std::vector<MXField>;
    using Rows = std::vector<Row>;

    static std::shared_ptr<MXSqlite> objInstance();

    MXSqlite();  // opens the default database file
    ~MXSqlite();

    std::string dbPath() const;
    // "MXSqlite/default.db" under the documents directory.
    void setDefaultDbPath();
    // The directory followed by the relative path; a folder part of the relative path is created, owner
    // only. When it cannot be made private no database is open: saves write nothing, queries find nothing.
    void setDbPath(const std::string& relativePath, const std::filesystem::path& directory);
    // Reopens every queue on the file when the path differs from the current one or none is open.
    void setDbPath(const std::string& fullPath);

    // Inserts the record, or updates the row it matches by key field (or by "idx" when the table has no
    // key). Returns the row id, 0 when nothing could be written.
    int64_t save(const MXTable& table);
    // Saves the records in order in one transaction: all of them land or none. The row ids in the same
    // order; all 0 when the transaction could not be written.
    std::vector<int64_t> save(const std::vector<MXTable>& tables);
    // Rows of the table that match the condition text; nothing when there is none. Fresh queue.
    std::optional<Rows> fresh(const MXTable& table, const std::string& condition);
    // The same on the query queue, reading only the named columns when some are given.
    std::optional<Rows> query(const MXTable& table, const std::vector<std::string>& include,
                              const std::string& condition);
    int count(const std::string& tableName, const std::string& condition);
    // True when the statement ran.
    bool deleteRows(const std::string& tableName, const std::string& condition);

  private:
    struct Queues;

    void updateDatabase();
    std::shared_ptr<Queues> queues() const;
    // Runs work(queues, connection) on the one queue named; without a database open nothing runs.
    template <class Work>
    void inDatabase(MXDatabaseQueue Queues::*queue, Work&& work);

    void getDBFields(Queues& queues);
    static void loadDBFields(Queues& queues, MXDatabase& db);
    static std::vector<std::string> getTablesNameInDB(MXDatabase& db);
    static std::vector<std::string> getFieldNamesWithTable(const std::string& table, MXDatabase& db);
    static void createTable(Queues& queues, const MXTable& table, MXDatabase& db);
    static void updateTable(Queues& queues, const MXTable& table, MXDatabase& db);
    static void createOrUpdateTable(Queues& queues, const MXTable& table, MXDatabase& db);
    static void indexKeyField(Queues& queues, const MXTable& table, MXDatabase& db);
    static int64_t save(Queues& queues, const MXTable& table, MXDatabase& db);
    static int64_t update(const MXTable& table, const MXField& match, MXDatabase& db);
    static int64_t tableDidExist(const MXTable& table, const MXField& match, MXDatabase& db);
    static int64_t insert(const MXTable& table, bool excludeIdx, MXDatabase& db);
    static std::optional<Rows> query(const MXTable& table, const std::vector<std::string>& include,
                                     MXDatabase& db, const std::string& condition);

    mutable std::mutex mutex_;
    std::string dbPath_;
    std::shared_ptr<Queues> queues_;
};

}  // namespace tvk
