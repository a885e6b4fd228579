/*
 * Checks the text helpers: whether a text sorts after a single blank, upper-casing, cutting to a
 * count of UTF-16 units without splitting a two-unit character or a CR LF pair, and turning every
 * kind of line break into CR LF.
 */
#include "core/platform/texts.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

// The cases match a comparison with a single blank. A tab, alone or followed by x, starts below
// the blank (code 9 against 32), so it does not sort after it, while two blanks do by being
// longer.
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

// ß stays as it is rather than widening to SS, so the result keeps the text's length.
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

// A count of zero or below gives an empty text; a count past the end keeps the whole text.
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

// Characters outside the Basic Multilingual Plane are two UTF-16 units; a cut
// never leaves one unit of them.
TEST(FirstChars, NeverSplitsACharacterOfTwoUnits)
{
    // n counts UTF-16 units. In a, then a two-unit character, then b, a count of 2 would end
    // between the two units, so the cut steps back to just a.
    const struct {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {"a\U0001F600b", 1, "a"},
        {"a\U0001F600b", 2, "a"},
        {"a\U0001F600b", 3, "a\U0001F600"},
        {"\U0001F600\U0001F600", 1, ""},
        {"\U0001F600\U0001F600", 3, "\U0001F600"},
        {"\U0001F600\U0001F600", 4, "\U0001F600\U0001F600"},
        {"\U0001F600", 2, "\U0001F600"},
        {"\U0001F600", 5, "\U0001F600"},
    };
    for (const auto& c : cases) {
        const QString cut = firstChars(QString::fromUtf8(c.text), c.n);
        EXPECT_EQ(cut.toStdString(), c.expected) << '"' << c.text << "\" " << c.n;
        EXPECT_TRUE(cut.isEmpty() || !cut.back().isHighSurrogate());
    }
}

TEST(CrLfLineBreaks, EveryKindOfBreakBecomesOneCrLfAndACutKeepsNoHalfOfOne)
{
    const struct {
        const char* text;
        const char* breaks;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\n\r\nb", "a\r\n\r\nb"},
        {"a\r\rb", "a\r\n\r\nb"},
        {"\n", "\r\n"},
        {"ab", "ab"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withCrLfLineBreaks(QString::fromUtf8(c.text)).toStdString(), c.breaks) << c.text;
    // A count of 3 in ab CR LF cd would end between CR and LF, so the CR is dropped too; a lone CR
    // at the end has no LF to part from and is kept.
    EXPECT_EQ(firstCharsOfLines(QStringLiteral("ab\r\ncd"), 3), QStringLiteral("ab"));
    EXPECT_EQ(firstCharsOfLines(QStringLiteral("ab\r\ncd"), 4), QStringLiteral("ab\r\n"));
    EXPECT_EQ(firstCharsOfLines(QStringLiteral("ab\r"), 3), QStringLiteral("ab\r"));
}

} // namespace
} // namespace formdesk
