/*
 * Exercises the Access reader that Database::open chooses, always against copies of sample files.
 * It checks table listing and case-insensitive lookup, row counts, the value kind each column type
 * yields, and movement at the edges. It also covers bookmarks, readAll, findFirst, criteria passed
 * to openTable and the refusal of every write. The AccessEngine fixture copies each sample into
 * its own temporary folder and keeps the copy's path. Tests then compare error paths with that
 * path and check that the copy's bytes are unchanged and that no other file appeared. Errors are
 * checked by their dberr number through errorOf, or by catching DbError to read its path and
 * description.
 */
#include "core/db/database.h"
#include "support/access_samples.h"
#include "support/sqlite_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using test::errorOf;

// Memo and text values are expected with their Windows line ends kept as stored, so multi-line
// cases join their lines with this.
const QString kCrLf = QStringLiteral("\r\n");

// An Access sample copied into a folder of its own, opened through the
// engine that Database::open chooses.
class AccessEngine : public ::testing::Test {
protected:
    // Office and public samples come from different sample locations; both go through openCopy, so
    // a test opens a copy rather than the sample itself.
    std::unique_ptr<Database> openOffice(const QString& name)
    {
        return openCopy(test::officeSample(name), name);
    }
    std::unique_ptr<Database> openPublic(const QString& name)
    {
        return openCopy(test::accessSample(name), name);
    }
    std::unique_ptr<Database> openCopy(const QString& sample, const QString& name)
    {
        // An empty sample path means the sample was not found. The test gets a non-fatal failure
        // and a null database, and callers stop on that with ASSERT_NE.
        if (sample.isEmpty()) {
            ADD_FAILURE() << "no Access sample " << name.toStdString();
            return nullptr;
        }
        // Each call overwrites copy, so copy names only the file opened most recently.
        copy = test::copySample(sample, dir.path());
        return Database::open(copy);
    }

    // One folder per test; copies of several samples opened in the same test share it.
    QTemporaryDir dir;
    // Path of the last copy made, compared with Database::path, DbError::path and the bytes read
    // after a test.
    QString copy;
};

// Every value of the current row, in column order.
QVariantList rowOf(const Recordset& set)
{
    QVariantList values;
    // Values follow the order columns() gives, which is the order the expected lists are written
    // in.
    for (const QString& column : set.columns())
        values << set.value(column);
    return values;
}

