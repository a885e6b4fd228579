// The office tool against a server of the test cluster.
#include "office/office_tool_process.h"
#include "support/access_samples.h"
#include "support/program_folder.h"
#include "support/test_server.h"

#include "core/db/database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace formdesk::test {
namespace {

// The office's four Access files, named as the samples spell them; their count is also how many
// files a converted or exported folder must hold.
const QStringList kOfficeFiles = {"Varnick.MDB", "Solbray.MDB", "8060Sum.MDB", "SETUPTAC.MDB"};

// "Varnick.MDB/Certificates" -> rows, as the tool printed what came over.
QMap<QString, int> printedCounts(const QString& out)
{
    // A file header is "Varnick.MDB:" or the name followed by a parenthesised note; table lines
    // below it are indented two spaces, as in "  Certificates: 3 rows" or "1 row". "Varnick.MDB:"
    // then "  Certificates: 3 rows" gives Varnick.MDB/Certificates = 3. A table line before any
    // header keys as "/Certificates"; a repeated key keeps its last count.
    static const QRegularExpression file(QStringLiteral("^(\\S+\\.MDB)( \\(.*\\))?:$"));
    static const QRegularExpression table(QStringLiteral("^  (\\S+): (\\d+) rows?$"));
    QMap<QString, int> counts;
    QString current;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (const auto match = file.match(line); match.hasMatch())
            current = match.captured(1);
        else if (const auto row = table.match(line); row.hasMatch())
            counts.insert(current + QLatin1Char('/') + row.captured(1), row.captured(2).toInt());
    }
    return counts;
}

// SHA-256 of the whole file; an empty array when it cannot be opened, so a file missing both
// before and after compares equal.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The old office's Access files, copied into a data folder of their own.
struct AccessOffice {
    // Removed, with the copies in it, when the office goes out of scope.
    QTemporaryDir folder;
    // Each test works on copies, so the sample files themselves are never handed to the tool.
    AccessOffice()
    {
        for (const QString& name : kOfficeFiles)
            copySample(officeSample(name), folder.path());
    }
    QString path() const { return folder.path(); }
};

qint64 serverCount(const TestServerDatabase& server, const QString& table)
{
    // The table name goes into the SQL as given, so callers quote it, as in
    // "\"8060sum\".\"Activity\"": mixed case and a leading digit need quotes. With no row,
    // value(0) is empty and counts as 0.
    return server.column(QStringLiteral("SELECT count(*) FROM %1").arg(table))
        .value(0)
        .toLongLong();
}

// Fixture with a fresh database per test; init is left to each test so some can run the tool
// before any layout.
class OfficeServerTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        FORMDESK_SKIP_WITHOUT_TEST_SERVER();
        server_ = std::make_unique<TestServerDatabase>();
    }
    // A role of this test's own: roles belong to the whole cluster.
    QString role() const { return QStringLiteral("desk_of_") + server_->name(); }
    // Runs the tool's init against this test's database with this test's role.
    ToolRun init() { return runOfficeTool({"init", server_->uri(), "--role", role()}); }

    std::unique_ptr<TestServerDatabase> server_;
};

// The first run names what it made; a second run must report nothing changed, print no "Made on"
// line and nothing on stderr, and leave the number of relations in the office schemas unchanged.
TEST_F(OfficeServerTool, InitLaysOutTheOfficeOnceAndAgainChangesNothing)
{
    const ToolRun first = init();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    for (const QString& made :
         QStringList{"schema varnick", "table varnick.Certificates", "table 8060sum.Activity",
                     "table setuptac.Setup", QStringLiteral("group role %1").arg(role())})
        EXPECT_TRUE(first.out.contains(made)) << made.toStdString() << " not in\n"
                                              << first.out.toStdString();
    // pg_class counts tables, sequences, indexes and views alike, so any object made or dropped by
    // the second run changes this count.
    const QStringList objects = server_->column(
        "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname IN ('varnick', 'solbray', '8060sum', 'setuptac', 'formdesk')");

    const ToolRun second = init();
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("nothing changed")) << second.out.toStdString();
    EXPECT_FALSE(second.out.contains("Made on")) << second.out.toStdString();
    EXPECT_TRUE(second.err.isEmpty()) << second.err.toStdString();
    EXPECT_EQ(server_->column(
                  "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                  "WHERE n.nspname IN ('varnick', 'solbray', '8060sum', 'setuptac', 'formdesk')"),
              objects);
    // The group role cannot log in itself; desks log in through roles that are members of it, as
    // the next test does.
    EXPECT_EQ(server_->column(QStringLiteral("SELECT rolcanlogin::text FROM pg_roles WHERE "
                                             "rolname = '%1'")
                                  .arg(role())),
              QStringList{"false"});
}

