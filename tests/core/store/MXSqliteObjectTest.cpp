/*
 * Tests the record layer over SQLite using two record classes. Sample has a key field, code, while
 * Line has none and is matched by idx. The tests cover the column list a class yields, storing and
 * reloading each property kind, and queries, counts and deletes built from MXCondition text. They
 * also check that list saves and queries answer on the main queue, and that the column list is
 * built once under concurrent first use. Asynchronous calls are waited for with runUntil.
 */
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "core/store/MXCondition.h"
#include "core/store/MXSqliteObjCache.h"
#include "core/store/MXSqliteObject.h"
#include "platform/base/RunLoop.h"
#include "tests/core/store/StoreTestRecords.h"
#include "tests/support/TestEnvironment.h"

namespace {

using storetest::Line;
using storetest::RawDatabase;
using storetest::Sample;
using storetest::sample;
using tvk::MXCondition;
using Strings = std::vector<std::string>;

class MXSqliteObjectTest : public testsupport::TestEnvironment {
  protected:
    static Strings codes(const std::optional<Sample::Records>& records) {
        Strings out;
        if (records) {
            // A record with no code shows as "?" so that it still takes a place in the list.
            for (const auto& r : *records) out.push_back(r->code().value_or("?"));
        }
        return out;
    }
    // Codes "a" to "e" with ranks 1 to 5.
    static void saveFive() {
        // 'a' + i gives the codes a to e, with ranks 1 to 5.
        for (int i = 0; i < 5; ++i) sample(std::string(1, static_cast<char>('a' + i)), i + 1)->save();
    }
};

TEST_F(MXSqliteObjectTest, ColumnsAreIdxThenTheDeclaredPropertiesInOrder) {
    Strings names;
    Strings types;
    // fields lists idx first, then the declared properties in order with their declared type
    // names.
    for (const auto& field : *Sample::recordClass().fields()) {
        names.push_back(field.name);
        types.push_back(field.type);
    }
    EXPECT_EQ(names, (Strings{"idx", "code", "rank", "ratio", "level", "flag", "created", "data", "amount",
                              "note"}));
    EXPECT_EQ(types, (Strings{"integer", "text", "integer", "double", "float", "boolean", "date", "blob",
                              "number", "text"}));
    ASSERT_TRUE(Sample::recordClass().table().keyField);
    EXPECT_EQ(Sample::recordClass().table().keyField->name, "code");
    // Line declares no key, so its table has no key field.
    EXPECT_FALSE(Line::recordClass().table().keyField);
}

TEST_F(MXSqliteObjectTest, EveryKindAndNothingRoundTrip) {
    Sample full;
    full.setCode("full");
    full.setRank(-42);
    full.setRatio(0.1);
    full.setLevel(2.5f);
    full.setFlag(true);
    // A fractional second shows whether created is stored as a real rather than cut to whole
    // seconds.
    full.setCreated(base::Date::fromTimeIntervalSince1970(1773540000.25));
    // The data holds a zero byte and 0xff, so it must be stored as a blob, not as text.
    full.setData(std::string("\0\x01\xff", 3));
    full.setAmount(12.5);
    full.setNote("你好");
    // save returns the row's idx, which is above zero when the write succeeds.
    ASSERT_GT(full.save(), 0);
    sample("bare", 0)->save();

    Sample back;
    back.setCode("full");
    // freshWithKeyField reloads the properties from the row whose code matches and says whether
    // one was found.
    ASSERT_TRUE(back.freshWithKeyField());
    EXPECT_EQ(back.idx(), full.idx());
    EXPECT_EQ(back.rank(), -42);
    EXPECT_EQ(back.ratio(), 0.1);
    EXPECT_EQ(back.level(), 2.5f);
    EXPECT_TRUE(back.flag());
    EXPECT_EQ(back.created(), full.created());
    EXPECT_EQ(back.data(), full.data());
    EXPECT_EQ(back.amount(), 12.5);
    EXPECT_EQ(back.note(), "你好");
    // typeof shows the storage class: the date is stored as real, the data as blob and the boolean
    // as integer.
    RawDatabase raw;
    EXPECT_EQ(raw.rows("SELECT typeof(created), typeof(data), typeof(flag) FROM Sample WHERE code = 'full'"),
              (std::vector<Strings>{{"real", "blob", "integer"}}));

    // Nothing is stored as NULL, and a NULL column leaves the property as it was.
    EXPECT_EQ(raw.rows("SELECT created, data, amount, note FROM Sample WHERE code = 'bare'"),
              (std::vector<Strings>{{"NULL", "NULL", "NULL", "NULL"}}));
    Sample bare;
    bare.setCode("bare");
    // The note is set before the reload to show that a NULL column leaves the property as it was
    // instead of clearing it.
    bare.setNote("kept");
    ASSERT_TRUE(bare.freshWithKeyField());
    EXPECT_FALSE(bare.created());
    EXPECT_FALSE(bare.data());
    EXPECT_FALSE(bare.amount());
    EXPECT_EQ(bare.note(), "kept");
}

TEST_F(MXSqliteObjectTest, ReloadingWhatIsNotStoredChangesNothing) {
    sample("a", 1)->save();
    Sample missing;
    missing.setCode("zz");
    missing.setRank(7);
    // A failed reload leaves the set rank and the zero idx untouched.
    EXPECT_FALSE(missing.freshWithKeyField());
    EXPECT_EQ(missing.rank(), 7);
    EXPECT_EQ(missing.idx(), 0);

    Sample noValue;  // no code to look for
    EXPECT_FALSE(noValue.freshWithKeyField());
    EXPECT_FALSE(noValue.freshWithIdx());
    // A field name that is not a column also gives false rather than a query.
    EXPECT_FALSE(noValue.freshWithField("nonesuch"));

    Line line;
    line.setText("x");
    const int64_t id = line.save();
    Line byIdx;
    byIdx.setIdx(id);
    // Line has no key, so reloading by key fails, while freshWithIdx finds the row by the id that
    // save returned.
    EXPECT_FALSE(byIdx.freshWithKeyField());  // no key
    ASSERT_TRUE(byIdx.freshWithIdx());
    EXPECT_EQ(byIdx.text(), "x");
}

TEST_F(MXSqliteObjectTest, QueryCountAndDeleteByConditions) {
    saveFive();
    // The conditions are given out of order but come out as WHERE, ORDER BY, LIMIT. Ranks above 1
    // are b to e; descending order gives e, d, c, b, and skipping one row then taking two gives d
    // and c.
    EXPECT_EQ(codes(Sample::query(MXCondition::conditionStringWithConditions(
                  {MXCondition::limitBeganRow(1, 2), MXCondition::orderByDescending("rank"),
                   MXCondition::whereKeyGreaterThan("rank", 1)}))),
              (Strings{"d", "c"}));
    // Rows come back in stored order, a before e, not in the order the values were given, and the
    // missing code adds nothing.
    EXPECT_EQ(codes(Sample::query(MXCondition::orEqualConditionStringForKey("code", {"e", "a", "nope"}))),
              (Strings{"a", "e"}));
    // A query that matches no row gives an empty optional, not an empty list.
    EXPECT_FALSE(Sample::query(
        MXCondition::conditionStringWithConditions({MXCondition::whereKeyEqualTo("code", "x")})));

    // between includes both ends, so ranks 2, 3 and 4 are counted.
    EXPECT_EQ(Sample::countWithCondition({MXCondition::whereKeyBetween("rank", 2, 4)}), 3);
    EXPECT_EQ(Sample::countWithCondition({MXCondition::whereKeyEqualTo("code", "a"),
                                          MXCondition::whereKeyOrEqualTo("code", true, "b")}),
              2);

    // Bare values of one column, not records.
    auto ranks = Sample::queryField(
        "rank", MXCondition::conditionStringWithConditions(
                    {MXCondition::whereKeyLessThan("rank", 3), MXCondition::orderByAscending("rank")}));
    // queryField gives the bare values of one column. Like query, it gives nothing when no row
    // matches.
    ASSERT_TRUE(ranks);
    EXPECT_EQ(*ranks, (base::ValueArray{1, 2}));
    EXPECT_FALSE(Sample::queryField(
        "rank", MXCondition::conditionStringWithConditions({MXCondition::whereKeyGreaterThan("rank", 9)})));

    // Deleting ranks up to 2 removes a and b, leaving c, d and e.
    EXPECT_TRUE(Sample::deleteWithCondition({MXCondition::whereKeyLessThanOrEqualTo("rank", 2)}));
    EXPECT_EQ(Sample::count(), 3);
    Sample c;
    c.setCode("c");
    // A keyed record is deleted by its code alone; its other properties can stay unset.
    EXPECT_TRUE(c.deleteRecord());
    // An empty condition text queries every row.
    EXPECT_EQ(codes(Sample::query("")), (Strings{"d", "e"}));
    EXPECT_TRUE(Sample::deleteAll());
    EXPECT_EQ(Sample::count(), 0);

    Line first, second;
    first.setText("1");
    second.setText("2");
    first.save();
    second.save();
    // Line has no key, so deleteRecord uses the idx that save filled in.
    EXPECT_TRUE(first.deleteRecord());  // no key: by idx
    EXPECT_EQ(Line::count(), 1);
}

TEST_F(MXSqliteObjectTest, QuotesAndSqlTextAreStoredVerbatim) {
    // Quotes and pieces of SQL must be stored and matched as plain values, both as the key and in
    // another column.
    const Strings texts = {"O'Neil", "x'); DROP TABLE Sample; --", "\"code\" = '' OR 1=1",
                           "a''b ; DELETE FROM Sample"};
    for (const auto& text : texts) {
        auto s = sample(text, 1);
        s->setNote(text);
        ASSERT_GT(s->save(), 0) << text;
    }
    EXPECT_EQ(Sample::count(), static_cast<int>(texts.size()));
    RawDatabase raw;
    // Read through a separate connection, the notes are exactly the texts, in insert order.
    EXPECT_EQ(raw.column("SELECT note FROM Sample ORDER BY idx"), texts);
    for (const auto& text : texts) {
        Sample back;
        back.setCode(text);
        EXPECT_TRUE(back.freshWithKeyField()) << text;
        EXPECT_EQ(back.note(), text);
        EXPECT_EQ(codes(Sample::query(MXCondition::conditionStringWithConditions(
                      {MXCondition::whereKeyEqualTo("note", text)}))),
                  Strings{text});
    }
    Sample oneil;
    oneil.setCode("O'Neil");
    // The key holds a quote, so the delete finds the row only if the quote is kept as data.
    EXPECT_TRUE(oneil.deleteRecord());
    EXPECT_EQ(Sample::count(), static_cast<int>(texts.size()) - 1);
}

TEST_F(MXSqliteObjectTest, ListSavesAndQueriesAnswerOnTheMainQueue) {
    bool calledAtOnce = false;
    // An empty list calls back at once, on the calling thread, before save returns.
    Sample::save({}, [&] { calledAtOnce = true; });
    EXPECT_TRUE(calledAtOnce);

    // The list repeats "a". The second "a" updates the row the first one made, so two rows exist
    // and both records carry the same idx.
    Sample::Records records = {sample("a", 1), sample("b", 2), sample("a", 3)};
    bool saved = false;
    Sample::save(records, [&] {
        EXPECT_TRUE(base::isMainThread());
        saved = true;
    });
    ASSERT_TRUE(runUntil([&] { return saved; }));
    EXPECT_EQ(Sample::count(), 2);
    EXPECT_EQ(records[0]->idx(), records[2]->idx());

    std::optional<Sample::Records> all;
    bool answered = false;
    Sample::queryAll([&](std::optional<Sample::Records> r) {
        EXPECT_TRUE(base::isMainThread());
        all = std::move(r);
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    EXPECT_EQ(codes(all), (Strings{"a", "b"}));
    // The later "a", with rank 3, is what is stored.
    EXPECT_EQ((*all)[0]->rank(), 3);

    std::shared_ptr<Sample> found;
    answered = false;
    // queryWithKeyFieldValue takes the callback first and the code to look for after it.
    Sample::queryWithKeyFieldValue(
        [&](std::shared_ptr<Sample> s) {
            found = std::move(s);
            answered = true;
        },
        "b");
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->rank(), 2);

    std::optional<base::ValueArray> values;
    answered = false;
    // This overload gives the values of the named column, here code in descending order.
    Sample::query(
        [&](std::optional<base::ValueArray> v) {
            values = std::move(v);
            answered = true;
        },
        "code", {MXCondition::orderByDescending("code")});
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (base::ValueArray{"b", "a"}));
}

TEST_F(MXSqliteObjectTest, ListSavesKeepTheirOrder) {
    Sample::Records first;
    for (int i = 0; i < 30; ++i) first.push_back(sample(std::string("n").append(std::to_string(i)), i));
    first.push_back(sample("a", 1));
    int done = 0;
    Sample::save(first, [&] { ++done; });
    // The second save starts after the first and must land after it, even though the first list is
    // longer, so "a" ends with rank 2.
    Sample::save({sample("a", 2)}, [&] { ++done; });  // the later values must win
    ASSERT_TRUE(runUntil([&] { return done == 2; }));
    Sample a;
    a.setCode("a");
    ASSERT_TRUE(a.freshWithKeyField());
    EXPECT_EQ(a.rank(), 2);
}

TEST_F(MXSqliteObjectTest, ColumnListIsMadeOnceWhenThreadsAskTogether) {
    constexpr int kThreads = 8;
    // The latch releases all eight threads together, so their first calls to fields overlap.
    std::latch start(kThreads);
    std::vector<tvk::MXSqliteObjCache::Fields> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = Sample::recordClass().fields();
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& fields : seen) EXPECT_EQ(fields, seen.front());
    // The shared cache holds the same list under the class name.
    EXPECT_EQ(tvk::MXSqliteObjCache::shareInstance()->fieldsCache("Sample"), seen.front());
}

}  // namespace
