// The office server's engine when the network or another party misbehaves:
// code planted on the server, a COMMIT whose answer never comes back, a desk
// whose network goes silent while it holds a key.
#include "core/db/database.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server/pg_database.h"
#include "core/db/server_uri.h"
#include "support/engine_fixture.h"
#include "support/sqlite_fixture.h"
#include "support/tcp_relay.h"
#include "support/test_server.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace formdesk {
namespace {

using Op = Condition::Op;
using namespace std::chrono_literals;
using test::thrownBy;

const QString kActivity = QStringLiteral("Activity");
const QString kAppName = QStringLiteral("AppName");

// No call keeps the window waiting on the network longer than this.
constexpr auto kLongestCommand = 15s;

// A save of the log row of `name` as the activity log makes it: the name's
// key held, the row looked up, added when missing.
void saveRow(Database& log, const QString& name)
{
    Transaction unit(log);
    log.holdKeyUntilCommit(name);
    const auto rows = log.openTable(kActivity, {{kAppName, Op::Equal, name}});
    if (rows->eof()) {
        rows->addNew();
        rows->setValue(kAppName, name);
    } else {
        rows->edit();
    }
    rows->setValue(QStringLiteral("Count"), 1);
    rows->update();
    unit.commit();
}

// Keys that the programs compare as equal take one lock: their lock texts
// are the same for every pair of characters that compare equal without
// regard to case, beyond ASCII too ("JOSÉ" and "José", the Greek final
// sigma), whatever the server's collation.
TEST(ServerLockKey, KeysThatCompareEqualWithoutRegardToCaseTakeOneLock)
{
    EXPECT_EQ(lockKeyText(QStringLiteral("JOSÉ")), lockKeyText(QStringLiteral("José")));
    EXPECT_EQ(lockKeyText(QStringLiteral("ΟΔΥΣΣΕΥΣ")), lockKeyText(QStringLiteral("Οδυσσευς")));
    EXPECT_NE(lockKeyText(QStringLiteral("Jose")), lockKeyText(QStringLiteral("José")));
    int pairs = 0;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t folded = QChar::toCaseFolded(c);
        if (folded == c)
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        const QString other = QString::fromUcs4(&folded, 1);
        ASSERT_EQ(one.compare(other, Qt::CaseInsensitive), 0) << std::hex << unsigned(c);
        ASSERT_EQ(lockKeyText(one), lockKeyText(other)) << std::hex << unsigned(c);
        ++pairs;
    }
    EXPECT_GT(pairs, 1000);
}

class ServerFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        FORMDESK_SKIP_WITHOUT_TEST_SERVER();
        files = std::make_unique<test::EngineDatabases>(test::Engine::Server);
        path = files->add(QStringLiteral("8060Sum.MDB"), test::kSmallLogSql);
        admin = files->otherDesk(QStringLiteral("8060Sum.MDB"));
    }

    // The log reached through the relay.
    QString relayedPath() const
    {
        const QString database = serverFileOf(path)->uri.section(QLatin1Char('/'), -1);
        return serverDataFolder(relay.uri(database)) + QStringLiteral("8060Sum.MDB");
    }

    QString scalar(const QString& sql) const { return admin->column(sql).value(0); }
    int rowsNamed(const QString& name) const
    {
        return scalar(QStringLiteral("SELECT count(*) FROM \"Activity\" WHERE \"AppName\" = '%1'")
                          .arg(name))
            .toInt();
    }

    // The server ends every session of the office database but the
    // administrator's, as an administrator's command or a restart would.
    void endOtherSessions() const
    {
        admin->column(QStringLiteral("SELECT pg_catalog.pg_terminate_backend(pid) FROM "
                                     "pg_catalog.pg_stat_activity WHERE datname = "
                                     "pg_catalog.current_database() AND pid <> "
                                     "pg_catalog.pg_backend_pid()"));
        EXPECT_TRUE(waitFor(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity "
                                           "WHERE datname = pg_catalog.current_database()"),
                            QStringLiteral("1")));
    }

    // Waits until the query gives `expected` (at most a minute).
    bool waitFor(const QString& sql, const QString& expected) const
    {
        for (int waited = 0; waited < 60000; waited += 20) {
            if (scalar(sql) == expected)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    std::unique_ptr<test::EngineDatabases> files;
    std::unique_ptr<test::OtherDesk> admin;
    QString path;
    test::TcpRelay relay;
};

// Functions planted in public under every name the engine calls, by a role
// that may create there, record each call: a save, a delete, the list and
// a connection made again never run one, though a session that looks names
// up the usual way does.
TEST_F(ServerFaults, FunctionsPlantedInPublicNeverRun)
{
    admin->execute(QStringLiteral(R"sql(
        GRANT CREATE ON SCHEMA public TO CURRENT_USER;
        CREATE TABLE public.planted_calls (name text);
        GRANT INSERT ON public.planted_calls TO PUBLIC;
        CREATE FUNCTION public.hashtextextended(text, integer) RETURNS bigint LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('hashtextextended(text, integer)');
               SELECT pg_catalog.hashtextextended($1, $2) $$;
        CREATE FUNCTION public.hashtextextended(text, bigint) RETURNS bigint LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('hashtextextended(text, bigint)');
               SELECT pg_catalog.hashtextextended($1, $2) $$;
        CREATE FUNCTION public.lower(text) RETURNS text LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('lower');
               SELECT pg_catalog.lower($1) $$;
        CREATE FUNCTION public.pg_advisory_xact_lock(bigint) RETURNS void LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('pg_advisory_xact_lock');
               SELECT pg_catalog.pg_advisory_xact_lock($1) $$;
        CREATE FUNCTION public.format_type(oid, integer) RETURNS text LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('format_type');
               SELECT pg_catalog.format_type($1, $2) $$;
        CREATE FUNCTION public.setval(text, bigint, boolean) RETURNS bigint LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('setval');
               SELECT pg_catalog.setval($1::regclass, $2, $3) $$;
        CREATE FUNCTION public.quote_ident(text) RETURNS text LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('quote_ident');
               SELECT pg_catalog.quote_ident($1) $$;
        CREATE FUNCTION public.now() RETURNS timestamptz LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('now');
               SELECT pg_catalog.now() $$;
        CREATE FUNCTION public.date_part(text, timestamptz) RETURNS double precision
            LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('date_part');
               SELECT pg_catalog.date_part($1, $2) $$;
        CREATE FUNCTION public.set_config(text, text, boolean) RETURNS text LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('set_config');
               SELECT pg_catalog.set_config($1, $2, $3) $$;
        CREATE FUNCTION public.pg_terminate_backend(integer) RETURNS boolean LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('pg_terminate_backend');
               SELECT pg_catalog.pg_terminate_backend($1) $$;
        CREATE FUNCTION public.pg_backend_pid() RETURNS integer LANGUAGE sql AS
            $$ INSERT INTO public.planted_calls VALUES ('pg_backend_pid');
               SELECT pg_catalog.pg_backend_pid() $$;)sql"));
    // The plant works where names are looked up through public.
    EXPECT_EQ(scalar(QStringLiteral("SET search_path TO \"$user\", public; SELECT "
                                    "hashtextextended('x', 0) = pg_catalog.hashtextextended('x', "
                                    "0)")),
              QStringLiteral("t"));
    ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM public.planted_calls")),
              QStringLiteral("1"));
    admin->execute(QStringLiteral("DELETE FROM public.planted_calls"));

    const auto log = Database::open(path);
    saveRow(*log, QStringLiteral("Ann"));
    saveRow(*log, QStringLiteral("Carol"));
    {
        const auto rows = log->openTable(kActivity, {{kAppName, Op::Equal, QStringLiteral("BOB")}});
        Transaction unit(*log);
        log->holdKeyUntilCommit(QStringLiteral("Bob"));
        rows->deleteCurrent();
        unit.commit();
    }
    EXPECT_EQ(log->openTable(kActivity)->readAll({kAppName}).size(), 2U);
    // A session ended by the server: the next command connects again.
    endOtherSessions();
    saveRow(*log, QStringLiteral("Dora"));
    EXPECT_EQ(admin->column(QStringLiteral("SELECT DISTINCT name FROM public.planted_calls")),
              QStringList());
    EXPECT_EQ(rowsNamed(QStringLiteral("Dora")), 1);
}

// Each session sets search_path and its limits itself, also after
// connecting again.
TEST_F(ServerFaults, EverySessionSetsItsSearchPathAndLimits)
{
    const auto connection = PgConnection::connect(serverFileOf(path)->uri);
    const auto settings = [&] {
        return connection
            ->run(QStringLiteral("SELECT pg_catalog.current_setting('search_path') || ' ' || "
                                 "pg_catalog.current_setting('lock_timeout') || ' ' || "
                                 "pg_catalog.current_setting('idle_in_transaction_session_"
                                 "timeout')"))
            .text(0, 0);
    };
    const QString expected = QStringLiteral("pg_catalog, pg_temp 5s 10s");
    EXPECT_EQ(settings(), expected);
    endOtherSessions();
    EXPECT_EQ(settings(), expected);
}

// The COMMIT of a save reaches the server and the connection is cut right
// after; the server cannot commit before a lock the test holds is let go.
// The desk settles the outcome on a new connection: told stored when the
// server committed first, not stored when ending the old session ended the
// transaction, and unknown (in an error of its own) when the server cannot
// be asked in time, though it committed. Each within the longest wait of a
// command.
TEST_F(ServerFaults, ACommitWhoseAnswerIsLostIsSettledNeverGuessed)
{
    admin->execute(QStringLiteral(R"sql(
        CREATE FUNCTION public.wait_for_the_test() RETURNS trigger LANGUAGE plpgsql AS
            $$ BEGIN PERFORM pg_catalog.pg_advisory_xact_lock(4242); RETURN NULL; END $$;
        CREATE CONSTRAINT TRIGGER wait_for_the_test AFTER INSERT ON "Activity"
            DEFERRABLE INITIALLY DEFERRED FOR EACH ROW
            EXECUTE FUNCTION public.wait_for_the_test();)sql"));
    const QString commitWaits = QStringLiteral("SELECT count(*) FROM pg_catalog.pg_locks WHERE "
                                               "locktype = 'advisory' AND objid = 4242 AND NOT "
                                               "granted");
    enum class Outcome { Stored, NotStored, Unknown };
    const struct {
        const char* name;
        Outcome outcome;
    } cases[] = {{"the server commits before the desk asks", Outcome::Stored},
                 {"the old session is ended before it commits", Outcome::NotStored},
                 {"the server cannot be asked", Outcome::Unknown}};
    int turn = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Lost %1").arg(++turn);
        const auto log = Database::open(relayedPath());
        const auto rows = log->openTable(kActivity);
        admin->execute(QStringLiteral("SELECT pg_catalog.pg_advisory_lock(4242)"));
        // The COMMIT alone, an unnamed statement (not READ COMMITTED).
        relay.cutAfterClientSends(QByteArray("\0COMMIT\0", 8),
                                  c.outcome == Outcome::NotStored
                                      ? test::TcpRelay::AfterCut::KeepRelaying
                                      : test::TcpRelay::AfterCut::GoSilent);
        const auto save = [&] {
            Transaction unit(*log);
            log->holdKeyUntilCommit(name);
            rows->addNew();
            rows->setValue(kAppName, name);
            rows->update();
            unit.commit();
        };
        DbError told(0, QString());
        QElapsedTimer took;
        std::thread desk([&] {
            took.start();
            told = thrownBy(save);
        });
        if (c.outcome != Outcome::NotStored) {
            // The server commits while the desk cannot reach it; then the
            // desk reaches it again, or not in time.
            EXPECT_TRUE(waitFor(commitWaits, QStringLiteral("1")));
            admin->execute(QStringLiteral("SELECT pg_catalog.pg_advisory_unlock(4242)"));
            EXPECT_TRUE(waitFor(QStringLiteral("SELECT count(*) FROM \"Activity\" WHERE "
                                               "\"AppName\" = '%1'")
                                    .arg(name),
                                QStringLiteral("1")));
            if (c.outcome == Outcome::Stored)
                relay.resume();
        }
        desk.join();
        EXPECT_LT(took.elapsed(), std::chrono::milliseconds(kLongestCommand).count());
        EXPECT_EQ(relay.cutsMade(), turn);
        relay.resume();
        if (c.outcome == Outcome::NotStored)
            admin->execute(QStringLiteral("SELECT pg_catalog.pg_advisory_unlock(4242)"));

        switch (c.outcome) {
        case Outcome::Stored:
            EXPECT_EQ(told.number(), 0) << qPrintable(told.description());
            EXPECT_EQ(rowsNamed(name), 1);
            // Saved again, the row is changed, not added a second time.
            rows->setBookmark(rows->lastModified());
            rows->edit();
            rows->setValue(QStringLiteral("Count"), 7);
            rows->update();
            EXPECT_EQ(rowsNamed(name), 1);
            break;
        case Outcome::NotStored:
            EXPECT_EQ(told.number(), dberr::ConnectionLost);
            EXPECT_FALSE(told.outcomeUnknown());
            EXPECT_TRUE(told.description().contains(QStringLiteral("the change was not stored")))
                << qPrintable(told.description());
            EXPECT_EQ(rowsNamed(name), 0);
            // Saved again, it is stored once.
            save();
            EXPECT_EQ(rowsNamed(name), 1);
            break;
        case Outcome::Unknown:
            EXPECT_EQ(told.number(), dberr::ConnectionLost);
            EXPECT_TRUE(told.outcomeUnknown());
            EXPECT_TRUE(told.description().contains(serverFileOf(relayedPath())->uri))
                << qPrintable(told.description());
            EXPECT_EQ(rowsNamed(name), 1) << "stored, as the message allows";
            break;
        }
    }
}

// A desk's network goes silent while it holds a log key in the middle of a
// save. Another desk saving the same key (spelt in another case) is stored
// or refused as locked within the longest wait of a command; tried again
// once the silent desk's session has been ended by the server's limits, it
// is stored. The silent desk itself is told within that wait too, and its
// next command connects again.
TEST_F(ServerFaults, ADeskGoneSilentHoldingAKeyFreesItForTheOthers)
{
    const QString name = QStringLiteral("Zoë Keyholder");
    const auto silent = Database::open(relayedPath());
    const auto other = Database::open(path);

    DbError silentTold(0, QString());
    QElapsedTimer silence;
    qint64 silentTook = 0;
    auto held = std::make_unique<Transaction>(*silent);
    silent->holdKeyUntilCommit(name);
    const auto rows = silent->openTable(kActivity, {{kAppName, Op::Equal, name}});
    relay.goSilent();
    silence.start();
    std::thread desk([&] {
        silentTold = thrownBy([&] {
            rows->addNew();
            rows->setValue(kAppName, name);
            rows->update();
            held->commit();
        });
        silentTook = silence.elapsed();
        held.reset();
    });

    QElapsedTimer took;
    took.start();
    const DbError first = thrownBy([&] { saveRow(*other, name.toUpper()); });
    EXPECT_LT(took.elapsed(), std::chrono::milliseconds(kLongestCommand).count());
    EXPECT_TRUE(first.number() == 0 || first.number() == dberr::Locked)
        << first.number() << " " << qPrintable(first.description());
    if (first.number() == dberr::Locked) {
        EXPECT_TRUE(first.description().contains(serverFileOf(path)->uri))
            << qPrintable(first.description());
    }

    const qint64 otherTook = took.elapsed();
    const qint64 left = std::chrono::milliseconds(kLongestCommand).count() - silence.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
    const qint64 retriedAt = silence.elapsed();
    EXPECT_EQ(thrownBy([&] { saveRow(*other, name.toUpper()); }).number(), 0);
    EXPECT_EQ(rowsNamed(name.toUpper()), 1);
    EXPECT_EQ(rowsNamed(name), 0);

    desk.join();
    EXPECT_EQ(silentTold.number(), dberr::ConnectionLost) << qPrintable(silentTold.description());
    EXPECT_LT(silentTook, std::chrono::milliseconds(kLongestCommand).count());
    relay.resume();
    EXPECT_EQ(silent->openTable(kActivity)->recordCount(), 3);
    std::printf("silent desk: the other desk's save %s after %lld ms, stored when tried again "
                "%lld ms after the silence began; the silent desk told after %lld ms\n",
                first.number() == 0 ? "stored" : "refused as locked",
                static_cast<long long>(otherTook), static_cast<long long>(retriedAt),
                static_cast<long long>(silentTook));
}

} // namespace
} // namespace formdesk
