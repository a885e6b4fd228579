// What the activity summary reads of the log: the examiners, and the tests
// of one examiner over a span of dates.
#include "activity/activity_log_fixture.h"

#include "core/activity/activity_log.h"
#include "support/gtest_value_printers.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

using test::LogFile;

TEST(ActivityLogSummary, ExaminersAreListedOnceInTableOrderWithoutBlanks)
{
    LogFile file;
    // Exact duplicates are dropped, while other capitals count as new names. NULL, the empty name
    // and a single blank are left out.
    file.exec("INSERT INTO Activity (Examiner) VALUES ('Smith'), (NULL), (''), (' '), ('  '),"
              " ('adams'), ('Smith'), ('SMITH'), ('Adams'), ('smith')");
    // Two blanks sort after one blank: that name is listed.
    EXPECT_EQ(file.log().examinerNames(),
              QStringList({"Smith", "  ", "adams", "SMITH", "Adams", "smith"}));
}

TEST(ActivityLogSummary, NoExaminersInAnEmptyLog)
{
    LogFile file;
    EXPECT_TRUE(file.log().examinerNames().isEmpty());
}

struct ExaminersCase {
    const char* name;
    const char* sql; // what was written to the log, in order
    QStringList listed;
};

// Lets gtest print only the case name for a parameter.
void PrintTo(const ExaminersCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each case's name becomes the start of its test name, through the name generator at the end of
// the instantiation.
const ExaminersCase kExaminersCases[] = {
    {"FirstAppearanceOrder",
     "INSERT INTO Activity (Examiner) VALUES ('b'), ('a'), ('b'), ('c'), ('a')",
     {"b", "a", "c"}},
    {"CapitalsCountApart",
     "INSERT INTO Activity (Examiner) VALUES ('Smith'), ('SMITH'), ('smith'), ('Smith'), ('sMITH')",
     {"Smith", "SMITH", "smith", "sMITH"}},
    {"LettersBeyondAscii",
     "INSERT INTO Activity (Examiner) VALUES ('\u00c9mile'), ('\u00e9mile'), ('Emile'), "
     "('\u00c9mile')",
     {QStringLiteral(u"\u00c9mile"), QStringLiteral(u"\u00e9mile"), "Emile"}},
    {"BlanksAroundANameKeepItApart",
     "INSERT INTO Activity (Examiner) VALUES ('Smith'), (' Smith'), ('Smith '), ('Smith')",
     {"Smith", " Smith", "Smith "}},
    {"NullEmptyOneBlankAndControlsLeftOut",
     "INSERT INTO Activity (Examiner) VALUES (NULL), (''), (' '), (char(9)), (char(9) || 'Tab'), "
     "('  '), ('Smith'), (NULL)",
     {"  ", "Smith"}},
    {"OnlyBlanks", "INSERT INTO Activity (Examiner) VALUES (NULL), (''), (' ')", {}},
    {"OrderOfTheRowsLeftAfterADelete",
     "INSERT INTO Activity (Examiner) VALUES ('b'), ('a'), ('b');"
     "DELETE FROM Activity WHERE RowKey = 1",
     {"a", "b"}},
    {"ARenamedRowMovesItsName",
     "INSERT INTO Activity (Examiner) VALUES ('a'), ('b'), ('c');"
     "UPDATE Activity SET Examiner = 'c' WHERE RowKey = 1",
     {"c", "b"}},
    {"BytesReadAsTheSameTextAreOneName",
     "INSERT INTO Activity (Examiner) VALUES ('Jones'), (CAST('Smith' AS BLOB)), ('Smith')",
     {"Jones", "Smith"}},
};

// With the index on the examiner the names are read through it, without it
// (a file where it could not be made) from the rows: the same names.
enum class ExaminerIndex { Kept, Missing };

// Kept prints nothing, so test names come out as, for example, FirstAppearanceOrder and
// FirstAppearanceOrderWithoutIndex.
void PrintTo(ExaminerIndex index, std::ostream* out)
{
    *out << (index == ExaminerIndex::Kept ? "" : "WithoutIndex");
}

// An empty log, with the index on the examiner or without it.
class LogWithExaminerIndex : public LogFile {
public:
    // LogFile has already created and opened the log with its index. The Missing case drops the
    // index afterwards over a separate connection.
    explicit LogWithExaminerIndex(ExaminerIndex index)
    {
        if (index == ExaminerIndex::Missing)
            exec("DROP INDEX ActivityByExaminer");
    }
};

class ActivityLogExaminers
    : public ::testing::TestWithParam<std::tuple<ExaminersCase, ExaminerIndex>> {};

TEST_P(ActivityLogExaminers, AreListedOnceInTheOrderTheyFirstAppear)
{
    const auto& [tested, index] = GetParam();
    LogWithExaminerIndex file(index);
    file.exec(QString::fromUtf8(tested.sql));
    EXPECT_EQ(file.log().examinerNames(), tested.listed);
}

// Every case runs twice, with and without the index, and both runs must give the same list.
INSTANTIATE_TEST_SUITE_P(Logs, ActivityLogExaminers,
                         ::testing::Combine(::testing::ValuesIn(kExaminersCases),
                                            ::testing::Values(ExaminerIndex::Kept,
                                                              ExaminerIndex::Missing)),
                         [](const auto& tested) {
                             return std::string(std::get<0>(tested.param).name) +
                                    ::testing::PrintToString(std::get<1>(tested.param));
                         });

class ActivityLogManyExaminers : public ::testing::TestWithParam<ExaminerIndex> {};

// More names than the index is walked for: one pass over it lists them.
TEST_P(ActivityLogManyExaminers, AreListedAsFewAre)
{
    LogWithExaminerIndex file(GetParam());
    // Names 0 to 299 in a mixed order, each then given again.
    file.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
              "INSERT INTO Activity (Examiner) SELECT 'Examiner ' || ((i * 7) % 300) FROM n");
    // 7 and 300 share no factor, so i from 0 to 299 gives each of 0 to 299 once; for example, i =
    // 43 gives 301 % 300 = 1. i from 300 to 599 repeats the same sequence, so the expected list is
    // its first 300 values.
    QStringList expected;
    for (int i = 0; i < 300; ++i)
        expected << QStringLiteral("Examiner %1").arg((i * 7) % 300);
    EXPECT_EQ(file.log().examinerNames(), expected);
}

