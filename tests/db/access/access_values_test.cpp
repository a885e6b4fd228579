/*
 * Checks the decoders that turn stored Access bytes and numbers into Qt values: text, day counts,
 * singles, fixed-size fields and type codes. Each test compares literal inputs with expected
 * values, so no file is needed.
 */
#include "core/db/access/access_values.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

TEST(AccessValues, TextsReadWithAndWithoutUnicodeCompression)
{
    // The cases cover two-byte text, the leading compression mark, a switch back to two bytes
    // mid-text, empty input, and a trailing odd byte, which is dropped rather than read as half a
    // character.
    const struct {
        const char* name;
        QByteArray stored;
        QString text;
    } cases[] = {
        {"UTF-16", QByteArray("S\0m\0i\0t\0h\0", 10), "Smith"},
        {"compressed", QByteArray("\xff\xfeSmith"), "Smith"},
        {"compressed, then two bytes a character",
         QByteArray("\xff\xfe"
                    "ab\0\x32\x04\x33\x04\0cd",
                    12),
         QString::fromUtf8("abвгcd")},
        {"compressed Latin-1", QByteArray("\xff\xfe\xe9t\xe9"), QString::fromUtf8("été")},
        {"empty", QByteArray(), ""},
        {"only the compression mark", QByteArray("\xff\xfe"), ""},
        {"odd byte at the end", QByteArray("A\0B", 3), "A"},
        {"odd byte after the switch",
         QByteArray("\xff\xfe"
                    "a\0b",
                    5),
         "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jet4Text(c.stored), c.text) << c.name;
}

TEST(AccessValues, DateTimesReadFromTheDayCount)
{
    // Day 0 is 1899-12-30. For -1.25 the whole part gives 1899-12-29 and the quarter day adds six
    // hours forward, giving 06:00 rather than 18:00 the day before; counts beyond years 100 to
    // 9999, and NaN, give a null QVariant.
    const struct {
        double days;
        QVariant value;
    } cases[] = {
        {0, QDate(1899, 12, 30)},
        {1, QDate(1899, 12, 31)},
        {35929, QDate(1998, 5, 14)},
        {26358, QDate(1972, 2, 29)},
        {35929.5, QDateTime(QDate(1998, 5, 14), QTime(12, 0))},
        {35929.999999999, QDate(1998, 5, 15)},                // rounds to the next midnight
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))}, // the time counts forward
        {-657434, QDate(100, 1, 1)},
        {2958465, QDate(9999, 12, 31)},
        {-657435, QVariant()},
        {2958467, QVariant()},
        {std::numeric_limits<double>::quiet_NaN(), QVariant()},
    };
    for (const auto& c : cases) {
        const QVariant read = jetDateTime(c.days);
        // Types are compared first, so a date-time at midnight cannot pass where a plain date is
        // expected.
        EXPECT_EQ(read.typeId(), c.value.typeId()) << c.days;
        EXPECT_EQ(read, c.value) << c.days;
    }
}

TEST(AccessValues, SinglesReadAsAccessShowsThem)
{
    // 0.8f widened directly is about 0.800000011920929; the expected value is the shortest decimal
    // that reads back as the same float.
    EXPECT_EQ(singleAsShown(0.8f), 0.8);
    EXPECT_EQ(singleAsShown(0.9f), 0.9);
    EXPECT_EQ(singleAsShown(2.0f), 2.0);
    EXPECT_EQ(singleAsShown(11700.0f), 11700.0);
    EXPECT_EQ(singleAsShown(-1.3f), -1.3);
}

TEST(AccessValues, FixedValuesNeedTheirWholeSize)
{
    // Byte reads unsigned (255) and Integer signed (-1); input shorter than the type's size, or a
    // Text type, gives null.
    EXPECT_EQ(jetFixedValue(JetType::Byte, QByteArray("\xff", 1)), QVariant(qlonglong(255)));
    EXPECT_EQ(jetFixedValue(JetType::Integer, QByteArray("\xff\xff", 2)), QVariant(qlonglong(-1)));
    EXPECT_EQ(jetFixedValue(JetType::Long, QByteArray("\x0b\0\0\0", 4)), QVariant(qlonglong(11)));
    EXPECT_EQ(jetFixedValue(JetType::Currency, QByteArray("\x30\x75\0\0\0\0\0\0", 8)),
              QVariant(3.0));
    EXPECT_TRUE(jetFixedValue(JetType::Long, QByteArray("\x0b\0", 2)).isNull());
    EXPECT_TRUE(jetFixedValue(JetType::Double, QByteArray()).isNull());
    EXPECT_TRUE(jetFixedValue(JetType::Text, QByteArray("ab")).isNull());
    // The first three groups print byte-reversed and the last two in stored order.
    EXPECT_EQ(jetFixedValue(JetType::ReplicationId,
                            QByteArray("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xaa\xbb\xcc"
                                       "\xdd\xee\xff",
                                       16)),
              QVariant(QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}")));
}

TEST(AccessValues, KindsFollowTheColumnTypes)
{
    EXPECT_EQ(kindOfJetType(0x0a), ColumnKind::Text);
    EXPECT_EQ(kindOfJetType(0x0c), ColumnKind::Text);
    EXPECT_EQ(kindOfJetType(0x04), ColumnKind::Integer);
    EXPECT_EQ(kindOfJetType(0x06), ColumnKind::Real);
    EXPECT_EQ(kindOfJetType(0x05), ColumnKind::Real);
    EXPECT_EQ(kindOfJetType(0x01), ColumnKind::Boolean);
    EXPECT_EQ(kindOfJetType(0x08), ColumnKind::Date);
    EXPECT_EQ(kindOfJetType(0x0b), ColumnKind::Other);
}

} // namespace
} // namespace formdesk