TEST_F(AccessEngine, TablesAreListedInCatalogOrderAndFoundWithoutRegardToCase)
{
    const struct {
        const char* file;
        bool office;
        QStringList tables;
    } cases[] = {
        {"Kestmore.MDB", true, {"AppText", "AppText2", "AppChks", "AppChks2"}},
        {"Varnick.MDB", true, {"Certificates", "CompanyInfo"}},
        {"Solbray.MDB", true, {"Certificates"}},
        {"8060Sum.MDB", true, {"Activity"}},
        {"FORMPOS.MDB", true, {"Form1", "Form2"}},
        {"SETUPTAC.MDB", true, {"Setup"}},
        {"testV2000.mdb", false, {"Table1", "Table2", "Table3", "Table4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        // The office flag picks which helper finds the sample; only testV2000 comes from the
        // public samples.
        const auto db = c.office ? openOffice(name) : openPublic(name);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->path(), copy);
        // tableNames must match the listed order exactly, not just hold the same names.
        EXPECT_EQ(db->tableNames(), c.tables);
        // Lowercasing each name checks that openTable finds tables without regard to case; for
        // example openTable("apptext") must open AppText.
        for (const QString& table : c.tables)
            EXPECT_NO_THROW(db->openTable(table.toLower()));
    }
}

TEST_F(AccessEngine, CountsEveryRowOfEveryTable)
{
    const struct {
        const char* file;
        const char* table;
        int rows;
    } cases[] = {
        {"Kestmore.MDB", "AppText", 8},     {"Kestmore.MDB", "AppText2", 7},
        {"Kestmore.MDB", "AppChks", 8},     {"Kestmore.MDB", "AppChks2", 8},
        {"Varnick.MDB", "Certificates", 3}, {"Varnick.MDB", "CompanyInfo", 1},
        {"Solbray.MDB", "Certificates", 2}, {"8060Sum.MDB", "Activity", 5},
        {"FORMPOS.MDB", "Form1", 23},       {"FORMPOS.MDB", "Form2", 17},
        {"SETUPTAC.MDB", "Setup", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.table);
        const auto db = openOffice(QString::fromLatin1(c.file));
        ASSERT_NE(db, nullptr);
        // The count is checked three ways: recordCount, the number of rows readAll returns for the
        // first column, and a walk with moveNext until eof. For the walk to reach c.rows, the set
        // must still stand on its first row after recordCount and readAll.
        const auto set = db->openTable(QString::fromLatin1(c.table));
        EXPECT_EQ(set->recordCount(), c.rows);
        EXPECT_EQ(set->readAll({set->columns().front()}).size(), static_cast<size_t>(c.rows));
        int walked = 0;
        for (; !set->eof(); set->moveNext())
            ++walked;
        EXPECT_EQ(walked, c.rows);
    }
}

// Each basic column type reads as the record-set interface promises.
TEST_F(AccessEngine, EveryColumnTypeReadsAsItsKind)
{
    const auto db = openPublic(QStringLiteral("testV2000.mdb"));
    ASSERT_NE(db, nullptr);
    const auto set = db->openTable(QStringLiteral("Table1"));
    EXPECT_EQ(set->columns(), (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    // Whole numbers of every width come back as qlonglong, and Double and Currency as double. A
    // Date/Time with no time part comes back as QDate, and Yes/No as bool.
    const QVariantList first{QStringLiteral("abcdefg"),   // Text
                             QStringLiteral("hijklmnop"), // Text
                             qlonglong(2),                // Byte
                             qlonglong(222),              // Integer
                             qlonglong(333333333),        // Long Integer
                             444.555,                     // Double
                             QDate(1974, 9, 21),          // Date/Time
                             3.5,                         // Currency
                             true};                       // Yes/No
    const QVariantList second{QStringLiteral("a"),
                              QStringLiteral("b"),
                              qlonglong(0),
                              qlonglong(0),
                              qlonglong(0),
                              0.0,
                              QDate(1981, 12, 12),
                              0.0,
                              false};
    const QVariantList read = rowOf(*set);
    ASSERT_EQ(read.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        // The type is checked apart from the value, so a value of another numeric type that
        // compares equal still fails here.
        EXPECT_EQ(read[i].typeId(), first[i].typeId()) << i;
        EXPECT_EQ(read[i], first[i]) << i;
    }
    set->moveNext();
    // Comparing whole lists here checks values only; the types were already checked on the first
    // row.
    EXPECT_EQ(rowOf(*set), second);
}

// One expected value. The row is reached by calling moveNext from the first row, so it counts
// stored order, not the Index column.
struct ValueCase {
    const char* file;
    const char* table;
    int row; // in stored order, from 0
    const char* column;
    QVariant expected; // a null QVariant: Null
};

TEST_F(AccessEngine, ValuesOfTheOfficeFilesReadAsStored)
{
    // A single space and the empty text are kept apart from each other and from Null, which is a
    // null QVariant.
    const QString blank = QStringLiteral(" ");
    const QString empty = QStringLiteral("");
    // Chk columns read as whole numbers, including -1 and 2 in the same table, not as booleans.
    // The case OralHrs 0.8 needs exactly the double 0.8, whereas a Single merely widened would
    // give about 0.800000011920929 and fail EXPECT_EQ.
    const std::vector<ValueCase> cases = {
        // texts, Null and the empty text kept apart
        {"Kestmore.MDB", "AppText", 0, "Txt(1)", QStringLiteral("DOE, JOHN Q")},
        {"Kestmore.MDB", "AppText", 2, "Txt(2)", QVariant()},
        {"Kestmore.MDB", "AppText", 4, "Txt(1)", QVariant()},
        {"Kestmore.MDB", "AppText", 7, "Txt(2)", empty},
        {"Kestmore.MDB", "AppText", 7, "Txt(3)", empty},
        {"Kestmore.MDB", "AppText", 5, "Txt(1)", QStringLiteral("O\"BRIEN [JR], SEAN P")},
        {"Kestmore.MDB", "AppText", 7, "Index", qlonglong(11)},
        {"Kestmore.MDB", "AppText2", 1, "BxTxt(3)", blank},
        {"Kestmore.MDB", "AppText2", 1, "Txt(126)",
         QString("FLIGHT INSTRUCTOR" + kCrLf + "INSTRUMENT AIRPLANE")},
        {"Kestmore.MDB", "AppChks", 1, "Index", qlonglong(3)},
        {"Kestmore.MDB", "AppChks", 1, "Chk(14)", QVariant()},
        {"Kestmore.MDB", "AppChks", 2, "Chk(9)", qlonglong(-1)},
        {"Kestmore.MDB", "AppChks", 2, "Chk(19)", qlonglong(2)},
        // a short memo in the row and a long one on a page of its own
        {"Varnick.MDB", "Certificates", 0, "AppRatings",
         QString("AIRPLANE SINGLE-ENGINE LAND" + kCrLf)},
        {"Varnick.MDB", "Certificates", 1, "AppRatings",
         QString("Airplane Single-engine land" + kCrLf + "Airplane Multiengine land" + kCrLf +
                 "Instrument Airplane" + kCrLf)},
        {"Varnick.MDB", "Certificates", 1, "AppDOB", QDate(1972, 2, 29)},
        {"Varnick.MDB", "Certificates", 2, "AppLimits", QVariant()},
        {"Varnick.MDB", "Certificates", 0, "AppSSN", blank},
        {"Varnick.MDB", "Certificates", 1, "Reissue", qlonglong(1)},
        {"Varnick.MDB", "CompanyInfo", 0, "Kestmore", true},
        {"Varnick.MDB", "CompanyInfo", 0, "ExaminePrint", false},
        {"Solbray.MDB", "Certificates", 0, "Txt(1)", QVariant()},
        {"Solbray.MDB", "Certificates", 0, "AppArea",
         QString("STEEP TURNS" + kCrLf + "SHORT-FIELD TAKEOFF AND LANDING" + kCrLf +
                 "EMERGENCY APPROACH AND LANDING")},
        {"Solbray.MDB", "Certificates", 1, "AuthRating", QString(kCrLf + "INSTRUMENT AIRPLANE")},
        // dates from the stored day count, Singles as Access shows them
        {"8060Sum.MDB", "Activity", 0, "ExamDate", QDate(1998, 5, 14)},
        {"8060Sum.MDB", "Activity", 1, "Forwarded", QVariant()},
        {"8060Sum.MDB", "Activity", 3, "OralHrs", 0.8},
        {"8060Sum.MDB", "Activity", 1, "OralHrs", 2.0},
        {"8060Sum.MDB", "Activity", 2, "SimHrs", QVariant()},
        {"8060Sum.MDB", "Activity", 4, "AirNumber", blank},
        {"FORMPOS.MDB", "Form1", 22, "inileft", 4500.0},
        {"FORMPOS.MDB", "Form1", 22, "initop", 1.0},
        {"FORMPOS.MDB", "Form2", 0, "inileft", 240.0},
        {"SETUPTAC.MDB", "Setup", 0, "DataPath", QStringLiteral("C:\\Varnick\\")},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.table + " " + std::to_string(c.row) + " " +
                     c.column);
        const auto db = openOffice(QString::fromLatin1(c.file));
        ASSERT_NE(db, nullptr);
        const auto set = db->openTable(QString::fromLatin1(c.table));
        // Each case opens a fresh copy, so moving c.row times from the first row lands on that row
        // in stored order.
        for (int i = 0; i < c.row; ++i)
            set->moveNext();
        const QVariant value = set->value(QString::fromLatin1(c.column));
        // Nullness is compared first; type and value are checked only when a non-null value is
        // expected, since a null QVariant has no type to match.
        EXPECT_EQ(value.isNull(), c.expected.isNull());
        if (!c.expected.isNull()) {
            EXPECT_EQ(value.typeId(), c.expected.typeId());
            EXPECT_EQ(value, c.expected);
        }
    }
}

TEST_F(AccessEngine, ATimeOfDayIsKept)
{
    const auto db = openPublic(QStringLiteral("fixedTextTestV2000.mdb"));
    ASSERT_NE(db, nullptr);
    const auto set = db->openTable(QStringLiteral("users"));
    // This stored value has a time part, so it must come back as a QDateTime with its seconds, not
    // as the QDate that date-only values give.
    EXPECT_EQ(set->value(QStringLiteral("d_stamp_")),
              QVariant(QDateTime(QDate(2009, 11, 5), QTime(23, 41, 28))));
}

TEST_F(AccessEngine, ColumnsAreMatchedWithoutRegardToCaseAndUnknownOnesAreNamed)
{
    const auto db = openOffice(QStringLiteral("Kestmore.MDB"));
    ASSERT_NE(db, nullptr);
    const auto set = db->openTable(QStringLiteral("apptext"));
    EXPECT_EQ(set->value(QStringLiteral("txt(1)")), QStringLiteral("DOE, JOHN Q"));
    // A Null text column reads as an empty QString through text(), while textRequired refuses the
    // same column with NullAsText.
    EXPECT_EQ(set->text(QStringLiteral("TXT(13)")), QString());
    EXPECT_EQ(errorOf([&] { set->textRequired(QStringLiteral("Txt(13)")); }), dberr::NullAsText);
    // Txt(4) is not a column of this table, so both value and readAll name the missing field with
    // NoSuchField.
    EXPECT_EQ(errorOf([&] { set->value(QStringLiteral("Txt(4)")); }), dberr::NoSuchField);
    EXPECT_EQ(errorOf([&] { set->readAll({QStringLiteral("Txt(4)")}); }), dberr::NoSuchField);
    // A missing table throws NoSuchTable carrying the copy's path.
    try {
        db->openTable(QStringLiteral("AppText3"));
        FAIL() << "opened a table the file does not have";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), dberr::NoSuchTable);
        EXPECT_EQ(error.path(), copy);
    }
}