INSTANTIATE_TEST_SUITE_P(Logs, ActivityLogManyExaminers,
                         ::testing::Values(ExaminerIndex::Kept, ExaminerIndex::Missing));

// The applicants of the tests found, in the order found.
QStringList applicantsOf(const std::vector<LoggedExam>& tests)
{
    QStringList names;
    for (const LoggedExam& t : tests)
        names << t.applicant.toString();
    return names;
}

TEST(ActivityLogSummary, TestsOfTheExaminerInTheSpanInTableOrder)
{
    LogFile file;
    file.exec("INSERT INTO Activity (Examiner, ExamDate, AppName) VALUES"
              " ('Smith', '2026-01-31', 'last of January'),"
              " ('Smith', '2025-12-31', 'before the span'),"
              " ('Jones', '2026-01-15', 'another examiner'),"
              " ('SMITH', '2026-01-01', 'first day, other capitals'),"
              " ('Smith', '2026-02-01', 'after the span'),"
              " ('Smith', NULL, 'no date'),"
              " ('Smith', '2026-01-09', 'in the span'),"
              " ('Smith ', '2026-01-10', 'name with a blank')");
    // Expected are the rows of Smith in any capitals, dated 2026-01-01 to 2026-01-31 with both
    // ends included, in table order, so the 31st comes before the 1st. The name with a trailing
    // blank, the NULL date and the other examiner are left out.
    const auto tests = file.log().testsOf("Smith", QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_EQ(applicantsOf(tests),
              QStringList({"last of January", "first day, other capitals", "in the span"}));
}

TEST(ActivityLogSummary, ANameWithQuotesIsFoundAsItIs)
{
    LogFile file;
    // The SQL doubles the apostrophe of O'Neil, while the name passed to testsOf holds a single
    // one and the double quotes as they are.
    file.exec("INSERT INTO Activity (Examiner, ExamDate, AppName) VALUES"
              " ('Ann \"Ace\" O''Neil', '2026-03-04', 'marked'),"
              " ('Ann', '2026-03-04', 'plain')");
    const auto tests =
        file.log().testsOf("Ann \"Ace\" O'Neil", QDate(2026, 3, 4), QDate(2026, 3, 4));
    EXPECT_EQ(applicantsOf(tests), QStringList{"marked"});
}

TEST(ActivityLogSummary, EveryColumnOfATestIsRead)
{
    LogFile file;
    file.exec("INSERT INTO Activity (Examiner, Designation, ExamDate, AppName, AirType, AirNumber,"
              " ExamKind, Result, OralHrs, SimHrs, FltHrs, Forwarded) VALUES"
              " ('Smith', 'DPE-9', '2026-03-04', 'JANE DOE', 'C172', 'N123', 'PRIVATE', 'Y',"
              "  1.5, NULL, 2.25, '2026-03-05')");
    // Asking in lower case still finds the row, and the examiner comes back as stored.
    const auto tests = file.log().testsOf("smith", QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(tests.size(), 1u);
    const LoggedExam& t = tests[0];
    EXPECT_EQ(t.examiner.toString(), "Smith");
    EXPECT_EQ(t.designation.toString(), "DPE-9");
    EXPECT_EQ(t.applicant.toString(), "JANE DOE");
    EXPECT_EQ(t.aircraftType.toString(), "C172");
    EXPECT_EQ(t.aircraftNumber.toString(), "N123");
    EXPECT_EQ(t.examination.toString(), "PRIVATE");
    // The stored text dates of ExamDate and Forwarded are read back as QDates.
    EXPECT_EQ(t.examDate.toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(t.result.toString(), "Y");
    EXPECT_DOUBLE_EQ(t.oralHours.toDouble(), 1.5);
    // A NULL hours column stays null instead of turning into 0.
    EXPECT_TRUE(t.simulatorHours.isNull());
    EXPECT_DOUBLE_EQ(t.flightHours.toDouble(), 2.25);
    EXPECT_EQ(t.forwarded.toDate(), QDate(2026, 3, 5));
}

} // namespace
} // namespace formdesk
