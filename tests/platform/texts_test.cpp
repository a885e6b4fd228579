#include "core/platform/texts.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

TEST(SortsAfterOneBlank, OnlyEmptyAndOneBlankDoNot)
{
    const struct {
        QString text;
        bool expected;
    } cases[] = {
        {QString(), false},
        {QStringLiteral(" "), false},
        {QStringLiteral("  "), true},
        {QStringLiteral(" a"), true},
        {QStringLiteral("a"), true},
        {QStringLiteral("!"), true},
        {QStringLiteral("\t"), false},
        {QStringLiteral("\tx"), false},
        {QStringLiteral("é"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sortsAfterOneBlank(c.text), c.expected) << '"' << c.text.toStdString() << '"';
}

TEST(ToCapitals, UpperCasesLettersAndKeepsTheRest)
{
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("smith, j. 3rd"), QStringLiteral("SMITH, J. 3RD")},
        {QStringLiteral("MiXeD-case_42"), QStringLiteral("MIXED-CASE_42")},
        {QStringLiteral("éclair"), QStringLiteral("ÉCLAIR")},
        {QStringLiteral("straße"), QStringLiteral("STRAßE")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toCapitals(c.text), c.expected) << c.text.toStdString();
}

TEST(FirstChars, CutsLongTextsAndKeepsShortOnes)
{
    const struct {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {"abcdef", 3, "abc"}, {"abc", 3, "abc"}, {"ab", 5, "ab"},
        {"", 2, ""},          {"abc", 0, ""},    {"abc", -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstChars(QString::fromUtf8(c.text), c.n).toStdString(), c.expected)
            << '"' << c.text << "\" " << c.n;
}

} // namespace
} // namespace formdesk
