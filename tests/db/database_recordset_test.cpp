/*
 * Runs each case twice, once on a local SQLite file and once on the test server, to check how a
 * Recordset opened from a Database behaves. The cases cover moving between BOF and EOF, selecting
 * rows by criteria, reading typed values, and adding, editing and deleting rows. The
 * DatabaseRecordset fixture builds a fresh People.MDB from kSchema for every test. A second
 * connection from otherDesk changes or inspects the same data outside the set, which shows that
 * reads are live and that rows deleted or added elsewhere are handled. The helpers position,
 * names, walk and expectSameRows turn a set's state into lists that can be compared. errorOf
 * yields the numbered dberr code a call fails with, and 0 when the call succeeds.
 */
#include "core/db/database.h"
#include "core/db/server/pg_recordset.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/db/sqlite/sqlite_recordset.h"
#include "core/db/sqlite/sqlite_table.h"
#include "support/engine_fixture.h"
#include "support/sqlite_fixture.h"
#include "support/test_server.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <thread>

namespace formdesk {
namespace {

using Op = Condition::Op;
using test::errorOf;

// Holds both quote kinds, so criteria values and SQL quoting are exercised; the schema writes it
// with a doubled single quote.
const QString kObrien = QStringLiteral("O'Brien \"Bob\"");
// A name that starts with a non-ASCII letter, so case-insensitive matching is checked beyond ASCII
// ("éMILE" below).
const QString kEmile = QStringLiteral("Émile");

// People has five rows in insertion order: Smith, Jones, O'Brien, Émile, smith. Jones is Null in
// every column except Name and Member, and Smith and smith differ only in case. Empty has no rows.
// Strict allows one row per Code and names of at most five characters that are not Null; its
// single row Ann/X is what failed stores collide with.
const QString kSchema = QString::fromUtf8(R"sql(
    CREATE TABLE "People" ("Name" TEXT, "Age" INTEGER, "Height" REAL, "Member" BOOLEAN,
                           "Joined" DATE, "Txt(1)" TEXT);
    INSERT INTO "People" VALUES
        ('Smith', 40, 1.8, 1, '2003-01-02', 'A-1'),
        ('Jones', NULL, NULL, 0, NULL, NULL),
        ('O''Brien "Bob"', 30, 1.7, 0, '2003-06-15', 'B"2'),
        ('Émile', 45, 1.6, 1, '2004-02-29', 'c-3'),
        ('smith', 35, 1.9, 0, '2003-06-01', 'a-1');
    CREATE TABLE "Empty" ("Name" TEXT);
    CREATE TABLE "Strict" ("Name" TEXT NOT NULL CHECK (length("Name") <= 5), "Code" TEXT UNIQUE);
    INSERT INTO "Strict" VALUES ('Ann', 'X');
)sql");

// Where the set stands: "BOF", "EOF", both, or the current row's name.
QString position(const Recordset& rs)
{
    // Checked before the single ends, because an empty set is at BOF and at EOF at once.
    if (rs.bof() && rs.eof())
        return QStringLiteral("BOF+EOF");
    if (rs.bof())
        return QStringLiteral("BOF");
    if (rs.eof())
        return QStringLiteral("EOF");
    // With neither end reached, the current row's Name stands for the position.
    return rs.text(QStringLiteral("Name"));
}

// Walks the whole set from its first row to EOF and collects Name, so the set is left at EOF
// afterwards.
QStringList names(Recordset& rs)
{
    QStringList result;
    // Returns early because moveFirst on an empty set fails with NoCurrentRecord, as the first
    // test shows.
    if (rs.bof() && rs.eof())
        return result;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        result << rs.text(QStringLiteral("Name"));
    return result;
}

// The same cases on both engines: a file, and the office server.
class DatabaseRecordset : public ::testing::TestWithParam<test::Engine> {
protected:
    // Each test gets a new People.MDB made from kSchema on the engine under test, and a Database
    // opened on it.
    void SetUp() override
    {
        if (GetParam() == test::Engine::Server) {
            FORMDESK_SKIP_WITHOUT_TEST_SERVER();
        }
        // Server cases reach this line only after the test-server check above.
        files = std::make_unique<test::EngineDatabases>(GetParam());
        path = files->add(QStringLiteral("People.MDB"), kSchema);
        db = Database::open(path);
    }

    // Empty criteria select the whole table; each condition in a Criteria list must hold for a row
    // to be in the set.
    std::unique_ptr<Recordset> open(const QString& table, const Criteria& criteria = {})
    {
        return db->openTable(table, criteria);
    }

    // A separate connection to the same file, used to change or read rows outside the set; cases
    // with their own files pass the file name.
    std::unique_ptr<test::OtherDesk> otherDesk(const QString& fileName = "People.MDB") const
    {
        return files->otherDesk(fileName);
    }

    bool onServer() const { return GetParam() == test::Engine::Server; }

    std::unique_ptr<test::EngineDatabases> files;
    QString path;
    std::unique_ptr<Database> db;
};

// Every TEST_P below runs once per engine from bothEngines, and engineName names each run.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseRecordset, test::bothEngines(), test::engineName);

// Sorts the rows another connection returns, because that query's row order is not fixed.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST_P(DatabaseRecordset, EmptySetIsBeforeFirstAndAfterLastWithNoRowToReadOrMoveTo)
{
    const auto rs = open(QStringLiteral("Empty"));
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->recordCount(), 0);
    // findFirst on an empty set returns false instead of failing.
    EXPECT_FALSE(rs->findFirst({}));
    // Every call that needs a current row is tried; the map key names the call in the failure
    // message.
    const std::map<std::string, std::function<void()>> actions = {
        {"value", [&] { rs->value(QStringLiteral("Name")); }},
        {"bookmark", [&] { rs->bookmark(); }},
        {"moveFirst", [&] { rs->moveFirst(); }},
        {"moveLast", [&] { rs->moveLast(); }},
        {"moveNext", [&] { rs->moveNext(); }},
        {"movePrevious", [&] { rs->movePrevious(); }},
        {"edit", [&] { rs->edit(); }},
        {"deleteCurrent", [&] { rs->deleteCurrent(); }},
    };
    for (const auto& [name, action] : actions)
        EXPECT_EQ(errorOf(action), dberr::NoCurrentRecord) << name;
    // None of the failed calls moved the set off both ends.
    EXPECT_EQ(position(*rs), QStringLiteral("BOF+EOF"));
}

TEST_P(DatabaseRecordset, MovesWalkTheRowsInTableOrderBetweenBofAndEof)
{
    const auto rs = open(QStringLiteral("People"));
    EXPECT_EQ(rs->recordCount(), 5);
    const std::map<std::string, std::function<void()>> moves = {
        {"first", [&] { rs->moveFirst(); }},
        {"last", [&] { rs->moveLast(); }},
        {"next", [&] { rs->moveNext(); }},
        {"previous", [&] { rs->movePrevious(); }},
    };
    // Each step applies a move (nullptr means the state right after opening), expects that error
    // number (0 for success) and then that position. Five nexts reach smith. A sixth next reaches
    // EOF without an error, and a seventh fails with 3021 and stays at EOF. A previous from EOF
    // lands on the last row, and the same pattern is checked at BOF.
    const struct {
        const char* move;
        QString expected;
        int error;
    } steps[] = {
        {nullptr, "Smith", 0},  {"next", "Jones", 0},      {"next", kObrien, 0},
        {"next", kEmile, 0},    {"next", "smith", 0},      {"next", "EOF", 0},
        {"next", "EOF", 3021},  {"previous", "smith", 0},  {"first", "Smith", 0},
        {"previous", "BOF", 0}, {"previous", "BOF", 3021}, {"next", "Smith", 0},
        {"last", "smith", 0},   {"previous", kEmile, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.move ? step.move : "open");
        if (step.move) {
            EXPECT_EQ(errorOf(moves.at(step.move)), step.error);
        }
        EXPECT_EQ(position(*rs), step.expected);
        // At either end no row is current, so reading a value or taking a bookmark fails.
        if (rs->bof() || rs->eof()) {
            EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("Name")); }), dberr::NoCurrentRecord);
            EXPECT_EQ(errorOf([&] { rs->bookmark(); }), dberr::NoCurrentRecord);
        }
    }
}

