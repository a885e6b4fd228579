#include "core/sheet/date_check.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

const QDate kToday(2026, 12, 12);

TEST(CheckDateText, RewritesDatesAndRejectsTheRest)
{
    const struct {
        const char* text;
        const char* expected; // nullptr: the box shows the error
    } cases[] = {
        // Already a date: only the form changes.
        {"1-2-03", "01-02-2003"},
        {"Jan 2, 2003", "01-02-2003"},
        {"1-2", "01-02-2026"},
        {"13-1-03", "01-03-2013"},
        // Digits alone: the first split that reads as a date.
        {"010203", "01-02-2003"},   // 01-02-03
        {"12303", "12-30-2003"},    // 12-30-3
        {"1231", "12-31-2026"},     // 12-31-: month and day of this year
        {"0102", "01-02-2026"},     // 01-02-
        {"13599", "05-13-1999"},    // 13-59-9 fails; 13-5-99 as day-month-year
        {"1299", "12-09-2009"},     // 12-99- fails; 12-9-9
        {"123", "12-03-2026"},      // 12-3-
        {"12", "01-02-2026"},       // 12-- has an empty part; 1-2-
        {"01022003", "01-02-2003"}, // 01-02-2003
        {" 010203 ", "01-02-2003"}, // blanks around the digits
        {"13-45-99", nullptr},
        {"", nullptr},
        {"5", nullptr},
        {"0", nullptr},
        {"000000", nullptr},
        {"abc", nullptr},
        {"1.2.03", nullptr},
    };
    for (const auto& c : cases) {
        const auto result = checkDateText(QString::fromUtf8(c.text), kToday);
        if (c.expected == nullptr)
            EXPECT_FALSE(result.has_value()) << '"' << c.text << "\" -> " << result->toStdString();
        else
            EXPECT_EQ(result.value_or(QStringLiteral("<none>")).toStdString(), c.expected)
                << '"' << c.text << '"';
    }
}

} // namespace
} // namespace formdesk
