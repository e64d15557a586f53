/*
 * Record types and a raw SQLite connection shared by the store tests. Sample and Line each name
 * themselves to the tvk::MXSqliteRecord base through static members, and list their columns as
 * tvk::mxProperty entries that tie a column name and a type string to a getter and setter pair.
 * RawDatabase opens its own connection on the file that tvk::MXSqlite::objInstance() points at
 * when it is built, so that store's path must be set first. It reads results back as text, so
 * tests can compare rows with plain strings.
 */
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "core/store/MXSqlite.h"
#include "core/store/MXSqliteObject.h"

namespace storetest {

// A keyed record with a column of every kind.
class Sample : public tvk::MXSqliteRecord<Sample> {
  public:
    static std::string clsName() { return "Sample"; }
    // Sample is keyed on its "code" column. Line declares no key field, and its rows are matched
    // by idx instead.
    static std::optional<std::string> keyField() { return "code"; }
    // There is one entry per column, nine in all, covering every type string the store accepts.
    // "data" is a blob but is held as optional text, so it can carry arbitrary bytes, zeros
    // included.
    static std::vector<tvk::MXProperty> declaredProperties() {
        return {
            tvk::mxProperty("code", "text", &Sample::code, &Sample::setCode),
            tvk::mxProperty("rank", "integer", &Sample::rank, &Sample::setRank),
            tvk::mxProperty("ratio", "double", &Sample::ratio, &Sample::setRatio),
            tvk::mxProperty("level", "float", &Sample::level, &Sample::setLevel),
            tvk::mxProperty("flag", "boolean", &Sample::flag, &Sample::setFlag),
            tvk::mxProperty("created", "date", &Sample::created, &Sample::setCreated),
            tvk::mxProperty("data", "blob", &Sample::data, &Sample::setData),
            tvk::mxProperty("amount", "number", &Sample::amount, &Sample::setAmount),
            tvk::mxProperty("note", "text", &Sample::note, &Sample::setNote),
        };
    }

    // Optional members may be unset, which the store can hold as a null. rank, ratio, level and
    // flag always hold a value.
    const std::optional<std::string>& code() const { return code_; }
    void setCode(std::optional<std::string> v) { code_ = std::move(v); }
    int rank() const { return rank_; }
    void setRank(int v) { rank_ = v; }
    double ratio() const { return ratio_; }
    void setRatio(double v) { ratio_ = v; }
    float level() const { return level_; }
    void setLevel(float v) { level_ = v; }
    bool flag() const { return flag_; }
    void setFlag(bool v) { flag_ = v; }
    const std::optional<base::Date>& created() const { return created_; }
    void setCreated(std::optional<base::Date> v) { created_ = v; }
    const std::optional<std::string>& data() const { return data_; }
    void setData(std::optional<std::string> v) { data_ = std::move(v); }
    const std::optional<double>& amount() const { return amount_; }
    void setAmount(std::optional<double> v) { amount_ = v; }
    const std::optional<std::string>& note() const { return note_; }
    void setNote(std::optional<std::string> v) { note_ = std::move(v); }

  private:
    std::optional<std::string> code_;
    // A new record holds zeros and false in its plain members and leaves every optional member
    // unset.
    int rank_ = 0;
    double ratio_ = 0;
    float level_ = 0;
    bool flag_ = false;
    std::optional<base::Date> created_;
    std::optional<std::string> data_;
    std::optional<double> amount_;
    std::optional<std::string> note_;
};

// The helper sets only the key and rank; every other column keeps the defaults above. For example,
// sample("a", 3) gives code "a", rank 3 and all optional members unset.
inline std::shared_ptr<Sample> sample(std::string code, int rank) {
    auto s = std::make_shared<Sample>();
    s->setCode(std::move(code));
    s->setRank(rank);
    return s;
}

// Without a key: rows are matched by idx.
class Line : public tvk::MXSqliteRecord<Line> {
  public:
    static std::string clsName() { return "Line"; }
    static std::vector<tvk::MXProperty> declaredProperties() {
        return {tvk::mxProperty("text", "text", &Line::text, &Line::setText)};
    }
    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> v) { text_ = std::move(v); }

  private:
    std::optional<std::string> text_;
};

// A second connection on the store's file, as another process would have it.
class RawDatabase {
  public:
    // The path is read once, at construction. Changing the store's path later does not move this
    // connection.
    RawDatabase() { sqlite3_open(tvk::MXSqlite::objInstance()->dbPath().c_str(), &db_); }
    // sqlite3_close accepts a null handle and does nothing with it.
    ~RawDatabase() { sqlite3_close(db_); }
    sqlite3* get() const { return db_; }

    // The call returns SQLite's result code, which is SQLITE_OK on success. No callback is passed,
    // so rows from a SELECT are dropped.
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Every row, each column as text ("NULL" for a null).
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* statement = nullptr;
        // A statement that fails to prepare gives an empty result, the same as a query that
        // matches no rows.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return out;
        // Stepping stops at the first result that is not a row, so an error part-way through keeps
        // the rows read so far.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // sqlite3_column_text renders numbers as text and returns null only for SQL NULL.
                // Reading the byte count after it gives the length of that text, so blobs with
                // zero bytes are kept whole.
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                // The placeholder makes a null and a stored text "NULL" look the same.
                row.push_back(text ? std::string(text, sqlite3_column_bytes(statement, c)) : "NULL");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return out;
    }
    // The first column of every row.
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        // A row with no columns still yields an entry, so the result always has one entry per row.
        for (auto& row : rows(sql)) out.push_back(row.empty() ? "" : row.front());
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace storetest
