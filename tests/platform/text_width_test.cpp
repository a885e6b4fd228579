/*
 * Checks that TextWidth::pixels adds up each character's own advance from QFontMetricsF. Pairs
 * such as AV therefore get no kerning, an empty text measures 0, and a character of two UTF-16
 * units is measured as one.
 */
#include "core/platform/text_width.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

QFont listFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

// Reference width with one advance per UTF-16 unit; the texts it is used on hold no two-unit
// characters.
double sumOfAdvances(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    double width = 0;
    for (QChar c : text)
        width += metrics.horizontalAdvance(c);
    return width;
}

TEST(TextWidth, IsTheSumOfEachCharactersAdvanceWithoutKerningPairs)
{
    const TextWidth width(listFont());
    for (const QString& text : {QStringLiteral("AVATAR, WAVE"), QStringLiteral("Doe, John"),
                                QStringLiteral("Ørsted, Ærø"), QStringLiteral("   ")})
        EXPECT_DOUBLE_EQ(width.pixels(text), sumOfAdvances(listFont(), text)) << text.toStdString();
    EXPECT_EQ(width.pixels(QString()), 0);
}

TEST(TextWidth, MeasuresACharacterBeyondTheBasicPlaneOnce)
{
    const TextWidth width(listFont());
    const QString pilot = QString::fromUtf8("\xF0\x9F\x9B\xA9"); // one character, two code units
    const double alone = width.pixels(pilot);
    EXPECT_GT(alone, 0);
    EXPECT_DOUBLE_EQ(width.pixels(QStringLiteral("A") + pilot),
                     width.pixels(QStringLiteral("A")) + alone);
}

} // namespace
} // namespace formdesk
