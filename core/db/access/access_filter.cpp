/*
 * Each criterion becomes a Test holding its column's index and kind, its operator and the wanted
 * value converted for that kind. matches reads each tested column of the row, compares it as its
 * kind calls for, and fails on the first test that does not hold.
 */
#include "core/db/access/access_filter.h"

#include "core/db/access/access_file.h"
#include "core/db/shared/column_values.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace formdesk {

namespace {

bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

std::optional<double> asNumber(const QVariant& value)
{
    // A Yes/No value counts as a number too: true gives 1, false 0.
    if (isNumber(value) || value.typeId() == QMetaType::Bool)
        return value.toDouble();
    bool ok = false;
    // Any other value counts when its trimmed text reads as a number: " 7 " gives 7, "7a" gives
    // none.
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// The day of a stored Date/Time value as "YYYY-MM-DD", the form in which the
// SQLite engine keeps and compares dates.
QString dayOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(Qt::ISODate);
    return value.toDate().toString(Qt::ISODate);
}

int sign(double difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// How the column's value compares with the wanted one: below 0, 0 or above.
int compare(const QVariant& value, ColumnKind kind, const QVariant& wanted)
{
    switch (kind) {
    // The day is fixed-width ISO text, so comparing it as text orders days as the calendar does.
    case ColumnKind::Date: return dayOf(value).compare(wanted.toString());
    case ColumnKind::Integer:
    case ColumnKind::Real:
    case ColumnKind::Boolean:
        if (const std::optional<double> number = asNumber(wanted))
            return sign(value.toDouble() - *number);
        return -1; // numbers sort before texts
    case ColumnKind::Text: return value.toString().compare(wanted.toString(), Qt::CaseInsensitive);
    case ColumnKind::Other: break;
    }
    // Other kinds are only equal or not: any difference reads as below.
    return value.toByteArray() == wanted.toByteArray() ? 0 : -1;
}

} // namespace

AccessFilter::AccessFilter(const AccessTable& table, const Criteria& criteria)
{
    for (const Condition& condition : criteria) {
        const int column = table.requireIndex(condition.column);
        const ColumnKind kind = table.columns()[static_cast<size_t>(column)].kind;
        tests_.push_back({column, kind, condition.op, toStoredValue(condition.value, kind)});
    }
}

bool AccessFilter::matches(const AccessRow& row) const
{
    for (const Test& test : tests_) {
        const QVariant value = row.value(test.column);
        // A Null on either side fails the row, whatever the operator.
        if (value.isNull() || test.wanted.isNull())
            return false;
        const int order = compare(value, test.kind, test.wanted);
        // Any operator other than Equal and AtLeast is taken as at most.
        const bool holds = test.op == Condition::Op::Equal     ? order == 0
                           : test.op == Condition::Op::AtLeast ? order >= 0
                                                               : order <= 0;
        if (!holds)
            return false;
    }
    return true;
}

} // namespace formdesk
