#pragma once

#include "core/db/shared/column_values.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace formdesk {

// The column types of an Access (Jet) table, by the numbers the file stores.
enum class JetType : int {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0a,
    OleObject = 0x0b,
    Memo = 0x0c,
    ReplicationId = 0x0f,
    Decimal = 0x10,
    Complex = 0x12,
};

// What a column of `type` reads as through a record set: texts and memos as
// text, whole numbers as integers, Single, Double, Currency and Decimal as
// reals, Yes/No as booleans, Date/Time as dates; anything else as bytes.
ColumnKind kindOfJetType(int type);

// The text of a Jet 4 text or memo value: UTF-16LE, or with Access's "Unicode
// compression" (FF FE, then one byte a character, a zero byte switching to and
// from two bytes a character). A last odd byte is dropped.
QString jet4Text(QByteArrayView bytes);

// A Date/Time value, stored as days since 1899-12-30 with the time of day as
// the fraction (for days before that date the fraction still counts forward).
// A whole day reads as a QDate, any other value as a QDateTime; a value
// outside the years 100 to 9999, or not a number, reads as Null.
QVariant jetDateTime(double days);

// A Single as Access shows it: the shortest decimal that reads back as the
// same single, so 0.8 reads as 0.8 and not as 0.800000011920929.
double singleAsShown(float value);

// A value of a fixed-size column (Byte, Integer, Long, Currency, Single,
// Double, Date/Time, Replication ID, Complex) from its stored bytes; Null
// when the bytes are too few for the type.
QVariant jetFixedValue(JetType type, QByteArrayView bytes);

} // namespace formdesk
