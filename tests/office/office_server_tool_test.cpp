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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

const QStringList kOfficeFiles = {"Varnick.MDB", "Solbray.MDB", "8060Sum.MDB", "SETUPTAC.MDB"};

// "Varnick.MDB/Certificates" -> rows, as the tool printed what came over.
QMap<QString, int> printedCounts(const QString& out)
{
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

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The old office's Access files, copied into a data folder of their own.
struct AccessOffice {
    QTemporaryDir folder;
    AccessOffice()
    {
        for (const QString& name : kOfficeFiles)
            copySample(officeSample(name), folder.path());
    }
    QString path() const { return folder.path(); }
};

qint64 serverCount(const TestServerDatabase& server, const QString& table)
{
    return server.column(QStringLiteral("SELECT count(*) FROM %1").arg(table))
        .value(0)
        .toLongLong();
}

class OfficeServerTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        FORMDESK_SKIP_WITHOUT_TEST_SERVER();
        server_ = std::make_unique<TestServerDatabase>();
    }
    // A role of this test's own: roles belong to the whole cluster.
    QString role() const { return QStringLiteral("desk_of_") + server_->name(); }
    ToolRun init() { return runOfficeTool({"init", server_->uri(), "--role", role()}); }

    std::unique_ptr<TestServerDatabase> server_;
};

TEST_F(OfficeServerTool, InitLaysOutTheOfficeOnceAndAgainChangesNothing)
{
    const ToolRun first = init();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    for (const QString& made :
         QStringList{"schema varnick", "table varnick.Certificates", "table 8060sum.Activity",
                     "table setuptac.Setup", QStringLiteral("group role %1").arg(role())})
        EXPECT_TRUE(first.out.contains(made)) << made.toStdString() << " not in\n"
                                              << first.out.toStdString();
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
    EXPECT_EQ(server_->column(QStringLiteral("SELECT rolcanlogin::text FROM pg_roles WHERE "
                                             "rolname = '%1'")
                                  .arg(role())),
              QStringList{"false"});
}

TEST_F(OfficeServerTool, ADeskInTheGroupRoleWritesRowsButNeverTables)
{
    ASSERT_EQ(init().exitCode, 0);
    const QString desk = QStringLiteral("login_of_") + server_->name();
    server_->execute(QStringLiteral("CREATE ROLE \"%1\" LOGIN IN ROLE \"%2\"").arg(desk, role()));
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
        const QString refusal = refusalAs(server_->uri(), desk, sql);
        if (allowed) {
            EXPECT_TRUE(refusal.isEmpty()) << sql.toStdString() << ": " << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.contains("must be owner") || refusal.contains("permission denied"))
                << sql.toStdString() << ": " << refusal.toStdString();
        }
    }
}

TEST_F(OfficeServerTool, ImportConvertsAccessFilesFromACopyAndPrintsEveryTablesRows)
{
    ASSERT_EQ(init().exitCode, 0);
    AccessOffice office;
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
        const QString file = count.key().section('/', 0, 0).section('.', 0, 0).toLower();
        const QString table = count.key().section('/', 1);
        EXPECT_EQ(serverCount(*server_, QStringLiteral("\"%1\".\"%2\"").arg(file, table)),
                  count.value())
            << count.key().toStdString();
    }
    for (const QString& name : kOfficeFiles)
        EXPECT_EQ(digestOf(QDir(office.path()).filePath(name)), before.value(name))
            << name.toStdString() << " changed";
    EXPECT_EQ(QDir(office.path()).entryList(QDir::Files | QDir::Hidden).size(), kOfficeFiles.size())
        << QDir(office.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    EXPECT_EQ(server_->column("SELECT \"AppName\" FROM varnick.\"Certificates\" "
                              "WHERE lower(\"AppName\") = lower('sean p o\"brien [jr]')"),
              QStringList{"SEAN P O\"BRIEN [JR]"});
}

TEST_F(OfficeServerTool, ImportRefusesAServerHoldingFormsUnlessToldToReplaceThem)
{
    ASSERT_EQ(init().exitCode, 0);
    AccessOffice office;
    ASSERT_EQ(runOfficeTool({"import", server_->uri(), office.path()}).exitCode, 0);

    const ToolRun refused = runOfficeTool({"import", server_->uri(), office.path()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("already holds")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--replace")) << refused.err.toStdString();
    EXPECT_EQ(serverCount(*server_, "varnick.\"Certificates\""), 3);

    // A folder with only the forms of Varnick: --replace empties every
    // office table, also those of files the folder lacks.
    TemporaryProgramFolder other;
    for (const char* name : {"Solbray.MDB", "8060Sum.MDB", "SETUPTAC.MDB", "FORMPOS.MDB"})
        QFile::remove(other.file(name));
    other.exec("Varnick.MDB", "INSERT INTO Certificates (AppName) VALUES ('ONLY ONE')");
    const ToolRun replaced = runOfficeTool({"import", server_->uri(), other.path(), "--replace"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_EQ(server_->column("SELECT \"AppName\" FROM varnick.\"Certificates\""),
              QStringList{"ONLY ONE"});
    for (const char* emptied :
         {"solbray.\"Certificates\"", "\"8060sum\".\"Activity\"", "setuptac.\"Setup\""})
        EXPECT_EQ(serverCount(*server_, emptied), 0) << emptied;
}

TEST_F(OfficeServerTool, ImportAndExportNeedAnOfficeLaidOutFirst)
{
    AccessOffice office;
    QTemporaryDir target;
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
    EXPECT_EQ(printedCounts(run.out).value("Varnick.MDB/Certificates"), 2) << run.out.toStdString();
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
    for (const auto& [file, table] : tables)
        EXPECT_EQ(rowsOf(QDir(laptop).filePath(file), table), rowsOf(source.file(file), table))
            << file.toStdString() << " " << table.toStdString();
    EXPECT_EQ(QDir(laptop)
                  .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
                  .size(),
              kOfficeFiles.size());

    // A second export never writes over the first.
    const QByteArray exported = digestOf(QDir(laptop).filePath("Varnick.MDB"));
    const ToolRun again = runOfficeTool({"export", server_->uri(), laptop});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("already holds Varnick.MDB, Solbray.MDB, 8060Sum.MDB, "
                                   "SETUPTAC.MDB"))
        << again.err.toStdString();
    EXPECT_EQ(digestOf(QDir(laptop).filePath("Varnick.MDB")), exported);
}

} // namespace
} // namespace formdesk::test
