/*
 * Turns the stored bytes of Access (Jet) column values into QVariants. jetFixedValue checks the
 * byte count against sizeOf, then reads little-endian integers, raw floats, scaled Currency,
 * Date/Time day counts or a Replication ID GUID. Text and memo bytes go through jet4Text. Day
 * counts pass through jetDateTime, which keeps them within the years 100 to 9999, and Singles
 * through singleAsShown.
 */
#include "core/db/access/access_values.h"

#include <QDateTime>
#include <QUuid>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace formdesk {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// Access keeps the day count in a double; dates outside these years are not
// valid Access dates (and would overflow the conversions below).
constexpr double kEarliestDay = -657434; // 0100-01-01
constexpr double kLatestDay = 2958465;   // 9999-12-31
// Currency is a signed 64-bit count of ten-thousandths, so a stored 123450 reads as 12.345.
constexpr int kCurrencyScale = 10000;
constexpr int kGuidSize = 16;

QDate dayZero()
{
    return QDate(1899, 12, 30);
}

// Little-endian reads of the stored bytes.
template <typename T> T stored(QByteArrayView bytes)
{
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

qint64 littleEndian(QByteArrayView bytes, int size, bool isSigned)
{
    quint64 value = 0;
    // The value is built from the last byte down, so byte 0 ends up lowest. A signed value with
    // its top bit set is then filled with ones above `size` bytes: FE FF read as signed 2 bytes is
    // 0xFFFE, extended to -2.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[i]);
    if (isSigned && size < 8 && (value >> (size * 8 - 1)) != 0)
        value |= ~quint64(0) << (size * 8);
    return static_cast<qint64>(value);
}

int sizeOf(JetType type)
{
    switch (type) {
    case JetType::Byte: return 1;
    case JetType::Integer: return 2;
    case JetType::Long:
    case JetType::Single:
    case JetType::Complex: return 4;
    case JetType::Currency:
    case JetType::Double:
    case JetType::DateTime: return 8;
    case JetType::ReplicationId: return kGuidSize;
    // Boolean, Text, Memo, Decimal and every other type not listed get 0 here, so jetFixedValue
    // gives Null for them.
    default: return 0;
    }
}

QString guidText(QByteArrayView bytes)
{
    // Stored as Windows keeps a GUID: the first three groups little-endian.
    const QUuid id(static_cast<uint>(littleEndian(bytes, 4, false)),
                   static_cast<ushort>(littleEndian(bytes.sliced(4), 2, false)),
                   static_cast<ushort>(littleEndian(bytes.sliced(6), 2, false)),
                   static_cast<uchar>(bytes[8]), static_cast<uchar>(bytes[9]),
                   static_cast<uchar>(bytes[10]), static_cast<uchar>(bytes[11]),
                   static_cast<uchar>(bytes[12]), static_cast<uchar>(bytes[13]),
                   static_cast<uchar>(bytes[14]), static_cast<uchar>(bytes[15]));
    // Bytes 8 to 15 keep their stored order. jetFixedValue's size check ensures all 16 bytes are
    // there.
    return id.toString(QUuid::WithBraces).toUpper();
}

} // namespace

ColumnKind kindOfJetType(int type)
{
    switch (static_cast<JetType>(type)) {
    case JetType::Text:
    case JetType::Memo:
    case JetType::ReplicationId: return ColumnKind::Text;
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Complex: return ColumnKind::Integer;
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
    case JetType::Decimal: return ColumnKind::Real;
    case JetType::Boolean: return ColumnKind::Boolean;
    case JetType::DateTime: return ColumnKind::Date;
    default: return ColumnKind::Other;
    }
}

QString jet4Text(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    QString text;
    // FF FE marks the compressed form, and reading starts at one byte a character. Each zero byte
    // flips the width, so FF FE 41 42 00 3A 04 reads as "AB" and then U+043A.
    if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
        text.reserve(size - 2);
        bool oneByte = true;
        for (qsizetype i = 2; i < size;) {
            if (data[i] == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                text += QChar(data[i]);
                ++i;
            } else if (i + 1 < size) {
                text += QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
                i += 2;
            } else {
                // A two-byte character cut off by the end of the bytes ends the text there.
                break;
            }
        }
        return text;
    }
    text.resize(size / 2);
    for (qsizetype i = 0; i < size / 2; ++i)
        text[i] = QChar(static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    return text;
}

QVariant jetDateTime(double days)
{
    // The upper bound allows one day past the last, so a time late on the last day still passes. A
    // value landing on the day after gives year 10000 and is rejected below.
    if (!std::isfinite(days) || days < kEarliestDay || days > kLatestDay + 1)
        return QVariant();
    double whole = std::trunc(days);
    // The fraction is taken as a positive amount even for negative days: -1.25 gives whole -1 and
    // 21600 seconds, which is 06:00 on 1899-12-29. Rounding can reach a full day: 0.9999999999
    // gives 86400 seconds, which is moved into the next day, so it reads as the plain date
    // 1899-12-31.
    qint64 seconds = std::llround(std::fabs(days - whole) * kSecondsPerDay);
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        whole += 1;
    }
    const QDate date = dayZero().addDays(static_cast<qint64>(whole));
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return QVariant();
    if (seconds == 0)
        return QVariant(date);
    return QVariant(QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds))));
}

double singleAsShown(float value)
{
    if (!std::isfinite(value))
        return static_cast<double>(value);
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double shown = 0;
    // Infinities and NaN are returned above as they are. A finite value is written as its shortest
    // float text, which is then parsed as a double.
    std::from_chars(text, written.ptr, shown);
    return shown;
}

QVariant jetFixedValue(JetType type, QByteArrayView bytes)
{
    const int size = sizeOf(type);
    // A type with no fixed size, or too few bytes, gives Null. Bytes past the type's size are
    // ignored.
    if (size == 0 || bytes.size() < size)
        return QVariant();
    switch (type) {
    case JetType::Byte: return QVariant(qlonglong(littleEndian(bytes, 1, false)));
    case JetType::Integer: return QVariant(qlonglong(littleEndian(bytes, 2, true)));
    case JetType::Long:
    case JetType::Complex: return QVariant(qlonglong(littleEndian(bytes, 4, true)));
    case JetType::Currency:
        return QVariant(static_cast<double>(littleEndian(bytes, 8, true)) / kCurrencyScale);
    case JetType::Single: {
        static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
        return QVariant(singleAsShown(stored<float>(bytes)));
    }
    case JetType::Double: return QVariant(stored<double>(bytes));
    case JetType::DateTime: return jetDateTime(stored<double>(bytes));
    case JetType::ReplicationId: return QVariant(guidText(bytes));
    default: return QVariant();
    }
}

} // namespace formdesk
