#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/store/MXField.h"
#include "platform/base/Value.h"

struct sqlite3;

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

    int64_t lastInsertRowId() const;
    // Rows changed by the last statement that ran to its end.
    int changes() const;

  private:
    bool execute(const std::string& sql, const base::ValueArray& values, const RowHandler* onRow);
    void logError(const std::string& sql) const;

    sqlite3* db_ = nullptr;
    bool logsErrors_ = true;
};

}  // namespace tvk
