#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace formdesk {

// Reads text as a month-day-year date the way the forms' users type them:
// "1-2-03", "01/02/2003", "Jan 2, 2003", "2003-01-02", "1-2" (current year).
// A single number, a time ("1.2.03", "10:30") or an impossible calendar day is
// not a date. `today` supplies the year for two-part dates.
std::optional<QDate> readDate(const QString& text, const QDate& today);

// The date that text of three parts names, read as readDate() reads it ("1-2-03",
// "Jan 2, 2003", "2003-01-02"); nothing for a text of two parts, which
// names a day only with the help of today's year.
std::optional<QDate> readFullDate(const QString& text);

// True when readDate() finds a date in the text.
bool readsAsDate(const QString& text, const QDate& today);

// "MM-DD-YYYY", the form in which dates stand in the entry boxes and the stores.
QString formatDate(const QDate& date);

// The text as "MM-DD-YYYY" when it reads as a date; otherwise std::nullopt.
std::optional<QString> reformatDate(const QString& text, const QDate& today);

} // namespace formdesk