TEST_P(DatabaseRecordset, BookmarkReturnsToItsRow)
{
    // Two moveNext calls from the first row leave the set on the third row, O'Brien, where the
    // bookmark is taken.
    const auto rs = open(QStringLiteral("People"));
    rs->moveNext();
    rs->moveNext();
    const Bookmark mark = rs->bookmark();
    rs->moveLast();
    // Coming back from the last row shows that the bookmark names the row and not a step count;
    // the moveNext afterwards continues from there to Émile.
    rs->setBookmark(mark);
    EXPECT_EQ(position(*rs), kObrien);
    EXPECT_EQ(rs->bookmark(), mark);
    rs->moveNext();
    EXPECT_EQ(position(*rs), kEmile);
}

// Row 1 is in every set below, so only the bookmark's set can refuse it.
TEST_P(DatabaseRecordset, BookmarkOfAnotherSetIsRefusedAndMovesNothing)
{
    // target is the set the foreign bookmarks are offered to; every other set below also contains
    // Smith, the first row.
    const auto target = open(QStringLiteral("People"));
    const auto sameTable = open(QStringLiteral("People"));
    const auto selected = open(QStringLiteral("People"), {{"Name", Op::Equal, "Smith"}});
    const auto otherTable = open(QStringLiteral("Strict"));
    const auto otherOpen = Database::open(path);
    const auto otherOpenSet = otherOpen->openTable(QStringLiteral("People"));
    // storing edits and stores Smith, so its lastModified is a bookmark of row 1 that belongs to
    // another set.
    const auto storing = open(QStringLiteral("People"));
    storing->edit();
    storing->setValue(QStringLiteral("Age"), 41);
    storing->update();
    const struct {
        const char* name;
        Bookmark mark;
    } cases[] = {
        {"another set over the table", sameTable->bookmark()},
        {"a set over some of its rows", selected->bookmark()},
        {"a set over another table", otherTable->bookmark()},
        {"a set of another open of the file", otherOpenSet->bookmark()},
        {"the last row another set stored", storing->lastModified()},
        {"no set", Bookmark{1}},
    };
    // target stands on Jones, so the position staying there shows that a refused bookmark moves
    // nothing.
    target->moveNext();
    const Bookmark own = target->bookmark();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each foreign mark compares unequal to target's own, so bookmark equality depends on the
        // set as well as the row.
        EXPECT_NE(c.mark, own);
        EXPECT_EQ(errorOf([&] { target->setBookmark(c.mark); }), dberr::InvalidBookmark);
        EXPECT_EQ(position(*target), QStringLiteral("Jones"));
    }
    target->moveFirst();
    const Bookmark first = target->bookmark();
    // target's own bookmark is still accepted after all the refusals.
    target->setBookmark(own);
    EXPECT_EQ(position(*target), QStringLiteral("Jones"));
    sameTable->moveLast();
    // sameTable accepts its own earlier mark back. Its bookmark of Smith then differs from
    // target's bookmark of Smith: same row, different set.
    sameTable->setBookmark(cases[0].mark);
    EXPECT_EQ(position(*sameTable), QStringLiteral("Smith"));
    EXPECT_EQ(sameTable->bookmark(), cases[0].mark);
    EXPECT_NE(sameTable->bookmark(), first) << "same row, another set";
}

// One selection case: its criteria and the Names expected in set order; an empty matches list
// means no row qualifies.
struct FindCase {
    const char* name;
    Criteria criteria;
    QStringList matches;
};

