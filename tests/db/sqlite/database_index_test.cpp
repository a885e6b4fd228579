// An index kept on a table's column, made in files that lack it.
#include "core/db/database.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/db/sqlite/sqlite_table.h"
#include "support/sqlite_fixture.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using Op = Condition::Op;

// The fourth row's 'someday' is no date, so no search by day may find it; "Odd" never appears in
// the expected date results below.
const QString kSchema = QStringLiteral(R"sql(
    CREATE TABLE "Activity" ("RowKey" INTEGER PRIMARY KEY AUTOINCREMENT, "Examiner" TEXT,
                             "ExamDate" DATE, "AppName" TEXT);
    INSERT INTO "Activity" ("Examiner", "ExamDate", "AppName") VALUES
        ('Doe', '2024-03-01', 'Smith'),
        ('Doe', '2024-03-02', 'Jones'),
        ('Roe', '2024-03-01', 'Brown'),
        ('Doe', 'someday', 'Odd');
)sql");

// Reads through a connection of its own, so it sees only what is committed in the file. Sorting by
// name keeps the list comparable.
QStringList indexesOf(const QString& path)
{
    test::OtherConnection other(path);
    return other.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                       "tbl_name = 'Activity' ORDER BY name"));
}

// How SQLite finds the rows of the criteria, as the engine asks for them.
QString queryPlan(const QString& path, const Criteria& criteria)
{
    const auto connection = SqliteConnection::open(path, SqliteConnection::Access::ReadOnly);
    const std::optional<SqliteTable> table =
        SqliteTable::find(*connection, QStringLiteral("Activity"));
    // This is the same filter the database builds for these criteria, so the plan shows whether
    // the program's own WHERE clause can use the index.
    const SqliteFilter filter = filterFor(*table, criteria);
    SqliteStatement plan(*connection,
                         QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM \"Activity\"") +
                             filter.whereClause);
    QStringList steps;
    // Column 3 of EXPLAIN QUERY PLAN holds the detail text, such as "SEARCH Activity USING INDEX
    // …"; one line per step.
    while (plan.next())
        steps << plan.text(3);
    return steps.join(QLatin1Char('\n'));
}

QStringList appNames(Recordset& rows)
{
    QStringList names;
    // Only AppName is read, so values[0] is that column; names keep the recordset's order.
    for (const RowValues& row : rows.readAll({QStringLiteral("AppName")}))
        names << row.values[0].toString();
    return names;
}

class DatabaseIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh file in its own temporary folder, removed with the fixture.
        path = dir.filePath(QStringLiteral("8060Sum.MDB"));
        test::createDatabase(path, kSchema);
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(DatabaseIndex, IsMadeOnceAndFindsRowsByDateAsBefore)
{
    const Criteria oneDay = {{QStringLiteral("ExamDate"), Op::Equal, QDate(2024, 3, 1)}};
    // The lower bound is text in month-day-year form and the upper bound a QDate. Both must
    // compare as days, and "DOE" must still find "Doe". Traced on the rows: Smith 03-01 and Jones
    // 03-02 pass, Brown is Roe's, and Odd has no date.
    const Criteria span = {{QStringLiteral("Examiner"), Op::Equal, QStringLiteral("DOE")},
                           {QStringLiteral("ExamDate"), Op::AtLeast, QStringLiteral("3-1-2024")},
                           {QStringLiteral("ExamDate"), Op::AtMost, QDate(2024, 3, 31)}};
    const auto database = Database::open(path);
    // Results taken before any index exists are the baseline; after the index is made, the same
    // criteria must give the same names in the same order.
    const QStringList dayBefore =
        appNames(*database->openTable(QStringLiteral("Activity"), oneDay));
    const QStringList spanBefore = appNames(*database->openTable(QStringLiteral("Activity"), span));

    // Two calls differing only in case leave one index, named with the table's and column's stored
    // spelling. So names match without regard to case, and a second call adds nothing.
    database->keepIndex(QStringLiteral("activity"), {QStringLiteral("examdate")});
    database->keepIndex(QStringLiteral("Activity"), {QStringLiteral("ExamDate")});

    EXPECT_EQ(indexesOf(path), QStringList{"ActivityByExamDate"});
    EXPECT_EQ(dayBefore, (QStringList{"Smith", "Brown"}));
    EXPECT_EQ(spanBefore, (QStringList{"Smith", "Jones"}));
    EXPECT_EQ(appNames(*database->openTable(QStringLiteral("Activity"), oneDay)), dayBefore);
    EXPECT_EQ(appNames(*database->openTable(QStringLiteral("Activity"), span)), spanBefore);
    // The plan is asked for again only to show it when the check fails.
    EXPECT_TRUE(queryPlan(path, oneDay).contains(QStringLiteral("INDEX ActivityByExamDate")))
        << queryPlan(path, oneDay).toStdString();
    EXPECT_TRUE(queryPlan(path, span).contains(QStringLiteral("INDEX ActivityByExamDate")))
        << queryPlan(path, span).toStdString();
}

// A date compared as its day is a range; a missing date is no day and
// matches no row, as a comparison with Null does.
TEST_F(DatabaseIndex, AMissingDateMatchesNoRow)
{
    const auto database = Database::open(path);
    // AtMost gives no rows either, so a missing bound is not read as an open end.
    for (const Op op : {Op::Equal, Op::AtMost}) {
        const Criteria noDate = {{QStringLiteral("ExamDate"), op, QVariant()}};
        EXPECT_EQ(appNames(*database->openTable(QStringLiteral("Activity"), noDate)),
                  QStringList());
    }
}

