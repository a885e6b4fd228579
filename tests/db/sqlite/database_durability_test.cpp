// A save that has returned survives a power cut, also on a network share
// where SQLite's write-ahead log does not work.
#include "core/db/database.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "support/sqlite_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

const QString kSchema = QStringLiteral(R"sql(
    CREATE TABLE "Activity" ("RowKey" INTEGER PRIMARY KEY AUTOINCREMENT, "AppName" TEXT);
    INSERT INTO "Activity" ("AppName") VALUES ('Smith');
)sql");

QString pragma(const SqliteConnection& connection, const char* name)
{
    SqliteStatement read(connection, QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
    return read.next() ? read.text(0) : QString();
}

// SQLite's synchronous levels: 2 FULL, 3 EXTRA (FULL and the journal's
// removal synced, which is what makes a commit in the rollback journal stay).
constexpr const char* kExtra = "3";

TEST(DatabaseDurability, ConnectionsThatWriteKeepTheRollbackJournalAndSyncItsRemoval)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("8060Sum.MDB"));
    test::createDatabase(path, kSchema);
    const auto connection = SqliteConnection::open(path, SqliteConnection::Access::ReadWrite);
    EXPECT_EQ(pragma(*connection, "journal_mode"), QStringLiteral("delete"));
    EXPECT_EQ(pragma(*connection, "synchronous"), QLatin1String(kExtra));
}

TEST(DatabaseDurability, AFileLeftInWriteAheadModeGoesBackToTheRollbackJournal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("8060Sum.MDB"));
    test::createDatabase(path, kSchema);
    {
        test::OtherConnection tool(path);
        tool.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        tool.execute(QStringLiteral("INSERT INTO \"Activity\" (\"AppName\") VALUES ('Jones')"));
    }
    {
        const auto database = Database::open(path);
        const auto rows = database->openTable(QStringLiteral("Activity"));
        EXPECT_EQ(rows->recordCount(), 2);
    }
    test::OtherConnection after(path);
    EXPECT_EQ(after.column(QStringLiteral("PRAGMA journal_mode")), QStringList{"delete"});
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_EQ(after.column(QStringLiteral("SELECT \"AppName\" FROM \"Activity\"")),
              (QStringList{"Smith", "Jones"}));
}

} // namespace
} // namespace formdesk