TEST_P(DatabaseRecordset, CriteriaSelectRowsAndFindFirstTakesTheFirstInSetOrder)
{
    // Conditions in a list must all hold. "number range" keeps Smith (40) and smith (35) but not
    // Émile (45) or O'Brien (30). "date range" keeps O'Brien (06-15) and smith (06-01). A Null
    // value does not match Jones's Null age.
    const std::vector<FindCase> cases = {
        {"text ignores case", {{"Name", Op::Equal, "SMITH"}}, {"Smith", "smith"}},
        {"non-ASCII letters too", {{"Name", Op::Equal, "éMILE"}}, {kEmile}},
        {"quotes in the value", {{"Name", Op::Equal, "o'brien \"BOB\""}}, {kObrien}},
        {"quoted column name", {{"Txt(1)", Op::Equal, "A-1"}}, {"Smith", "smith"}},
        {"number", {{"Age", Op::Equal, 30}}, {kObrien}},
        {"number given as text", {{"Age", Op::Equal, "45"}}, {kEmile}},
        {"number range", {{"Age", Op::AtLeast, 35}, {"Age", Op::AtMost, 40.0}}, {"Smith", "smith"}},
        {"date", {{"Joined", Op::Equal, QDate(2003, 6, 15)}}, {kObrien}},
        {"date range",
         {{"Joined", Op::AtLeast, QDate(2003, 6, 1)}, {"Joined", Op::AtMost, QDate(2003, 12, 31)}},
         {kObrien, "smith"}},
        {"boolean", {{"Member", Op::Equal, true}}, {"Smith", kEmile}},
        {"column name ignores case", {{"member", Op::Equal, false}}, {"Jones", kObrien, "smith"}},
        {"Null matches nothing", {{"Age", Op::Equal, QVariant()}}, {}},
        {"no match", {{"Name", Op::Equal, "Nobody"}}, {}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto selected = open(QStringLiteral("People"), c.criteria);
        // recordCount returns an int-like count, compared with the QStringList size of the
        // expected names.
        EXPECT_EQ(selected->recordCount(), c.matches.size());
        EXPECT_EQ(names(*selected), c.matches);

        // A set standing at its last row shows that findFirst searches from the start. The SMITH
        // case lands on Smith, not on smith where the set stands.
        const auto all = open(QStringLiteral("People"));
        all->moveLast();
        const Bookmark before = all->bookmark();
        EXPECT_EQ(all->findFirst(c.criteria), !c.matches.isEmpty());
        if (c.matches.isEmpty()) {
            // When nothing matches, findFirst returns false and the bookmark shows that the
            // position is unchanged.
            EXPECT_EQ(all->bookmark(), before) << "no match keeps the position";
        } else {
            EXPECT_EQ(position(*all), c.matches.first());
        }
    }
}

// Each column comes back as its declared type: Age as qlonglong, Height as double, Member as bool
// and Joined as QDate. Column names match regardless of case ("nAmE").
TEST_P(DatabaseRecordset, ValuesComeTypedByColumn)
{
    const auto rs = open(QStringLiteral("People"));
    const struct {
        const char* column;
        QVariant expected;
    } cases[] = {
        {"Name", QStringLiteral("Smith")},
        {"Age", qlonglong(40)},
        {"Height", 1.8},
        {"Member", true},
        {"Joined", QDate(2003, 1, 2)},
        {"Txt(1)", QStringLiteral("A-1")},
        {"nAmE", QStringLiteral("Smith")},
    };
    for (const auto& c : cases) {
        const QVariant value = rs->value(QString::fromLatin1(c.column));
        // The type is compared separately, so a value of another type that still compares equal
        // fails the test.
        EXPECT_EQ(value.typeId(), c.expected.typeId()) << c.column;
        EXPECT_EQ(value, c.expected) << c.column;
    }
    // columns() lists the declared names in table order with their original case.
    EXPECT_EQ(rs->columns(), (QStringList{"Name", "Age", "Height", "Member", "Joined", "Txt(1)"}));
}

TEST_P(DatabaseRecordset, NullReadsAsNullAsEmptyTextOrError94)
{
    const auto rs = open(QStringLiteral("People"));
    // Jones's Member was stored as 0, so it reads as false and is checked last and apart from the
    // Null columns.
    rs->moveNext(); // Jones: no age, height, date or number
    for (const char* column : {"Age", "Height", "Joined", "Txt(1)"}) {
        const QString name = QString::fromLatin1(column);
        EXPECT_TRUE(rs->value(name).isNull()) << column;
        EXPECT_EQ(rs->text(name), QString()) << column;
        // text turns Null into an empty string, while textRequired fails with NullAsText.
        EXPECT_EQ(errorOf([&] { rs->textRequired(name); }), dberr::NullAsText) << column;
    }
    EXPECT_EQ(rs->value(QStringLiteral("Member")), QVariant(false));
}

TEST_P(DatabaseRecordset, MisuseIsANumberedError)
{
    const auto rs = open(QStringLiteral("People"));
    // atEnd stands at EOF, so its case shows that an unknown column is reported as NoSuchField
    // even where no row is current.
    const auto atEnd = open(QStringLiteral("People"));
    atEnd->moveLast();
    atEnd->moveNext();
    const struct {
        const char* name;
        std::function<void()> action;
        int number;
    } cases[] = {
        {"unknown column", [&] { rs->value("Nom"); }, dberr::NoSuchField},
        {"unknown column at EOF", [&] { atEnd->value("Nom"); }, dberr::NoSuchField},
        {"unknown column in a bulk read",
         [&] {
             // One unknown name among known ones fails the whole bulk read.
             rs->readAll({"Name", "Nom"});
         },
         dberr::NoSuchField},
        {"unknown column in criteria",
         [&] {
             rs->findFirst({{"Nom", Op::Equal, "x"}});
         },
         dberr::NoSuchField},
        {"unknown column in a table's criteria",
         [&] {
             // Bad criteria are refused when the table is opened, not later on the first read.
             open("People", {{"Nom", Op::Equal, "x"}});
         },
         dberr::NoSuchField},
        {"setValue without addNew or edit", [&] { rs->setValue("Name", "x"); },
         dberr::UpdateWithoutEdit},
        {"update without addNew or edit", [&] { rs->update(); }, dberr::UpdateWithoutEdit},
        {"cancelUpdate without addNew or edit", [&] { rs->cancelUpdate(); },
         dberr::UpdateWithoutEdit},
        {"setValue of an unknown column",
         [&] {
             // edit succeeds on Smith; only the setValue of an unknown column fails.
             rs->edit();
             rs->setValue("Nom", "x");
         },
         dberr::NoSuchField},
        {"bookmark of no row", [&] { rs->setBookmark(Bookmark{999}); }, dberr::InvalidBookmark},
        {"last modified before a store", [&] { rs->lastModified(); }, dberr::InvalidBookmark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.action), c.number) << c.name;
}

// stored is the ISO text the file holds. A nonzero error means the value is refused, and the
// earlier date stays in the pending row.
struct DateCase {
    const char* name;
    QVariant value;
    QVariant stored; // as the file holds it (Null for Null)
    int error = 0;
};

// A date column holds dates: a text that reads as one is stored as that date,
// any other value is refused before it reaches the pending row.
TEST_P(DatabaseRecordset, DateColumnStoresWhatReadsAsADateAndRefusesTheRest)
{
    // Two-part dates such as "1-2" take the current year, so the expected text is built at run
    // time.
    const QString thisYear = QString::number(QDate::currentDate().year());
    constexpr int refused = dberr::TypeConversion;
    // "12-05-2026" is read month first, giving 2026-12-05. "13/01/2003" cannot have month 13, so
    // it is read day first, giving 2003-01-13. "2-29-2001" fails because 2001 has no leap day.
    // Values that are neither text nor dates (5, true) are refused.
    const std::vector<DateCase> cases = {
        {"month-day-year", "12-05-2026", "2026-12-05"},
        {"two-digit year", "1-2-03", "2003-01-02"},
        {"slashes", "01/02/2003", "2003-01-02"},
        {"month name", "Jan 2, 2003", "2003-01-02"},
        {"as stored", "2003-06-15", "2003-06-15"},
        {"day-month reading", "13/01/2003", "2003-01-13"},
        {"leap day", "2-29-2000", "2000-02-29"},
        {"two parts: this year", "1-2", thisYear + "-01-02"},
        {"date", QDate(2005, 3, 4), "2005-03-04"},
        {"date and time", QDateTime(QDate(2005, 3, 4), QTime(23, 59)), "2005-03-04"},
        {"Null", QVariant(), QVariant()},
        {"impossible day", "13-45-99", {}, refused},
        {"no leap day", "2-29-2001", {}, refused},
        {"a single number", "010203", {}, refused},
        {"a time", "1.2.03", {}, refused},
        {"words", "next week", {}, refused},
        {"empty text", "", {}, refused},
        {"a number", 5, {}, refused},
        {"a yes/no", true, {}, refused},
    };
    const auto other = otherDesk();
    // Reads the Case row's Joined as text through the other connection, with 'NULL' standing for
    // Null, so the result shows exactly what the file holds.
    const QString storedJoined = QStringLiteral("SELECT coalesce(CAST(\"Joined\" AS TEXT), 'NULL') "
                                                "FROM \"People\" WHERE \"Name\" = 'Case'");
    const QDate before(2001, 1, 1);
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the Case row the previous case stored, so each case finds at most its own row.
        other->execute("DELETE FROM \"People\" WHERE \"Name\" = 'Case'");
        const auto rs = open(QStringLiteral("People"));
        rs->addNew();
        rs->setValue(QStringLiteral("Name"), QStringLiteral("Case"));
        // Setting a known date first makes a refused value visible: the pending Joined must still
        // read 2001-01-01.
        rs->setValue(QStringLiteral("Joined"), before);
        EXPECT_EQ(errorOf([&] { rs->setValue(QStringLiteral("Joined"), c.value); }), c.error);
        EXPECT_EQ(rs->text(QStringLiteral("Name")), QStringLiteral("Case"));
        // A refused case expects the earlier date to be stored; otherwise the case's own stored
        // text is expected.
        const QVariant stored = c.error ? QVariant(before.toString(Qt::ISODate)) : c.stored;
        // The value read back is the QDate parsed from the ISO text, or a null QVariant for Null.
        const QVariant readBack = stored.isNull()
                                      ? QVariant()
                                      : QVariant(QDate::fromString(stored.toString(), Qt::ISODate));
        EXPECT_EQ(rs->value(QStringLiteral("Joined")), readBack);
        // The pending row is not written to the table until update.
        EXPECT_TRUE(other->column(storedJoined).isEmpty()) << "nothing stored before update";

        rs->update();
        EXPECT_EQ(other->column(storedJoined),
                  QStringList{stored.isNull() ? QStringLiteral("NULL") : stored.toString()});
        // Moving to the stored row by lastModified checks the value read from the table, not from
        // the pending row.
        rs->setBookmark(rs->lastModified());
        EXPECT_EQ(rs->value(QStringLiteral("Joined")), readBack);
    }
}