TEST_F(DatabaseIndex, WaitsForNoOtherProgramAndIsMadeByALaterOpen)
{
    test::OtherConnection other(path);
    // BEGIN IMMEDIATE holds the file's write lock with an uncommitted row. keepIndex must return
    // at once without an index rather than wait for it.
    other.execute(QStringLiteral("BEGIN IMMEDIATE"));
    other.execute(QStringLiteral("INSERT INTO \"Activity\" (\"AppName\") VALUES ('Late')"));
    const auto database = Database::open(path, Database::Check::WhereRead);
    database->keepIndex(QStringLiteral("Activity"), {QStringLiteral("ExamDate")});
    other.execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(indexesOf(path), QStringList{});

    // With the lock gone, the next call makes the index.
    database->keepIndex(QStringLiteral("Activity"), {QStringLiteral("ExamDate")});
    EXPECT_EQ(indexesOf(path), QStringList{"ActivityByExamDate"});
    // 5 is the four seeded rows plus the committed 'Late'.
    EXPECT_EQ(database->openTable(QStringLiteral("Activity"))->recordCount(), 5);
}

TEST_F(DatabaseIndex, AnUnknownTableOrColumnMakesNone)
{
    const auto database = Database::open(path);
    database->keepIndex(QStringLiteral("Missing"), {QStringLiteral("ExamDate")});
    database->keepIndex(QStringLiteral("Activity"), {QStringLiteral("Missing")});
    // An empty column list makes no index either.
    database->keepIndex(QStringLiteral("Activity"), {});
    EXPECT_EQ(indexesOf(path), QStringList{});
}

// A search for one text without regard to case finds what the programs'
// folding finds (accents, the long s and the Kelvin sign included); an index
// made once per file serves the searches that SQLite's NOCASE compares alike.
TEST_F(DatabaseIndex, AFoldedIndexServesTheSearchesItCanAndEverySearchFindsAsBefore)
{
    // 'Brownie' must not match "bRoWN". The Kelvin sign, the long s and the accented E are letters
    // that SQLite's NOCASE, which folds only ASCII, does not equate with K, s or é.
    test::OtherConnection(path).execute(QString::fromUtf8(
        "INSERT INTO \"Activity\" (\"AppName\") VALUES ('SMITH'), ('K9'), ('\u212A9'), "
        "('s1'), ('\u017F1'), ('\u00C9mile'), ('\u00E9mile'), ('Brownie')"));
    const auto database = Database::open(path);
    database->keepOnce({QStringLiteral("Activity"), {}, {}, 1, {QStringLiteral("AppName")}});
    EXPECT_EQ(indexesOf(path), QStringList{"ActivityByAppName"});

    struct Case {
        QString searched;
        QStringList found;
        // False where the programs' folding finds more than NOCASE would. For example, "k9" must
        // also find the Kelvin-sign row, so that search cannot be limited to index matches.
        bool byIndex;
    };
    const QString kelvin = QString::fromUtf8("\u212A9");
    const QString longS = QString::fromUtf8("\u017F1");
    const QStringList emiles = {QString::fromUtf8("\u00C9mile"), QString::fromUtf8("\u00E9mile")};
    const Case cases[] = {
        {"bRoWN", {"Brown"}, true},
        {"odd", {"Odd"}, true},
        {"smith", {"Smith", "SMITH"}, false}, // an s: the long s folds to it
        {"Nobody", {}, true},
        {"k9", {"K9", kelvin}, false},
        {kelvin, {"K9", kelvin}, false},
        {"S1", {"s1", longS}, false},
        {QString::fromUtf8("\u00E9MILE"), emiles, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.searched.toStdString());
        const Criteria criteria = {{QStringLiteral("AppName"), Op::Equal, c.searched}};
        EXPECT_EQ(appNames(*database->openTable(QStringLiteral("Activity"), criteria)), c.found);
        // A plan that starts with SEARCH using the index reads only matching entries, not the
        // whole table.
        EXPECT_EQ(queryPlan(path, criteria).startsWith(QStringLiteral("SEARCH Activity USING")) &&
                      queryPlan(path, criteria).contains(QStringLiteral("INDEX ActivityByAppName")),
                  c.byIndex)
            << queryPlan(path, criteria).toStdString();
    }
}

// The index needs none of the programs' own collations: the sqlite3 shell,
// or a build that knows nothing of it, still writes the table.
TEST_F(DatabaseIndex, AFileWithAFoldedIndexIsWrittenWithoutThePrograms)
{
    Database::open(path)->keepOnce(
        {QStringLiteral("Activity"), {}, {}, 1, {QStringLiteral("AppName")}});
    // A connection without the programs' collations must still be able to insert, which holds
    // because the index is built on NOCASE.
    test::OtherConnection other(path);
    other.execute(QStringLiteral("INSERT INTO \"Activity\" (\"AppName\") VALUES ('Shell')"));
    // "ok" shows the new row's index entry agrees with the table.
    EXPECT_EQ(other.column(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    EXPECT_EQ(other.column(QStringLiteral("SELECT count(*) FROM \"Activity\" WHERE "
                                          "\"AppName\" = 'shell' COLLATE NOCASE")),
              QStringList{"1"});
}

} // namespace
} // namespace formdesk
