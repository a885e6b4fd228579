#include "core/platform/dates.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

const QDate kToday(2026, 12, 12);

struct DateCase {
    const char* text;
    const char* expected; // "MM-DD-YYYY", or nullptr when the text is not a date
};

void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ReadDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(ReadDate, ReadsOrRejects)
{
    const DateCase& c = GetParam();
    const auto formatted = reformatDate(QString::fromUtf8(c.text), kToday);
    if (c.expected == nullptr) {
        EXPECT_FALSE(formatted.has_value()) << formatted->toStdString();
        EXPECT_FALSE(readsAsDate(QString::fromUtf8(c.text), kToday));
    } else {
        ASSERT_TRUE(formatted.has_value());
        EXPECT_EQ(formatted->toStdString(), c.expected);
        EXPECT_TRUE(readsAsDate(QString::fromUtf8(c.text), kToday));
    }
}

INSTANTIATE_TEST_SUITE_P(
    UsersTable, ReadDate,
    ::testing::Values(DateCase{"1-2-03", "01-02-2003"}, DateCase{"01/02/2003", "01-02-2003"},
                      DateCase{"03-04-98", "03-04-1998"}, DateCase{"12-30-3", "12-30-2003"},
                      DateCase{"2003-01-02", "01-02-2003"}, DateCase{"Jan 2, 2003", "01-02-2003"},
                      DateCase{"2 Jan 2003", "01-02-2003"}, DateCase{"1-2", "01-02-2026"},
                      DateCase{"13/01/2003", "01-13-2003"}, DateCase{"13-1-03", "01-03-2013"},
                      DateCase{"1 2 29", "01-02-2029"}, DateCase{"1 2 30", "01-02-1930"},
                      DateCase{"2-29-2000", "02-29-2000"}, DateCase{"2-29-2001", nullptr},
                      DateCase{"13-45-99", nullptr}, DateCase{"2 32 3", nullptr},
                      DateCase{"010203", nullptr}, DateCase{"12303", nullptr}));

INSTANTIATE_TEST_SUITE_P(
    MonthNames, ReadDate,
    ::testing::Values(DateCase{"JANUARY 2 2003", "01-02-2003"},
                      DateCase{"feb 29, 2000", "02-29-2000"}, DateCase{"2003 Dec 31", "12-31-2003"},
                      DateCase{"2-sep-2003", "09-02-2003"}, DateCase{"2Jan2003", "01-02-2003"},
                      DateCase{"Mar 5", "03-05-2026"}, DateCase{"5 march", "03-05-2026"},
                      DateCase{"Jan", nullptr}, DateCase{"Jan Feb 2", nullptr},
                      DateCase{"Janu 2 2003", nullptr}, DateCase{"Foo 2 2003", nullptr},
                      DateCase{"Feb 30 2003", nullptr}));

INSTANTIATE_TEST_SUITE_P(TwoParts, ReadDate,
                         ::testing::Values(DateCase{"12-2", "12-02-2026"},
                                           DateCase{"30-1", "01-30-2026"},
                                           DateCase{"2003-1", "01-01-2003"},
                                           DateCase{"45/7", "07-01-1945"},
                                           DateCase{"2-29", nullptr}, DateCase{"13 13", nullptr}));

INSTANTIATE_TEST_SUITE_P(
    Years, ReadDate,
    ::testing::Values(DateCase{"1-2-0", "01-02-2000"}, DateCase{"1-2-99", "01-02-1999"},
                      DateCase{"1-2-100", "01-02-0100"}, DateCase{"1-2-9999", "01-02-9999"},
                      DateCase{"1-2-10000", nullptr}, DateCase{"2000-2-29", "02-29-2000"},
                      DateCase{"1900-2-29", nullptr}, DateCase{"2003-31-12", "12-31-2003"},
                      DateCase{"001-2-3", "02-03-2001"}, DateCase{"1-002-3", nullptr}));

INSTANTIATE_TEST_SUITE_P(
    Separators, ReadDate,
    ::testing::Values(DateCase{" 1 - 2 - 03 ", "01-02-2003"}, DateCase{"1/2-03", "01-02-2003"},
                      DateCase{"1,2,3", "01-02-2003"}, DateCase{"1-2 03", "01-02-2003"},
                      DateCase{"1.2.03", nullptr}, DateCase{"10:30", nullptr},
                      DateCase{"1-2-3-4", nullptr}, DateCase{"1 2 3 4", nullptr},
                      DateCase{"1--2", nullptr}, DateCase{"-1-2", nullptr},
                      DateCase{"1-2-", "01-02-2026"}, DateCase{"1-2-3-", nullptr},
                      DateCase{"1-", nullptr}, DateCase{"1-2-03x", nullptr},
                      DateCase{"+1-2-03", nullptr}, DateCase{"", nullptr}, DateCase{"   ", nullptr},
                      DateCase{"-", nullptr}, DateCase{"5", nullptr}));

TEST(ReadDateToday, TwoPartsTakeTheYearOfToday)
{
    EXPECT_EQ(readDate(QStringLiteral("2-29"), QDate(2024, 6, 1)), QDate(2024, 2, 29));
    EXPECT_EQ(readDate(QStringLiteral("1-2"), QDate(1999, 12, 31)), QDate(1999, 1, 2));
    EXPECT_EQ(readDate(QStringLiteral("1-2-03"), QDate(1999, 12, 31)), QDate(2003, 1, 2));
}

TEST(FormatDate, PadsMonthDayAndYear)
{
    EXPECT_EQ(formatDate(QDate(2003, 1, 2)), QStringLiteral("01-02-2003"));
    EXPECT_EQ(formatDate(QDate(1999, 12, 31)), QStringLiteral("12-31-1999"));
}

} // namespace
} // namespace formdesk