TEST_P(DatabaseRecordset, RefusedDateLeavesAnEditsOtherValuesAndTheStoredRow)
{
    const auto rs = open(QStringLiteral("People"));
    rs->edit();
    rs->setValue(QStringLiteral("Age"), 41);
    // "someday" does not read as a date. The refusal leaves the pending Age of 41 in place and the
    // stored row unchanged.
    EXPECT_EQ(errorOf([&] { rs->setValue(QStringLiteral("Joined"), "someday"); }),
              dberr::TypeConversion);
    const auto other = otherDesk();
    // Age and Joined are joined into one text, so one comparison covers both columns.
    const QString smith = QStringLiteral("SELECT \"Age\" || ' ' || \"Joined\" FROM \"People\" "
                                         "WHERE \"Name\" = 'Smith'");
    // Nothing is stored yet, so the other connection still sees Age 40.
    EXPECT_EQ(other->column(smith), QStringList{"40 2003-01-02"});
    EXPECT_EQ(rs->value(QStringLiteral("Age")), QVariant(qlonglong(41)));
    EXPECT_EQ(rs->value(QStringLiteral("Joined")), QVariant(QDate(2003, 1, 2)));
    // The earlier refusal does not stop update, which stores the new Age with the original date.
    rs->update();
    EXPECT_EQ(other->column(smith), QStringList{"41 2003-01-02"});
}

// The activity log asks for date ranges and looks rows up by date, with the
// dates as dates or as the text the user typed.
TEST_P(DatabaseRecordset, DatesGivenAsTextAreFoundByRangeAndByDate)
{
    const auto rs = open(QStringLiteral("People"));
    rs->addNew();
    rs->setValue(QStringLiteral("Name"), QStringLiteral("Brown"));
    // The date is given as text and stored as 2026-12-05, which the cases below look up.
    rs->setValue(QStringLiteral("Joined"), QStringLiteral("12-05-2026"));
    rs->update();
    // "6-1-03" reads as 2003-06-01, so O'Brien, Émile, smith and Brown match in set order, and
    // Smith (2003-01-02) does not. A date with a time of day matches on its date alone.
    const std::vector<FindCase> cases = {
        {"range of dates",
         {{"Joined", Op::AtLeast, QDate(2026, 12, 1)}, {"Joined", Op::AtMost, QDate(2026, 12, 31)}},
         {"Brown"}},
        {"range of texts",
         {{"Joined", Op::AtLeast, "12-01-2026"}, {"Joined", Op::AtMost, "12/31/2026"}},
         {"Brown"}},
        {"range across years",
         {{"Joined", Op::AtLeast, "6-1-03"}},
         {kObrien, kEmile, "smith", "Brown"}},
        {"range closed by text", {{"Joined", Op::AtMost, "Jan 2, 2003"}}, {"Smith"}},
        {"date as text", {{"Joined", Op::Equal, "12-05-2026"}}, {"Brown"}},
        {"date as stored", {{"Joined", Op::Equal, "2026-12-05"}}, {"Brown"}},
        {"date", {{"Joined", Op::Equal, QDate(2026, 12, 5)}}, {"Brown"}},
        {"date and time",
         {{"Joined", Op::Equal, QDateTime(QDate(2026, 12, 5), QTime(8, 0))}},
         {"Brown"}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto selected = open(QStringLiteral("People"), c.criteria);
        EXPECT_EQ(names(*selected), c.matches);
        const auto all = open(QStringLiteral("People"));
        // all stands at its first row; findFirst must still return the first row that matches.
        EXPECT_TRUE(all->findFirst(c.criteria));
        EXPECT_EQ(position(*all), c.matches.first());
    }
    // "soon" does not read as a date, so the criteria fail with TypeConversion both when a set is
    // opened and in findFirst.
    const Criteria noDate = {{"Joined", Op::AtLeast, "soon"}};
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("People"), noDate); }), dberr::TypeConversion);
    EXPECT_EQ(errorOf([&] { rs->findFirst(noDate); }), dberr::TypeConversion);
}

TEST_P(DatabaseRecordset, AddedRowGoesToTheEndAndTheCurrentRowStays)
{
    const auto rs = open(QStringLiteral("People"));
    // The current row is Jones before the add; it must still be Jones after update.
    rs->moveNext();
    rs->addNew();
    rs->setValue(QStringLiteral("Name"), QStringLiteral("Brown"));
    rs->setValue(QStringLiteral("Member"), true);
    rs->setValue(QStringLiteral("Joined"), QDate(2005, 3, 4));
    rs->setValue(QStringLiteral("Age"), 50);
    EXPECT_EQ(rs->value(QStringLiteral("Name")), QVariant(QStringLiteral("Brown")));
    // A column never set reads as Null in the pending row and again once stored.
    EXPECT_TRUE(rs->value(QStringLiteral("Height")).isNull());
    rs->update();

    EXPECT_EQ(position(*rs), QStringLiteral("Jones"));
    EXPECT_EQ(rs->recordCount(), 6);
    // lastModified is the only way back to the added row without walking the set.
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(position(*rs), QStringLiteral("Brown"));
    EXPECT_EQ(rs->value(QStringLiteral("Joined")), QVariant(QDate(2005, 3, 4)));
    EXPECT_TRUE(rs->value(QStringLiteral("Height")).isNull());
    rs->moveFirst();
    // moveFirst followed by moveLast shows that the added row sits at the end of the set.
    rs->moveLast();
    EXPECT_EQ(position(*rs), QStringLiteral("Brown"));

    // The other connection checks the stored date, boolean and number as one line of text.
    EXPECT_EQ(otherDesk()->column("SELECT \"Joined\" || ' ' || CASE WHEN \"Member\" THEN 'yes' "
                                  "ELSE 'no' END || ' ' || \"Age\" FROM \"People\" "
                                  "WHERE \"Name\" = 'Brown'"),
              QStringList{"2005-03-04 yes 50"});
}

// A set may be let go of after its database (a window's parts go in their
// own order): it still reads its rows, and going later touches nothing freed.
// The store inside a transaction leaves an undo with the connection.
TEST_P(DatabaseRecordset, ASetOutlivesItsDatabase)
{
    // stored gets one committed update and then a second update inside a transaction that is still
    // open when the database goes.
    auto stored = open(QStringLiteral("People"));
    auto plain = open(QStringLiteral("People"));
    db->beginTransaction();
    stored->moveFirst();
    stored->edit();
    stored->setValue(QStringLiteral("Age"), 41);
    stored->update();
    db->commitTransaction();
    db->beginTransaction();
    stored->edit();
    stored->setValue(QStringLiteral("Age"), 42);
    stored->update();
    // The Database is freed while two sets and an open transaction remain.
    db.reset();

    // plain still moves and reads after its database is gone.
    plain->moveLast();
    EXPECT_EQ(position(*plain), QStringLiteral("smith"));
    // The sets are released after the database, which is the order this test is about.
    plain.reset();
    stored.reset();
}

// No row is current before the add; the new row is the one after it.
TEST_P(DatabaseRecordset, RowAddedToAnEmptySetLiesAhead)
{
    const auto rs = open(QStringLiteral("Empty"));
    rs->addNew();
    rs->setValue(QStringLiteral("Name"), QStringLiteral("First"));
    // After the update the set holds one row, but the position stays at BOF.
    rs->update();
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_TRUE(rs->bof());
    EXPECT_FALSE(rs->eof());
    rs->moveNext();
    EXPECT_EQ(position(*rs), QStringLiteral("First"));
}

// The pending row reads the new Age as qlonglong although it was set as an int, and unchanged
// columns read the stored values.
TEST_P(DatabaseRecordset, EditedRowStaysCurrentAndOnlyItChanges)
{
    const auto rs = open(QStringLiteral("People"));
    rs->moveNext();
    rs->moveNext();
    rs->edit();
    rs->setValue(QStringLiteral("Age"), 31);
    rs->setValue(QStringLiteral("Txt(1)"), QVariant());
    EXPECT_EQ(rs->value(QStringLiteral("Age")), QVariant(qlonglong(31)));
    EXPECT_EQ(rs->text(QStringLiteral("Name")), kObrien) << "unchanged fields read through";
    rs->update();

    EXPECT_EQ(position(*rs), kObrien);
    EXPECT_EQ(rs->value(QStringLiteral("Age")), QVariant(qlonglong(31)));
    // After an edit, the current row is the last one modified.
    EXPECT_EQ(rs->lastModified(), rs->bookmark());
    // Only O'Brien's line changed ("NULL 31"); "NULL NULL" is Jones as stored.
    EXPECT_EQ(
        sorted(otherDesk()->column("SELECT coalesce(\"Txt(1)\", 'NULL') || ' ' || "
                                   "coalesce(CAST(\"Age\" AS TEXT), 'NULL') FROM \"People\"")),
        sorted({"A-1 40", "NULL NULL", "NULL 31", "c-3 45", "a-1 35"}));
}

