/*
 * Wraps one SQLite connection: it opens the file owner-only in write-ahead-log mode, runs
 * statements with values bound by position and hands each result row to a handler as a list of
 * fields. Statements that take values are prepared once and kept by their SQL text; the others are
 * prepared and finalized on each call. A failed open leaves the handle null, after which execute
 * returns false and the row id and change count return zero.
 */
#include "core/store/MXDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tvk {
namespace {

// The value's kind picks the matching SQLite type, and any other kind binds NULL. SQLITE_TRANSIENT
// makes SQLite copy text and bytes, so the value need not outlive the call.
int bind(sqlite3_stmt* statement, int index, const base::Value& value) {
    using Kind = base::Value::Kind;
    switch (value.kind()) {
        case Kind::Bool:
            return sqlite3_bind_int(statement, index, *value.boolValue() ? 1 : 0);
        case Kind::Int:
            return sqlite3_bind_int64(statement, index, *value.intValue());
        case Kind::Double:
            return sqlite3_bind_double(statement, index, *value.numberValue());
        case Kind::Text: {
            const std::string& text = *value.text();
            return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        }
        case Kind::Bytes: {
            const base::Bytes& bytes = *value.bytesValue();
            return sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        }
        default:
            return sqlite3_bind_null(statement, index);
    }
}

// Each column keeps SQLite's own storage class, and a NULL column becomes an empty value. Lengths
// come from sqlite3_column_bytes, so text holding zero bytes survives, and a zero-length blob,
// whose pointer may be null, becomes empty bytes.
base::Value columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return base::Value(static_cast<int64_t>(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT:
            return base::Value(sqlite3_column_double(statement, column));
        case SQLITE_TEXT: {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return base::Value(std::string(text, sqlite3_column_bytes(statement, column)));
        }
        case SQLITE_BLOB: {
            auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
            int size = sqlite3_column_bytes(statement, column);
            return base::Value::bytes(data ? base::Bytes(data, size) : base::Bytes());
        }
        default:
            return base::Value();
    }
}

// Narrows a file that others may read to its owner.
void narrowToOwner(int fd) {
    struct stat info {};
    // Only the owner's bits are kept: for example, 0644 becomes 0600.
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, info.st_mode & 0700);
}

// The member's records are the person's alone. SQLite gives the journal, log and shared-memory files it
// makes the rights of the database file, so that file is made owner-only before SQLite opens it, and
// files an earlier run left readable by others are narrowed.
void keepOwnerOnly(const std::string& path) {
    // A database in memory or in a temporary file has no file of that name.
    if (path.empty() || path == ":memory:") return;
    // With O_CREAT and 0600 a new file is owner-only from the start; an existing file keeps its
    // rights until narrowed below.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    narrowToOwner(fd);
    ::close(fd);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        // O_NOFOLLOW makes the open fail on a link, so a link at a side file's path is left alone;
        // a side file that does not exist is skipped.
        const int side = ::open((path + suffix).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (side < 0) continue;
        narrowToOwner(side);
        ::close(side);
    }
}

}  // namespace

MXDatabase::MXDatabase(const std::string& path) {
    keepOwnerOnly(path);
    // A failed open may still hand back a handle, which is closed; sqlite3_close does nothing on
    // null.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::fprintf(stderr, "MXDatabase: cannot open %s: %s\n", path.c_str(),
                     db_ ? sqlite3_errmsg(db_) : "");
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
    // Write-ahead log with normal sync: a crash or power loss may lose the last saves, but never leaves
    // a corrupt file; readers on the other connections do not wait for a writer.
    const bool logs = logsErrors_;
    logsErrors_ = false;
    execute("PRAGMA journal_mode=WAL", {}, nullptr);
    logsErrors_ = logs;
    execute("PRAGMA synchronous=NORMAL", {}, nullptr);
}

MXDatabase::~MXDatabase() {
    // Kept statements are finalized first; otherwise sqlite3_close_v2 would leave the connection
    // open until they were.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

// IMMEDIATE takes the write lock at once, so a conflict shows at begin, after the busy timeout,
// rather than at the first write.
bool MXDatabase::beginTransaction() { return execute("BEGIN IMMEDIATE", {}, nullptr); }

bool MXDatabase::commit() { return execute("COMMIT", {}, nullptr); }

void MXDatabase::rollback() {
    // It does nothing when no transaction is open, as after SQLite has already ended one.
    if (db_ && !sqlite3_get_autocommit(db_)) execute("ROLLBACK", {}, nullptr);
}

bool MXDatabase::executeUpdate(const std::string& sql, const base::ValueArray& values) {
    return execute(sql, values, nullptr);
}

bool MXDatabase::executeQuery(const std::string& sql, const base::ValueArray& values,
                              const RowHandler& onRow) {
    return execute(sql, values, &onRow);
}

bool MXDatabase::execute(const std::string& sql, const base::ValueArray& values, const RowHandler* onRow) {
    if (!db_) return false;
    // Only statements with values are kept; others are finalized after this one run.
    const bool keep = !values.empty();
    sqlite3_stmt* statement = prepared(sql, keep);
    if (!statement) {
        logError(sql);
        return false;
    }
    bool ok = true;
    // Binding stops at the first failure; positions start at 1, so values[0] fills the first
    // parameter.
    for (size_t i = 0; i < values.size() && ok; ++i) {
        ok = bind(statement, static_cast<int>(i) + 1, values[i]) == SQLITE_OK;
    }
    int rc = SQLITE_DONE;
    // Without a handler the rows are still stepped through, so the statement runs to its end.
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!onRow) continue;
        std::vector<MXField> row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            const char* name = sqlite3_column_name(statement, c);
            // Each field carries the column name as SQLite reports it, or empty text when it
            // reports none.
            row.push_back(MXField{name ? name : "", "", columnValue(statement, c)});
        }
        (*onRow)(std::move(row));
    }
    // Success needs every bind to pass and stepping to end on SQLITE_DONE; an error part-way fails
    // the call, though rows already handed to the handler stay handed over.
    ok = ok && rc == SQLITE_DONE;
    if (!ok) logError(sql);
    if (keep) {
        // A kept statement is reset and its values cleared, so the next call starts from the first
        // row with nothing left bound.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    } else {
        sqlite3_finalize(statement);
    }
    return ok;
}

sqlite3_stmt* MXDatabase::prepared(const std::string& sql, bool keep) {
    if (keep) {
        if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (keep) {
        // When the cache is full, every kept statement is finalized at once and the cache starts
        // over before the new one is added.
        if (statements_.size() >= kMaxKeptStatements) {
            for (auto& [text, kept] : statements_) sqlite3_finalize(kept);
            statements_.clear();
        }
        statements_.emplace(sql, statement);
    }
    return statement;
}

void MXDatabase::logError(const std::string& sql) const {
    // SQLite's latest message for this connection is printed with the SQL text, only while logging
    // is on.
    if (logsErrors_) std::fprintf(stderr, "MXDatabase: %s in \"%s\"\n", sqlite3_errmsg(db_), sql.c_str());
}

// Both this and changes return zero without a connection; otherwise they report the connection's
// most recent insert and change count.
int64_t MXDatabase::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int MXDatabase::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

}  // namespace tvk
