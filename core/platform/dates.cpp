#include "core/platform/dates.h"

#include "core/platform/texts.h"

#include <QStringList>
#include <array>
#include <span>
#include <vector>

namespace formdesk {
namespace {

// What a part of a date text stands for in one way of reading it.
enum class Role { Month, Day, Year };

// One part of a date text: a number as typed, or a month written as a name.
struct DatePart {
    int value = 0;
    int digits = 0; // 0 for a month name
    bool isMonthName = false;
};

// A month or day is written with at most two digits, a year with at most four.
constexpr int kMaxDayOrMonthDigits = 2;
constexpr int kMaxYearDigits = 4;
constexpr int kMaxSeparators = 2;

// The ways three parts are read, tried in this order; the first valid day wins.
constexpr std::array<std::array<Role, 3>, 4> kThreePartReadings{{
    {Role::Month, Role::Day, Role::Year},
    {Role::Year, Role::Month, Role::Day},
    {Role::Year, Role::Day, Role::Month},
    {Role::Day, Role::Month, Role::Year},
}};

// Two parts: a day of today's year either way round, then a month of a year (its first day).
constexpr std::array<std::array<Role, 2>, 3> kTwoPartReadings{{
    {Role::Month, Role::Day},
    {Role::Day, Role::Month},
    {Role::Year, Role::Month},
}};

bool isBlank(QChar c)
{
    return c == u' ' || c == u',';
}
bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/';
}

std::optional<int> monthFromName(const QString& word)
{
    static const QStringList names{
        QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
        QStringLiteral("april"),   QStringLiteral("may"),      QStringLiteral("june"),
        QStringLiteral("july"),    QStringLiteral("august"),   QStringLiteral("september"),
        QStringLiteral("october"), QStringLiteral("november"), QStringLiteral("december")};
    const QString lower = word.toLower();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        if (lower == name || lower == name.left(3))
            return i + 1;
    }
    return std::nullopt;
}

std::optional<DatePart> partFromWord(const QString& word)
{
    if (isAsciiDigit(word.front())) {
        if (word.size() > kMaxYearDigits)
            return std::nullopt;
        return DatePart{word.toInt(), static_cast<int>(word.size()), false};
    }
    if (const auto month = monthFromName(word))
        return DatePart{*month, 0, true};
    return std::nullopt;
}

// Splits the text into its parts: runs of digits and runs of letters. Blanks and
// commas only end a part; '-' and '/' must each follow a part. A separator at the
// end is let pass, so "12-31-" (month and day typed as "1231") reads as a date.
std::optional<std::vector<DatePart>> splitIntoParts(const QString& text)
{
    std::vector<DatePart> parts;
    QString word;
    int separators = 0;
    bool partSinceSeparator = false;

    const auto endWord = [&]() -> bool {
        if (word.isEmpty())
            return true;
        const auto part = partFromWord(word);
        word.clear();
        if (!part)
            return false;
        parts.push_back(*part);
        partSinceSeparator = true;
        return true;
    };

    for (const QChar c : text) {
        const bool continuesWord = !word.isEmpty() &&
                                   (isAsciiDigit(c) == isAsciiDigit(word.back())) &&
                                   (isAsciiDigit(c) || c.isLetter());
        if (continuesWord) {
            word.append(c);
            continue;
        }
        if (!endWord())
            return std::nullopt;
        if (isAsciiDigit(c) || c.isLetter()) {
            word.append(c);
        } else if (isSeparator(c)) {
            if (!partSinceSeparator || ++separators > kMaxSeparators)
                return std::nullopt;
            partSinceSeparator = false;
        } else if (!isBlank(c)) {
            return std::nullopt;
        }
    }
    if (!endWord())
        return std::nullopt;
    return parts;
}

int yearFromNumber(int number)
{
    if (number < 30)
        return 2000 + number;
    if (number < 100)
        return 1900 + number;
    return number;
}

bool canTakeRole(const DatePart& part, Role role)
{
    if (part.isMonthName)
        return role == Role::Month;
    const int maxDigits = role == Role::Year ? kMaxYearDigits : kMaxDayOrMonthDigits;
    return part.digits <= maxDigits;
}

// The day the parts name when read with the given roles; a role that no part
// takes is today's year or the first day of the month.
std::optional<QDate> dateFromReading(std::span<const DatePart> parts, std::span<const Role> roles,
                                     const QDate& today)
{
    int year = today.year();
    int month = 0;
    int day = 1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!canTakeRole(parts[i], roles[i]))
            return std::nullopt;
        const int value = parts[i].value;
        switch (roles[i]) {
        case Role::Year: year = yearFromNumber(value); break;
        case Role::Month: month = value; break;
        case Role::Day: day = value; break;
        }
    }
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

template <std::size_t PartCount, std::size_t ReadingCount>
std::optional<QDate>
firstValidReading(std::span<const DatePart> parts,
                  const std::array<std::array<Role, PartCount>, ReadingCount>& readings,
                  const QDate& today)
{
    for (const auto& roles : readings)
        if (const auto date = dateFromReading(parts, roles, today))
            return date;
    return std::nullopt;
}

} // namespace

std::optional<QDate> readDate(const QString& text, const QDate& today)
{
    const auto parts = splitIntoParts(text);
    if (!parts)
        return std::nullopt;
    const std::span<const DatePart> all(*parts);
    if (all.size() == 3)
        return firstValidReading(all, kThreePartReadings, today);
    if (all.size() == 2)
        return firstValidReading(all, kTwoPartReadings, today);
    return std::nullopt;
}

std::optional<QDate> readFullDate(const QString& text)
{
    const auto parts = splitIntoParts(text);
    if (!parts || parts->size() != 3)
        return std::nullopt;
    return firstValidReading(std::span<const DatePart>(*parts), kThreePartReadings, QDate());
}

bool readsAsDate(const QString& text, const QDate& today)
{
    return readDate(text, today).has_value();
}

QString formatDate(const QDate& date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

std::optional<QString> reformatDate(const QString& text, const QDate& today)
{
    if (const auto date = readDate(text, today))
        return formatDate(*date);
    return std::nullopt;
}

} // namespace formdesk