// Each drop action discards the pending Age of 99. Smith still reads 40, and update then fails
// because no edit is open.
TEST_P(DatabaseRecordset, CancelAndMovesDropAPendingEdit)
{
    const auto rs = open(QStringLiteral("People"));
    const std::function<void()> drops[] = {
        [&] { rs->cancelUpdate(); },
        [&] { rs->moveNext(); },
        [&] {
            rs->findFirst({{"Name", Op::Equal, "smith"}});
        },
    };
    for (const auto& drop : drops) {
        rs->moveFirst();
        rs->edit();
        rs->setValue(QStringLiteral("Age"), 99);
        drop();
        rs->moveFirst();
        EXPECT_EQ(rs->value(QStringLiteral("Age")), QVariant(qlonglong(40)));
        EXPECT_EQ(errorOf([&] { rs->update(); }), dberr::UpdateWithoutEdit);
    }
}

TEST_P(DatabaseRecordset, DeletedRowStaysCurrentButUnreadableUntilAMove)
{
    // Deleting Jones and moving next lands on O'Brien; moving back lands on Smith.
    const std::function<void(Recordset&)> moves[] = {
        [](Recordset& rs) { rs.moveNext(); },
        [](Recordset& rs) { rs.movePrevious(); },
    };
    const QString after[] = {kObrien, QStringLiteral("Smith")};
    for (int i = 0; i < 2; ++i) {
        // Each turn uses a new copy of the file, because the deletion is stored and the next turn
        // needs Jones again.
        const auto copy = Database::open(files->add(QStringLiteral("Copy%1.MDB").arg(i), kSchema));
        const auto rs = copy->openTable(QStringLiteral("People"));
        rs->moveNext();
        rs->deleteCurrent();
        // The deleted row stays current: the set is at neither end, and recordCount already leaves
        // it out.
        EXPECT_FALSE(rs->bof() || rs->eof());
        EXPECT_EQ(rs->recordCount(), 4);
        // Any use of the deleted current row fails with RecordDeleted until a move is made.
        for (const auto& action : std::vector<std::function<void()>>{
                 [&] { rs->value(QStringLiteral("Name")); }, [&] { rs->bookmark(); },
                 [&] { rs->edit(); }, [&] { rs->deleteCurrent(); }})
            EXPECT_EQ(errorOf(action), dberr::RecordDeleted);
        moves[i](*rs);
        EXPECT_EQ(position(*rs), after[i]);
        EXPECT_EQ(names(*rs), (QStringList{"Smith", kObrien, kEmile, "smith"}));
    }
}

TEST_P(DatabaseRecordset, DeletingTheOnlyRowLeavesAnEmptySetAfterTheNextMove)
{
    const auto rs = open(QStringLiteral("Strict"));
    // At open the set stands on its only row, Ann, which is deleted here; the next move then finds
    // the set empty.
    rs->deleteCurrent();
    rs->moveNext();
    EXPECT_EQ(position(*rs), QStringLiteral("BOF+EOF"));
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_EQ(errorOf([&] { rs->moveFirst(); }), dberr::NoCurrentRecord);
}

TEST_P(DatabaseRecordset, MoveFirstOrLastFindingEveryRowGoneLeavesAnEmptySet)
{
    // Both ways leave no row. Through the set, A is deleted, the set moves to B and B is deleted,
    // and B stays current.
    const std::map<std::string, std::function<void(Recordset&)>> deleters = {
        // The last row deleted stays current.
        {"through the set",
         [](Recordset& rs) {
             rs.deleteCurrent();
             rs.moveNext();
             rs.deleteCurrent();
         }},
        {"by another program",
         [this](Recordset&) { otherDesk()->execute("DELETE FROM \"People\""); }},
    };
    const std::map<std::string, std::function<void(Recordset&)>> moves = {
        {"first", [](Recordset& rs) { rs.moveFirst(); }},
        {"last", [](Recordset& rs) { rs.moveLast(); }},
    };
    for (const auto& [deleted, deleteAll] : deleters) {
        for (const auto& [move, apply] : moves) {
            SCOPED_TRACE(deleted + ", move " + move);
            // Each combination starts from exactly two rows, A and B, put in by the other
            // connection.
            otherDesk()->execute(
                "DELETE FROM \"People\"; INSERT INTO \"People\" (\"Name\") VALUES ('A'), ('B')");
            const auto rs = open(QStringLiteral("People"));
            deleteAll(*rs);
            // A move that finds no row fails with NoCurrentRecord and leaves the set at both ends
            // with a count of 0.
            EXPECT_EQ(errorOf([&] { apply(*rs); }), dberr::NoCurrentRecord);
            EXPECT_EQ(position(*rs), QStringLiteral("BOF+EOF"));
            EXPECT_EQ(rs->recordCount(), 0);
        }
    }
}

// SQLite gives a new row the row id of a deleted last row.
TEST_P(DatabaseRecordset, RowAddedAfterDeletingTheLastIsANewRow)
{
    const auto rs = open(QStringLiteral("People"));
    // smith is deleted and stays current while New is added.
    rs->moveLast();
    rs->deleteCurrent();
    rs->addNew();
    rs->setValue(QStringLiteral("Name"), QStringLiteral("New"));
    rs->update();
    // The current row is still the deleted one, even though the new row may have taken its row id.
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("Name")); }), dberr::RecordDeleted);
    EXPECT_EQ(rs->recordCount(), 5);
    rs->moveLast();
    // New sits last, after Émile, as a row of its own rather than as the deleted smith.
    EXPECT_EQ(position(*rs), QStringLiteral("New"));
    rs->movePrevious();
    EXPECT_EQ(position(*rs), kEmile);
    EXPECT_EQ(names(*rs), (QStringList{"Smith", "Jones", kObrien, kEmile, "New"}));
}

TEST_P(DatabaseRecordset, FailedStoreLeavesTheTableAsItWasAndThePendingRowAsItIs)
{
    // Each case breaks one rule of Strict. A nine-letter name breaks the length check, a Null name
    // breaks NOT NULL, and code "X" repeats Ann's. The last case edits Ann instead of adding a
    // row.
    const struct {
        const char* name;
        bool edit;
        QVariant nameValue;
        QVariant code;
        int number;
    } cases[] = {
        {"rule broken", false, "Alexander", "Y", dberr::ValidationRule},
        {"required value missing", false, QVariant(), "Y", dberr::FieldRequired},
        {"duplicate value", false, "Bo", "X", dberr::DuplicateKey},
        {"rule broken by an edit", true, "Alexandra", "Z", dberr::ValidationRule},
    };
    const auto other = otherDesk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rs = open(QStringLiteral("Strict"));
        // Code is set before Name, so the failing column is not always the first one set.
        c.edit ? rs->edit() : rs->addNew();
        rs->setValue(QStringLiteral("Code"), c.code);
        rs->setValue(QStringLiteral("Name"), c.nameValue);
        EXPECT_EQ(errorOf([&] { rs->update(); }), c.number);

        // After the failed update the table still holds only Ann/X.
        EXPECT_EQ(other->column("SELECT \"Name\" || \"Code\" FROM \"Strict\""),
                  QStringList{"AnnX"});
        EXPECT_EQ(rs->recordCount(), 1);
        // The pending row keeps what was set, and cancelUpdate then returns the set to Ann.
        EXPECT_EQ(rs->value(QStringLiteral("Code")), c.code);
        rs->cancelUpdate();
        EXPECT_EQ(position(*rs), QStringLiteral("Ann"));
    }
}