TEST_F(OfficeServerTool, ADeskInTheGroupRoleWritesRowsButNeverTables)
{
    ASSERT_EQ(init().exitCode, 0);
    const QString desk = QStringLiteral("login_of_") + server_->name();
    // Made by the test's administrator connection, as a member of the group role init made.
    server_->execute(QStringLiteral("CREATE ROLE \"%1\" LOGIN IN ROLE \"%2\"").arg(desk, role()));
    // Each statement with whether a desk may run it: reading and changing rows is allowed, making,
    // dropping, altering or truncating tables is not.
    const struct {
        QString sql;
        bool allowed;
    } cases[] = {
        {"SELECT count(*) FROM varnick.\"Certificates\"", true},
        {"INSERT INTO solbray.\"Certificates\" (\"AppName\") VALUES ('DOE')", true},
        {"INSERT INTO \"8060sum\".\"Activity\" (\"AppName\", \"ExamDate\") "
         "VALUES ('DOE', '1998-05-14')",
         true},
        {"UPDATE varnick.\"CompanyInfo\" SET \"Name\" = 'ACME'", true},
        {"DELETE FROM setuptac.\"Setup\"", true},
        {"CREATE TABLE varnick.\"Extra\" (a int)", false},
        {"DROP TABLE varnick.\"Certificates\"", false},
        {"ALTER TABLE \"8060sum\".\"Activity\" ADD COLUMN b int", false},
        {"TRUNCATE varnick.\"Certificates\"", false},
    };
    for (const auto& [sql, allowed] : cases) {
        // An empty refusal is read as the statement having gone through as the desk.
        const QString refusal = refusalAs(server_->uri(), desk, sql);
        if (allowed) {
            EXPECT_TRUE(refusal.isEmpty()) << sql.toStdString() << ": " << refusal.toStdString();
        } else {
            // The server words a refusal either way: dropping or altering needs ownership ("must
            // be owner"), while creating in the schema or truncating needs a privilege the group
            // lacks ("permission denied").
            EXPECT_TRUE(refusal.contains("must be owner") || refusal.contains("permission denied"))
                << sql.toStdString() << ": " << refusal.toStdString();
        }
    }
}

