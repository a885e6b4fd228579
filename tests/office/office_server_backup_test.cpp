// The office tool's backup and restore of an office on a server of the test
// cluster.
#include "core/db/backup/backup_manifest.h"
#include "office/office_tool_process.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Fixture giving each test a server database of its own, laid out by init and already holding one
// form, "In the backup", before the test's own steps.
class OfficeServerBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        FORMDESK_SKIP_WITHOUT_TEST_SERVER();
        server_ = std::make_unique<TestServerDatabase>();
        // The role's name carries the database's name, so tests that share the cluster never lay
        // out the same role.
        const ToolRun init = runOfficeTool(
            {"init", server_->uri(), "--role", QStringLiteral("desk_of_") + server_->name()});
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
        // This row is what the backup must hold; a row stored after the backup tells a restore
        // apart from leaving the server as it was.
        store("In the backup");
    }

    // The name goes between single quotes as given, so callers pass names without a single quote.
    void store(const QString& name) const
    {
        server_->execute(
            QStringLiteral("INSERT INTO varnick.\"Certificates\" (\"AppName\") VALUES ('%1')")
                .arg(name));
    }
    QStringList names() const
    {
        // Sorted by name, so a comparison does not depend on the order rows went in.
        return server_->column("SELECT \"AppName\" FROM varnick.\"Certificates\" ORDER BY 1");
    }

    std::unique_ptr<TestServerDatabase> server_;
    QTemporaryDir destination_;
};

TEST_F(OfficeServerBackup, DumpsWithItsCountsAndRestoresOntoTheServer)
{
    const ToolRun backup = runOfficeTool({"backup", server_->uri(), destination_.path()});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    // The backup makes one folder inside the destination, under a name the test cannot know, so it
    // is read back from the listing.
    const QStringList made = QDir(destination_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(made.size(), 1);
    const QString folder = QDir(destination_.path()).filePath(made.front());
    const BackupManifest manifest = readManifest(folder);
    // One dump file, and its table list counts the single row stored in SetUp for varnick's
    // Certificates.
    ASSERT_EQ(manifest.files.size(), 1u);
    EXPECT_EQ(manifest.files.front().name, "office.dump");
    const auto& tables = manifest.files.front().tables;
    EXPECT_NE(std::find(tables.begin(), tables.end(), ManifestTable{"varnick", "Certificates", 1}),
              tables.end());

    // Stored after the backup, so a restore that worked leaves only "In the backup".
    store("After it");
    const ToolRun restore = runOfficeTool({"restore", folder, server_->uri()});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_EQ(names(), QStringList{"In the backup"});
}

// An older pg_dump cannot read a newer server's catalog: the tool says so
// before it starts, and leaves no backup folder.
TEST_F(OfficeServerBackup, RefusesAPgDumpOlderThanTheServer)
{
    QTemporaryDir tools;
    // A script named pg_dump that only prints an old version, put first on PATH so the tool finds
    // it before the real one.
    const QString fake = QDir(tools.path()).filePath("pg_dump");
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'pg_dump (PostgreSQL) 9.6.24'\n");
    script.close();
    // The owner must be able to execute it for the shell to run it.
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toLocal8Bit() + ':' + path);
    const ToolRun backup = runOfficeTool({"backup", server_->uri(), destination_.path()});
    // PATH goes back before any check, so later tests in this process find the real pg_dump.
    qputenv("PATH", path);
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_TRUE(backup.err.contains("pg_dump (PostgreSQL) 9.6.24, older than the server's"))
        << backup.err.toStdString();
    // Empty: the refusal came before any backup folder was made.
    EXPECT_EQ(QDir(destination_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

} // namespace
} // namespace formdesk::test
