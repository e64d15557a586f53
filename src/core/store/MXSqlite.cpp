/*
 * Runs the object store on one SQLite file through five connections, one per kind of work, each
 * serialised by its own queue. The set of queues is built whole for a path and swapped in under
 * the mutex; each operation works on a shared_ptr copy, so a swapped-out set lives until its work
 * ends. Saves keep a map of each table's columns for this opening and use it to create tables, add
 * missing columns and index the key before any row is written. Row values are bound as parameters,
 * while condition text is appended to statements as given.
 */
#include "core/store/MXSqlite.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/store/MXDatabaseQueue.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/base/Testing.h"

namespace tvk {
namespace {

constexpr const char* kDefaultDbPath = "MXSqlite/default.db";
// update(): the matched row was found but could not be written.
constexpr int64_t kUpdateFailed = -1;

// Truncates doubles toward zero (2.9 gives 2), reads bools as 1 or 0, and gives 0 for null or
// text, so a missing idx counts as no row.
int64_t wholeNumber(const base::Value& value) {
    if (auto i = value.intValue()) return *i;
    if (auto d = value.numberValue()) return static_cast<int64_t>(*d);
    if (auto b = value.boolValue()) return *b ? 1 : 0;
    return 0;
}

// Runs work with the connection's error logging off: these statements fail as a matter of course.
template <class Work>
void quietly(MXDatabase& db, Work&& work) {
    // The earlier setting is restored rather than set to true, so a quiet call nested inside
    // another stays quiet.
    const bool logs = db.logsErrors();
    db.setLogsErrors(false);
    work();
    db.setLogsErrors(logs);
}

}  // namespace

struct MXSqlite::Queues {
    explicit Queues(const std::string& path)
        : save(path), query(path), fresh(path), count(path), remove(path) {}

