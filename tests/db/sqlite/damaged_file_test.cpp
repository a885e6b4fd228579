#include "core/db/sqlite/damaged_file.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "support/sqlite_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

// Enough rows that every page size spreads the table over pages of its own.
QString formsSchema(int pageSize)
{
    return QStringLiteral(R"sql(
        PRAGMA page_size = %1;
        CREATE TABLE "Forms" ("ID" INTEGER, "Name" TEXT);
        CREATE INDEX "FormsByName" ON "Forms" ("Name");
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)
            INSERT INTO "Forms" SELECT i, printf('Applicant %070d', i) FROM n;
    )sql")
        .arg(pageSize);
}

// Page size, format versions, reserved space, payload fractions and page
// count overwritten: SQLite refuses the first page.
QByteArray withSmashedHeader(QByteArray bytes)
{
    for (const int offset : {16, 17, 18, 19, 20, 21, 22, 23, 28, 29, 30, 31})
        bytes[offset] = '\x7f';
    return bytes;
}

// A file whose header SQLite refuses is read through a copy with the header
// mended, whatever page size it was made with: the page size is found, and
// the mended header holds what SQLite itself wrote.
TEST(MendedHeader, ReadsTheDamagedFileWithThePageSizeItWasMadeWith)
{
    for (const int pageSize : {512, 1024, 4096, 16384, 65536}) {
        SCOPED_TRACE(pageSize);
        QTemporaryDir dir;
        const QString made = dir.filePath(QStringLiteral("Office.MDB"));
        test::createDatabase(made, formsSchema(pageSize));
        const QByteArray original = test::readBytes(made);
        const QByteArray damaged = withSmashedHeader(original);
        const QString keptCopy = dir.filePath(QStringLiteral("Office.MDB.damaged"));
        test::writeBytes(keptCopy, damaged);

        const QByteArray mended = repair::withHeaderFor(damaged, pageSize);
        EXPECT_EQ(mended.mid(16, 8), original.mid(16, 8));
        EXPECT_EQ(repair::bigEndianAt(mended, 28), 0u) << "the page count is the file's size";
        EXPECT_EQ(mended.mid(100), original.mid(100));

        const QTemporaryDir work(dir.filePath(QStringLiteral("work-XXXXXX")));
        const std::unique_ptr<repair::Source> source = repair::openSource(keptCopy, damaged, work);
        ASSERT_TRUE(source);
        EXPECT_EQ(firstColumnOf(*source->connection, QStringLiteral("PRAGMA page_size")),
                  QStringList{QString::number(pageSize)});
        EXPECT_EQ(firstColumnOf(*source->connection,
                                QStringLiteral("SELECT count(*) || ' ' || max(\"ID\") FROM Forms")),
                  QStringList{QStringLiteral("600 600")});
    }
}

} // namespace
} // namespace formdesk
