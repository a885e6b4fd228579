// Dates with a time of day, as logs converted from old Access files may hold
// them: the row is found, counted and kept as its day.
#include "activity/activity_log_fixture.h"

#include "core/activity/activity_log.h"
#include "support/fixed_clock.h"
#include "support/sqlite_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using test::kCertificate;
using test::LogFile;
using test::ordinaryEntry;
using test::resultOf;
using test::rulesOf;

struct StoredDate {
    const char* stored; // ExamDate as the file holds it
    bool onTheDay;      // whether it is a value of 2003-01-02
    const char* kept;   // ExamDate after the log was opened again
};

const StoredDate kStoredDates[] = {
    {"2003-01-02", true, "2003-01-02"},
    {"2003-01-02 10:30:00", true, "2003-01-02"},
    {"2003-01-02T10:30:00", true, "2003-01-02"},
    {"2003-01-02 00:00:00", true, "2003-01-02"},
    {"2003-01-02 23:59:59", true, "2003-01-02"},
    {"2003-01-01 23:59:59", false, "2003-01-01"},
    {"2003-01-03 00:00:00", false, "2003-01-03"},
    // Not a date: left as it is.
    {"soon", false, "soon"},
};

// A row of the form's key on the stored date, also forwarded then.
QString insertOf(const char* stored)
{
    return QStringLiteral("INSERT INTO Activity (Examiner, ExamDate, AppName, AirType, Result, "
                          "Forwarded) VALUES ('Smith', '%1', 'Jones', 'old', 'Y', '%1')")
        .arg(QLatin1String(stored));
}

// The row written after the log was opened: it is read as it is stored.
class ActivityLogDateWithTime : public ::testing::TestWithParam<StoredDate> {
protected:
    void SetUp() override { file_.exec(insertOf(GetParam().stored)); }

    LogFile file_;
};

TEST_P(ActivityLogDateWithTime, TheRowIsTheFormsOnItsDay)
{
    const StoredDate& date = GetParam();
    const auto texts = file_.log().panelTexts(ordinaryEntry().key);
    EXPECT_EQ(texts.has_value(), date.onTheDay);
    if (texts && date.onTheDay) {
        EXPECT_EQ(texts->front().text, "old");
    }
}

TEST_P(ActivityLogDateWithTime, ASummaryEndingOnTheDayCountsIt)
{
    const StoredDate& date = GetParam();
    const QDate day(2003, 1, 2);
    EXPECT_EQ(file_.log().testsOf(QStringLiteral("Smith"), day, day).size(),
              date.onTheDay ? 1U : 0U);
    EXPECT_EQ(file_.log().testsOf(QStringLiteral("Smith"), QDate(2002, 1, 1), day).size(),
              date.onTheDay || QLatin1String(date.stored) == QLatin1String("2003-01-01 23:59:59")
                  ? 1U
                  : 0U);
}

TEST_P(ActivityLogDateWithTime, SavingTheFormAgainChangesItsRow)
{
    const StoredDate& date = GetParam();
    file_.log().store(ordinaryEntry(), rulesOf(kCertificate), resultOf(kCertificate));
    EXPECT_EQ(file_.rowCount(), date.onTheDay ? 1 : 2);
    EXPECT_EQ(file_.column(QStringLiteral("SELECT AirType FROM Activity ORDER BY RowKey")).last(),
              "C172");
}

// A log converted by an older build: the row was written before this build
// first opened it.
TEST_P(ActivityLogDateWithTime, OpeningTheLogKeepsTheDayOnly)
{
    const StoredDate& date = GetParam();
    QTemporaryDir dir;
    const QString path = test::createActivityLog(dir.filePath(QStringLiteral("8060Sum.MDB")));
    test::OtherConnection converted(path);
    converted.execute(insertOf(date.stored));
    test::FixedClock clock(QDate(2024, 6, 15));
    ActivityLog::open(path, clock);
    EXPECT_EQ(converted.column(QStringLiteral("SELECT ExamDate FROM Activity")),
              QStringList{QLatin1String(date.kept)});
    EXPECT_EQ(converted.column(QStringLiteral("SELECT Forwarded FROM Activity")),
              QStringList{QLatin1String(date.kept)});
}

INSTANTIATE_TEST_SUITE_P(Stored, ActivityLogDateWithTime, ::testing::ValuesIn(kStoredDates));

} // namespace
} // namespace formdesk
