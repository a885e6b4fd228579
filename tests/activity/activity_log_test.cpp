/*
 * Checks the activity log against a scratch database. It covers the lookup by examiner, exam date
 * and applicant, the panel texts read from the row found, and what store writes to each column for
 * each form. It also covers when a second save updates a row rather than adding one, which row
 * deleteRow removes, and how open reports a bad file and adds missing indexes. Each case builds
 * its own LogFile, seeds it with SQL through exec, acts through log() and reads the table back
 * through column, so no case sees another's rows.
 */
#include "activity/activity_log_fixture.h"

#include "core/activity/activity_log.h"
#include "core/db/database.h"
#include "support/sqlite_fixture.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using test::kCertificate;
using test::kDisapproval;
using test::LogFile;
using test::ordinaryEntry;
using test::resultOf;
using test::rulesOf;

// Ten characters past what the column keeps. The cases pass both the full text and left(50) and
// expect both to reach the same row.
const QString kLongExaminer = QString(60, u'E');  // the column keeps 50
const QString kLongApplicant = QString(50, u'A'); // the column keeps 45
// Mixes quotes, brackets, hash and percent signs. The cases expect these stored unchanged and
// matched only as themselves, never as a pattern.
const QString kMarkedExaminer = QStringLiteral("Ann \"Ace\" [O'Neil] #1 100%");
const QString kMarkedApplicant = QStringLiteral("Bo [x] 50% #2 \"q\"");

// The aircraft type of the row panelTexts finds for the key, "" when the row
// has none, or "<none>" when no row belongs to the key.
QString aircraftOfRowFound(ActivityLog& log, const LogKey& key)
{
    // An empty optional means no row has the key. An engaged but empty list means the row was
    // found but its first box had no value.
    const auto texts = log.panelTexts(key);
    if (!texts)
        return QStringLiteral("<none>");
    // The aircraft type is box 0, the first panel text whenever the row has one.
    return texts->empty() ? QString() : texts->front().text;
}

QStringList aircraftTypes(const LogFile& file)
{
    // Ordered by RowKey so the comparisons see a stable order; the expected lists follow the order
    // the rows were inserted in.
    return file.column(QStringLiteral("SELECT AirType FROM Activity ORDER BY RowKey"));
}

// Matching ignores case and reads the date in several typed forms, but a different day, a prefix
// of the applicant, or % and _ in the name find nothing. A typed empty or single-space examiner
// finds a row whose Examiner is NULL, and an empty applicant finds a NULL AppName. A row with a
// NULL ExamDate is never found, and neither is any unreadable date such as 13-45-99.
TEST(ActivityLogLookup, FindsTheRowAsItsKeyIsStored)
{
    LogFile file;
    // The long row holds the values already cut to 50 and 45 characters, so a full-length typed
    // key can only match if the lookup compares it cut the same way.
    file.exec(
        QStringLiteral(
            "INSERT INTO Activity (Examiner, ExamDate, AppName, AirType) VALUES"
            " ('Smith', '2003-01-02', 'Jones', 'plain'),"
            " ('Ann \"Ace\" [O''Neil] #1 100%', '2003-01-02', 'Bo [x] 50% #2 \"q\"', 'marked'),"
            " ('%1', '2003-01-02', '%2', 'long'),"
            " (NULL, '2003-01-02', 'Null examiner', 'null'),"
            " ('', '2003-01-02', 'Empty examiner', 'empty'),"
            " (' ', '2003-01-02', 'Blank examiner', 'blank'),"
            " ('Lee', '2003-01-02', NULL, 'no applicant'),"
            " ('Undated', NULL, 'Jones', 'no date')")
            .arg(kLongExaminer.left(50), kLongApplicant.left(45)));
    const struct {
        QString examiner;
        const char* date;
        QString applicant;
        const char* found;
    } cases[] = {
        {"Smith", "01-02-2003", "Jones", "plain"},
        {"SMITH", "01-02-2003", "jones", "plain"},
        {"Smith", "1/2/03", "Jones", "plain"},
        {"Smith", "Jan 2, 2003", "Jones", "plain"},
        {"Smith", "01-03-2003", "Jones", "<none>"},
        {"Smith", "01-02-2003", "Jone", "<none>"},
        {"Sm%", "01-02-2003", "Jones", "<none>"},
        {"Sm_th", "01-02-2003", "Jones", "<none>"},
        {kMarkedExaminer, "01-02-2003", kMarkedApplicant, "marked"},
        {kMarkedExaminer.toUpper(), "01-02-2003", kMarkedApplicant.toLower(), "marked"},
        {kLongExaminer, "01-02-2003", kLongApplicant, "long"},
        {kLongExaminer.left(50), "01-02-2003", kLongApplicant.left(45), "long"},
        {"", "01-02-2003", "Null examiner", "null"},
        {" ", "01-02-2003", "Null examiner", "null"},
        {"", "01-02-2003", "Empty examiner", "empty"},
        {" ", "01-02-2003", "Blank examiner", "blank"},
        {"", "01-02-2003", "Jones", "<none>"},
        {"Lee", "01-02-2003", "", "no applicant"},
        {"Smith", "01-02-2003", "", "<none>"},
        {"Smith", "13-45-99", "Jones", "<none>"},
        {"Undated", "", "Jones", "<none>"},
        {"Undated", "13-45-99", "Jones", "<none>"},
    };
    // The streamed key names the failing case, since the loop otherwise reports only the two
    // aircraft types.
    for (const auto& c : cases)
        EXPECT_EQ(aircraftOfRowFound(file.log(), {c.examiner, c.date, c.applicant}), c.found)
            << c.examiner.toStdString() << " / " << c.date << " / " << c.applicant.toStdString();
}

