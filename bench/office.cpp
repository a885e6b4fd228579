/*
 * Generates a benchmark office on disk: the delivered data files in a program folder, a Kestmore
 * file of applications in a form8710 folder, then stored certificates in Varnick.MDB, the test log
 * in 8060Sum.MDB and the Setup and CompanyInfo rows that join the folders. makeTests builds the
 * list of tests once, and the same list goes to both writeForms and writeLog, so a stored
 * certificate and its log row share date, applicant and examiner. Connection throws the SQLite
 * error text as a QString, and makeOffice turns it into its error out-parameter.
 * makeStoredFormsOffice makes a larger office, then sets Kestmore to 0.
 */
#include "office.h"

#include "data/datafiles.h"
#include "data/delivered_positions.h"
#include "office_names.h"

#include <QDate>
#include <QDir>
#include <QVariant>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <numeric>

namespace formdesk::bench {

namespace {

// Each generator gets its own fixed seed: applications use this one; tests, the log and the forms
// use kOfficeSeed, kOfficeSeed + 1 and kOfficeSeed + 2.
constexpr unsigned kApplicationSeed = 8710;
constexpr unsigned kOfficeSeed = 8060;
// Twenty years of tests.
const QDate kFirstDay(2005, 1, 3);
// Test dates are kFirstDay plus pick(0, kFirstDay.daysTo(kLastDay)) days.
const QDate kLastDay(2024, 12, 31);

// Written as a pair into both the log's Examiner and Designation columns and the certificates'
// matching columns; Test::examiner indexes kExaminers.
struct Examiner {
    const char* name;
    const char* designation;
};

// The first is the one whose summary the benchmarks print.
constexpr std::array<Examiner, 12> kExaminers{{
    {"Doe, John A", "DPE-2231-SW"},
    {"Okafor, Grace", "DPE-1187-SW"},
    {"Lindqvist, Per", "DPE-3305-NM"},
    {"Martinez, Rosa M", "DPE-0942-SW"},
    {"Nakamura, Ken", "DPE-2718-WP"},
    {"O'Brien, Siobhan", "DPE-1414-EA"},
    {"Petrov, Dmitri", "DPE-1732-GL"},
    {"Quinn, Harold", "DPE-0577-CE"},
    {"Rahman, Farida", "DPE-2236-SO"},
    {"Schultz, Otto", "DPE-3141-NM"},
    {"Tremblay, Luc", "DPE-2023-EA"},
    {"Underwood, Ada", "DPE-0101-AL"},
}};

// Pools for one(), which picks an entry by index.
constexpr std::array<const char*, 6> kCertificates{"PRIVATE PILOT",     "COMMERCIAL PILOT",
                                                   "INSTRUMENT RATING", "FLIGHT INSTRUCTOR",
                                                   "AIRLINE TRANSPORT", "MULTIENGINE RATING"};
constexpr std::array<const char*, 5> kAircraft{"C-172", "PA-28", "BE-76", "C-152", "DA-40"};
constexpr std::array<const char*, 5> kHair{"BRN", "BLK", "BLN", "RED", "GRY"};
constexpr std::array<const char*, 4> kEyes{"BRN", "BLU", "GRN", "HAZ"};
constexpr std::array<const char*, 6> kTowns{"Tucson, AZ 85706",     "Albuquerque, NM 87102",
                                            "Flagstaff, AZ 86001",  "El Paso, TX 79901",
                                            "Las Cruces, NM 88001", "Prescott, AZ 86301"};

// One test of the log; the stored ones also have their form.
struct Test {
    QDate date;
    // Index into kExaminers; 0 is the examiner whose summary is printed.
    int examiner = 0;
    QString applicant;
    bool stored = false; // its certificate is in Varnick.MDB
    // Stored tests are always passed; the others pass when pick(0, 9) is below 6.
    bool passed = true;
};

// Owns one sqlite3 handle for the life of the object; every failure throws through fail().
class Connection {
public:
    explicit Connection(const QString& file)
    {
        // Without SQLITE_OPEN_CREATE a missing file fails here instead of being created empty, so
        // the tables written below must already exist.
        if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            fail();
        // Only the generator writes, and a failed run is thrown away.
        exec("PRAGMA synchronous = OFF");
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs SQL with no results wanted, such as BEGIN, COMMIT or an UPDATE.
    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    // Inserts one row: the values in the order of `insert`'s parameters.
    void insert(sqlite3_stmt* statement, const std::vector<QVariant>& values)
    {
        // SQLite parameters count from 1, so values[0] binds ?1.
        for (std::size_t i = 0; i < values.size(); ++i)
            bind(statement, static_cast<int>(i) + 1, values[i]);
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail();
        // Resetting lets the same prepared statement be stepped again for the next row, whose bind
        // calls overwrite these values.
        sqlite3_reset(statement);
    }

    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        // A length of -1 makes SQLite read the SQL up to its terminating NUL.
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail();
        return statement;
    }