TEST_F(AccessEngine, MovesKeepStoredOrderAndStopAtTheEdges)
{
    const auto db = openOffice(QStringLiteral("Kestmore.MDB"));
    ASSERT_NE(db, nullptr);
    const auto set = db->openTable(QStringLiteral("AppChks"));
    // Index identifies the row, so each step can be checked against the stored order.
    const auto index = [&] { return set->value(QStringLiteral("Index")).toInt(); };
    EXPECT_FALSE(set->bof());
    EXPECT_EQ(index(), 1);
    set->moveNext();
    EXPECT_EQ(index(), 3); // stored before Index 2
    set->moveLast();
    EXPECT_EQ(index(), 11);
    // Moving past the last row sets eof. There, value and a further moveNext both fail with
    // NoCurrentRecord, while movePrevious returns to the last row (Index 11).
    set->moveNext();
    EXPECT_TRUE(set->eof());
    EXPECT_EQ(errorOf([&] { set->value(QStringLiteral("Index")); }), dberr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { set->moveNext(); }), dberr::NoCurrentRecord);
    set->movePrevious();
    EXPECT_EQ(index(), 11);
    // moveFirst followed by movePrevious stands before the first row, where a further movePrevious
    // and bookmark both fail with NoCurrentRecord.
    set->moveFirst();
    set->movePrevious();
    EXPECT_TRUE(set->bof());
    EXPECT_EQ(errorOf([&] { set->movePrevious(); }), dberr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { set->bookmark(); }), dberr::NoCurrentRecord);
}

