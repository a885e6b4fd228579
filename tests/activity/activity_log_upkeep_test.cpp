// The log's one-time repairs: a log converted by an older build has its
// dates made days and its indexes made at its first opening, and is marked
// so; later openings read none of its rows for them.
#include "activity/activity_log_fixture.h"

#include "core/activity/activity_log.h"
#include "support/fixed_clock.h"
#include "support/sqlite_fixture.h"

#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace formdesk {
namespace {

const QString kIndexes = QStringLiteral(
    "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Activity' ORDER BY name");
const QStringList kLogIndexes = {QStringLiteral("ActivityByExamDate"),
                                 QStringLiteral("ActivityByExaminer")};

// A test of 2003-01-02 with a time of day, as old conversions wrote them.
QString dateWithTime(const QString& applicant)
{
    return QStringLiteral("INSERT INTO Activity (Examiner, ExamDate, AppName, Forwarded) VALUES "
                          "('Smith', '2003-01-02 10:30:00', '%1', '2003-01-09 08:00:00')")
        .arg(applicant);
}

// Counts the reads of the log's table that the statements prepared on every
// connection opened while it lives ask for (SQLite asks each connection's
// authorizer while it prepares a statement).
class LogTableReads {
public:
    LogTableReads()
    {
        reads = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
    }
    ~LogTableReads() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch)); }
    LogTableReads(const LogTableReads&) = delete;
    LogTableReads& operator=(const LogTableReads&) = delete;

    int count() const { return reads; }

private:
    static int watch(sqlite3* db, const char**, const sqlite3_api_routines*)
    {
        sqlite3_set_authorizer(db, &authorize, nullptr);
        return SQLITE_OK;
    }
    static int authorize(void*, int action, const char* table, const char*, const char*,
                         const char*)
    {
        if (action == SQLITE_READ && table && QString::fromUtf8(table) == QLatin1String("Activity"))
            ++reads;
        return SQLITE_OK;
    }
    static inline std::atomic<int> reads{0};
};

class ActivityLogUpkeep : public ::testing::Test {
protected:
    // A log as an older build converted it: its rows were written before
    // this build ever opened it.
    void SetUp() override
    {
        path_ = test::createActivityLog(dir_.filePath(QStringLiteral("8060Sum.MDB")));
        other_.emplace(path_);
        other_->execute(dateWithTime(QStringLiteral("converted")));
    }

    void openLog(Database::Check check = Database::Check::WhereRead) const
    {
        ActivityLog::open(path_, clock_, check);
    }
    // ExamDate and Forwarded of the applicant's row, as stored.
    QStringList datesOf(const QString& applicant)
    {
        const auto row = other_->firstRow(
            QStringLiteral("SELECT ExamDate, Forwarded FROM Activity WHERE AppName = '%1'")
                .arg(applicant));
        return row ? QStringList{(*row)[0].toString(), (*row)[1].toString()} : QStringList{};
    }

    QTemporaryDir dir_;
    QString path_;
    test::FixedClock clock_{QDate(2024, 6, 15)};
    std::optional<test::OtherConnection> other_;
};

const QStringList kDays = {QStringLiteral("2003-01-02"), QStringLiteral("2003-01-09")};
const QStringList kWithTimes = {QStringLiteral("2003-01-02 10:30:00"),
                                QStringLiteral("2003-01-09 08:00:00")};

TEST_F(ActivityLogUpkeep, TheFirstOpeningMakesTheDatesDaysAndLaterOnesLeaveTheRows)
{
    openLog();
    EXPECT_EQ(datesOf(QStringLiteral("converted")), kDays);

    // Only an old conversion writes such a date: after the first opening it
    // is left as it is, which shows that the log was not searched again.
    other_->execute(dateWithTime(QStringLiteral("later")));
    openLog(Database::Check::WholeFile);
    openLog();
    EXPECT_EQ(datesOf(QStringLiteral("later")), kWithTimes);
    EXPECT_EQ(other_->column(kIndexes), kLogIndexes);
}

TEST_F(ActivityLogUpkeep, AnOpeningAfterTheFirstReadsNoRowOfTheLog)
{
    openLog();
    for (const auto check : {Database::Check::WhereRead, Database::Check::WholeFile}) {
        const LogTableReads reads;
        openLog(check);
        EXPECT_EQ(reads.count(), 0);
    }
    // The count sees the search of a log that needs it.
    other_->execute(QStringLiteral("PRAGMA user_version = 0"));
    const LogTableReads reads;
    openLog();
    EXPECT_GT(reads.count(), 0);
}

// What an older build, a tool or the office's administrator may have done
// to a log after its first opening, and what the next opening makes of it.
struct AfterTheMark {
    const char* name;
    const char* sql;
    bool datesMadeDays; // the row with a time of day written meanwhile
};

void PrintTo(const AfterTheMark& after, std::ostream* out)
{
    *out << after.name;
}

const AfterTheMark kAfterTheMark[] = {
    {"Nothing", "", false},
    // A tool that keeps its own number in the header's user version (SQLite
    // leaves it to applications) took the mark away with it.
    {"HeaderVersionWritten", "PRAGMA user_version = 3", true},
    {"HeaderVersionCleared", "PRAGMA user_version = 0", true},
    // An older build's repair copies the header's version but makes only the
    // indexes it knows.
    {"IndexOnExaminerLost", "DROP INDEX ActivityByExaminer", false},
    {"BothIndexesLost", "DROP INDEX ActivityByExaminer; DROP INDEX ActivityByExamDate", false},
};

class ActivityLogUpkeepAfterTheMark : public ActivityLogUpkeep,
                                      public ::testing::WithParamInterface<AfterTheMark> {};

TEST_P(ActivityLogUpkeepAfterTheMark, TheNextOpeningMakesWhatIsMissing)
{
    openLog();
    other_->execute(dateWithTime(QStringLiteral("later")));
    other_->execute(QString::fromUtf8(GetParam().sql));
    const qint64 versionBefore = other_->firstRow("PRAGMA user_version")->front().toLongLong();

    openLog();
    EXPECT_EQ(other_->column(kIndexes), kLogIndexes);
    EXPECT_EQ(datesOf(QStringLiteral("later")), GetParam().datesMadeDays ? kDays : kWithTimes);
    EXPECT_EQ(datesOf(QStringLiteral("converted")), kDays);
    // A tool's own number stays.
    const qint64 version = other_->firstRow("PRAGMA user_version")->front().toLongLong();
    EXPECT_EQ(version & 0xFFFF, versionBefore & 0xFFFF);
    // And the opening after reads no row again.
    const LogTableReads reads;
    openLog();
    EXPECT_EQ(reads.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Logs, ActivityLogUpkeepAfterTheMark, ::testing::ValuesIn(kAfterTheMark),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A log another program is writing when it is first opened is not waited
// for: a later opening makes its dates days (meanwhile they compare and read
// as days all the same).
TEST_F(ActivityLogUpkeep, ALogBusyAtItsFirstOpeningIsMadeAtALaterOne)
{
    other_->execute(QStringLiteral("BEGIN IMMEDIATE"));
    other_->execute(QStringLiteral("UPDATE Activity SET AirType = 'C172'"));
    openLog();
    other_->execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(datesOf(QStringLiteral("converted")), kWithTimes);

    openLog();
    EXPECT_EQ(datesOf(QStringLiteral("converted")), kDays);
}

} // namespace
} // namespace formdesk
