/*
 * Tests the SQLite engine under the record layer. It covers where the database file goes, creating
 * tables, and adding a column for a property a later release declares. It checks how save chooses
 * between insert and update, by key or by idx, and what a refused write returns. It also checks
 * that reads do not block a write while writes wait for each other, and that list saves land whole
 * and in order even when the writing process is killed. RawDatabase opens its own connection to
 * the same file to set up and inspect rows.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>

#include "core/store/MXSqlite.h"
#include "core/store/MXSqliteObject.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Paths.h"
#include "platform/base/Testing.h"
#include "tests/core/store/StoreTestRecords.h"
#include "tests/support/TestEnvironment.h"

namespace {

using storetest::Line;
using storetest::RawDatabase;
using storetest::Sample;
using storetest::sample;
using Strings = std::vector<std::string>;

// Two releases of one record class: the later one has one more property.
class NoteV1 : public tvk::MXSqliteRecord<NoteV1> {
  public:
    // Both releases name the table "Note", so NoteV2 opens the table that NoteV1 made.
    static std::string clsName() { return "Note"; }
    static std::vector<tvk::MXProperty> declaredProperties() {
        return {tvk::mxProperty("title", "text", &NoteV1::title, &NoteV1::setTitle)};
    }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v) { title_ = std::move(v); }

  private:
    std::optional<std::string> title_;
};

class NoteV2 : public tvk::MXSqliteRecord<NoteV2> {
  public:
    static std::string clsName() { return "Note"; }
    static std::vector<tvk::MXProperty> declaredProperties() {
        // stars is the property that the later release adds.
        return {tvk::mxProperty("title", "text", &NoteV2::title, &NoteV2::setTitle),
                tvk::mxProperty("stars", "integer", &NoteV2::stars, &NoteV2::setStars)};
    }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
    int stars() const { return stars_; }
    void setStars(int v) { stars_ = v; }

  private:
    std::optional<std::string> title_;
    int stars_ = 0;
};

class MXSqliteTest : public testsupport::TestEnvironment {
  protected:
    static std::vector<std::vector<std::string>> columnsOf(const std::string& table) {
        RawDatabase raw;
        std::vector<std::vector<std::string>> out;
        for (auto& row : raw.rows("pragma table_info('" + table + "')")) {
            std::string type = row[2];  // SQLite shows well-known type names in capitals
            for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.push_back({row[1], type});
        }
        return out;
    }
};

TEST_F(MXSqliteTest, CreatesTheFileAndTablesAndAddsANewFieldsColumnOnce) {
    const auto path = base::documentsDirectory() / "MXSqlite/default.db";
    // The database lives at MXSqlite/default.db under the documents directory, and the file exists
    // as soon as the engine is made.
    EXPECT_EQ(tvk::MXSqlite::objInstance()->dbPath(), path.string());
    EXPECT_TRUE(std::filesystem::exists(path));

    NoteV1 first;
    first.setTitle("old");
    // The first row in a new table gets idx 1.
    EXPECT_EQ(first.save(), 1);
    EXPECT_EQ(columnsOf("Note"), (std::vector<Strings>{{"idx", "integer"}, {"title", "text"}}));
    RawDatabase raw;
    // idx is an autoincrementing primary key, and the property columns follow with their declared
    // types.
    EXPECT_EQ(raw.column("SELECT sql FROM sqlite_master WHERE name = 'Note'"),
              Strings{"CREATE TABLE 'Note' ('idx' integer PRIMARY KEY AUTOINCREMENT,'title' text)"});

    // The next release opens the existing file.
    base::testing::resetAll();
    // Two NoteV2 saves add the stars column only once, and the old row reads NULL in it.
    for (int stars : {4, 5}) {
        NoteV2 later;
        later.setTitle("new");
        later.setStars(stars);
        EXPECT_GT(later.save(), 1);
    }
    EXPECT_EQ(columnsOf("Note"),
              (std::vector<Strings>{{"idx", "integer"}, {"title", "text"}, {"stars", "integer"}}));
    EXPECT_EQ(raw.rows("SELECT title, stars FROM Note ORDER BY idx"),
              (std::vector<Strings>{{"old", "NULL"}, {"new", "4"}, {"new", "5"}}));
}

TEST_F(MXSqliteTest, SaveByKeyUpdatesTheStoredRowAndNeverClearsAColumn) {
    auto a = sample("a", 1);
    a->setNote("first");
    const int64_t id = a->save();
    ASSERT_GT(id, 0);

    // A save with a stored code updates that row and returns its idx. The unset note keeps its
    // stored value instead of being written as NULL.
    auto again = sample("a", 2);  // no note: the stored one stays
    EXPECT_EQ(again->save(), id);
    EXPECT_EQ(again->idx(), id);
    EXPECT_EQ(Sample::count(), 1);
    RawDatabase raw;
    EXPECT_EQ(raw.rows("SELECT idx, code, rank, note FROM Sample"),
              (std::vector<Strings>{{std::to_string(id), "a", "2", "first"}}));

    auto other = sample("b", 3);
    // When the code matches no row, the idx set here is not used, so "b" gets a new, higher idx.
    other->setIdx(id);  // a keyed record never gives its idx to a new row
    EXPECT_GT(other->save(), id);
    EXPECT_EQ(Sample::count(), 2);
}

TEST_F(MXSqliteTest, RecordsWithoutKeyAreMatchedByIdx) {
    struct Step {
        int64_t idx;
        const char* text;
        int64_t want;
    };
    const Step steps[] = {
        {0, "one", 1},      // idx 0 always inserts
        {0, "two", 2},      //
        {5, "five", 5},     // no row 5 yet: inserted as row 5
        {1, "changed", 1},  // row 1 is stored: updated
    };
    // Row 5 is inserted with its given id, so the gap after row 2 stays.
    for (const auto& step : steps) {
        Line line;
        line.setIdx(step.idx);
        line.setText(step.text);
        EXPECT_EQ(line.save(), step.want) << step.text;
    }
    RawDatabase raw;
    EXPECT_EQ(raw.rows("SELECT idx, text FROM Line ORDER BY idx"),
              (std::vector<Strings>{{"1", "changed"}, {"2", "two"}, {"5", "five"}}));
}

TEST_F(MXSqliteTest, AFailedWriteReportsNothingWritten) {
    auto a = sample("a", 1);
    const int64_t id = a->save();
    ASSERT_GT(id, 0);
    RawDatabase raw;
    // The triggers abort every insert and update on Sample, so any save fails.
    ASSERT_EQ(
        raw.exec("CREATE TRIGGER refuseInsert BEFORE INSERT ON Sample BEGIN SELECT RAISE(ABORT, 'no'); END;"
                 "CREATE TRIGGER refuseUpdate BEFORE UPDATE ON Sample BEGIN SELECT RAISE(ABORT, 'no'); END;"),
        SQLITE_OK);

    // Not the id of the row the connection wrote last.
    auto b = sample("b", 2);
    // A refused insert gives 0 and leaves idx at 0, not the id of a's row, which this connection
    // wrote last.
    EXPECT_EQ(b->save(), 0);
    EXPECT_EQ(b->idx(), 0);
    // Not the matched row's id, and no second row for the same key either.
    auto changed = sample("a", 9);
    // The update of "a" is refused and gives 0.
    EXPECT_EQ(changed->save(), 0);
    ASSERT_EQ(raw.exec("DROP TRIGGER refuseInsert"), SQLITE_OK);
    // With only the update trigger left, the save still gives 0 and does not fall back to
    // inserting a second "a" row.
    EXPECT_EQ(changed->save(), 0);
    EXPECT_EQ(raw.rows("SELECT code, rank FROM Sample"), (std::vector<Strings>{{"a", "1"}}));
}

TEST_F(MXSqliteTest, ARecordKeepsItsRowWhenAnUpdateFails) {
    Line line;
    line.setText("one");
    ASSERT_EQ(line.save(), 1);
    RawDatabase raw;
    ASSERT_EQ(
        raw.exec("CREATE TRIGGER refuseUpdate BEFORE UPDATE ON Line BEGIN SELECT RAISE(ABORT, 'no'); END;"),
        SQLITE_OK);
    line.setText("changed");
    // A refused update gives 0 but leaves the record's idx at 1, so the next save updates the same
    // row.
    EXPECT_EQ(line.save(), 0);
    EXPECT_EQ(line.idx(), 1);

    ASSERT_EQ(raw.exec("DROP TRIGGER refuseUpdate"), SQLITE_OK);
    EXPECT_EQ(line.save(), 1);
    EXPECT_EQ(raw.rows("SELECT idx, text FROM Line"), (std::vector<Strings>{{"1", "changed"}}));
}

TEST_F(MXSqliteTest, AWriteGoesOnBesideAReadAndWaitsForAnotherWrite) {
    sample("a", 1)->save();
    RawDatabase reader;
    ASSERT_EQ(reader.exec("BEGIN"), SQLITE_OK);
    ASSERT_EQ(reader.column("SELECT count(*) FROM Sample"),
              Strings{"1"});  // holds its read snapshot until COMMIT
    // The reader's open transaction holds a snapshot, yet the engine's write goes through, and the
    // reader still sees one row until it commits.
    EXPECT_GT(sample("b", 2)->save(), 0) << "a reader blocked the write";
    EXPECT_EQ(reader.column("SELECT count(*) FROM Sample"), Strings{"1"});
    ASSERT_EQ(reader.exec("COMMIT"), SQLITE_OK);

    RawDatabase writer;
    // BEGIN IMMEDIATE takes the write lock, so the save on another thread must wait for the COMMIT
    // rather than fail. The final count is 4: a, b, w and c.
    ASSERT_EQ(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    std::atomic<bool> done = false;
    std::atomic<int64_t> id = -1;
    base::dispatchGlobal([&] {
        id = sample("c", 3)->save();
        done = true;
    });
    ASSERT_EQ(writer.exec("INSERT INTO Sample (code) VALUES ('w')"), SQLITE_OK);
    ASSERT_EQ(writer.exec("COMMIT"), SQLITE_OK);
    ASSERT_TRUE(runUntil([&] { return done.load(); }));
    EXPECT_GT(id, 0) << "the write gave up instead of waiting";
    EXPECT_EQ(Sample::count(), 4);
}

TEST_F(MXSqliteTest, AListSaveLandsWholeAndInOrder) {
    // Ranks follow list positions, so "a" gets 1, "b" 2, "c" 3 and the second "a" 4. The stored
    // "b" keeps its earlier row and takes rank 2, and "a" and "c" are inserted after it, with "a"
    // ending at rank 4.
    sample("b", 0)->save();  // already stored: the list's "b" updates it
    Sample::Records records;
    for (const char* code : {"a", "b", "c", "a"})
        records.push_back(sample(code, static_cast<int>(records.size()) + 1));
    std::atomic<bool> done = false;
    Sample::save(records, [&] { done = true; });
    ASSERT_TRUE(runUntil([&] { return done.load(); }));

    RawDatabase raw;
    // The later "a" of the list wins; rows keep the order they were first written in.
    EXPECT_EQ(raw.rows("SELECT code, rank FROM Sample ORDER BY idx"),
              (std::vector<Strings>{{"b", "2"}, {"a", "4"}, {"c", "3"}}));
    // Both "a" records end up with the idx of the same row.
    EXPECT_EQ(records[0]->idx(), records[3]->idx());
    for (const auto& record : records) {
        EXPECT_EQ(raw.column("SELECT idx FROM Sample WHERE code = '" + *record->code() + "'"),
                  Strings{std::to_string(record->idx())});
    }
    // The engine makes one index, MXKey_Sample, on the table.
    EXPECT_EQ(raw.column("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Sample'"),
              Strings{"MXKey_Sample"});
}

TEST_F(MXSqliteTest, ATableWhoseOldRowsRepeatAKeyStillSaves) {
    {
        RawDatabase raw;
        // An older file already holds two rows with code "a" before the engine opens it.
        ASSERT_EQ(raw.exec("CREATE TABLE 'Sample' ('idx' integer PRIMARY KEY AUTOINCREMENT,'code' text,"
                           "'rank' integer);INSERT INTO Sample (code, rank) VALUES ('a', 1), ('a', 2)"),
                  SQLITE_OK);
    }
    base::testing::resetAll();             // the store opens the older file
    // Saving by that code updates both rows and returns the last one's id, 2, and the key index is
    // still made.
    EXPECT_EQ(sample("a", 3)->save(), 2);  // the last matching row's id; both rows are written
    EXPECT_GT(sample("b", 4)->save(), 2);
    RawDatabase raw;
    EXPECT_EQ(raw.column("SELECT rank FROM Sample ORDER BY idx"), (Strings{"3", "3", "4"}));
    EXPECT_EQ(raw.column("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Sample'"),
              Strings{"MXKey_Sample"});
}

// A forked child runs its own engine and saves lists of 400 rows in a loop. After the first list
// it signals through the pipe, and the parent then kills it with SIGKILL at any point in a later
// save. The database must then pass integrity_check and hold one row plus whole lists only.
TEST_F(MXSqliteTest, AWriterKilledMidSaveLeavesAReadableDatabaseOfWholeLists) {
    constexpr int kListSize = 400;
    sample("before", 0)->save();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh engine: the parent's queue threads do not exist in this process.
        tvk::MXSqlite engine;
        for (int round = 0; round < 100000; ++round) {
            std::vector<tvk::MXTable> tables;
            for (int i = 0; i < kListSize; ++i) {
                tables.push_back(sample(std::to_string(round) + "-" + std::to_string(i), i)->table());
            }
            engine.save(tables);
            // One byte after round 0 tells the parent that at least one whole list is in.
            if (round == 0 && write(pipeEnds[1], "x", 1) != 1) _exit(1);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    char byte = 0;
    // Blocks until the child has sent its byte.
    ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1);  // the first list is in
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    RawDatabase raw;
    EXPECT_EQ(raw.column("PRAGMA integrity_check"), Strings{"ok"});
    const int rows = std::stoi(raw.column("SELECT count(*) FROM Sample").front());
    EXPECT_GE(rows, 1 + kListSize);
    // For example, 801 rows are the first row plus two whole lists.
    EXPECT_EQ((rows - 1) % kListSize, 0) << "a list landed in part";
    // With 801 rows, the next save must return 802, so no id went to a list that did not land.
    EXPECT_EQ(sample("after", 1)->save(), rows + 1);
}

// Before any save no table exists. count gives 0, deleteAll gives false and query gives nothing,
// and none of them creates the table.
TEST_F(MXSqliteTest, CountAndDeleteOfATableNotYetMade) {
    EXPECT_EQ(Sample::count(), 0);
    EXPECT_FALSE(Sample::deleteAll());
    EXPECT_FALSE(Sample::query(""));
    RawDatabase raw;
    EXPECT_TRUE(raw.column("SELECT name FROM sqlite_master").empty());
}

}  // namespace
