// Two programs on one file: the activity log and the forms databases are
// written by both programs, or by two instances of one.
#include "core/shell/database.h"
#include "core/shell/sqlite_connection.h"
#include "core/shell/sqlite_recordset.h"
#include "core/shell/sqlite_table.h"
#include "support/sqlite_fixture.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace formdesk {
namespace {

int errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& error) {
        return error.number();
    }
    return 0;
}

// Short, so that a store the other program blocks fails quickly.
constexpr int kTestBusyTimeoutMs = 100;

// A record set over the whole table on a connection of its own that waits
// only kTestBusyTimeoutMs for the other program.
struct ImpatientSet {
    explicit ImpatientSet(const QString& path, const QString& table)
        : connection(SqliteConnection::open(path, SqliteConnection::Access::ReadWrite))
    {
        sqlite3_busy_timeout(connection->handle(), kTestBusyTimeoutMs);
        std::optional<SqliteTable> found = SqliteTable::find(*connection, table);
        std::vector<qint64> keys;
        SqliteStatement select(
            *connection,
            QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quoteIdentifier(table)));
        while (select.next())
            keys.push_back(select.integer(0));
        rs = std::make_unique<SqliteRecordset>(connection, std::move(*found), std::move(keys));
    }

    std::shared_ptr<SqliteConnection> connection;
    std::unique_ptr<SqliteRecordset> rs;
};

void storeAge(Recordset& rs, int age)
{
    rs.edit();
    rs.setValue(QStringLiteral("Age"), age);
    rs.update();
}

TEST(DatabaseSharing, StoreThatCannotCommitLeavesNoTransactionBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("People.MDB"));
    test::createDatabase(path, QStringLiteral("CREATE TABLE \"People\" (\"Name\" TEXT, \"Age\" "
                                              "INTEGER);"
                                              "INSERT INTO \"People\" VALUES ('Ann', 1), ('Bob', "
                                              "2);"));
    ImpatientSet mine(path, QStringLiteral("People"));
    test::OtherConnection other(path);

    // The other program reads in a transaction: no write can commit meanwhile.
    other.execute(QStringLiteral("BEGIN; SELECT count(*) FROM \"People\""));
    EXPECT_EQ(errorOf([&] { storeAge(*mine.rs, 10); }), dberr::Locked);
    mine.rs->cancelUpdate();
    other.execute(QStringLiteral("COMMIT"));

    EXPECT_EQ(errorOf([&] { storeAge(*mine.rs, 20); }), 0);
    EXPECT_EQ(test::OtherConnection(path).column(
                  QStringLiteral("SELECT \"Age\" FROM \"People\" ORDER BY rowid")),
              (QStringList{"20", "2"}));
    other.execute(QStringLiteral("UPDATE \"People\" SET \"Age\" = 3 WHERE \"Name\" = 'Bob'"));
    EXPECT_EQ(test::OtherConnection(path).column(
                  QStringLiteral("SELECT \"Age\" FROM \"People\" ORDER BY rowid")),
              (QStringList{"20", "3"}));
}

} // namespace
} // namespace formdesk
