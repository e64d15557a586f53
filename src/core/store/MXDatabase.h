#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/store/MXField.h"
#include "platform/base/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tvk {

// One SQLite connection. Values always travel as positional parameters, never inside the SQL text.
class MXDatabase {
  public:
    using RowHandler = std::function<void(std::vector<MXField> row)>;

    // Several connections share one file: a write that meets another connection's lock waits this long
    // for it instead of failing at once.
    static constexpr int kBusyTimeoutMilliseconds = 5000;

    explicit MXDatabase(const std::string& path);  // SQLite creates the file when it is missing
    ~MXDatabase();
    MXDatabase(const MXDatabase&) = delete;
    MXDatabase& operator=(const MXDatabase&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    bool logsErrors() const { return logsErrors_; }
    void setLogsErrors(bool logs) { logsErrors_ = logs; }

    // Runs one statement, the values bound to its "?" in order; true when it ran to its end.
    bool executeUpdate(const std::string& sql, const base::ValueArray& values = {});
    // The same, handing each result row to onRow: one field per result column, named after it.
    bool executeQuery(const std::string& sql, const base::ValueArray& values, const RowHandler& onRow);

    // Groups writes into one transaction: one sync for the lot, and all of them or none on disk.
    bool beginTransaction();
    bool commit();
    void rollback();

    int64_t lastInsertRowId() const;
    // Rows changed by the last statement that ran to its end.
    int changes() const;

  private:
    bool execute(const std::string& sql, const base::ValueArray& values, const RowHandler* onRow);
    sqlite3_stmt* prepared(const std::string& sql, bool keep);
    void logError(const std::string& sql) const;

    // Statements with parameters are kept prepared: their text repeats, only the values change. Texts
    // that carry their values (conditions) are prepared each time so the cache cannot grow without end.
    static constexpr size_t kMaxKeptStatements = 64;

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    bool logsErrors_ = true;
};

}  // namespace tvk