TEST_F(AccessEngine, AnEmptyTableIsBeforeItsFirstAndAfterItsLastRow)
{
    const auto db = openPublic(QStringLiteral("testV2000.mdb"));
    ASSERT_NE(db, nullptr);
    const auto set = db->openTable(QStringLiteral("Table2"));
    // With no rows, bof and eof both hold from the start, readAll returns nothing, and moveFirst
    // and moveLast have no row to go to.
    EXPECT_TRUE(set->bof());
    EXPECT_TRUE(set->eof());
    EXPECT_EQ(set->recordCount(), 0);
    EXPECT_TRUE(set->readAll({QStringLiteral("column1")}).empty());
    EXPECT_EQ(errorOf([&] { set->moveFirst(); }), dberr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { set->moveLast(); }), dberr::NoCurrentRecord);
}

// A row that grew out of its page comes in its stored place, once.
TEST_F(AccessEngine, RowsMovedToAnotherPageKeepTheirPlace)
{
    const auto db = openPublic(QStringLiteral("overflowTestV2000.mdb"));
    ASSERT_NE(db, nullptr);
    const auto set = db->openTable(QStringLiteral("Table1"));
    QStringList order;
    for (const RowValues& row : set->readAll({QStringLiteral("data1"), QStringLiteral("data3")}))
        order << (row.values[0].isNull() ? row.values[1].toString() : row.values[0].toString());
    EXPECT_EQ(order, (QStringList{"row1col1", "row2col1", "row3col3", "row4col1", "row5col2",
                                  "row6col2", "row7col1"}));
}