// Box numbers skip 1, dates read back as MM-DD-YYYY, and hours lose trailing zeros, so a stored
// 12.6999998092651 reads as 12.7. The list stops before the first NULL column: a NULL AirNumber
// leaves only box 0, and a NULL AirType gives an empty list although the row is still found.
TEST(ActivityLogLookup, PanelTextsFollowTheBoxesUntilAColumnWithoutValue)
{
    using Texts = std::vector<PanelText>;
    const struct {
        const char* values; // AirType .. Forwarded
        Texts expected;
    } cases[] = {
        {"'C172', 'N123', 'Private' || char(13) || char(10) || 'ASEL', '2003-01-02', 1.5, 0, "
         "12.6999998092651, '2003-01-09'",
         {{0, "C172"},
          {2, "N123"},
          {3, "Private\r\nASEL"},
          {4, "01-02-2003"},
          {5, "1.5"},
          {6, "0"},
          {7, "12.7"},
          {8, "01-09-2003"}}},
        {"' ', ' ', ' ', '2003-01-02', 2, 0.5, 1234, '2003-01-09'",
         {{0, " "},
          {2, " "},
          {3, " "},
          {4, "01-02-2003"},
          {5, "2"},
          {6, "0.5"},
          {7, "1234"},
          {8, "01-09-2003"}}},
        {"'C172', NULL, 'Private', '2003-01-02', 1, 1, 1, '2003-01-09'", {{0, "C172"}}},
        {"NULL, 'N123', 'Private', '2003-01-02', 1, 1, 1, '2003-01-09'", {}},
        {"'C172', 'N123', 'Private', '2003-01-02', -1.5, NULL, 1, '2003-01-09'",
         {{0, "C172"}, {2, "N123"}, {3, "Private"}, {4, "01-02-2003"}, {5, "-1.5"}}},
        {"'C172', 'N123', 'Private', '2003-01-02', 1, 1, 0.1, NULL",
         {{0, "C172"},
          {2, "N123"},
          {3, "Private"},
          {4, "01-02-2003"},
          {5, "1"},
          {6, "1"},
          {7, "0.1"}}},
    };
    // A fresh LogFile per case, so exactly one row is in the table when panelTexts runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        LogFile file;
        // Examiner and applicant are fixed, so every case is found by the same key; only the
        // listed columns vary.
        file.exec(QStringLiteral("INSERT INTO Activity (Examiner, AppName, AirType, AirNumber, "
                                 "ExamKind, ExamDate, OralHrs, SimHrs, FltHrs, Forwarded) "
                                 "VALUES ('Smith', 'Jones', %1)")
                      .arg(QLatin1String(c.values)));
        const auto texts = file.log().panelTexts({"Smith", "01-02-2003", "Jones"});
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(*texts, c.expected);
    }
}

