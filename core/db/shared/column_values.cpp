/*
 * Converts values between the form the programs work with and the form SQLite stores, guided by a
 * column kind read from the declared type. kindOfDeclaredType picks the kind; toStoredValue turns
 * a value into null, integer, double, text or bytes for writing, and its DATE-column overload also
 * reads typed text as a date or throws; fromStoredValue turns stored dates, 1/0 booleans and
 * integers in REAL columns back into QDate, bool and double when reading. FirstOfEachText gathers
 * values with distinct text, keeping the first of each.
 */
#include "core/db/shared/column_values.h"

#include "core/db/db_error.h"
#include "core/platform/clock.h"
#include "core/platform/dates.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace formdesk {

namespace {

bool declares(const QString& declaredType, const char* word)
{
    // A substring match in any case, so "BIGINT", "integer" and "Point" all declare INT.
    return declaredType.contains(QLatin1String(word), Qt::CaseInsensitive);
}

QString isoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// A date as stored, "YYYY-MM-DD"; one that carries a time of day after a
// blank or a 'T' (old files may hold "2003-05-01 10:30:00") reads as its day.
QVariant dateFromStored(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QString)
        return stored;
    const QString text = stored.toString();
    constexpr int kDayLength = 10;
    // The tail after the blank or 'T' must start with a valid "hh:mm": "2003-05-01 10:30:00" gives
    // "10:30" and reads as 2003-05-01 from its first ten characters.
    const bool carriesTime =
        text.size() > kDayLength &&
        (text[kDayLength] == QLatin1Char(' ') || text[kDayLength] == QLatin1Char('T')) &&
        QTime::fromString(text.mid(kDayLength + 1).left(5), QStringLiteral("hh:mm")).isValid();
    const QDate date = QDate::fromString(carriesTime ? text.left(kDayLength) : text, Qt::ISODate);
    // Text that is no date comes back unchanged, so a caller still sees what the column holds.
    return date.isValid() ? QVariant(date) : stored;
}

QVariant booleanFromStored(const QVariant& stored)
{
    switch (stored.typeId()) {
    // Any non-zero number reads as true, not only 1.
    case QMetaType::LongLong: return QVariant(stored.toLongLong() != 0);
    case QMetaType::Double: return QVariant(stored.toDouble() != 0.0);
    default: return stored;
    }
}

QVariant realFromStored(const QVariant& stored)
{
    // An integer in a REAL column is handed out as a double, so such a column always gives doubles
    // for its numbers.
    return stored.typeId() == QMetaType::LongLong ? QVariant(stored.toDouble()) : stored;
}

} // namespace

ColumnKind kindOfDeclaredType(const QString& declaredType)
{
    // SQLite's own affinity rules, with dates and booleans told apart.
    if (declares(declaredType, "INT"))
        return ColumnKind::Integer;
    if (declares(declaredType, "BOOL"))
        return ColumnKind::Boolean;
    if (declares(declaredType, "DATE"))
        return ColumnKind::Date;
    if (declares(declaredType, "CHAR") || declares(declaredType, "CLOB") ||
        declares(declaredType, "TEXT"))
        return ColumnKind::Text;
    if (declares(declaredType, "REAL") || declares(declaredType, "FLOA") ||
        declares(declaredType, "DOUB"))
        return ColumnKind::Real;
    return ColumnKind::Other;
}

QVariant toStoredValue(const QVariant& value)
{
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool: return QVariant(qlonglong(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return QVariant(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().isValid() ? QVariant(isoDate(value.toDate())) : QVariant();
    case QMetaType::QDateTime:
        // Only the day is kept; the time of day is dropped.
        return value.toDateTime().isValid() ? QVariant(isoDate(value.toDateTime().date()))
                                            : QVariant();
    case QMetaType::QByteArray: return value;
    // Any other type, QString included, is stored as its text.
    default: return QVariant(value.toString());
    }
}

QVariant toStoredValue(const QVariant& value, ColumnKind kind)
{
    // Only a non-null value bound for a DATE column gets the stricter handling below.
    if (kind != ColumnKind::Date || value.isNull())
        return toStoredValue(value);
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: return toStoredValue(value);
    case QMetaType::QString:
        // A partial date is completed against today's date; text readDate cannot read, the empty
        // text too, falls through to the throw.
        if (const std::optional<QDate> date = readDate(value.toString(), SystemClock().today()))
            return QVariant(isoDate(*date));
        break;
    default: break;
    }
    // Reached for numbers, booleans and unreadable text in a DATE column.
    throw DbError::typeConversion();
}

QVariant fromStoredValue(const QVariant& stored, ColumnKind kind)
{
    if (stored.isNull())
        return QVariant();
    switch (kind) {
    case ColumnKind::Date: return dateFromStored(stored);
    case ColumnKind::Boolean: return booleanFromStored(stored);
    case ColumnKind::Real: return realFromStored(stored);
    default: return stored;
    }
}

void FirstOfEachText::offer(QVariant value)
{
    if (value.isNull())
        return;
    const QString text = value.toString();
    // Comparison is by exact text, so a later value with the same text is dropped and the first
    // one's type is kept.
    if (seen_.contains(text))
        return;
    seen_.insert(text);
    values_.push_back(std::move(value));
}

} // namespace formdesk