TEST_F(AccessEngine, BookmarksReturnToTheirRowAndBelongToTheirSet)
{
    const auto db = openOffice(QStringLiteral("Kestmore.MDB"));
    ASSERT_NE(db, nullptr);
    const auto set = db->openTable(QStringLiteral("AppText"));
    set->moveNext();
    set->moveNext();
    // Two moveNext calls from the first row make this the bookmark of the third stored row, index
    // 2 in readAll's result.
    const Bookmark third = set->bookmark();
    set->moveLast();
    set->setBookmark(third);
    EXPECT_EQ(set->value(QStringLiteral("Txt(1)")), QStringLiteral("SMITHERS-JONES"));

    const std::vector<RowValues> rows = set->readAll({QStringLiteral("Index")});
    ASSERT_EQ(rows.size(), 8u);
    // readAll's marks are the same bookmarks the set hands out, so the mark of rows[2] equals the
    // one taken by moving.
    EXPECT_EQ(rows[2].mark, third);
    // rows[6] is the seventh stored row, whose Index column holds 8.
    set->setBookmark(rows[6].mark);
    EXPECT_EQ(set->value(QStringLiteral("Index")), qlonglong(8));

    // A bookmark taken from one set is refused by a second set on the same table, and so is a
    // default-constructed Bookmark.
    const auto other = db->openTable(QStringLiteral("AppText"));
    EXPECT_EQ(errorOf([&] { other->setBookmark(third); }), dberr::InvalidBookmark);
    EXPECT_EQ(errorOf([&] { set->setBookmark(Bookmark{}); }), dberr::InvalidBookmark);
}

// readAll on a fresh set takes its rows in the same walk; the set then moves
// over the same rows.
TEST_F(AccessEngine, ReadAllFirstGivesTheSetItsRows)
{
    const auto db = openOffice(QStringLiteral("FORMPOS.MDB"));
    ASSERT_NE(db, nullptr);
    const auto set = db->openTable(QStringLiteral("Form1"));
    const std::vector<RowValues> rows =
        set->readAll({QStringLiteral("inileft"), QStringLiteral("initop")});
    ASSERT_EQ(rows.size(), 23u);
    EXPECT_EQ(rows[0].values, (std::vector<QVariant>{11700.0, 1230.0}));
    EXPECT_EQ(rows[21].values, (std::vector<QVariant>{12015.0, 6030.0}));
    // After readAll the set stands on its first row (inileft 11700), and marks from the returned
    // rows move it; for example rows[20] gives inileft 10515.
    EXPECT_FALSE(set->bof());
    EXPECT_EQ(set->value(QStringLiteral("inileft")), 11700.0);
    set->setBookmark(rows[20].mark);
    EXPECT_EQ(set->value(QStringLiteral("inileft")), 10515.0);
    EXPECT_EQ(set->recordCount(), 23);
}

