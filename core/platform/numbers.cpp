/*
 * Reads numbers out of text and writes them in the forms' fixed spellings. numericValue filters
 * the text down to a sign, digits and one point, then parses that with the C locale.
 * formatOneDecimal rounds on the shortest decimal text instead of the binary value. The remaining
 * functions check, round or spell a double on their own.
 */
#include "core/platform/numbers.h"

#include "core/platform/texts.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace formdesk {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

double parseCleanNumber(const QString& cleaned)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(cleaned, &ok);
    // Text that does not parse, such as an empty string, a lone sign or a lone point, reads as 0.
    return ok ? value : 0.0;
}

// Above this the tenths no longer fit exactly in a double; such values are
// formatted as they are.
constexpr double kLargestRoundedValue = 1e15;

// The value's tenths, rounded half away from zero on its shortest decimal
// text, so that 0.15 (stored a shade below) still rounds up as written.
long long tenthsRoundedHalfAwayFromZero(double magnitude)
{
    // For 0.15 the text is "0.15". The whole part gives 0 tenths, the first decimal adds 1 and the
    // second decimal, 5, adds one more: 2 tenths. Digits past the second decimal are never looked
    // at.
    const QString text = QString::number(magnitude, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString decimals = point < 0 ? QString() : text.mid(point + 1);
    long long tenths = whole.toLongLong() * 10;
    if (!decimals.isEmpty())
        tenths += decimals.at(0).digitValue();
    if (decimals.size() > 1 && decimals.at(1).digitValue() >= 5)
        ++tenths;
    return tenths;
}

} // namespace

double numericValue(const QString& text)
{
    QString cleaned;
    bool seenPoint = false;
    for (const QChar c : text) {
        if (isBlank(c))
            continue;
        // A sign counts only before anything has been kept. A later sign, a second point or any
        // other character ends the number.
        if (isSign(c) && cleaned.isEmpty()) {
            cleaned.append(c);
        } else if (isAsciiDigit(c)) {
            cleaned.append(c);
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            cleaned.append(c);
        } else {
            break;
        }
    }
    return parseCleanNumber(cleaned);
}

bool readsAsNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$)"));
    return number.match(text.trimmed()).hasMatch();
}

QString formatOneDecimal(double value)
{
    // Infinities, NaN and magnitudes of 1e15 or more skip the tenths arithmetic and are written
    // directly.
    if (!std::isfinite(value) || std::abs(value) >= kLargestRoundedValue)
        return QString::number(value, 'f', 1);
    const long long tenths = tenthsRoundedHalfAwayFromZero(std::abs(value));
    // The sign is dropped when the value rounds to zero tenths, so -0.04 gives "0.0", not "-0.0".
    const QString sign = value < 0 && tenths != 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
}

int roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // nearbyint follows the default rounding mode, which sends halves to the even neighbour.
    const double rounded = std::nearbyint(value);
    // Clamping before the cast keeps results beyond int's range, and infinities, from being
    // converted out of range.
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (rounded <= lowest)
        return std::numeric_limits<int>::min();
    if (rounded >= highest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

QString numberTextWithSignPlace(double value)
{
    // -0.0 compares equal to 0, so it is replaced by +0.0 and written " 0" instead of "-0".
    const double withoutNegativeZero = value == 0 ? 0.0 : value;
    const QString digits =
        QString::number(withoutNegativeZero, 'g', QLocale::FloatingPointShortest);
    return withoutNegativeZero < 0 ? digits : u' ' + digits;
}

} // namespace formdesk
