// The office tool's command line and its desk command, which need no server.
#include "office/office_tool_process.h"
#include "support/access_samples.h"
#include "support/program_folder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    QStringList outHas; // texts on stdout
    QStringList errHas; // texts on stderr
};

class OfficeToolCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(OfficeToolCommandLine, AnswersWithItsExitCodeAndTexts)
{
    const CommandLineCase& c = GetParam();
    const ToolRun run = runOfficeTool(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    for (const QString& text : c.outHas)
        EXPECT_TRUE(run.out.contains(text)) << text.toStdString() << " not in\n"
                                            << run.out.toStdString();
    for (const QString& text : c.errHas)
        EXPECT_TRUE(run.err.contains(text)) << text.toStdString() << " not in\n"
                                            << run.err.toStdString();
    if (c.exitCode != 0) {
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

const QString kUri = QStringLiteral("postgresql://admin@office-server/office");

INSTANTIATE_TEST_SUITE_P(
    Cases, OfficeToolCommandLine,
    ::testing::Values(
        CommandLineCase{"help",
                        {"--help"},
                        0,
                        {"init URI [--role NAME]", "import URI FOLDER [--replace]",
                         "export URI FOLDER", "desk URI PROGRAM_FOLDER",
                         "backup DATA_FOLDER_OR_URI DEST_FOLDER",
                         "restore BACKUP_FOLDER DATA_FOLDER_OR_URI [--force]", "~/.pgpass"},
                        {}},
        CommandLineCase{"commandHelp", {"import", "--help"}, 0, {"--replace", "Access"}, {}},
        CommandLineCase{"version", {"--version"}, 0, {"formdesk-office 0."}, {}},
        CommandLineCase{"noCommand", {}, 2, {}, {"no command given", "Commands:"}},
        CommandLineCase{"unknownCommand", {"rewind", kUri}, 2, {}, {"no command rewind"}},
        CommandLineCase{"missingOperand", {"import", kUri}, 2, {}, {"URI and FOLDER", "Usage:"}},
        CommandLineCase{"unknownOption", {"init", kUri, "--force"}, 2, {}, {"--force"}},
        CommandLineCase{"backupIntoNoFolder",
                        {"backup", "/nonexistent-office", "/nonexistent-backups"},
                        1,
                        {},
                        {"/nonexistent-backups is no folder"}},
        CommandLineCase{"restoreWithoutManifest",
                        {"restore", "/", "/nonexistent-office"},
                        1,
                        {},
                        {"it holds no manifest.json: not a whole backup"}},
        CommandLineCase{"optionWithoutValue", {"init", kUri, "--role"}, 2, {}, {"--role needs"}},
        CommandLineCase{"folderForServer",
                        {"init", "/srv/office/"},
                        2,
                        {},
                        {"/srv/office/ is not a server's address", "postgresql://"}}),
    [](const auto& each) { return std::string(each.param.name); });

struct PasswordCase {
    const char* name;
    QStringList arguments;
};

class OfficeToolPassword : public ::testing::TestWithParam<PasswordCase> {};

// A password on a command line is seen by every user of the machine; the tool
// refuses it without repeating it and names where it belongs.
TEST_P(OfficeToolPassword, IsRefusedPointingToPgpassAndServiceFile)
{
    const ToolRun run = runOfficeTool(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("carries a password")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("~/.pgpass")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("pg_service.conf")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("s3cret")) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("s3cret")) << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, OfficeToolPassword,
    ::testing::Values(
        PasswordCase{"initUserInfo", {"init", "postgresql://admin:s3cret@office-server/office"}},
        PasswordCase{"importParameter",
                     {"import", "postgres://office-server/office?password=s3cret", "/tmp"}},
        PasswordCase{"exportUserInfo", {"export", "postgresql://a:s3cret@/office", "/tmp/x"}},
        PasswordCase{"deskParameter",
                     {"desk", "postgresql:///office?sslmode=require&password=s3cret", "/tmp"}},
        PasswordCase{"encodedParameter", {"init", "postgresql:///office?pass%77ord=s3cret"}},
        PasswordCase{"conninfoWords", {"init", "host=office-server password=s3cret dbname=x"}},
        PasswordCase{"conninfoQuoted",
                     {"export", "host=office-server password = 's3cret word'", "/tmp/x"}},
        PasswordCase{"operandsSwapped",
                     {"import", "/tmp", "postgresql://admin:s3cret@office-server/office"}},
        PasswordCase{"unknownOption",
                     {"init", "postgresql:///office", "--uri=postgresql://a:s3cret@h/office"}},
        PasswordCase{"roleValue", {"init", "postgresql:///office", "--role", "password=s3cret"}},
        PasswordCase{"inPlaceOfTheCommand", {"postgresql://admin:s3cret@office-server/office"}}),
    [](const auto& each) { return std::string(each.param.name); });

struct DeskCase {
    const char* name;
    const char* existingRow; // SQL run on SETUPTAC.MDB first, or nullptr
    QString keptPath8710;
};

class OfficeToolDesk : public ::testing::TestWithParam<DeskCase> {};

TEST_P(OfficeToolDesk, WritesTheUriAsTypedIntoTheSetupRow)
{
    TemporaryProgramFolder desk;
    if (GetParam().existingRow)
        desk.exec(QStringLiteral("SETUPTAC.MDB"), QString::fromUtf8(GetParam().existingRow));
    const QString uri =
        QStringLiteral("postgresql://desk@office-server/examiner_office?sslmode=verify-full");

    const ToolRun run = runOfficeTool({"desk", uri, desk.path()});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(desk.path())) << run.out.toStdString();
    const auto rows =
        desk.query(QStringLiteral("SETUPTAC.MDB"), "SELECT DataPath, Path8710 FROM Setup");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), uri);
    EXPECT_EQ(rows[0][1].toString(), GetParam().keptPath8710);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OfficeToolDesk,
    ::testing::Values(DeskCase{"emptyTableGetsARow", nullptr, QString()},
                      DeskCase{"rowKeepsItsFormFolder",
                               "INSERT INTO Setup VALUES ('/mnt/office/', '/mnt/faa8710/')",
                               QStringLiteral("/mnt/faa8710/")}),
    [](const auto& each) { return std::string(each.param.name); });

TEST(OfficeToolDesk, RefusesAFolderWithoutItsOwnSetupFile)
{
    QTemporaryDir empty;
    QTemporaryDir old;
    copySample(officeSample(QStringLiteral("SETUPTAC.MDB")), old.path());
    const struct {
        QString folder;
        QString says;
    } cases[] = {{empty.path(), QStringLiteral("holds no SETUPTAC.MDB")},
                 {empty.filePath(QStringLiteral("missing")), QStringLiteral("does not exist")},
                 {old.path(), QStringLiteral("Access file")}};
    for (const auto& [folder, says] : cases) {
        const ToolRun run = runOfficeTool({"desk", "postgresql:///office", folder});
        EXPECT_EQ(run.exitCode, 1) << folder.toStdString();
        EXPECT_TRUE(run.err.contains(folder)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(says)) << run.err.toStdString();
    }
}

} // namespace
} // namespace formdesk::test