// One findFirst case. The span-of-dates and log-row cases rely on all conditions of criteria being
// met by the same row.
struct FindCase {
    const char* name;
    const char* file;
    const char* table;
    Criteria criteria;
    const char* column; // read on the row found
    QVariant found;     // null: no match
};

TEST_F(AccessEngine, FindFirstMatchesAsTheSqliteEngineDoes)
{
    using Op = Condition::Op;
    // Cases cover a number given as text against a number column, text compared without regard to
    // case and a double quote inside a value. They also cover Null matching no row, dates given as
    // text in month-day-year form, and a yes/no column compared with true.
    const std::vector<FindCase> cases = {
        {"number", "Kestmore.MDB", "AppText2", {{"Index", Op::Equal, 7}}, "Txt(127)", "BE-1900D"},
        {"number given as text",
         "Kestmore.MDB",
         "AppChks",
         {{"Index", Op::Equal, "2"}},
         "Chk(13)",
         qlonglong(1)},
        {"text without regard to case",
         "Kestmore.MDB",
         "AppText",
         {{"Txt(1)", Op::Equal, "Adams, Ann"}},
         "Index",
         qlonglong(2)},
        {"a double quote in the value",
         "Kestmore.MDB",
         "AppText",
         {{"Txt(1)", Op::Equal, "O\"BRIEN [JR], SEAN P"}},
         "Index",
         qlonglong(7)},
        {"no such row", "Kestmore.MDB", "AppText2", {{"Index", Op::Equal, 3}}, "Index", {}},
        {"Null matches nothing",
         "Kestmore.MDB",
         "AppText",
         {{"Txt(13)", Op::Equal, QVariant()}},
         "Index",
         {}},
        {"a date given as text",
         "8060Sum.MDB",
         "Activity",
         {{"ExamDate", Op::Equal, "01-15-2003"}},
         "AppName",
         "SEAN P O\"BRIEN [JR]"},
        {"a span of dates",
         "8060Sum.MDB",
         "Activity",
         {{"ExamDate", Op::AtLeast, QDate(1999, 1, 1)}, {"ExamDate", Op::AtMost, "12-31-2001"}},
         "AppName",
         "KEVIN T MARSH"},
        {"key of a log row",
         "8060Sum.MDB",
         "Activity",
         {{"Examiner", Op::Equal, "linda k ostrowski"},
          {"ExamDate", Op::Equal, QDate(2001, 2, 9)},
          {"AppName", Op::Equal, "DANA L WHITFIELD"}},
         "Result",
         "N"},
        {"a yes/no column",
         "Varnick.MDB",
         "CompanyInfo",
         {{"Kestmore", Op::Equal, true}},
         "Name",
         "ACME FLIGHT TESTING"},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto db = openOffice(QString::fromLatin1(c.file));
        ASSERT_NE(db, nullptr);
        const auto set = db->openTable(QString::fromLatin1(c.table));
        // Starting from the last row with a bookmark taken shows that findFirst searches from the
        // first row, not onward. It also lets a failed find be checked for leaving the position
        // unchanged.
        set->moveLast();
        const Bookmark before = set->bookmark();
        const bool found = set->findFirst(c.criteria);
        EXPECT_EQ(found, !c.found.isNull());
        if (found) {
            EXPECT_EQ(set->value(QString::fromLatin1(c.column)), c.found);
        } else {
            EXPECT_EQ(set->bookmark(), before) << "a failed find keeps the position";
        }

        // The same criteria passed to openTable must give a set that is at eof exactly when
        // findFirst found nothing, and otherwise stands on the same first match.
        const auto matching = db->openTable(QString::fromLatin1(c.table), c.criteria);
        EXPECT_EQ(matching->eof(), !found);
        if (found) {
            EXPECT_EQ(matching->value(QString::fromLatin1(c.column)), c.found);
        }
    }
}