// A change to the ordinary entry, the column it shows in and the value stored.
struct ColumnCase {
    // form picks both the rules and the Result value store is given, through rulesOf and resultOf.
    test::LogForm form;
    std::function<void(LogEntry&)> change;
    const char* column;
    // The cases spell a NULL column as "<null>".
    QString stored;
};

// Reads the column from every row. With anything but exactly one row it returns a count such as
// "<2 rows>" instead, so a store that added a row fails visibly.
QString storedColumn(const LogFile& file, const char* column)
{
    const QStringList values =
        file.column(QStringLiteral("SELECT %1 FROM Activity").arg(QLatin1String(column)));
    return values.size() == 1 ? values.front() : QStringLiteral("<%1 rows>").arg(values.size());
}

// The certificate form turns empty text into a single space and unreadable hours into 0. The
// disapproval form keeps empty text, reads leading digits ("45 Help" stores 45) and stores "N" for
// an empty aircraft number. Hours keep one decimal (12.75 stores 12.7), dates store as YYYY-MM-DD,
// and a year-less "1-2" stores 2024-01-02. Unreadable dates, an empty or one-space examiner and an
// empty designation store NULL, but two spaces are kept.
TEST(ActivityLogStore, WritesANewRowAsEachFormDoes)
{
    const QString examination =
        QStringLiteral("Private \"Pilot\" [ASEL] #2 100%\r\nInstrument Rating - Airplane, "
                       "with more text than fits");
    // The cut cases show each column's width: AirNumber keeps 10 characters, AirType 50, ExamKind
    // 60, AppName 45 and Examiner 50.
    const ColumnCase cases[] = {
        {kCertificate, [](LogEntry& e) { e.details.oralHours = "1.5"; }, "OralHrs", "1.5"},
        {kDisapproval, [](LogEntry& e) { e.details.oralHours = "1.5"; }, "OralHrs", "1.5"},
        {kCertificate, [](LogEntry& e) { e.details.oralHours = "12.75"; }, "OralHrs", "12.7"},
        {kDisapproval, [](LogEntry& e) { e.details.oralHours = "12.75"; }, "OralHrs", "12.7"},
        {kCertificate, [](LogEntry& e) { e.details.simulatorHours = "abc"; }, "SimHrs", "0"},
        {kDisapproval, [](LogEntry& e) { e.details.simulatorHours = "abc"; }, "SimHrs", "0"},
        {kCertificate, [](LogEntry& e) { e.details.flightHours = "45 Help"; }, "FltHrs", "0"},
        {kDisapproval, [](LogEntry& e) { e.details.flightHours = "45 Help"; }, "FltHrs", "45"},
        {kCertificate, [](LogEntry& e) { e.details.flightHours = ""; }, "FltHrs", "0"},
        {kCertificate, [](LogEntry& e) { e.details.aircraftNumber = ""; }, "AirNumber", " "},
        {kDisapproval, [](LogEntry& e) { e.details.aircraftNumber = ""; }, "AirNumber", "N"},
        {kCertificate, [](LogEntry& e) { e.details.aircraftNumber = "N1234567890"; }, "AirNumber",
         "N123456789"},
        {kCertificate, [](LogEntry& e) { e.details.aircraftType = ""; }, "AirType", " "},
        {kDisapproval, [](LogEntry& e) { e.details.aircraftType = ""; }, "AirType", ""},
        {kDisapproval, [](LogEntry& e) { e.details.aircraftType = QString(60, u'T'); }, "AirType",
         QString(50, u'T')},
        {kCertificate, [&](LogEntry& e) { e.details.examination = examination; }, "ExamKind",
         examination.left(60)},
        {kCertificate, [](LogEntry& e) { e.details.examination = ""; }, "ExamKind", " "},
        {kCertificate, [](LogEntry& e) { e.key.applicant = ""; }, "AppName", " "},
        {kDisapproval, [](LogEntry& e) { e.key.applicant = ""; }, "AppName", ""},
        {kDisapproval, [](LogEntry& e) { e.key.applicant = kLongApplicant; }, "AppName",
         kLongApplicant.left(45)},
        {kCertificate, [](LogEntry& e) { e.key.applicant = kMarkedApplicant; }, "AppName",
         kMarkedApplicant},
        {kCertificate, [](LogEntry& e) { e.details.examDate = "1/2/03"; }, "ExamDate",
         "2003-01-02"},
        {kDisapproval, [](LogEntry& e) { e.details.examDate = "1-2"; }, "ExamDate", "2024-01-02"},
        {kCertificate, [](LogEntry& e) { e.details.examDate = "13-45-99"; }, "ExamDate", "<null>"},
        {kDisapproval, [](LogEntry& e) { e.details.examDate = "13-45-99"; }, "ExamDate", "<null>"},
        {kCertificate, [](LogEntry& e) { e.details.forwarded = "1/9/03"; }, "Forwarded",
         "2003-01-09"},
        {kCertificate, [](LogEntry& e) { e.details.forwarded = ""; }, "Forwarded", "<null>"},
        {kDisapproval, [](LogEntry& e) { e.details.forwarded = "1.9.03"; }, "Forwarded", "<null>"},
        {kCertificate, [](LogEntry&) {}, "Result", "Y"},
        {kDisapproval, [](LogEntry&) {}, "Result", "N"},
        {kCertificate, [](LogEntry& e) { e.key.examiner = " "; }, "Examiner", "<null>"},
        {kDisapproval, [](LogEntry& e) { e.key.examiner = ""; }, "Examiner", "<null>"},
        {kCertificate, [](LogEntry& e) { e.key.examiner = "  "; }, "Examiner", "  "},
        {kCertificate, [](LogEntry& e) { e.key.examiner = kLongExaminer; }, "Examiner",
         kLongExaminer.left(50)},
        {kDisapproval, [](LogEntry& e) { e.key.examiner = kMarkedExaminer; }, "Examiner",
         kMarkedExaminer},
        {kCertificate, [](LogEntry& e) { e.designation = ""; }, "Designation", "<null>"},
        {kDisapproval, [](LogEntry& e) { e.designation = "D-77"; }, "Designation", "D-77"},
    };
    for (const ColumnCase& c : cases) {
        // A fresh ordinary entry and an empty log per case, so each change is measured alone.
        LogEntry entry = ordinaryEntry();
        c.change(entry);
        // Names the form by its number, so a failing case shows which of the two forms wrote the
        // column.
        SCOPED_TRACE(::testing::Message()
                     << c.column << " from " << (c.form == kCertificate ? "8060-4" : "8060-5"));
        LogFile file;
        // The only write in the case; rulesOf and resultOf tie both the rules and the Result
        // column to the form.
        file.log().store(entry, rulesOf(c.form), resultOf(c.form));
        EXPECT_EQ(storedColumn(file, c.column), c.stored);
    }
}