TEST_F(OfficeServerTool, ImportConvertsAccessFilesFromACopyAndPrintsEveryTablesRows)
{
    ASSERT_EQ(init().exitCode, 0);
    AccessOffice office;
    // Digests taken before the import, compared after it to show the tool converted copies and
    // left the originals byte for byte.
    QMap<QString, QByteArray> before;
    for (const QString& name : kOfficeFiles)
        before.insert(name, digestOf(QDir(office.path()).filePath(name)));

    const ToolRun run = runOfficeTool({"import", server_->uri(), office.path()});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The counts of tests/data/access-office/README.md.
    const QMap<QString, int> expected = {{"Varnick.MDB/Certificates", 3},
                                         {"Varnick.MDB/CompanyInfo", 1},
                                         {"Solbray.MDB/Certificates", 2},
                                         {"8060Sum.MDB/Activity", 5},
                                         {"SETUPTAC.MDB/Setup", 1}};
    EXPECT_EQ(printedCounts(run.out), expected) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Varnick.MDB (an Access file, converted from a copy"))
        << run.out.toStdString();
    for (auto count = expected.cbegin(); count != expected.cend(); ++count) {
        // The key gives the schema and table: "8060Sum.MDB/Activity" gives "8060Sum.MDB", then
        // "8060Sum", lowered to "8060sum", and table "Activity", queried as "8060sum"."Activity".
        const QString file = count.key().section('/', 0, 0).section('.', 0, 0).toLower();
        const QString table = count.key().section('/', 1);
        EXPECT_EQ(serverCount(*server_, QStringLiteral("\"%1\".\"%2\"").arg(file, table)),
                  count.value())
            << count.key().toStdString();
    }
    for (const QString& name : kOfficeFiles)
        EXPECT_EQ(digestOf(QDir(office.path()).filePath(name)), before.value(name))
            << name.toStdString() << " changed";
    // Hidden files count too, so a lock or temporary file left beside the originals would show
    // here and be listed.
    EXPECT_EQ(QDir(office.path()).entryList(QDir::Files | QDir::Hidden).size(), kOfficeFiles.size())
        << QDir(office.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    // A name with a double quote, a space and brackets comes over whole; the lowered match finds
    // it, and the result shows the upper case it was stored in.
    EXPECT_EQ(server_->column("SELECT \"AppName\" FROM varnick.\"Certificates\" "
                              "WHERE lower(\"AppName\") = lower('sean p o\"brien [jr]')"),
              QStringList{"SEAN P O\"BRIEN [JR]"});
}

TEST_F(OfficeServerTool, ImportRefusesAServerHoldingFormsUnlessToldToReplaceThem)
{
    ASSERT_EQ(init().exitCode, 0);
    AccessOffice office;
    // A first import fills the office, so the next one meets forms already on the server.
    ASSERT_EQ(runOfficeTool({"import", server_->uri(), office.path()}).exitCode, 0);

    const ToolRun refused = runOfficeTool({"import", server_->uri(), office.path()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("already holds")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--replace")) << refused.err.toStdString();
    // Still the three rows of the first import: the refusal changed nothing.
    EXPECT_EQ(serverCount(*server_, "varnick.\"Certificates\""), 3);

    // A folder with only the forms of Varnick: --replace empties every
    // office table, also those of files the folder lacks.
    TemporaryProgramFolder other;
    // FORMPOS.MDB is removed as well, so the folder holds Varnick.MDB alone.
    for (const char* name : {"Solbray.MDB", "8060Sum.MDB", "SETUPTAC.MDB", "FORMPOS.MDB"})
        QFile::remove(other.file(name));
    other.exec("Varnick.MDB", "INSERT INTO Certificates (AppName) VALUES ('ONLY ONE')");
    const ToolRun replaced = runOfficeTool({"import", server_->uri(), other.path(), "--replace"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_EQ(server_->column("SELECT \"AppName\" FROM varnick.\"Certificates\""),
              QStringList{"ONLY ONE"});
    // Tables whose files the folder lacked are empty after --replace, not left with the first
    // import's rows.
    for (const char* emptied :
         {"solbray.\"Certificates\"", "\"8060sum\".\"Activity\"", "setuptac.\"Setup\""})
        EXPECT_EQ(serverCount(*server_, emptied), 0) << emptied;
}

TEST_F(OfficeServerTool, ImportAndExportNeedAnOfficeLaidOutFirst)
{
    AccessOffice office;
    QTemporaryDir target;
    // Without init both commands end with exit 1 and point to init; export must not have written
    // the laptop's files either.
    for (const QStringList& arguments :
         {QStringList{"import", server_->uri(), office.path()},
          QStringList{"export", server_->uri(), target.filePath("laptop")}}) {
        const ToolRun run = runOfficeTool(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("formdesk-office init")) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(target.filePath("laptop/Varnick.MDB")));
}

// Every row of every table, typed as the programs read it.
std::vector<std::vector<QVariant>> rowsOf(const QString& path, const QString& table)
{
    // Reads through Database, as the programs do, so rows compare with the types the programs
    // would see, in the order readAll returns them.
    const auto database = Database::open(path);
    const auto set = database->openTable(table);
    std::vector<std::vector<QVariant>> rows;
    for (RowValues& row : set->readAll(set->columns()))
        rows.push_back(std::move(row.values));
    return rows;
}

TEST_F(OfficeServerTool, ExportWritesDataFilesHoldingTheSameRowsAsTheImportedOnes)
{
    ASSERT_EQ(init().exitCode, 0);
    TemporaryProgramFolder source;
    // Rows with awkward values: a double quote, brackets, a percent sign, a doubled single quote,
    // empty and blank text, NULL, and a date that does not parse. "GONE" is deleted, so two
    // certificates remain to export.
    source.exec("Varnick.MDB",
                "INSERT INTO Certificates (\"Txt(1)\", AppName, AppSSN, AppLimits, Issued, "
                "Original, Reissue) VALUES ('1', 'O\"BRIEN [#1] 100% D''ARCY', '', NULL, "
                "'not a date', 1, 0), ('2', 'GONE', ' ', 'x', '05-14-1998', 0, 1), "
                "('3', 'JOHN Q DOE', NULL, '', '01-15-2003', 1, 0);"
                "DELETE FROM Certificates WHERE AppName = 'GONE';"
                "UPDATE CompanyInfo SET Name = 'ACME FLIGHT TESTING', Kestmore = 1");
    source.exec("Solbray.MDB", "INSERT INTO Certificates (AppName, AppArea) VALUES "
                               "('KEVIN T MARSH', 'STEEP TURNS' || char(13, 10) || 'HOLDING')");
    source.exec("8060Sum.MDB",
                "INSERT INTO Activity (Examiner, ExamDate, AppName, OralHrs, SimHrs, Forwarded) "
                "VALUES ('MARTIN R HALVERSEN', '1998-05-14', 'JOHN Q DOE', 1.5, NULL, "
                "'1998-05-18'), ('LINDA K OSTROWSKI', '2001-02-09', 'O\"BRIEN [#1] 100% "
                "D''ARCY', 0.8, 0, NULL)");
    source.exec("SETUPTAC.MDB", "INSERT INTO Setup VALUES ('/mnt/office/', '/mnt/faa8710/')");
    ASSERT_EQ(runOfficeTool({"import", server_->uri(), source.path()}).exitCode, 0);
    QTemporaryDir target;
    const QString laptop = target.filePath("laptop");

    const ToolRun run = runOfficeTool({"export", server_->uri(), laptop});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Two rows: three were inserted and one deleted.
    EXPECT_EQ(printedCounts(run.out).value("Varnick.MDB/Certificates"), 2) << run.out.toStdString();
    // The exported folder is readable neither by its group nor by others.
    EXPECT_EQ(QFileInfo(laptop).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    const struct {
        QString file;
        QString table;
    } tables[] = {{"Varnick.MDB", "Certificates"},
                  {"Varnick.MDB", "CompanyInfo"},
                  {"Solbray.MDB", "Certificates"},
                  {"8060Sum.MDB", "Activity"},
                  {"SETUPTAC.MDB", "Setup"}};
    // Every table read back from the exported files equals the same table read from the source
    // folder.
    for (const auto& [file, table] : tables)
        EXPECT_EQ(rowsOf(QDir(laptop).filePath(file), table), rowsOf(source.file(file), table))
            << file.toStdString() << " " << table.toStdString();
    // Only the four files, with no staging folder or other leftover.
    EXPECT_EQ(QDir(laptop)
                  .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
                  .size(),
              kOfficeFiles.size());

    // A second export never writes over the first.
    const QByteArray exported = digestOf(QDir(laptop).filePath("Varnick.MDB"));
    // A second export to the same folder fails, names every file already there, and leaves the
    // first export's Varnick.MDB as it was.
    const ToolRun again = runOfficeTool({"export", server_->uri(), laptop});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("already holds Varnick.MDB, Solbray.MDB, 8060Sum.MDB, "
                                   "SETUPTAC.MDB"))
        << again.err.toStdString();
    EXPECT_EQ(digestOf(QDir(laptop).filePath("Varnick.MDB")), exported);
}

// A session of the test's own on the office database, as a desk or another
// administrator keeps one; it waits for locks and stays idle in a
// transaction as long as the test needs.
class Session {
public:
    // Owns one libpq connection, closed by the destructor. The zero timeouts replace the database
    // defaults that init sets, so this session may hold locks and wait as long as a test needs.
    explicit Session(const QString& uri) : connection_(PQconnectdb(uri.toUtf8().constData()))
    {
        EXPECT_EQ(run("SET lock_timeout = 0; SET idle_in_transaction_session_timeout = 0"), "");
    }
    // Closing the connection also ends any transaction left open, which the server rolls back.
    ~Session() { PQfinish(connection_); }
    // Not copyable: two copies would both finish the same connection.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs statements: the server's message when one fails, or "".
    QString run(const QString& sql)
    {
        // send and outcome are separate so a test can start a statement that blocks, as
        // ImportWaitsForTheDesksSavesAndTheyForIt does, and collect its result later.
        send(sql);
        return outcome();
    }
    // Sends statements without waiting for them.
    void send(const QString& sql) { PQsendQuery(connection_, sql.toUtf8().constData()); }
    // Waits for what send sent: the server's message when it failed, or "".
    QString outcome()
    {
        QString failure;
        // PQgetResult is called until it returns null, as libpq needs before the next query; a
        // string of several statements gives one result each, and only the first failure is kept.
        while (PGresult* result = PQgetResult(connection_)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && failure.isEmpty())
                failure = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            PQclear(result);
        }
        return failure;
    }

private:
    PGconn* connection_;
};

int lockWaiters(const TestServerDatabase& server)
{
    // Counts the sessions of this database blocked on a lock, those of the tool and of Sessions
    // alike.
    return server
        .column("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                "AND wait_event_type = 'Lock'")
        .value(0)
        .toInt();
}

// Waits until `count` sessions of the database wait for a lock; false when
// the tool ended first (or after minutes, so that a broken test ends).
bool waitForLockWaiters(const TestServerDatabase& server, int count, QProcess& tool)
{
    // Up to 6000 rounds, each waiting up to 50 ms for the tool to finish: about five minutes in
    // all. waitForFinished returns true when the tool ended within the round, which ends the wait
    // with false.
    tool.waitForStarted(10000);
    for (int round = 0; round < 6000; ++round) {
        if (lockWaiters(server) >= count)
            return true;
        if (tool.state() == QProcess::NotRunning || tool.waitForFinished(50))
            return false;
    }
    return false;
}

// What calls the functions planted in public made. A sequence counts them:
// it keeps its count when the transaction that called them rolls back.
qint64 plantedCalls(const TestServerDatabase& server)
{
    // A sequence is not rolled back with its transaction. Before any nextval, is_called is false
    // and last_value still holds the start value, so that case is read as 0.
    return server
        .column("SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
                "FROM public.planted_calls")
        .value(0)
        .toLongLong();
}

// Functions planted in public by a role that may create there, each a
// closer match than the server's own for the values passed (quote_ident of a
// name, setval of a text, a text || a name): in a session that looks in
// public they would run as the administrator.
void plantFunctions(const TestServerDatabase& server, const QString& planter)
{
    // The sequence can be advanced by any role, so a planted function counts its call whichever
    // role's session runs it.
    server.execute(QStringLiteral("CREATE SEQUENCE public.planted_calls; "
                                  "GRANT USAGE ON SEQUENCE public.planted_calls TO PUBLIC; "
                                  "CREATE ROLE \"%1\"; "
                                  "GRANT CREATE ON SCHEMA public TO \"%1\"")
                       .arg(planter));
    // Each planted body starts by advancing the sequence, then does what the server's own function
    // does, so a call changes no result and leaves only its count; every statement below closes
    // the quoted body.
    const QString counted = QStringLiteral("LANGUAGE sql AS 'SELECT "
                                           "pg_catalog.nextval(''public.planted_calls''); ");
    for (const QString& statement :
         {QStringLiteral("CREATE FUNCTION public.quote_ident(name) RETURNS text ") + counted +
              "SELECT $1::text'",
          QStringLiteral("CREATE FUNCTION public.setval(text, bigint, boolean) RETURNS bigint ") +
              counted + "SELECT $2'",
          QStringLiteral("CREATE FUNCTION public.cat(text, name) RETURNS text ") + counted +
              "SELECT pg_catalog.textcat($1, $2::text)'",
          QStringLiteral("CREATE OPERATOR public.|| (LEFTARG = text, RIGHTARG = name, "
                         "FUNCTION = public.cat)")})
        EXPECT_EQ(refusalAs(server.uri(), planter, statement), "");
}

TEST_F(OfficeServerTool, FunctionsPlantedInPublicNeverRunInTheToolsSessions)
{
    ASSERT_EQ(init().exitCode, 0);
    // A database whose defaults were lost: the tool's own sessions still
    // look in the server's catalog only.
    server_->execute(
        QStringLiteral("ALTER DATABASE \"%1\" RESET search_path").arg(server_->name()));
    const QString planter = QStringLiteral("planter_of_") + server_->name();
    plantFunctions(*server_, planter);
    // One call each of quote_ident, setval and ||, all run as the planter, in a session that looks
    // in public.
    ASSERT_EQ(refusalAs(server_->uri(), planter,
                        "SELECT quote_ident('x'::name), setval('x'::text, 1::bigint, false), "
                        "'x' || 'y'::name"),
              "");
    // Three proves the planted functions do run where public is searched, so the later count means
    // something.
    ASSERT_EQ(plantedCalls(*server_), 3) << "the planted functions would not run anyway";
    TemporaryProgramFolder source;
    source.exec("Varnick.MDB", "INSERT INTO Certificates (AppName) VALUES ('JOHN Q DOE')");
    QTemporaryDir target;

    const ToolRun again = init();
    const ToolRun imported = runOfficeTool({"import", server_->uri(), source.path(), "--replace"});
    const ToolRun exported = runOfficeTool({"export", server_->uri(), target.filePath("laptop")});

    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // Still three: init, import and export, run as the administrator, never called any of them.
    EXPECT_EQ(plantedCalls(*server_), 3);
}

TEST_F(OfficeServerTool, InitSetsTheDatabasesDefaultsClosesPublicAndKeysTheCommitTokens)
{
    // A database made from an old template, and a token table made without its key.
    server_->execute("GRANT CREATE ON SCHEMA public TO PUBLIC; CREATE SCHEMA formdesk; "
                     "CREATE TABLE formdesk.commits (token uuid, committed_at timestamptz "
                     "NOT NULL DEFAULT now())");

    const ToolRun run = init();

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // setrole = 0 selects settings made for the database as a whole, for every role; sorted so the
    // order is fixed.
    EXPECT_EQ(server_->column(
                  "SELECT pg_catalog.unnest(setconfig) FROM pg_db_role_setting s JOIN pg_database "
                  "d ON d.oid = s.setdatabase WHERE d.datname = current_database() AND "
                  "s.setrole = 0 ORDER BY 1"),
              (QStringList{"idle_in_transaction_session_timeout=10s", "lock_timeout=5s",
                           "search_path=pg_catalog, pg_temp"}));
    for (const char* told : {"search_path = pg_catalog, pg_temp", "schema public"})
        EXPECT_TRUE(run.out.contains(told)) << told << " not in\n" << run.out.toStdString();
    // CREATE on public is taken from every role, which the database started with.
    EXPECT_EQ(server_->column("SELECT has_schema_privilege('public', 'public', 'CREATE')"),
              QStringList{"f"});
    // A later session starts with them: also one a pooler opens.
    Session later(server_->uri());
    // The DO block raises unless the session started with the search_path init set, so run returns
    // "" only then.
    EXPECT_EQ(later.run("DO $$BEGIN IF pg_catalog.current_setting('search_path') <> "
                        "'pg_catalog, pg_temp' THEN RAISE 'search_path'; END IF; END$$"),
              "");
    const QString settle = QStringLiteral(
        "INSERT INTO formdesk.commits (token) VALUES ('8f1c1d4e-3d4b-4a51-9d67-0c6f4a8e2b11') "
        "ON CONFLICT (token) DO NOTHING");
    // The same token twice: ON CONFLICT (token) needs a unique key on token, which init added, so
    // the second insert does nothing and one row remains.
    EXPECT_EQ(later.run(settle + "; " + settle), "");
    EXPECT_EQ(server_->column("SELECT count(*) FROM formdesk.commits WHERE token = "
                              "'8f1c1d4e-3d4b-4a51-9d67-0c6f4a8e2b11'"),
              QStringList{"1"});
    // A further init finds the defaults, the schema's privileges and the key in place.
    EXPECT_TRUE(init().out.contains("nothing changed"));
}

// One way to make an export fail, with its name used as the test's name.
struct ExportFailure {
    const char* name;
    // Whether the laptop folder exists before the export; if so it must still exist, empty, after
    // the failure.
    bool folderExists;
    // What makes the export fail once it has read the first files.
    std::function<void(const TestServerDatabase&)> failIt;
};

class ExportFailingPartway : public OfficeServerTool,
                             public ::testing::WithParamInterface<ExportFailure> {};

// Whatever fails, the target holds nothing of the export, not the first
// files, nor its staging folder; a folder it made is gone again.
TEST_P(ExportFailingPartway, LeavesNoFilesAndNeverReadsOutsideItsSnapshot)
{
    ASSERT_EQ(init().exitCode, 0);
    TemporaryProgramFolder source;
    source.exec("Varnick.MDB", "INSERT INTO Certificates (AppName) VALUES ('JOHN Q DOE')");
    ASSERT_EQ(runOfficeTool({"import", server_->uri(), source.path()}).exitCode, 0);
    QTemporaryDir target;
    const QString laptop = target.filePath("laptop");
    // Otherwise the export makes the folder itself, and must remove it again when it fails.
    if (GetParam().folderExists) {
        ASSERT_TRUE(QDir().mkdir(laptop));
    }
    // The last file's table waits behind a lock of another session.
    Session other(server_->uri());
    // Setup belongs to SETUPTAC.MDB, the last file, so the export reads the earlier files and then
    // blocks on this lock.
    ASSERT_EQ(other.run("BEGIN; LOCK TABLE setuptac.\"Setup\" IN ACCESS EXCLUSIVE MODE"), "");
    const auto tool = startOfficeTool({"export", server_->uri(), laptop});
    // When the tool ends before blocking, its stderr shows why.
    ASSERT_TRUE(waitForLockWaiters(*server_, 1, *tool)) << finishedRun(*tool).err.toStdString();

    // The failure comes while the export is blocked; the commit then frees the lock, so an export
    // still running could go on.
    GetParam().failIt(*server_);
    EXPECT_EQ(other.run("COMMIT"), "");
    const ToolRun run = finishedRun(*tool);

    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    // A failed export prints no counts at all.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(QFileInfo::exists(laptop), GetParam().folderExists);
    // Joined into one string so a failing check lists what was left behind.
    EXPECT_EQ(QDir(laptop)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .join(' ')
                  .toStdString(),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailingPartway,
    ::testing::Values(
        // The connection ends while the export waits: it fails rather than
        // reading the last file on a new session, outside the snapshot.
        ExportFailure{"sessionEnded", true,
                      [](const TestServerDatabase& server) {
                          // At this point the export's session is the only one of this database
                          // waiting on a lock, so it is the one ended.
                          server.column("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                        "WHERE datname = current_database() AND "
                                        "wait_event_type = 'Lock'");
                      }},
        ExportFailure{"statementCanceled", false,
                      [](const TestServerDatabase& server) {
                          // Ends only the blocked statement, with the connection still open.
                          server.column("SELECT pg_cancel_backend(pid) FROM pg_stat_activity "
                                        "WHERE datname = current_database() AND "
                                        "wait_event_type = 'Lock'");
                      }}),
    [](const auto& each) { return std::string(each.param.name); });

// The names of the files in `folder` that anything opened for writing, or
// changed, while `act` ran.
QStringList filesWrittenWhile(const QString& folder, const std::function<void()>& act)
{
    // Nonblocking, so the read loop stops once the queued events are drained. Only the folder
    // itself is watched, not folders within it. IN_CLOSE_WRITE reports a file opened for writing
    // even when nothing was written to it.
    const int watch = inotify_init1(IN_NONBLOCK);
    inotify_add_watch(watch, folder.toLocal8Bit().constData(),
                      IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                          IN_MOVED_FROM | IN_MOVED_TO);
    act();
    QStringList written;
    // Aligned so each event can be read in place through the cast below.
    alignas(inotify_event) char events[65536];
    ssize_t length = 0;
    while ((length = read(watch, events, sizeof events)) > 0) {
        // Each record is the event header followed by len bytes of name, padding included; a
        // record with no name is about the folder itself.
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            written << QString::fromLocal8Bit(event->len > 0 ? event->name : "(the folder)");
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    // A file written in many steps is listed once.
    written.removeDuplicates();
    return written;
}

TEST_F(OfficeServerTool, ImportOpensTheFoldersFilesOnlyForReading)
{
    ASSERT_EQ(init().exitCode, 0);
    TemporaryProgramFolder source;
    source.exec("Varnick.MDB", "INSERT INTO Certificates (AppName) VALUES ('JOHN Q DOE')");
    ToolRun run;

    const QStringList written = filesWrittenWhile(source.path(), [&] {
        run = runOfficeTool({"import", server_->uri(), source.path()});
    });

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // No name at all: the import created, changed, deleted, moved or opened for writing nothing in
    // the source folder.
    EXPECT_EQ(written.join(' ').toStdString(), "");
}

// A desk's save under way when an import starts: the import waits for it;
// a desk's save that comes while the import works waits for the import, and
// then stores its form under a key of its own.
TEST_F(OfficeServerTool, ImportWaitsForTheDesksSavesAndTheyForIt)
{
    // With --replace the folder's two forms take the place of EARLY; without it EARLY, committed
    // before the import looked, makes the import refuse. In both cases LATE goes in after the
    // import.
    const struct {
        bool replace;
        int exitCode;
        QString errHas;
        QStringList names; // the Solbray forms afterwards
    } cases[] = {{true, 0, {}, {"FROM THE FOLDER", "SECOND FROM THE FOLDER", "LATE"}},
                 {false, 1, "already holds", {"EARLY", "LATE"}}};
    ASSERT_EQ(init().exitCode, 0);
    TemporaryProgramFolder source;
    source.exec("Solbray.MDB", "INSERT INTO Certificates (AppName) VALUES ('FROM THE FOLDER'), "
                               "('SECOND FROM THE FOLDER')");
    for (const auto& [replace, exitCode, errHas, names] : cases) {
        // Empties the table and sets its RowKey sequence so the next key is 1, so each case starts
        // alike.
        server_->execute("DELETE FROM solbray.\"Certificates\"; SELECT setval(pg_get_serial_"
                         "sequence('solbray.\"Certificates\"', 'RowKey'), 1, false)");
        Session early(server_->uri());
        Session late(server_->uri());
        // An open transaction holding an inserted row, as a desk's save under way.
        ASSERT_EQ(early.run("BEGIN; INSERT INTO solbray.\"Certificates\" (\"AppName\") "
                            "VALUES ('EARLY')"),
                  "");
        QStringList arguments{"import", server_->uri(), source.path()};
        if (replace)
            arguments << "--replace";
        const auto tool = startOfficeTool(arguments);
        // The import now waits for the early save.
        ASSERT_TRUE(waitForLockWaiters(*server_, 1, *tool)) << finishedRun(*tool).err.toStdString();
        // Sent without waiting; it blocks behind the import, making a second waiter.
        late.send("INSERT INTO solbray.\"Certificates\" (\"AppName\") VALUES ('LATE')");
        ASSERT_TRUE(waitForLockWaiters(*server_, 2, *tool)) << finishedRun(*tool).err.toStdString();

        // Committing frees the import; the late save then follows once the import is done.
        EXPECT_EQ(early.run("COMMIT"), "");
        const ToolRun run = finishedRun(*tool);

        EXPECT_EQ(run.exitCode, exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(errHas)) << run.err.toStdString();
        // The late insert went through.
        EXPECT_EQ(late.outcome(), "");
        // Ordered by RowKey, LATE comes last: its key was taken after the import's rows.
        EXPECT_EQ(server_->column("SELECT \"AppName\" FROM solbray.\"Certificates\" ORDER BY "
                                  "\"RowKey\""),
                  names);
    }
}

} // namespace
} // namespace formdesk::test