    // Thrown as a QString and caught only in makeOffice.
    [[noreturn]] void fail() const { throw QString::fromUtf8(sqlite3_errmsg(db_)); }

private:
    // Strings go as UTF-8 text, doubles as real, Int and LongLong as 64-bit integers, and any
    // other type as NULL; the literal 1 in writeForms is an Int and binds as integer 1.
    static void bind(sqlite3_stmt* statement, int place, const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::QString: {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed at the end
            // of this case.
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(statement, place, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Double: sqlite3_bind_double(statement, place, value.toDouble()); break;
        case QMetaType::Int:
        case QMetaType::LongLong: sqlite3_bind_int64(statement, place, value.toLongLong()); break;
        default: sqlite3_bind_null(statement, place); break;
        }
    }

    sqlite3* db_ = nullptr;
};

// Finalizes its statement when destroyed; declared after its Connection in each writer, it is
// destroyed first, so the statement is finalized before the handle closes.
struct Statement {
    explicit Statement(sqlite3_stmt* s) : statement(s) {}
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* statement;
};

// Certificates keep dates in this US form, so 2005-01-03 becomes "01-03-2005", while the log
// stores ISO dates.
QString usDate(const QDate& date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

// Returns texts[pick(0, N - 1)]; for kEyes, with N = 4, that is index 0 to 3.
template <size_t N> QString one(NameMaker& random, const std::array<const char*, N>& texts)
{
    return QString::fromLatin1(texts[static_cast<size_t>(random.pick(0, static_cast<int>(N) - 1))]);
}

// Which examiner gave each test: exactly `summaryRows` by the first, the
// rest spread over the others.
std::vector<int> examinersOfTests(NameMaker& random, const OfficeSize& size)
{
    // The first summaryRows entries go to examiner 0 and the rest to examiners 1 to 11; the
    // shuffle then scatters examiner 0's tests over the sorted dates.
    std::vector<int> examiners(static_cast<size_t>(size.logRows));
    for (int i = 0; i < size.logRows; ++i)
        examiners[static_cast<size_t>(i)] =
            i < size.summaryRows ? 0 : random.pick(1, static_cast<int>(kExaminers.size()) - 1);
    std::shuffle(examiners.begin(), examiners.end(), random.random());
    return examiners;
}

// The tests in the order they were given, `storedForms` of them passed with
// their certificate still stored.
std::vector<Test> makeTests(const OfficeSize& size)
{
    // Dates are drawn and sorted first, so the tests are in date order, and examiners and stored
    // flags are shuffled apart from them.
    NameMaker random(kOfficeSeed);
    const auto days = static_cast<int>(kFirstDay.daysTo(kLastDay));
    std::vector<QDate> dates;
    dates.reserve(static_cast<size_t>(size.logRows));
    for (int i = 0; i < size.logRows; ++i)
        dates.push_back(kFirstDay.addDays(random.pick(0, days)));
    std::sort(dates.begin(), dates.end());
    const std::vector<int> examiners = examinersOfTests(random, size);
    std::vector<bool> stored(static_cast<size_t>(size.logRows), false);
    // The min keeps fill_n inside the vector when storedForms exceeds logRows; with 50,000 of each
    // every test is stored.
    std::fill_n(stored.begin(), std::min(size.storedForms, size.logRows), true);
    std::shuffle(stored.begin(), stored.end(), random.random());
    std::vector<Test> tests(static_cast<size_t>(size.logRows));
    for (std::size_t i = 0; i < tests.size(); ++i) {
        Test& test = tests[i];
        test.date = dates[i];
        test.examiner = examiners[i];
        test.applicant = random.next();
        test.stored = stored[i];
        test.passed = test.stored || random.pick(0, 9) < 6;
    }
    return tests;
}

void writeLog(const QString& file, const std::vector<Test>& tests)
{
    NameMaker random(kOfficeSeed + 1);
    Connection log(file);
    // All rows go in as one transaction; a throw before COMMIT leaves it uncommitted.
    log.exec("BEGIN");
    Statement insert(log.prepare(
        "INSERT INTO Activity (Examiner, Designation, ExamDate, AppName, AirType, AirNumber, "
        "ExamKind, Result, OralHrs, SimHrs, FltHrs, Forwarded) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
        "?7, ?8, ?9, ?10, ?11, ?12)"));
    for (const Test& test : tests) {
        const Examiner& examiner = kExaminers[static_cast<size_t>(test.examiner)];
        // Hours are tenths: pick(10, 30) = 17 gives 1.7 oral hours; Forwarded is the test date
        // plus up to 10 days.
        log.insert(insert.statement,
                   {QString::fromLatin1(examiner.name), QString::fromLatin1(examiner.designation),
                    test.date.toString(Qt::ISODate), test.applicant, one(random, kAircraft),
                    QStringLiteral("N%1").arg(random.pick(100, 99999)), one(random, kCertificates),
                    test.passed ? QStringLiteral("Y") : QStringLiteral("N"),
                    random.pick(10, 30) / 10.0, 0.0, random.pick(10, 25) / 10.0,
                    test.date.addDays(random.pick(0, 10)).toString(Qt::ISODate)});
    }
    log.exec("COMMIT");
}

void writeForms(const QString& file, const std::vector<Test>& tests)
{
    NameMaker random(kOfficeSeed + 2);
    Connection forms(file);
    forms.exec("BEGIN");
    Statement insert(forms.prepare(
        "INSERT INTO Certificates (\"Txt(1)\", AppName, AppAddress, AppCSZ, AppSSN, AppDOB, "
        "AppHeight, AppWeight, AppHair, AppEyes, AppSex, AppNation, AuthPriv, AppRatings, "
        "AppLimits, Superseded, Issued, Examiner, Designation, Expires, Original, Reissue) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
        "?18, ?19, ?20, ?21, ?22)"));
    // Each stored certificate's number grows by 1 to 9, so the first is 2,400,001 to 2,400,009 and
    // numbers only increase.
    int number = 2'400'000;
    for (const Test& test : tests) {
        if (!test.stored)
            continue;
        const Examiner& examiner = kExaminers[static_cast<size_t>(test.examiner)];
        // Born 17 to 70 years, and up to 364 more days, before the test.
        const QDate born = test.date.addYears(-random.pick(17, 70)).addDays(-random.pick(0, 364));
        const QString certificate = one(random, kCertificates);
        // A braced list evaluates its elements left to right, so the random draws are taken in the
        // order the columns are listed.
        forms.insert(
            insert.statement,
            {QString::number(number += random.pick(1, 9)),
             test.applicant,
             QStringLiteral("%1 %2 St").arg(random.pick(1, 9999)).arg(one(random, kAircraft)),
             one(random, kTowns),
             random.ssn(),
             usDate(born),
             QString::number(random.pick(60, 76)),
             QString::number(random.pick(110, 260)),
             one(random, kHair),
             one(random, kEyes),
             random.pick(0, 4) == 0 ? QStringLiteral("F") : QStringLiteral("M"),
             QStringLiteral("USA"),
             certificate,
             QStringLiteral("AIRPLANE SINGLE ENGINE LAND\r\n%1").arg(certificate),
             QStringLiteral(" "),
             QStringLiteral(" "),
             usDate(test.date),
             QString::fromLatin1(examiner.name),
             QString::fromLatin1(examiner.designation),
             usDate(test.date.addMonths(random.pick(1, 12))),
             1,
             0});
    }
    forms.exec("COMMIT");
}

// Marks the office as linked to Kestmore and records both folders in Setup, each with a trailing
// slash.
void linkTheOffice(const QString& program, const QString& form8710)
{
    Connection forms(program + QStringLiteral("/Varnick.MDB"));
    forms.exec("UPDATE CompanyInfo SET Name = 'Desert Air Examiners', Phone = '520-555-0143', "
               "Kestmore = 1");
    Connection setup(program + QStringLiteral("/SETUPTAC.MDB"));
    Statement insert(setup.prepare("INSERT INTO Setup (DataPath, Path8710) VALUES (?1, ?2)"));
    setup.insert(insert.statement, {program + QLatin1Char('/'), form8710 + QLatin1Char('/')});
}

} // namespace

// An application has no name when pick(0, 32) is 0 and no SSN when pick(0, 99) is 0.
std::vector<test::Application> makeApplications(int count)
{
    NameMaker names(kApplicationSeed);
    std::vector<test::Application> applications;
    applications.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        test::Application application;
        if (names.pick(0, 32) == 0)
            application.hasName = false;
        else
            application.name = names.next();
        if (names.pick(0, 99) != 0)
            application.ssn = names.ssn();
        applications.push_back(std::move(application));
    }
    return applications;
}

bool makeOffice(const QString& root, const OfficeSize& size, Office* office, QString* error)
{
    const QDir folder(root);
    if (!folder.mkpath(QStringLiteral("program")) || !folder.mkpath(QStringLiteral("form8710"))) {
        *error = QStringLiteral("cannot make the office's folders in %1").arg(root);
        return false;
    }
    // canonicalPath is empty for a folder that does not exist, which is why the mkpath calls come
    // first.
    office->programFolder = QDir(folder.filePath(QStringLiteral("program"))).canonicalPath();
    office->form8710Folder = QDir(folder.filePath(QStringLiteral("form8710"))).canonicalPath();
    office->summaryExaminer = QString::fromLatin1(kExaminers[0].name);
    // The SQLite writers below open existing files without creating them, so this lay-out and the
    // Kestmore file come before them; either failing returns with its own error text.
    if (!layOutDataFiles(QStringLiteral(FORMDESK_DATA_DIR), office->programFolder,
                         deliveredPositions(), nullptr, error) ||
        !test::writeKestmore(office->form8710Folder + QStringLiteral("/Kestmore.MDB"),
                             makeApplications(size.applications), error))
        return false;
    try {
        // Any Connection failure in these steps lands in the catch as the SQLite message.
        const std::vector<Test> tests = makeTests(size);
        writeForms(office->programFolder + QStringLiteral("/Varnick.MDB"), tests);
        writeLog(office->programFolder + QStringLiteral("/8060Sum.MDB"), tests);
        linkTheOffice(office->programFolder, office->form8710Folder);
    } catch (const QString& why) {
        *error = why;
        return false;
    }
    return true;
}

bool makeStoredFormsOffice(const QString& root, Office* office)
{
    std::fprintf(stderr, "making the office in %s\n", qPrintable(root));
    OfficeSize size;
    // Large enough that the list and log are heavy, while summaryRows keeps examiner 0's share at
    // 1,000.
    size.applications = 1'000;
    size.storedForms = 50'000;
    size.logRows = 50'000;
    size.summaryRows = 1'000;
    QString error;
    if (!makeOffice(root, size, office, &error)) {
        std::fprintf(stderr, "the office could not be made: %s\n", qPrintable(error));
        return false;
    }
    const QByteArray forms = (office->programFolder + QStringLiteral("/Varnick.MDB")).toUtf8();
    sqlite3* connection = nullptr;
    // The && skips the UPDATE when the open failed; sqlite3_close accepts the null handle left
    // then.
    const bool linkedOff = sqlite3_open(forms.constData(), &connection) == SQLITE_OK &&
                           sqlite3_exec(connection, "UPDATE CompanyInfo SET Kestmore = 0", nullptr,
                                        nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(connection);
    if (!linkedOff)
        std::fprintf(stderr, "the office's link could not be switched off\n");
    return linkedOff;
}

} // namespace formdesk::bench
