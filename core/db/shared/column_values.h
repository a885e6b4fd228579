#pragma once

#include <QSet>
#include <QString>
#include <QVariant>
#include <vector>

namespace formdesk {

// What a column holds, from its declared type: DATE columns hold dates as
// "YYYY-MM-DD" text, BOOLEAN columns 1 or 0.
enum class ColumnKind { Text, Integer, Real, Boolean, Date, Other };

ColumnKind kindOfDeclaredType(const QString& declaredType);

// The value as SQLite stores it: null, qlonglong, double, QString or
// QByteArray. Dates become "YYYY-MM-DD" (an invalid date Null), booleans 1
// or 0, other values their text.
QVariant toStoredValue(const QVariant& value);

// The value as a column of `kind` stores it. A DATE column takes a QDate, a
// QDateTime (its day) or a text that reads as a date (readDate, a two-part
// date in the current year) as "YYYY-MM-DD", and Null as Null; any other
// value, the empty text too, throws TypeConversion. Other kinds as toStoredValue.
QVariant toStoredValue(const QVariant& value, ColumnKind kind);

// A stored value as the record set hands it out for a column of `kind`:
// dates as QDate, booleans as bool, Null as a null QVariant. A value that does
// not fit the kind (text in a DATE column that is not a date) comes as stored.
QVariant fromStoredValue(const QVariant& stored, ColumnKind kind);

// Values kept once each, in the order offered, told apart by their text
// with capitals counting ("Smith" and "SMITH" are two); Null is left out.
class FirstOfEachText {
public:
    void offer(QVariant value);
    std::vector<QVariant> take() { return std::move(values_); }

private:
    QSet<QString> seen_;
    std::vector<QVariant> values_;
};

} // namespace formdesk