TEST_P(DatabaseRecordset, RowsDeletedByAnotherProgramArePassedOver)
{
    const auto rs = open(QStringLiteral("People"));
    const auto other = otherDesk();
    // Jones and Émile are deleted outside the set after it opened, and moves skip them.
    other->execute("DELETE FROM \"People\" WHERE \"Name\" IN ('Jones', 'Émile')");
    EXPECT_EQ(rs->recordCount(), 3);
    rs->moveNext();
    EXPECT_EQ(position(*rs), kObrien);
    rs->moveNext();
    EXPECT_EQ(position(*rs), QStringLiteral("smith"));
    rs->movePrevious();
    EXPECT_EQ(position(*rs), kObrien);

    // The current row O'Brien is deleted outside the set, and reading it then fails with
    // RecordDeleted.
    other->execute("DELETE FROM \"People\" WHERE \"Name\" = 'O''Brien \"Bob\"'");
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("Name")); }), dberr::RecordDeleted);
    rs->moveFirst();
    rs->edit();
    rs->setValue(QStringLiteral("Age"), 1);
    // Smith is deleted between edit and update, so the store fails with RecordDeleted instead of
    // adding the row back.
    other->execute("DELETE FROM \"People\" WHERE \"Name\" = 'Smith'");
    EXPECT_EQ(errorOf([&] { rs->update(); }), dberr::RecordDeleted);
    rs->cancelUpdate();
    // After cancelUpdate, moving on from the deleted Smith passes over the deleted O'Brien and
    // reaches smith.
    rs->moveNext();
    EXPECT_EQ(position(*rs), QStringLiteral("smith"));
}

// Showing a record reads its fields together: the same values as value()
// gives one by one, from the pending buffer while one is open, and the same
// errors.
TEST_P(DatabaseRecordset, FieldsReadTogetherAreThoseReadOneByOne)
{
    const auto rs = open(QStringLiteral("People"));
    // The names are given in another order and case than the table's, and the result follows the
    // order given.
    const QStringList columns{"Joined", "name", "Age", "Member", "Height", "Txt(1)"};
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        std::vector<QVariant> oneByOne;
        for (const QString& column : columns)
            oneByOne.push_back(rs->value(column));
        EXPECT_EQ(rs->currentValues(columns), oneByOne) << position(*rs).toStdString();
    }
    rs->moveFirst();
    rs->edit();
    rs->setValue(QStringLiteral("Age"), 41);
    // During an edit, the pending Age of 41 comes back together with the stored Name.
    EXPECT_EQ(rs->currentValues({"Age", "Name"}), (std::vector<QVariant>{41LL, "Smith"}));
    rs->cancelUpdate();
    EXPECT_EQ(errorOf([&] { rs->currentValues({"Nope"}); }), dberr::NoSuchField);
    otherDesk()->execute("DELETE FROM \"People\" WHERE \"Name\" = 'Smith'");
    EXPECT_EQ(errorOf([&] { rs->currentValues({"Name"}); }), dberr::RecordDeleted);
    rs->moveLast();
    rs->moveNext();
    EXPECT_EQ(errorOf([&] { rs->currentValues({"Name"}); }), dberr::NoCurrentRecord);
}

// The window's forms set opens at once, its keys read behind it: the same
// set as openTable's, and a row added before the keys are in is in it once.
TEST_P(DatabaseRecordset, ASetWhoseKeysAreReadBehindItIsTheSameSet)
{
    // The table name is given in lower case; the set whose keys are read behind it walks the same
    // rows as openTable's.
    EXPECT_EQ(names(*db->openTableKeysBehind(QStringLiteral("people"))),
              names(*open(QStringLiteral("People"))));
    EXPECT_EQ(db->columnNames(QStringLiteral("people")), open(QStringLiteral("People"))->columns());
    EXPECT_EQ(errorOf([&] { db->openTableKeysBehind(QStringLiteral("Nope")); }),
              dberr::NoSuchTable);
    EXPECT_EQ(errorOf([&] { db->columnNames(QStringLiteral("Nope")); }), dberr::NoSuchTable);

    // Repeated 20 times because the add can come before or after the keys finish reading. Each
    // turn's row stays in the table, so the count is 6 + turn.
    for (int turn = 0; turn < 20; ++turn) {
        SCOPED_TRACE(turn);
        const auto rs = db->openTableKeysBehind(QStringLiteral("People"));
        rs->addNew();
        rs->setValue(QStringLiteral("Name"), QStringLiteral("Added %1").arg(turn));
        rs->update();
        const QStringList walked = names(*rs);
        // The added row appears once although both the set and the key read can know of it.
        EXPECT_EQ(walked.count(QStringLiteral("Added %1").arg(turn)), 1)
            << walked.join(", ").toStdString();
        EXPECT_EQ(rs->recordCount(), 6 + turn);
        rs->setBookmark(rs->lastModified());
        EXPECT_EQ(position(*rs), QStringLiteral("Added %1").arg(turn));
    }
}

// A row the set adds while its keys are still read behind it is counted
// once, however late the read (here after the row was stored).
TEST_P(DatabaseRecordset, ARowAddedWhileTheKeysAreReadIsCountedOnce)
{
    // Server sets read their keys as they open, so there is nothing late to test.
    if (onServer())
        GTEST_SKIP() << "a server's sets read their keys as they open";
    const auto connection = SqliteConnection::open(path, SqliteConnection::Access::ReadWrite);
    // Reads every rowid of People in ascending order on the given connection.
    const auto keysOf = [](const std::shared_ptr<SqliteConnection>& on) {
        SqliteStatement select(*on, QStringLiteral("SELECT rowid FROM People ORDER BY rowid"));
        std::vector<qint64> keys;
        while (select.next())
            keys.push_back(select.integer(0));
        return keys;
    };
    // The keys are read on another thread on a read-only connection after 100 ms, so the read
    // comes after the set below has stored its row.
    KeysBehind late;
    late.keys = std::async(std::launch::async, [this, keysOf] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return keysOf(SqliteConnection::open(path, SqliteConnection::Access::ReadOnly));
    });
    // The set is built directly from its connection, the table found on it, the late keys, and a
    // reader of keys on the set's own connection.
    SqliteRecordset rs(connection,
                       *SqliteTable::find(*connection, QStringLiteral("People"), {}, path),
                       std::move(late), [&] { return keysOf(connection); });
    rs.addNew();
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Added"));
    rs.update();
    // The row is in the late keys and known to the set from its own store, yet it is counted once.
    EXPECT_EQ(names(rs).count(QStringLiteral("Added")), 1);
    EXPECT_EQ(rs.recordCount(), 6);
}

// Keys that cannot be read behind the set (its file renamed meanwhile) are
// read on the set's own connection.
TEST_P(DatabaseRecordset, KeysNotReadBehindTheSetAreReadOnItsConnection)
{
    if (onServer())
        GTEST_SKIP() << "a server's sets read their keys as they open";
    // The names are read before the rename, while the file is still at its path.
    const QStringList before = names(*open(QStringLiteral("People")));
    // After the rename, a new connection to the old path cannot reach the file, but db's open
    // connection still can.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));
    EXPECT_EQ(names(*db->openTableKeysBehind(QStringLiteral("People"))), before);
}