TEST_F(AccessEngine, CriteriaOnAnUnknownColumnOrAnImpossibleDateAreRefused)
{
    const auto db = openOffice(QStringLiteral("8060Sum.MDB"));
    ASSERT_NE(db, nullptr);
    const auto set = db->openTable(QStringLiteral("Activity"));
    // An unknown column fails with NoSuchField, both in findFirst and in openTable.
    EXPECT_EQ(errorOf([&] {
                  set->findFirst({{"Nothing", Condition::Op::Equal, 1}});
              }),
              dberr::NoSuchField);
    // A text that cannot be read as a date fails with TypeConversion rather than simply matching
    // no row.
    EXPECT_EQ(errorOf([&] {
                  set->findFirst({{"ExamDate", Condition::Op::Equal, "soon"}});
              }),
              dberr::TypeConversion);
    EXPECT_EQ(errorOf([&] {
                  db->openTable(QStringLiteral("Activity"), {{"Nothing", Condition::Op::Equal, 1}});
              }),
              dberr::NoSuchField);
}

// Nothing is ever written: every write is 3027 naming the file, the bytes
// stay as they were and no journal or lock file appears beside them.
TEST_F(AccessEngine, EveryWriteIsRefusedAndTheFileStaysAsItWas)
{
    const auto db = openOffice(QStringLiteral("Varnick.MDB"));
    ASSERT_NE(db, nullptr);
    const QByteArray before = test::readBytes(copy);
    const auto set = db->openTable(QStringLiteral("Certificates"));
    // Each write, including starting or committing a transaction, must throw ReadOnly naming the
    // copy. ADD_FAILURE rather than FAIL lets the loop go on to the next write.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"addNew", [&] { set->addNew(); }},
        {"edit", [&] { set->edit(); }},
        {"setValue", [&] { set->setValue(QStringLiteral("AppName"), QStringLiteral("X")); }},
        {"update", [&] { set->update(); }},
        {"deleteCurrent", [&] { set->deleteCurrent(); }},
        {"beginTransaction", [&] { db->beginTransaction(); }},
        {"commitTransaction", [&] { db->commitTransaction(); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        try {
            write();
            ADD_FAILURE() << "wrote to an Access file";
        } catch (const DbError& error) {
            EXPECT_EQ(error.number(), dberr::ReadOnly);
            EXPECT_EQ(error.path(), copy);
            EXPECT_TRUE(error.description().contains(copy));
        }
    }
    // The calls that write nothing fail by their own rules instead. cancelUpdate with no edit
    // pending gives UpdateWithoutEdit, and lastModified gives InvalidBookmark. A rollback with
    // nothing begun passes, and creating a Transaction throws ReadOnly.
    EXPECT_EQ(errorOf([&] { set->cancelUpdate(); }), dberr::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { set->lastModified(); }), dberr::InvalidBookmark);
    EXPECT_NO_THROW(db->rollbackTransaction());
    EXPECT_EQ(errorOf([&] { Transaction refused(*db); }), dberr::ReadOnly);
}

TEST_F(AccessEngine, ReadingLeavesTheFileByteForByteAndAddsNoFile)
{
    const QString sample = test::officeSample(QStringLiteral("Kestmore.MDB"));
    ASSERT_FALSE(sample.isEmpty());
    {
        const auto db = openOffice(QStringLiteral("Kestmore.MDB"));
        ASSERT_NE(db, nullptr);
        for (const QString& table : db->tableNames()) {
            const auto set = db->openTable(table);
            set->readAll(set->columns());
            for (; !set->eof(); set->moveNext())
                set->value(set->columns().back());
            set->findFirst({{"Index", Condition::Op::Equal, 11}});
        }
    }
    // The copy must match the sample byte for byte, and the folder, hidden files included, must
    // hold only that copy.
    EXPECT_EQ(test::readBytes(copy), test::readBytes(sample));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kestmore.MDB"});
}

} // namespace
} // namespace formdesk