    MXDatabaseQueue save, query, fresh, count, remove;
    // Table name to its column names in table order. Touched only on the save queue.
    std::map<std::string, std::vector<std::string>> dbCaches;
    // Tables whose key column has its index in this opening. Touched only on the save queue.
    std::set<std::string> keyIndexed;
};

std::shared_ptr<MXSqlite> MXSqlite::objInstance() { return base::sharedInstance<MXSqlite>(); }

MXSqlite::MXSqlite() { setDefaultDbPath(); }

MXSqlite::~MXSqlite() = default;

std::string MXSqlite::dbPath() const {
    std::lock_guard lock(mutex_);
    return dbPath_;
}

void MXSqlite::setDefaultDbPath() { setDbPath(kDefaultDbPath, base::documentsDirectory()); }

void MXSqlite::setDbPath(const std::string& relativePath, const std::filesystem::path& directory) {
    const std::filesystem::path full = directory / relativePath;
    // The member's records go only into a folder that is the person's alone: into any other nothing
    // is written, as with the keychain.
    if (relativePath.find('/') != std::string::npos && !base::makePrivateFolder(full.parent_path())) {
        std::lock_guard lock(mutex_);
        dbPath_ = full.string();
        queues_.reset();
        return;
    }
    setDbPath(full.string());
}

void MXSqlite::setDbPath(const std::string& fullPath) {
    {
        std::lock_guard lock(mutex_);
        // Same path with queues open: nothing reopens and the column caches stay as they are.
        if (fullPath == dbPath_ && queues_) return;
        dbPath_ = fullPath;
    }
    updateDatabase();
}

void MXSqlite::updateDatabase() {
    // The new set is opened and its caches loaded before the lock is taken; until the swap,
    // callers keep using the old set.
    auto queues = std::make_shared<Queues>(dbPath());
    getDBFields(*queues);
    std::lock_guard lock(mutex_);
    queues_ = std::move(queues);
}

std::shared_ptr<MXSqlite::Queues> MXSqlite::queues() const {
    std::lock_guard lock(mutex_);
    return queues_;
}

template <class Work>
void MXSqlite::inDatabase(MXDatabaseQueue Queues::*queue, Work&& work) {
    // The copy keeps this set alive even if the path changes while work runs.
    auto queues = this->queues();
    if (!queues) return;
    ((*queues).*queue).inDatabase([&](MXDatabase& db) { work(*queues, db); });
}

void MXSqlite::getDBFields(Queues& queues) {
    queues.save.inDatabase([&](MXDatabase& db) { loadDBFields(queues, db); });
}

void MXSqlite::loadDBFields(Queues& queues, MXDatabase& db) {
    // keyIndexed is emptied so each table's index is checked once more in the new opening; IF NOT
    // EXISTS keeps that repeat from failing.
    queues.dbCaches.clear();
    queues.keyIndexed.clear();
    for (const auto& table : getTablesNameInDB(db)) {
        queues.dbCaches[table] = getFieldNamesWithTable(table, db);
    }
}

std::vector<std::string> MXSqlite::getTablesNameInDB(MXDatabase& db) {
    std::vector<std::string> names;
    // Temporary tables are included and internal sqlite_ tables left out. Index rows carry their
    // table's name in tbl_name too, so a table can be listed more than once and its entry is
    // simply filled again.
    db.executeQuery(
        "SELECT type, name, tbl_name, rootpage, sql FROM (SELECT * FROM sqlite_master UNION ALL SELECT * "
        "FROM "
        "sqlite_temp_master) WHERE type != 'meta' AND name NOT LIKE 'sqlite_%' ORDER BY tbl_name, type DESC, "
        "name",
        {}, [&](const Row& row) {
            for (const auto& field : row) {
                if (field.name == "tbl_name" && field.value.text()) names.push_back(*field.value.text());
            }
        });
    return names;
}

std::vector<std::string> MXSqlite::getFieldNamesWithTable(const std::string& table, MXDatabase& db) {
    std::vector<std::string> names;
    // table_info returns one row per column in table order; only its "name" column is kept.
    db.executeQuery(base::format("pragma table_info('%@')", table), {}, [&](const Row& row) {
        for (const auto& field : row) {
            if (field.name == "name" && field.value.text()) names.push_back(*field.value.text());
        }
    });
    return names;
}

void MXSqlite::createTable(Queues& queues, const MXTable& table, MXDatabase& db) {
    if (queues.dbCaches.count(table.name)) return;
    std::string sql = base::format("CREATE TABLE IF NOT EXISTS '%@' (", table.name);
    for (size_t i = 0; i < table.fields.size(); ++i) {
        const MXField& field = table.fields[i];
        // Fields idx integer and title text on Item give CREATE TABLE IF NOT EXISTS 'Item' ('idx'
        // integer PRIMARY KEY AUTOINCREMENT,'title' text); the last field closes the parenthesis.
        sql += base::format("'%@' %@%@%@", field.name, field.type,
                            field.isIdxField() ? " PRIMARY KEY AUTOINCREMENT" : "",
                            i + 1 < table.fields.size() ? "," : ")");
    }
    // Columns are cached only when the statement ran, so a failed create is tried again on the
    // next save.
    if (!db.executeUpdate(sql) || table.fields.empty()) return;
    auto& columns = queues.dbCaches[table.name];
    for (const auto& field : table.fields) columns.push_back(field.name);
}

void MXSqlite::updateTable(Queues& queues, const MXTable& table, MXDatabase& db) {
    auto cached = queues.dbCaches.find(table.name);
    if (cached == queues.dbCaches.end()) {
        createTable(queues, table, db);
        return;
    }
    auto& columns = cached->second;
    for (const auto& field : table.fields) {
        if (std::find(columns.begin(), columns.end(), field.name) != columns.end()) continue;
        // A column whose ADD COLUMN fails stays out of the cache and is tried again on the next
        // save.
        if (db.executeUpdate(
                base::format("ALTER TABLE %@ ADD COLUMN '%@' %@", table.name, field.name, field.type))) {
            columns.push_back(field.name);
        }
    }
}

void MXSqlite::createOrUpdateTable(Queues& queues, const MXTable& table, MXDatabase& db) {
    createTable(queues, table, db);
    updateTable(queues, table, db);
    // The index comes last because it needs the key column to be in the cache.
    indexKeyField(queues, table, db);
}

// Every save looks its row up by key: without an index that is a scan of the whole table. Tables made
// before the index existed get it on their first save; one whose old rows already repeat a key keeps
// them and gets a plain index instead.
void MXSqlite::indexKeyField(Queues& queues, const MXTable& table, MXDatabase& db) {
    if (table.isKeyFieldEmpty() || queues.keyIndexed.count(table.name)) return;
    const auto& columns = queues.dbCaches[table.name];
    // No index while the key column is missing from the table, for example after its ADD COLUMN
    // failed.
    if (std::find(columns.begin(), columns.end(), table.keyField->name) == columns.end()) return;
    const std::string on =
        base::format("'MXKey_%@' ON '%@' ('%@')", table.name, table.name, table.keyField->name);
    bool made = false;
    quietly(db, [&] { made = db.executeUpdate("CREATE UNIQUE INDEX IF NOT EXISTS " + on); });
    if (!made) made = db.executeUpdate("CREATE INDEX IF NOT EXISTS " + on);
    // Only a made index is remembered; a table where both attempts fail is tried again on its next
    // save.
    if (made) queues.keyIndexed.insert(table.name);
}

int64_t MXSqlite::save(const MXTable& table) {
    int64_t result = 0;
    inDatabase(&Queues::save, [&](Queues& queues, MXDatabase& db) { result = save(queues, table, db); });
    return result;
}

std::vector<int64_t> MXSqlite::save(const std::vector<MXTable>& tables) {
    std::vector<int64_t> ids(tables.size(), 0);
    if (tables.empty()) return ids;
    inDatabase(&Queues::save, [&](Queues& queues, MXDatabase& db) {
        // A failed begin leaves every id 0 and writes nothing.
        if (!db.beginTransaction()) return;
        for (size_t i = 0; i < tables.size(); ++i) ids[i] = save(queues, tables[i], db);
        // A committed batch can still hold zeros for records whose own write failed.
        if (db.commit()) return;
        db.rollback();
        std::fill(ids.begin(), ids.end(), 0);
        // Tables and columns made inside the lost transaction are gone too.
        loadDBFields(queues, db);
    });
    return ids;
}

int64_t MXSqlite::save(Queues& queues, const MXTable& table, MXDatabase& db) {
    createOrUpdateTable(queues, table, db);
    const MXField* idx = table.idxField();
    const int64_t i = idx ? wholeNumber(idx->value) : 0;
    int64_t result = 0;
    bool excludeIdx = false;
    // A record with a key value is matched only by key, never by idx; without one, an idx of 1 or
    // more is matched; an idx below 1 goes straight to insert.
    if (!table.isKeyFieldEmpty()) {
        result = update(table, *table.keyField, db);
        // When matched by key, insert leaves idx out so SQLite assigns the id.
        excludeIdx = true;
    } else if (i >= 1) {
        result = update(table, *idx, db);
    }
    // A row that matched but could not be written must not gain a twin.
    if (result == kUpdateFailed) return 0;
    // Example: key uid "a" with no such row: update gives 0, and insert returns the new row id,
    // say 7.
    if (result < 1) result = insert(table, excludeIdx, db);
    return result;
}

int64_t MXSqlite::tableDidExist(const MXTable& table, const MXField& match, MXDatabase& db) {
    int64_t idx = 0;
    // Statements are built by appending: each record of a list runs them, and formatting cost more.
    const std::string sql = "SELECT (\"idx\") from '" + table.name + "' WHERE \"" + match.name + "\" = ?";
    db.executeQuery(sql, {match.value}, [&](const Row& row) {
        // Each matching row overwrites idx, so with several matches the last one returned wins;
        // none leaves 0.
        if (!row.empty()) idx = wholeNumber(row.front().value);
    });
    return idx;
}

int64_t MXSqlite::update(const MXTable& table, const MXField& match, MXDatabase& db) {
    int64_t existing = 0;
    quietly(db, [&] { existing = tableDidExist(table, match, db); });
    if (existing < 1) return 0;

    std::string sql = "UPDATE '" + table.name + "' SET ";
    base::ValueArray values;
    values.reserve(table.fields.size() + 1);
    for (const auto& field : table.fields) {
        // Null fields are skipped, so an update never sets a column to NULL; idx is never
        // rewritten.
        if (!field.hasValue() || field.isIdxField()) continue;
        sql += "'" + field.name + "' = ?,";
        values.push_back(field.value);
    }
    if (values.empty()) return existing;  // nothing to write is not a failure
    sql.pop_back();
    sql += " WHERE \"" + match.name + "\" = ?";
    values.push_back(match.value);
    return db.executeUpdate(sql, values) ? existing : kUpdateFailed;
}

int64_t MXSqlite::insert(const MXTable& table, bool excludeIdx, MXDatabase& db) {
    std::string columns;
    std::string placeholders;
    base::ValueArray values;
    values.reserve(table.fields.size());
    for (const auto& field : table.fields) {
        if (!field.hasValue()) continue;
        // idx is written only when it is 1 or more and not excluded: a record with idx 5 and no
        // row 5 is inserted as row 5.
        if (field.isIdxField() && (wholeNumber(field.value) < 1 || excludeIdx)) continue;
        columns += "'" + field.name + "',";
        placeholders += "?,";
        values.push_back(field.value);
    }
    // With OR IGNORE a conflict, such as a repeated key under the unique index or an idx already
    // taken, writes nothing, and the check below then returns 0.
    std::string sql = "INSERT OR IGNORE INTO '" + table.name + "' ";
    if (values.empty()) {
        sql += "DEFAULT VALUES";
    } else {
        columns.pop_back();
        placeholders.pop_back();
        sql += "(" + columns + ") VALUES (" + placeholders + ")";
    }
    // Only a row this statement wrote has an id to give; the connection's last id may be another row's.
    if (!db.executeUpdate(sql, values) || db.changes() < 1) return 0;
    return db.lastInsertRowId();
}

std::optional<MXSqlite::Rows> MXSqlite::fresh(const MXTable& table, const std::string& condition) {
    std::optional<Rows> rows;
    // The same read on its own connection, so it does not wait behind the query queue.
    inDatabase(&Queues::fresh, [&](Queues&, MXDatabase& db) { rows = query(table, {}, db, condition); });
    return rows;
}

std::optional<MXSqlite::Rows> MXSqlite::query(const MXTable& table, const std::vector<std::string>& include,
                                              const std::string& condition) {
    std::optional<Rows> rows;
    inDatabase(&Queues::query, [&](Queues&, MXDatabase& db) { rows = query(table, include, db, condition); });
    return rows;
}

std::optional<MXSqlite::Rows> MXSqlite::query(const MXTable& table, const std::vector<std::string>& include,
                                              MXDatabase& db, const std::string& condition) {
    std::string columns;
    for (const auto& name : include) {
        if (!columns.empty()) columns += ',';
        columns += base::format("\"%@\"", name);
    }
    if (columns.empty()) columns.push_back('*');
    Rows rows;
    quietly(db, [&] {
        // The condition follows the table name with no space added, so it must bring its own, as
        // in " WHERE title = 'x'".
        db.executeQuery(base::format("SELECT %@ FROM %@%@", columns, table.name, condition), {},
                        [&](Row row) { rows.push_back(std::move(row)); });
    });
    if (rows.empty()) return std::nullopt;
    return rows;
}

int MXSqlite::count(const std::string& tableName, const std::string& condition) {
    int count = 0;
    inDatabase(&Queues::count, [&](Queues&, MXDatabase& db) {
        quietly(db, [&] {
            db.executeQuery(base::format("SELECT COUNT(*) FROM %@%@", tableName, condition), {},
                            [&](const Row& row) {
                                // The count is narrowed to 32 bits; with no database or a failed
                                // statement it stays 0.
                                if (!row.empty())
                                    count = static_cast<int32_t>(wholeNumber(row.front().value));
                            });
        });
    });
    return count;
}

bool MXSqlite::deleteRows(const std::string& tableName, const std::string& condition) {
    bool ran = false;
    inDatabase(&Queues::remove, [&](Queues&, MXDatabase& db) {
        // True once the statement completes, even when no row matched.
        ran = db.executeUpdate(base::format("DELETE FROM %@%@", tableName, condition));
    });
    return ran;
}

}  // namespace tvk