// A list's reader takes the rows with their keys without a record set: the
// same rows, keys and values as a set's forEachRow, and the same errors.
TEST_P(DatabaseRecordset, RowsReadWithTheirKeysAreThoseOfTheSet)
{
    const QStringList columns{"Name", "Joined", "Age", "Member"};
    // Jones is deleted first, so the comparison covers a table with a gap in its keys.
    otherDesk()->execute("DELETE FROM \"People\" WHERE \"Name\" = 'Jones'");
    std::vector<std::pair<qint64, std::vector<QVariant>>> fromTheSet;
    open(QStringLiteral("People"))->forEachRow(columns, [&](RowValues& row) {
        fromTheSet.emplace_back(row.mark.key, row.values);
    });
    std::vector<std::pair<qint64, std::vector<QVariant>>> read;
    // readRows takes the table name in any case and hands each row's key and values to the
    // callback, like forEachRow.
    db->readRows(QStringLiteral("people"), columns,
                 [&](RowValues& row) { read.emplace_back(row.mark.key, row.values); });
    EXPECT_EQ(read, fromTheSet);
    EXPECT_EQ(read.size(), 4U);

    const auto nothing = [](RowValues&) {};
    EXPECT_EQ(errorOf([&] { db->readRows(QStringLiteral("Nope"), columns, nothing); }),
              dberr::NoSuchTable);
    // An unknown table fails with NoSuchTable and an unknown column with NoSuchField.
    EXPECT_EQ(errorOf([&] { db->readRows(QStringLiteral("People"), {"Nope"}, nothing); }),
              dberr::NoSuchField);
}

// What moving through the set and reading each row gives, as readAll gives
// it. Leaves the set after its last row.
std::vector<RowValues> walk(Recordset& rs, const QStringList& columns)
{
    std::vector<RowValues> rows;
    // An empty set returns no rows, because moveFirst on it would fail.
    if (rs.bof() && rs.eof())
        return rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // The bookmark is taken per row, so the marks can be compared with readAll's.
        RowValues row{rs.bookmark(), {}};
        for (const QString& column : columns)
            row.values.push_back(rs.value(column));
        rows.push_back(row);
    }
    return rows;
}

void expectSameRows(const std::vector<RowValues>& actual, const std::vector<RowValues>& expected)
{
    // The sizes are asserted first so the indexing below stays in range; a failed ASSERT returns
    // only from this helper.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t r = 0; r < actual.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(actual[r].mark, expected[r].mark);
        ASSERT_EQ(actual[r].values.size(), expected[r].values.size());
        for (std::size_t c = 0; c < actual[r].values.size(); ++c) {
            // The type is checked apart from the value, so an equal value of another type still
            // counts as a difference.
            EXPECT_EQ(actual[r].values[c].typeId(), expected[r].values[c].typeId())
                << "column " << c;
            EXPECT_EQ(actual[r].values[c], expected[r].values[c]) << "column " << c;
        }
    }
}

QStringList namesOf(const std::vector<RowValues>& rows)
{
    QStringList result;
    // Takes the first column of each row as its name; the callers put Name first.
    for (const RowValues& row : rows)
        result << row.values.at(0).toString();
    return result;
}

// The names of `fillers` rows added after the row "Blank": a table that
// large is read in one scan, a smaller one row by row.
QStringList withFillers(QStringList names, int fillers)
{
    // With no "Blank" in the list, the names are returned unchanged.
    const qsizetype blank = names.indexOf(QStringLiteral("Blank"));
    if (blank < 0)
        return names;
    // Inserting from the highest number down at the same index leaves them in order. For fillers =
    // 3: F3, then F2 before it, then F1, giving Blank, F1, F2, F3.
    for (int i = fillers; i >= 1; --i)
        names.insert(blank + 1, QStringLiteral("F%1").arg(i));
    return names;
}

// Each case has a file of its own, and is read from a set small enough to
// be read row by row and from one read in a scan of the table. Values the
// columns' types do not expect (which only a file holds) come as value() gives
// them too.
TEST_P(DatabaseRecordset, ReadAllGivesWhatMovingAndReadingEachRowGives)
{
    // Mixed case and a repeated Name check that readAll resolves each name as value() does and
    // keeps duplicates.
    const QStringList columns = {"Name", "age", "HEIGHT", "Member", "joined", "Txt(1)", "Name"};
    // A row given the largest 64-bit key forces the next key the engine picks to lie below it.
    static constexpr qint64 kLargestKey = std::numeric_limits<qint64>::max();
    // The key column as another desk writes it: the row id, or the key the
    // server adds to a table without one.
    const QString key = onServer() ? QStringLiteral("\"formdesk_row\"") : QStringLiteral("rowid");
    using Open = std::function<std::unique_ptr<Recordset>(Database&, test::OtherDesk&)>;
    const struct {
        const char* name;
        Open open;
        QStringList names;
    } sets[] = {
        {"whole table",
         [](Database& file, test::OtherDesk&) { return file.openTable("People"); },
         {"Smith", "Jones", kObrien, kEmile, "smith", "Odd", "Blank"}},
        {"rows matching criteria",
         [](Database& file, test::OtherDesk&) {
             return file.openTable("People", {{"Member", Op::Equal, false}});
         },
         {"Jones", kObrien, "smith"}},
        {"row deleted through the set",
         [](Database& file, test::OtherDesk&) {
             auto rs = file.openTable("People");
             rs->moveNext();
             rs->deleteCurrent();
             return rs;
         },
         {"Smith", kObrien, kEmile, "smith", "Odd", "Blank"}},
        {"row deleted by another program",
         [](Database& file, test::OtherDesk& other) {
             auto rs = file.openTable("People");
             other.execute(QStringLiteral("DELETE FROM \"People\" WHERE \"Name\" = 'Jones'"));
             return rs;
         },
         {"Smith", kObrien, kEmile, "smith", "Odd", "Blank"}},
        // After the largest key SQLite picks a free one at random, and the
        // server goes on counting from its own: the set then holds its rows
        // out of key order.
        {"row added with a key below the others",
         [&key](Database& file, test::OtherDesk& other) {
             // Top takes the largest key through the other connection; Below is then added through
             // the set and must get a smaller key.
             other.execute(QStringLiteral("INSERT INTO \"People\" (%1, \"Name\") "
                                          "VALUES (%2, 'Top')")
                               .arg(key)
                               .arg(kLargestKey));
             auto rs = file.openTable("People");
             rs->addNew();
             rs->setValue(QStringLiteral("Name"), QStringLiteral("Below"));
             rs->update();
             EXPECT_LT(rs->lastModified().key, kLargestKey);
             return rs;
         },
         {"Smith", "Jones", kObrien, kEmile, "smith", "Odd", "Blank", "Top", "Below"}},
    };
    // A row whose values do not fit their columns' types: only a file keeps one.
    const QString odd =
        onServer() ? QString() : QStringLiteral("('Odd', 7.5, 2, 2.5, 'someday', 12), ");
    // Adding this many filler rows makes a table large enough for the scan path the comment above
    // withFillers describes.
    const int readByKeyRows =
        onServer() ? PgRecordset::kReadByKeyRows : SqliteRecordset::kReadByKeyRows;
    int fileNumber = 0;
    // Two passes: the seven base rows alone, then with readByKeyRows fillers after Blank.
    for (const int fillers : {0, readByKeyRows}) {
        for (const auto& set : sets) {
            SCOPED_TRACE(std::string(set.name) + ", " + std::to_string(fillers) + " more rows");
            // Each case gets its own numbered file, since several cases change their data.
            const QString caseName = QStringLiteral("Case%1.MDB").arg(++fileNumber);
            const QString casePath = files->add(caseName, kSchema);
            const auto other = otherDesk(caseName);
            // Adds the odd row (SQLite only) and Blank, which is Null in every column except Name.
            other->execute(QStringLiteral("INSERT INTO \"People\" VALUES %1"
                                          "('Blank', NULL, NULL, NULL, NULL, NULL)")
                               .arg(odd));
            // The recursive query adds rows F1 to Fn, each with Age i.
            if (fillers > 0)
                other->execute(
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                   "FROM n WHERE i < %1) INSERT INTO \"People\" "
                                   "(\"Name\", \"Age\") SELECT 'F' || i, i FROM n")
                        .arg(fillers));
            const auto file = Database::open(casePath);
            const auto rs = set.open(*file, *other);
            const std::vector<RowValues> rows = rs->readAll(columns);
            QStringList expected = withFillers(set.names, fillers);
            // Without an odd row, "Odd" is dropped from the expected names.
            if (odd.isEmpty())
                expected.removeAll(QStringLiteral("Odd"));
            EXPECT_EQ(namesOf(rows), expected);
            // readAll runs before walk, which moves the set; both must give the same marks, types
            // and values.
            expectSameRows(rows, walk(*rs, columns));
        }
    }
}

