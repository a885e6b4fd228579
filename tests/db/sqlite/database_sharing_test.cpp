// Two programs on one file: the activity log and the forms databases are
// written by both programs, or by two instances of one.
#include "core/db/database.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/db/sqlite/sqlite_recordset.h"
#include "core/db/sqlite/sqlite_table.h"
#include "support/program_folder.h"
#include "support/sqlite_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace formdesk {
namespace {

using test::errorOf;

// Short, so that a store the other program blocks fails quickly.
constexpr int kTestBusyTimeoutMs = 100;

// People.MDB in `dir`: Ann, aged 1, and Bob, aged `bobsAge`.
QString peopleFile(const QTemporaryDir& dir, int bobsAge)
{
    const QString path = dir.filePath(QStringLiteral("People.MDB"));
    test::createDatabase(path, QStringLiteral("CREATE TABLE \"People\" (\"Name\" TEXT, \"Age\" "
                                              "INTEGER); INSERT INTO \"People\" VALUES ('Ann', 1), "
                                              "('Bob', %1);")
                                   .arg(bobsAge));
    return path;
}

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
    const QString path = peopleFile(dir, 2);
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

// The other program writes a long while, pauses briefly and writes again: a
// store that has waited all along takes the file in that pause. SQLite's own
// wait tries only every 100 ms by then and would mostly miss it, and then
// fail once the other's second write outlasts its patience.
TEST(DatabaseSharing, AStoreThatHasWaitedAWhileTakesTheOthersBriefPause)
{
    QTemporaryDir dir;
    const QString path = peopleFile(dir, 0);
    const auto db = Database::open(path);
    const auto rs = db->openTable(QStringLiteral("People"));
    test::OtherConnection other(path);
    other.execute(QStringLiteral("BEGIN IMMEDIATE; UPDATE \"People\" SET \"Age\" = 1 WHERE "
                                 "\"Name\" = 'Bob'"));
    std::atomic<bool> stored{false};
    std::thread otherProgram([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        other.execute(QStringLiteral("COMMIT"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sqlite3* again = nullptr;
        sqlite3_open(path.toUtf8().constData(), &again);
        sqlite3_busy_timeout(again, 10'000);
        sqlite3_exec(again,
                     "BEGIN IMMEDIATE; UPDATE \"People\" SET \"Age\" = 2 WHERE \"Name\" = 'Bob'",
                     nullptr, nullptr, nullptr);
        for (int waited = 0; !stored && waited < 6000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sqlite3_exec(again, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(again);
    });
    EXPECT_EQ(errorOf([&] { storeAge(*rs, 10); }), 0);
    stored = true;
    otherProgram.join();
    EXPECT_EQ(test::OtherConnection(path).column(
                  QStringLiteral("SELECT \"Age\" FROM \"People\" ORDER BY rowid")),
              (QStringList{"10", "2"}));
}

// Program A holds the last row; program B deletes it and adds one. A's row is
// gone: its edit must not land on B's new row.
// The names of a set's rows, from its first to its last.
QStringList namesIn(Recordset& rs)
{
    QStringList names;
    if (rs.recordCount() == 0)
        return names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << rs.value(QStringLiteral("Name")).toString();
    return names;
}

// Opening a table again over a file that nothing changed may reuse what the
// last opening read; every change in between, by this program or another
// one, shows in the new set.
TEST(DatabaseSharing, ATableOpenedAgainHasTheRowsEveryChangeMeanwhileLeft)
{
    struct Change {
        const char* name;
        std::function<void(Database&, const QString& path)> make;
        QStringList names;
    };
    const Change changes[] = {
        {"nothing", [](Database&, const QString&) {}, {"Ann", "Bob"}},
        {"a row added by another program",
         [](Database&, const QString& path) {
             test::OtherConnection(path).execute(
                 QStringLiteral("INSERT INTO \"People\" VALUES ('Cy', 3)"));
         },
         {"Ann", "Bob", "Cy"}},
        {"a row deleted by another program",
         [](Database&, const QString& path) {
             test::OtherConnection(path).execute(
                 QStringLiteral("DELETE FROM \"People\" WHERE \"Name\" = 'Ann'"));
         },
         {"Bob"}},
        {"a row added through another set of this database",
         [](Database& database, const QString&) {
             const auto other = database.openTable(QStringLiteral("People"));
             other->addNew();
             other->setValue(QStringLiteral("Name"), QStringLiteral("Di"));
             other->update();
         },
         {"Ann", "Bob", "Di"}},
        {"a row deleted in a transaction of this database",
         [](Database& database, const QString&) {
             const auto other = database.openTable(QStringLiteral("People"));
             Transaction unit(database);
             other->moveFirst();
             other->deleteCurrent();
             unit.commit();
         },
         {"Bob"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        QTemporaryDir dir;
        const QString path = peopleFile(dir, 2);
        const auto database = Database::open(path);
        const auto first = database->openTable(QStringLiteral("People"));
        EXPECT_EQ(namesIn(*first), (QStringList{"Ann", "Bob"}));
        change.make(*database, path);
        const auto again = database->openTable(QStringLiteral("People"));
        EXPECT_EQ(namesIn(*again), change.names);
    }
}

TEST(DatabaseSharing, RowAddedByAnotherProgramNeverTakesTheKeyOfADeletedRow)
{
    const struct {
        const char* file;
        const char* table;
        const char* column;
    } cases[] = {
        {"8060Sum.MDB", "Activity", "Examiner"},
        {"Varnick.MDB", "Certificates", "AppName"},
        {"Solbray.MDB", "Certificates", "AppName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const test::TemporaryProgramFolder folder;
        const QString path = folder.file(c.file);
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        folder.exec(c.file, QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES ('first'), ('A')")
                                .arg(table, column));
        const auto db = Database::open(path);
        const auto rs = db->openTable(table);
        rs->moveLast();

        folder.exec(c.file, QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = 'A';"
                                           "INSERT INTO \"%1\" (\"%2\") VALUES ('B')")
                                .arg(table, column));

        EXPECT_EQ(errorOf([&] {
                      rs->edit();
                      rs->setValue(column, QStringLiteral("A edited"));
                      rs->update();
                  }),
                  dberr::RecordDeleted);
        EXPECT_EQ(rs->recordCount(), 1);
        rs->moveFirst();
        rs->moveNext();
        EXPECT_TRUE(rs->eof());
        EXPECT_EQ(
            test::OtherConnection(path).column(
                QStringLiteral("SELECT \"%2\" FROM \"%1\" ORDER BY rowid").arg(table, column)),
            (QStringList{"first", "B"}));
    }
}

// Whether a process other than this one finds the file's write lock taken:
// a process never sees its own locks. The child only opens, asks and ends.
bool writeLockHeldForOthers(const QString& path)
{
    // SQLite's reserved byte: held from a write's start to its commit.
    constexpr off_t kReservedByte = 0x40000001;
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        const int descriptor = ::open(name.constData(), O_RDWR);
        struct flock asked {};
        asked.l_type = F_WRLCK;
        asked.l_whence = SEEK_SET;
        asked.l_start = kReservedByte;
        asked.l_len = 1;
        const bool held =
            descriptor >= 0 && ::fcntl(descriptor, F_GETLK, &asked) == 0 && asked.l_type != F_UNLCK;
        ::_exit(held ? 1 : 0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 1;
}

// While one connection of a program writes a file, another part of the same
// program opens it (the list read behind the window, a log opened for a
// report). Opening it must not let go of the writer's lock: another program
// would then write the file at the same time.
TEST(DatabaseSharing, OpeningAFileElsewhereInTheProgramKeepsAWritersLock)
{
    const QTemporaryDir dir;
    const QString path = peopleFile(dir, 2);
    const struct {
        const char* what;
        std::function<void()> open;
    } openings[] = {
        {"its kind read", [&] { EXPECT_FALSE(isAccessFile(path)); }},
        {"opened as a data file", [&] { Database::openDataFile(path); }},
        {"opened as another program's file", [&] { Database::openOtherProgramsFile(path); }},
        {"opened whole", [&] { Database::open(path, Database::Check::WholeFile); }},
    };
    for (const auto& opening : openings) {
        const auto writer = SqliteConnection::open(path, SqliteConnection::Access::ReadWrite);
        writer->execute(QStringLiteral("BEGIN IMMEDIATE"));
        writer->execute(QStringLiteral("UPDATE People SET Age = Age + 1"));
        ASSERT_TRUE(writeLockHeldForOthers(path));
        opening.open();
        EXPECT_TRUE(writeLockHeldForOthers(path)) << opening.what;
        writer->execute(QStringLiteral("COMMIT"));
    }
}

} // namespace
} // namespace formdesk