// On a second save under the same key, the certificate form keeps the earlier Forwarded, ExamDate
// and Designation when the new value is empty, blank or unreadable. The disapproval form clears
// Forwarded and ExamDate but keeps an earlier designation over an empty one. A given value
// replaces the old one on either form, and unreadable hours still store 0.
TEST(ActivityLogStore, SavingAgainKeepsWhatTheFormLeavesUnchanged)
{
    const ColumnCase cases[] = {
        {kCertificate, [](LogEntry& e) { e.details.aircraftType = "Piper"; }, "AirType", "Piper"},
        {kCertificate, [](LogEntry& e) { e.details.oralHours = "abc"; }, "OralHrs", "0"},
        {kCertificate, [](LogEntry& e) { e.details.forwarded = ""; }, "Forwarded", "2003-01-09"},
        {kDisapproval, [](LogEntry& e) { e.details.forwarded = ""; }, "Forwarded", "<null>"},
        {kCertificate, [](LogEntry& e) { e.details.examDate = "x"; }, "ExamDate", "2003-01-02"},
        {kDisapproval, [](LogEntry& e) { e.details.examDate = "x"; }, "ExamDate", "<null>"},
        {kCertificate, [](LogEntry& e) { e.designation = " "; }, "Designation", "D-1"},
        {kDisapproval, [](LogEntry& e) { e.designation = ""; }, "Designation", "D-1"},
        {kDisapproval, [](LogEntry& e) { e.designation = "D-2"; }, "Designation", "D-2"},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.column);
        LogFile file;
        // The first save goes through the same form as the second; the kept cases show it wrote
        // 2003-01-09, 2003-01-02 and D-1.
        file.log().store(ordinaryEntry(), rulesOf(c.form), resultOf(c.form));
        LogEntry again = ordinaryEntry();
        c.change(again);
        file.log().store(again, rulesOf(c.form), resultOf(c.form));
        EXPECT_EQ(storedColumn(file, c.column), c.stored);
    }
}