TEST_P(DatabaseRecordset, ReadAllLeavesOutRowsAnotherProgramDeletedOrAdded)
{
    const auto rs = open(QStringLiteral("People"));
    // A delete and an insert happen after the set opened. The set keeps its own rows: Late is
    // never in it.
    otherDesk()->execute(R"sql(DELETE FROM "People" WHERE "Name" IN ('Jones', 'Émile');
                        INSERT INTO "People" ("Name") VALUES ('Late'))sql");
    // recordCount and a full walk agree with readAll on the same three rows.
    EXPECT_EQ(namesOf(rs->readAll({"Name"})), (QStringList{"Smith", kObrien, "smith"}));
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(names(*rs), (QStringList{"Smith", kObrien, "smith"}));
}

TEST_P(DatabaseRecordset, ReadAllLeavesTheCurrentRowAndAPendingRowAlone)
{
    const struct {
        const char* name;
        bool add;
    } cases[] = {{"edit", false}, {"add", true}};
    int fileNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString caseName = QStringLiteral("Case%1.MDB").arg(++fileNumber);
        const auto file = Database::open(files->add(caseName, kSchema));
        const auto other = otherDesk(caseName);
        const auto rs = file->openTable(QStringLiteral("People"));
        rs->moveNext();
        rs->moveNext();
        // Either an edit or an add of O'Brien's row is left pending when readAll runs.
        c.add ? rs->addNew() : rs->edit();
        rs->setValue(QStringLiteral("Age"), 31);
        const std::vector<RowValues> rows = rs->readAll({"Age"});
        ASSERT_EQ(rows.size(), 5u);
        // readAll gives O'Brien's stored age of 30, while value() still reads the pending 31.
        EXPECT_EQ(rows[2].values[0], QVariant(qlonglong(30))) << "the stored value";
        EXPECT_EQ(rs->value(QStringLiteral("Age")), QVariant(qlonglong(31)));
        rs->update();
        // After the update the set is still on O'Brien. Exactly one row has Age 31: the edited one
        // or the added one.
        EXPECT_EQ(position(*rs), kObrien);
        EXPECT_EQ(other->column("SELECT count(*) FROM \"People\" WHERE \"Age\" = 31"),
                  QStringList{"1"});
    }
    const auto atEnd = open(QStringLiteral("People"));
    atEnd->moveLast();
    atEnd->moveNext();
    // readAll reads all five rows from a set at EOF and leaves it at EOF.
    EXPECT_EQ(atEnd->readAll({"Name"}).size(), 5u);
    EXPECT_EQ(position(*atEnd), QStringLiteral("EOF"));
}

TEST_P(DatabaseRecordset, BookmarkFromReadAllMovesTheSetToItsRow)
{
    const auto rs = open(QStringLiteral("People"));
    const std::vector<RowValues> rows = rs->readAll({"Name"});
    ASSERT_EQ(rows.size(), 5u);
    // Going in reverse shows that each mark reaches its own row and not just the next one.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        rs->setBookmark(row->mark);
        EXPECT_EQ(rs->value(QStringLiteral("Name")), row->values[0]);
        EXPECT_EQ(rs->bookmark(), row->mark);
    }
    const auto other = open(QStringLiteral("People"));
    // Bookmarks from readAll belong to their set, so another set over the same table refuses them.
    EXPECT_EQ(errorOf([&] { other->setBookmark(rows[1].mark); }), dberr::InvalidBookmark);
}

// A list read on a connection of its own hands over its rows' keys, and the
// window makes its own set's bookmarks from them: a row's key is the same in
// every set over its table, on any connection (on the server, the table's
// identity key).
TEST_P(DatabaseRecordset, KeyReadOnAnotherConnectionMakesThisSetsBookmarkOfItsRow)
{
    const auto rs = open(QStringLiteral("People"));
    const auto elsewhere = Database::open(path);
    const std::vector<RowValues> rows =
        elsewhere->openTable(QStringLiteral("People"))->readAll({"Name"});
    ASSERT_EQ(rows.size(), 5u);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // bookmarkFor turns a key read on another connection into this set's bookmark of the same
        // row.
        rs->setBookmark(rs->bookmarkFor(row->mark.key));
        EXPECT_EQ(rs->value(QStringLiteral("Name")), row->values[0]);
        EXPECT_EQ(rs->bookmark(), rs->bookmarkFor(row->mark.key));
    }
    // selected holds only Smith, and rows[1] is Jones, so the bookmark made for Jones must be
    // refused.
    const auto selected = open(QStringLiteral("People"), {{"Name", Op::Equal, "Smith"}});
    const QVariant shown = selected->value(QStringLiteral("Name"));
    EXPECT_NE(errorOf([&] { selected->setBookmark(selected->bookmarkFor(rows[1].mark.key)); }), 0)
        << "a row not in the set";
    // The refusal leaves selected on the row it showed before.
    EXPECT_EQ(selected->value(QStringLiteral("Name")), shown);
}

TEST_P(DatabaseRecordset, ReadsAreLive)
{
    const auto rs = open(QStringLiteral("People"));
    otherDesk()->execute("UPDATE \"People\" SET \"Age\" = 41 WHERE \"Name\" = 'Smith'");
    // value reads the row as stored now, not as it was when the set opened.
    EXPECT_EQ(rs->value(QStringLiteral("Age")), QVariant(qlonglong(41)));
}

TEST_P(DatabaseRecordset, StoreWaitsWhileAnotherProgramWrites)
{
    const auto rs = open(QStringLiteral("People"));
    const auto other = otherDesk();
    // The other connection starts a write and holds its lock: an exclusive table lock on the
    // server, BEGIN IMMEDIATE on SQLite.
    other->execute(
        onServer()
            ? "BEGIN; LOCK TABLE \"People\" IN EXCLUSIVE MODE; UPDATE \"People\" SET \"Age\" = 41 "
              "WHERE \"Name\" = 'Smith'"
            : "BEGIN IMMEDIATE; UPDATE \"People\" SET \"Age\" = 41 WHERE \"Name\" = 'Smith'");
    // other is captured by reference, and the thread is joined before other is used again.
    std::thread writer([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->execute("COMMIT");
    });
    rs->moveLast();
    rs->edit();
    rs->setValue(QStringLiteral("Age"), 36);
    // The update waits for the commit that comes 300 ms later and then succeeds instead of failing
    // on the lock.
    EXPECT_EQ(errorOf([&] { rs->update(); }), 0);
    writer.join();
    // Both writes are stored: Smith has 41 from the other connection and smith has 36 from the
    // set.
    EXPECT_EQ(sorted(other->column(
                  "SELECT \"Age\" FROM \"People\" WHERE \"Name\" IN ('Smith', 'smith')")),
              (QStringList{"36", "41"}));
}

} // namespace
} // namespace formdesk
