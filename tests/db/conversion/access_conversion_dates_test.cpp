// A converted date column keeps the day: the programs read, find and count
// dates as days, and a time of day would put a row out of its day's reach.
#include "core/db/conversion/access_conversion.h"
#include "support/sqlite_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

TEST(AccessConversionDates, ADateColumnKeepsTheDayOfADateWithATime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Old.MDB"));
    ASSERT_TRUE(QFile::copy(test::accessSample(QStringLiteral("fixedTextTestV2000.mdb")), path));
    convertAccessFile(path, QString());
    test::OtherConnection converted(path);
    // The old file holds 2009-11-05 23:41:28 in the first row.
    EXPECT_EQ(converted.column(QStringLiteral("SELECT d_stamp_ FROM users ORDER BY rowid LIMIT 1")),
              QStringList{QStringLiteral("2009-11-05")});
    EXPECT_EQ(converted.column(QStringLiteral("SELECT count(*) FROM users WHERE "
                                              "length(d_stamp_) > 10")),
              QStringList{QStringLiteral("0")});
}

} // namespace
} // namespace formdesk