// The second save must find the first row even when the examiner differs in case, was cut to the
// column width, or was blank and is now empty. The list therefore shows one updated row and no
// added one.
TEST(ActivityLogStore, AStoredFormSavedAgainUpdatesItsRow)
{
    const struct {
        test::LogForm form;
        QString examiner;
        QString applicant;
        QString examinerAgain;
    } cases[] = {
        {kCertificate, "Smith", "Jones", "Smith"},
        {kCertificate, "Smith", "Jones", "SMITH"},
        {kCertificate, kLongExaminer, kLongApplicant, kLongExaminer},
        {kDisapproval, kLongExaminer, kLongApplicant, kLongExaminer},
        {kCertificate, "", "Jones", ""},
        {kCertificate, " ", "Jones", ""},
        {kDisapproval, "", "", ""},
        {kCertificate, "Smith", "", "Smith"},
        {kDisapproval, kMarkedExaminer, kMarkedApplicant, kMarkedExaminer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.examiner.toStdString() + " / " + c.applicant.toStdString());
        LogFile file;
        LogEntry entry = ordinaryEntry();
        entry.key.examiner = c.examiner;
        entry.key.applicant = c.applicant;
        file.log().store(entry, rulesOf(c.form), resultOf(c.form));
        // Only the examiner of the key changes between the saves; applicant and date stay the
        // same.
        entry.key.examiner = c.examinerAgain;
        // Piper marks the row the second save wrote to.
        entry.details.aircraftType = "Piper";
        file.log().store(entry, rulesOf(c.form), resultOf(c.form));
        EXPECT_EQ(aircraftTypes(file), QStringList{"Piper"});
    }
}

// Changing any one part of the key makes the second save add a row rather than update, so C172
// stays and Piper follows it.
TEST(ActivityLogStore, AChangedKeyAddsASecondRow)
{
    const std::function<void(LogKey&)> changes[] = {
        [](LogKey& k) { k.examiner = "Smythe"; },
        [](LogKey& k) { k.applicant = "Jonas"; },
        [](LogKey& k) { k.examDate = "01-03-2003"; },
    };
    for (const auto& change : changes) {
        LogFile file;
        LogEntry entry = ordinaryEntry();
        file.log().store(entry, rulesOf(kCertificate), "Y");
        change(entry.key);
        // The key's date finds the row and details.examDate is what is written, so both move
        // together for the second row to be stored under the changed date.
        entry.details.examDate = entry.key.examDate;
        entry.details.aircraftType = "Piper";
        file.log().store(entry, rulesOf(kCertificate), "Y");
        EXPECT_EQ(aircraftTypes(file), (QStringList{"C172", "Piper"}));
    }
}

// With two rows under one key, the lookup and store act on the later row, while deleteRow removes
// the earlier one, leaving only "updated".
TEST(ActivityLogStore, OfTwoRowsOfOneKeyTheLastIsTheForms)
{
    LogFile file;
    file.exec(QStringLiteral("INSERT INTO Activity (Examiner, ExamDate, AppName, AirType, Result) "
                             "VALUES ('Smith', '2003-01-02', 'Jones', 'first', 'Y'),"
                             " ('Smith', '2003-01-02', 'Jones', 'second', 'Y')"));
    const LogKey key = ordinaryEntry().key;
    EXPECT_EQ(aircraftOfRowFound(file.log(), key), "second");

    LogEntry entry = ordinaryEntry();
    entry.details.aircraftType = "updated";
    file.log().store(entry, rulesOf(kCertificate), "Y");
    EXPECT_EQ(aircraftTypes(file), (QStringList{"first", "updated"}));

    EXPECT_TRUE(file.log().deleteRow(key, "Y"));
    EXPECT_EQ(aircraftTypes(file), QStringList{"updated"});
}

