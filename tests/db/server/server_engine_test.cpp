// What only the office server has: other desks on connections of their own,
// a connection that breaks off, a server that is not there.
#include "core/db/database.h"
#include "core/db/sent_together.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server_uri.h"
#include "support/engine_fixture.h"
#include "support/sqlite_fixture.h"
#include "support/test_server.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace formdesk {
namespace {

using Op = Condition::Op;
using test::errorOf;
using test::thrownBy;

const QString kHostileName = QStringLiteral("O\"BRIEN [#1] 100% D'ARCY");

TEST(ServerAddress, AServerNotReachedIsToldNamingIt)
{
    const QString path = QStringLiteral("postgresql://localhost:1/office#Varnick.MDB");
    const DbError error = thrownBy([&] { Database::open(path); });
    EXPECT_EQ(error.number(), dberr::ServerNotReached);
    EXPECT_TRUE(error.description().contains(QStringLiteral("postgresql://localhost:1/office")))
        << qPrintable(error.description());
    EXPECT_TRUE(error.description().contains(QStringLiteral("not reached")))
        << qPrintable(error.description());
}

class ServerEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        FORMDESK_SKIP_WITHOUT_TEST_SERVER();
        files = std::make_unique<test::EngineDatabases>(test::Engine::Server);
        path = files->add(QStringLiteral("8060Sum.MDB"), test::kSmallLogSql);
    }

    QStringList serverColumn(const QString& sql) const
    {
        return files->otherDesk(QStringLiteral("8060Sum.MDB"))->column(sql);
    }

    // Ends every other connection to the test database, as a server restart
    // or a broken network would.
    // Ends every other session of the database, as a server restart does,
    // and waits until they are gone.
    void breakConnections() const
    {
        const QString others = QStringLiteral("FROM pg_stat_activity WHERE datname = "
                                              "current_database() AND pid <> pg_backend_pid()");
        serverColumn(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others);
        for (int waited = 0; waited < 10000; waited += 10) {
            if (serverColumn(QStringLiteral("SELECT count(*) ") + others) ==
                QStringList{QStringLiteral("0")})
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::unique_ptr<test::EngineDatabases> files;
    QString path;
};

TEST_F(ServerEngine, FilesThatAreNotThereOrElsewhereAreRefused)
{
    const DbError missing =
        thrownBy([&] { Database::open(files->missing(QStringLiteral("Varnick.MDB"))); });
    EXPECT_EQ(missing.number(), dberr::FileNotFound);
    EXPECT_TRUE(missing.description().contains(QStringLiteral("Varnick.MDB")));

    QTemporaryDir folder;
    test::createDatabase(folder.filePath(QStringLiteral("Log.MDB")), test::kSmallLogSql);
    const auto log = Database::open(path);
    for (const QString& elsewhere :
         {folder.filePath(QStringLiteral("Log.MDB")),
          QStringLiteral("postgresql://localhost:1/office#8060Sum.MDB")}) {
        SCOPED_TRACE(qPrintable(elsewhere));
        EXPECT_EQ(errorOf([&] { log->attach(elsewhere, QStringLiteral("other")); }),
                  dberr::CannotOpen);
    }
    EXPECT_EQ(errorOf([&] {
                  log->attach(files->missing(QStringLiteral("Solbray.MDB")), QStringLiteral("s"));
              }),
              dberr::FileNotFound);
    QString kept;
    EXPECT_FALSE(Database::repair(path, &kept));
    EXPECT_EQ(errorOf([&] { Database::openRepairing(path, &kept); }), 0);
}

TEST_F(ServerEngine, ARowAnotherDeskDeletedIsPassedOverAndToldAsDeleted)
{
    const auto mine = Database::open(path);
    const auto theirs = Database::open(path);
    const auto rs = mine->openTable(QStringLiteral("Activity"));
    const auto other = theirs->openTable(QStringLiteral("Activity"));
    other->moveLast();
    other->deleteCurrent();
    EXPECT_EQ(rs->recordCount(), 1);
    rs->moveNext();
    EXPECT_TRUE(rs->eof()) << "Bob's row is passed over";
    rs->moveFirst();
    rs->edit();
    rs->setValue(QStringLiteral("Count"), 2);
    other->moveFirst();
    other->deleteCurrent();
    EXPECT_EQ(errorOf([&] { rs->update(); }), dberr::RecordDeleted);
}

// Edits that wait for the commit: one whose row another desk deleted
// meanwhile fails the commit on the server, and no edit of the transaction
// is kept; the sets go back to their rows, and the next edit stores.
TEST_F(ServerEngine, EditsSentWithTheCommitKeepNothingWhenOnesRowIsGone)
{
    const auto mine = Database::open(path);
    const auto theirs = Database::open(path);
    const auto rs = mine->openTable(QStringLiteral("Activity"));
    const auto other = theirs->openTable(QStringLiteral("Activity"));
    const auto count = [&](int value) {
        rs->edit();
        rs->setValue(QStringLiteral("Count"), value);
        rs->update();
    };
    {
        Transaction unit(*mine);
        sendEditsWithCommit(*mine);
        rs->moveFirst();
        readAheadForEdit(*rs);
        count(7);
        rs->moveLast();
        count(8);
        other->moveLast();
        other->deleteCurrent();
        EXPECT_EQ(errorOf([&] { unit.commit(); }), dberr::RecordDeleted);
    }
    EXPECT_EQ(serverColumn(QStringLiteral("SELECT \"AppName\" || ' ' || \"Count\" FROM "
                                          "\"Activity\"")),
              QStringList{QStringLiteral("Ann 1")});
    rs->moveFirst();
    count(9);
    EXPECT_EQ(serverColumn(QStringLiteral("SELECT \"Count\" FROM \"Activity\"")),
              QStringList{QStringLiteral("9")});
}

// Two files on one connection, their edits sent with the forms file's
// commit: the RecordDeleted the commit tells names the file whose row was
// gone, so that a caller knows which file refused.
TEST_F(ServerEngine, AnEditSentWithAnotherFilesCommitNamesItsOwnFile)
{
    const QString formsPath =
        files->add(QStringLiteral("Varnick.MDB"),
                   QStringLiteral(R"sql(CREATE TABLE "Certificates" ("RowKey" INTEGER PRIMARY KEY
                             AUTOINCREMENT, "AppName" TEXT);
                             INSERT INTO "Certificates" ("AppName") VALUES ('Ann');)sql"));
    for (const bool logRowGone : {true, false}) {
        SCOPED_TRACE(logRowGone ? "the log's row gone" : "the form's row gone");
        const auto forms = Database::open(formsPath);
        const auto log = forms->attach(path, QStringLiteral("activity"));
        const auto certificates = forms->openTable(QStringLiteral("Certificates"));
        const auto activity = log->openTable(QStringLiteral("Activity"));
        const auto edit = [](Recordset& rows, const QString& column, const QVariant& value) {
            rows.edit();
            rows.setValue(column, value);
            rows.update();
        };
        certificates->moveFirst();
        activity->moveFirst();
        const DbError error = test::thrownBy([&] {
            Transaction unit(*forms);
            sendEditsWithCommit(*forms);
            // Both rows read in the transaction's first round trip, before
            // the other desk deletes one.
            readAheadForEdit(*activity);
            readAheadForEdit(*certificates);
            edit(*activity, QStringLiteral("Count"), 5);
            edit(*certificates, QStringLiteral("AppName"), QStringLiteral("Ann B"));
            if (logRowGone)
                files->otherDesk(QStringLiteral("8060Sum.MDB"))
                    ->execute(QStringLiteral("DELETE FROM \"Activity\" WHERE \"AppName\" = 'Ann'"));
            else
                files->otherDesk(QStringLiteral("Varnick.MDB"))
                    ->execute(QStringLiteral("DELETE FROM \"Certificates\""));
            unit.commit();
        });
        EXPECT_EQ(error.number(), dberr::RecordDeleted) << qPrintable(error.description());
        EXPECT_EQ(error.path(), logRowGone ? log->path() : forms->path());
    }
}

// Each desk looks the row of a name up and adds it or counts one more on it,
// holding the name until its transaction ends: no row twice, no count lost.
TEST_F(ServerEngine, DesksHoldingTheKeyNeverDuplicateALookedUpRow)
{
    constexpr int kSaves = 40;
    const auto desk = [this](const QString& spelling) {
        const auto log = Database::open(path);
        for (int i = 0; i < kSaves; ++i) {
            Transaction unit(*log);
            log->holdKeyUntilCommit(spelling);
            const auto rows =
                log->openTable(QStringLiteral("Activity"), {{"AppName", Op::Equal, spelling}});
            if (rows->eof()) {
                rows->addNew();
                rows->setValue(QStringLiteral("AppName"), kHostileName);
                rows->setValue(QStringLiteral("Count"), 1);
            } else {
                rows->edit();
                rows->setValue(QStringLiteral("Count"),
                               rows->value(QStringLiteral("Count")).toLongLong() + 1);
            }
            rows->update();
            unit.commit();
        }
    };
    std::thread first(desk, kHostileName);
    std::thread second(desk, kHostileName.toLower());
    first.join();
    second.join();
    EXPECT_EQ(serverColumn(QStringLiteral("SELECT \"Count\" FROM \"Activity\" WHERE "
                                          "\"AppName\" = 'O\"BRIEN [#1] 100% D''ARCY'")),
              QStringList{QString::number(2 * kSaves)});
}

TEST_F(ServerEngine, AConnectionBrokenBeforeCommitStoresNothingAndTheNextCommandReconnects)
{
    const auto log = Database::open(path);
    const auto rs = log->openTable(QStringLiteral("Activity"));
    {
        Transaction unit(*log);
        rs->addNew();
        rs->setValue(QStringLiteral("AppName"), QStringLiteral("Lost"));
        rs->update();
        breakConnections();
        EXPECT_EQ(errorOf([&] { unit.commit(); }), dberr::ConnectionLost);
    }
    EXPECT_EQ(rs->recordCount(), 2) << "the set is back to its rows";
    EXPECT_EQ(serverColumn(QStringLiteral("SELECT count(*) FROM \"Activity\"")),
              QStringList{QStringLiteral("2")});

    // The server ended the session while nothing ran: the next command
    // finds the connection closed and connects again before it runs.
    breakConnections();
    rs->addNew();
    rs->setValue(QStringLiteral("AppName"), kHostileName);
    EXPECT_EQ(errorOf([&] { rs->update(); }), 0);
    EXPECT_EQ(serverColumn(QStringLiteral("SELECT count(*) FROM \"Activity\"")),
              QStringList{QStringLiteral("3")});
}

// The connection breaks while the server commits, before it has: the token
// of the commit, inserted again after reconnecting, goes in, so the save is
// told as not stored; saving again stores the row once. (Only the first
// commit breaks off: the token inserted again is a commit of its own.)
TEST_F(ServerEngine, AConnectionBrokenDuringCommitIsToldByTheCommitsToken)
{
    const auto desk = files->otherDesk(QStringLiteral("8060Sum.MDB"));
    desk->execute(QStringLiteral(
        "CREATE SEQUENCE public.commits_seen; "
        "CREATE FUNCTION public.break_off() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN IF pg_catalog.nextval('public.commits_seen') = 1 THEN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NULL; END $$; "
        "CREATE CONSTRAINT TRIGGER break_off AFTER INSERT ON formdesk.commits "
        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.break_off()"));
    const auto log = Database::open(path);
    const auto rs = log->openTable(QStringLiteral("Activity"));
    rs->addNew();
    rs->setValue(QStringLiteral("AppName"), kHostileName);
    const DbError lost = thrownBy([&] { rs->update(); });
    EXPECT_EQ(lost.number(), dberr::ConnectionLost);
    EXPECT_TRUE(lost.description().contains(QStringLiteral("the change was not stored")))
        << qPrintable(lost.description());
    EXPECT_EQ(serverColumn(QStringLiteral("SELECT count(*) FROM \"Activity\"")),
              QStringList{QStringLiteral("2")});

    desk->execute(QStringLiteral("DROP TRIGGER break_off ON formdesk.commits"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), 0);
    EXPECT_EQ(serverColumn(QStringLiteral("SELECT count(*) FROM \"Activity\" WHERE \"AppName\" "
                                          "LIKE 'O\"BRIEN%'")),
              QStringList{QStringLiteral("1")});
}

// The commit's token goes to the server queued with COMMIT: its refusal is
// thrown with its number by the commit, which stores nothing and leaves the
// set as before the transaction; the next transaction commits.
TEST_F(ServerEngine, ACommandQueuedBeforeTheCommitFailsItWithItsNumber)
{
    const auto desk = files->otherDesk(QStringLiteral("8060Sum.MDB"));
    desk->execute(
        QStringLiteral("CREATE FUNCTION public.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'refused' USING ERRCODE = '23514'; END $$; "
                       "CREATE TRIGGER refuse BEFORE INSERT ON formdesk.commits "
                       "FOR EACH ROW EXECUTE FUNCTION public.refuse()"));
    const auto log = Database::open(path);
    const auto rs = log->openTable(QStringLiteral("Activity"));
    const auto addInTransaction = [&] {
        Transaction unit(*log);
        log->holdKeyUntilCommit(kHostileName);
        rs->addNew();
        rs->setValue(QStringLiteral("AppName"), kHostileName);
        rs->update();
        unit.commit();
    };
    EXPECT_EQ(errorOf(addInTransaction), dberr::ValidationRule);
    EXPECT_EQ(serverColumn(QStringLiteral("SELECT count(*) FROM \"Activity\"")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(errorOf([&] { rs->lastModified(); }), dberr::InvalidBookmark);

    desk->execute(QStringLiteral("DROP TRIGGER refuse ON formdesk.commits"));
    EXPECT_EQ(errorOf(addInTransaction), 0);
    EXPECT_EQ(serverColumn(QStringLiteral("SELECT count(*) FROM \"Activity\"")),
              QStringList{QStringLiteral("3")});
}

// A connection remembers the tables and files it found, never one it missed:
// the office tool may make it later.
TEST_F(ServerEngine, ATableOrFileMadeAfterItWasMissedIsFound)
{
    const auto log = Database::open(path);
    EXPECT_EQ(errorOf([&] { log->openTable(QStringLiteral("Later")); }), dberr::NoSuchTable);
    const QString solbray = files->missing(QStringLiteral("Solbray.MDB"));
    EXPECT_EQ(errorOf([&] { log->attach(solbray, QStringLiteral("s")); }), dberr::FileNotFound);

    serverColumn(QStringLiteral("CREATE TABLE \"Later\" (\"RowKey\" bigint GENERATED BY "
                                "DEFAULT AS IDENTITY PRIMARY KEY, \"Name\" text); "
                                "INSERT INTO \"Later\" (\"Name\") VALUES ('made later')"));
    files->add(QStringLiteral("Solbray.MDB"), QStringLiteral("CREATE TABLE Certificates "
                                                             "(AppName TEXT);"));
    EXPECT_EQ(log->openTable(QStringLiteral("Later"))->value(QStringLiteral("Name")),
              QVariant(QStringLiteral("made later")));
    EXPECT_EQ(errorOf([&] { log->attach(solbray, QStringLiteral("s")); }), 0);
}

// Rows a set read in a transaction serve later reads only while nothing was
// run since: a store of another set on the connection is read back.
TEST_F(ServerEngine, RowsReadInATransactionAreReadAgainAfterAStore)
{
    const auto log = Database::open(path);
    Transaction unit(*log);
    const Criteria ann{{"AppName", Op::Equal, QStringLiteral("ann")}};
    const auto reader = log->openTable(QStringLiteral("Activity"), ann);
    const auto writer = log->openTable(QStringLiteral("Activity"), ann);
    EXPECT_EQ(reader->value(QStringLiteral("Count")), QVariant(1LL));
    writer->edit();
    writer->setValue(QStringLiteral("Count"), 5);
    writer->update();
    EXPECT_EQ(reader->value(QStringLiteral("Count")), QVariant(5LL));
    EXPECT_EQ(reader->readAll({QStringLiteral("Count")}).front().values,
              std::vector<QVariant>{QVariant(5LL)});
    writer->deleteCurrent();
    EXPECT_EQ(errorOf([&] { reader->edit(); }), dberr::RecordDeleted);
    unit.commit();
}

TEST_F(ServerEngine, AHostileNameIsStoredAndFoundWithoutRegardToCase)
{
    const auto log = Database::open(path);
    const auto rs = log->openTable(QStringLiteral("Activity"));
    rs->addNew();
    rs->setValue(QStringLiteral("AppName"), kHostileName);
    rs->setValue(QStringLiteral("ExamDate"), QStringLiteral("3-1-2024"));
    rs->update();
    const auto found = log->openTable(QStringLiteral("Activity"),
                                      {{"AppName", Op::Equal, kHostileName.toLower()}});
    ASSERT_EQ(found->recordCount(), 1);
    EXPECT_EQ(found->value(QStringLiteral("AppName")), QVariant(kHostileName));
    EXPECT_EQ(found->value(QStringLiteral("ExamDate")), QVariant(QDate(2024, 3, 1)));
    EXPECT_TRUE(rs->findFirst({{"AppName", Op::Equal, kHostileName}}));
    EXPECT_EQ(rs->bookmark(), rs->lastModified());
}

// The index the programs keep on the log, and the criteria it serves, as on
// a file (the server's dates are dates: no row holds a date that is none).
TEST_F(ServerEngine, KeptIndexIsMadeOnceAndCriteriaFindAsOnAFile)
{
    const auto log = Database::open(files->add(QStringLiteral("Log.MDB"), QStringLiteral(R"sql(
        CREATE TABLE "Activity" ("RowKey" INTEGER PRIMARY KEY AUTOINCREMENT, "Examiner" TEXT,
                                 "ExamDate" DATE, "AppName" TEXT);
        INSERT INTO "Activity" ("Examiner", "ExamDate", "AppName") VALUES
            ('Doe', '2024-03-01', 'Smith'), ('Doe', '2024-03-02', 'Jones'),
            ('Roe', '2024-03-01', 'Brown'), ('Doe', NULL, 'Undated');)sql")));
    log->keepIndex(QStringLiteral("activity"),
                   {QStringLiteral("examdate"), QStringLiteral("Examiner")});
    log->keepIndex(QStringLiteral("Activity"),
                   {QStringLiteral("ExamDate"), QStringLiteral("Examiner")});
    EXPECT_EQ(files->otherDesk(QStringLiteral("Log.MDB"))
                  ->column(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE tablename = "
                                          "'Activity' AND indexname LIKE 'ActivityBy%'")),
              QStringList{QStringLiteral("CREATE INDEX \"ActivityByExamDateExaminer\" ON "
                                         "log.\"Activity\" USING btree (\"ExamDate\", "
                                         "lower(\"Examiner\"))")});
    const struct {
        const char* name;
        Criteria criteria;
        QStringList names;
    } cases[] = {
        {"one day", {{"ExamDate", Op::Equal, QDate(2024, 3, 1)}}, {"Smith", "Brown"}},
        {"a span of one examiner",
         {{"Examiner", Op::Equal, "DOE"},
          {"ExamDate", Op::AtLeast, "3-1-2024"},
          {"ExamDate", Op::AtMost, QDate(2024, 3, 31)}},
         {"Smith", "Jones"}},
        {"no date", {{"ExamDate", Op::Equal, QVariant()}}, {}},
        {"up to no date", {{"ExamDate", Op::AtMost, QVariant()}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        for (const RowValues& row :
             log->openTable(QStringLiteral("Activity"), c.criteria)->readAll({"AppName"}))
            names << row.values[0].toString();
        EXPECT_EQ(names, c.names);
    }
}

// A repeated command runs as a statement the session made once. One the
// server refused is not taken as made, nor is one of a session that ended.
TEST_F(ServerEngine, ACommandRunsAgainAfterItWasRefusedAndAfterItsSessionEnded)
{
    const auto connection = PgConnection::connect(serverFileOf(path)->uri);
    const QString count = QStringLiteral("SELECT count(*) FROM \"8060sum\".\"Later\" WHERE "
                                         "\"Name\" = $1");
    const std::vector<QVariant> ann{QStringLiteral("Ann")};
    EXPECT_EQ(errorOf([&] { connection->run(count, ann); }), dberr::NoSuchTable);
    {
        PgTransaction unit(*connection, QStringLiteral("unit"));
        connection->runLater(QStringLiteral("SELECT $1::int / 0"), {1});
        EXPECT_EQ(errorOf([&] { connection->run(count, ann); }), dberr::General)
            << "the statement was skipped after the failure before it";
    }
    serverColumn(QStringLiteral("CREATE TABLE \"8060sum\".\"Later\" (\"Name\" text); INSERT INTO "
                                "\"8060sum\".\"Later\" VALUES ('Ann'); SELECT 1"));
    for (int turn = 0; turn < 3; ++turn)
        EXPECT_EQ(connection->run(count, ann).integer(0, 0), 1) << "turn " << turn;
    breakConnections();
    EXPECT_EQ(connection->run(count, ann).integer(0, 0), 1);
}

} // namespace
} // namespace formdesk