// Three Smith/Jones rows with results Y, N and Y are seeded, plus a NULL-examiner row and a long
// row already cut to width. Only the first row of the key with the given result goes. An unknown
// result or an unreadable date removes nothing, and an empty examiner removes the NULL-examiner
// row.
TEST(ActivityLogDelete, DeletesTheFirstRowOfTheKeyWithTheFormsResult)
{
    const struct {
        QString examiner;
        const char* date;
        QString applicant;
        const char* result;
        QStringList left;
    } cases[] = {
        {"Smith", "01-02-2003", "Jones", "Y", {"N row", "Y row 2", "blank", "long"}},
        {"SMITH", "1/2/03", "jones", "N", {"Y row", "Y row 2", "blank", "long"}},
        {"Smith", "01-02-2003", "Jones", "X", {"Y row", "N row", "Y row 2", "blank", "long"}},
        {"Smith", "13-45-99", "Jones", "Y", {"Y row", "N row", "Y row 2", "blank", "long"}},
        {"", "01-02-2003", "Jones", "Y", {"Y row", "N row", "Y row 2", "long"}},
        {kLongExaminer, "01-02-2003", kLongApplicant, "N", {"Y row", "N row", "Y row 2", "blank"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.examiner.toStdString() + " / " + c.result);
        LogFile file;
        file.exec(QStringLiteral("INSERT INTO Activity (Examiner, ExamDate, AppName, AirType, "
                                 "Result) VALUES"
                                 " ('Smith', '2003-01-02', 'Jones', 'Y row', 'Y'),"
                                 " ('Smith', '2003-01-02', 'Jones', 'N row', 'N'),"
                                 " ('Smith', '2003-01-02', 'Jones', 'Y row 2', 'Y'),"
                                 " (NULL, '2003-01-02', 'Jones', 'blank', 'Y'),"
                                 " ('%1', '2003-01-02', '%2', 'long', 'N')")
                      .arg(kLongExaminer.left(50), kLongApplicant.left(45)));
        const bool deleted = file.log().deleteRow({c.examiner, c.date, c.applicant}, c.result);
        EXPECT_EQ(aircraftTypes(file), c.left);
        // Five rows are seeded, so four left means one was deleted and deleteRow must return true;
        // five left must return false.
        EXPECT_EQ(deleted, c.left.size() == 4);
    }
}

// open reports failures as dberr codes: FileNotFound for a path that doesn't exist, and Damaged
// for a file that exists but whose bytes are not a database.
TEST(ActivityLogOpen, TellsAMissingOrDamagedFile)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("8060Sum.MDB"));
    test::writeBytes(damaged, QByteArray(4096, 'x'));
    // open takes a clock; a fixed date keeps the outcome apart from today's date.
    const test::FixedClock clock(QDate(2024, 6, 15));
    EXPECT_EQ(test::errorOf([&] { ActivityLog::open(dir.filePath("Missing.MDB"), clock); }),
              dberr::FileNotFound);
    EXPECT_EQ(test::errorOf([&] { ActivityLog::open(damaged, clock); }), dberr::Damaged);
}

// A log of an office from before the indexes on the date and the examiner:
// opening it for a save adds them, and the rows are found as before.
TEST(ActivityLogOpen, AddsTheIndexesToALogThatLacksThem)
{
    QTemporaryDir dir;
    // OtherConnection opens the same file apart from the log, so the indexes can be dropped and a
    // row added before open runs, and the result checked afterwards.
    const QString path = test::createActivityLog(dir.filePath(QStringLiteral("8060Sum.MDB")));
    test::OtherConnection older(path);
    older.execute(QStringLiteral("DROP INDEX \"ActivityByExamDate\"; DROP INDEX "
                                 "\"ActivityByExaminer\"; INSERT INTO Activity "
                                 "(Examiner, ExamDate, AppName, AirType) VALUES "
                                 "('Smith', '2003-01-02', 'Jones', 'C-172')"));
    const QString indexes =
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                       "'Activity' ORDER BY name");
    // The precondition: the log has no index on Activity before it is opened.
    ASSERT_EQ(older.column(indexes), QStringList{});
    const test::FixedClock clock(QDate(2024, 6, 15));
    // Opened with the WhereRead check; afterwards both indexes exist, and a key differing in case
    // still finds the old row.
    const auto log = ActivityLog::open(path, clock, Database::Check::WhereRead);
    EXPECT_EQ(older.column(indexes), (QStringList{"ActivityByExamDate", "ActivityByExaminer"}));
    EXPECT_EQ(aircraftOfRowFound(*log, {QStringLiteral("SMITH"), QStringLiteral("01-02-2003"),
                                        QStringLiteral("jones")}),
              QStringLiteral("C-172"));
}

} // namespace
} // namespace formdesk
