// The office tool's backup and restore of a data folder, run as the
// administrator runs them, while a program saves.
#include "core/db/backup/backup_manifest.h"
#include "core/db/backup/office_backup.h"
#include "core/db/database.h"
#include "core/platform/office_presence.h"
#include "office/office_tool_process.h"
#include "reliability/loop_process.h"
#include "support/file_size_limit.h"
#include "support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// The one backup folder the tool made under `destination`, or nothing.
QString onlyBackupIn(const QString& destination)
{
    const QStringList made = QDir(destination).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return made.size() == 1 ? QDir(destination).filePath(made.front()) : QString();
}

QString backedUp(const QString& dataFolder, const QString& destination)
{
    const ToolRun run = runOfficeTool({"backup", dataFolder, destination});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return onlyBackupIn(destination);
}

QSet<QString> loopNames(const QString& file, const QString& table)
{
    const QStringList names = columnOf(
        file, QStringLiteral("SELECT AppName FROM %1 WHERE AppName LIKE 'Loop, %'").arg(table));
    return {names.begin(), names.end()};
}

std::string sorted(const QSet<QString>& names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(QLatin1String(", ")).toStdString();
}

// "Varnick.MDB Certificates 12" for every table the manifest lists.
QStringList rowsListed(const BackupManifest& manifest)
{
    QStringList rows;
    for (const ManifestFile& file : manifest.files)
        for (const ManifestTable& table : file.tables)
            rows << QStringLiteral("%1 %2 %3").arg(file.name, table.name).arg(table.rows);
    return rows;
}

// The same, as the programs' own engine reads the files of `folder`.
QStringList rowsTheProgramsRead(const QString& folder, const BackupManifest& manifest)
{
    QStringList rows;
    for (const ManifestFile& file : manifest.files) {
        const auto database = Database::openDataFile(QDir(folder).filePath(file.name));
        for (const ManifestTable& table : file.tables) {
            qint64 count = 0;
            database->readRows(table.name, database->columnNames(table.name).mid(0, 1),
                               [&count](RowValues&) { ++count; });
            rows << QStringLiteral("%1 %2 %3").arg(file.name, table.name).arg(count);
        }
    }
    return rows;
}

// A save writes the form into Varnick.MDB and its row into the activity log
// in one transaction: a backup taken while saves go on holds both of each
// save or neither, every save acknowledged before it began, and files
// SQLite finds whole.
TEST(OfficeBackup, TakenWhileAProgramSavesHoldsEveryAcknowledgedSaveWithItsLogRow)
{
    TemporaryProgramFolder office;
    LoopProcess saving("varnick", office.path(), "backup", 0);
    ASSERT_TRUE(saving.started());
    ASSERT_TRUE(saving.waitForFirstAcknowledgement(120000));
    QTemporaryDir destinations;
    const int backups = loopCount("FORMDESK_BACKUPS_WHILE_SAVING", 4);
    for (int round = 0; round < backups; ++round) {
        saving.pump(200);
        const QStringList acknowledged = saving.acknowledged();
        const QString destination = destinations.filePath(QString::number(round));
        ASSERT_TRUE(QDir().mkpath(destination));
        const QString backup = backedUp(office.path(), destination);
        ASSERT_FALSE(backup.isEmpty());
        for (const QString& name : officeFilesIn(backup))
            EXPECT_EQ(integrityOf(QDir(backup).filePath(name)), "ok") << name.toStdString();
        const QSet<QString> forms = loopNames(QDir(backup).filePath("Varnick.MDB"), "Certificates");
        const QSet<QString> logged = loopNames(QDir(backup).filePath("8060Sum.MDB"), "Activity");
        EXPECT_EQ(sorted(forms - logged), "") << "forms without their log row, round " << round;
        EXPECT_EQ(sorted(logged - forms), "") << "log rows without their form, round " << round;
        for (const QString& name : acknowledged)
            EXPECT_TRUE(forms.contains(name)) << name.toStdString();
        EXPECT_EQ(QFileInfo(backup).permissions() & 0x0077, 0); // nobody's but the owner's
        for (const QString& name : QDir(backup).entryList(QDir::Files))
            EXPECT_EQ(QFileInfo(QDir(backup).filePath(name)).permissions(),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
                << name.toStdString();
    }
    saving.kill();
    // The last backup, restored into an empty folder, is an office with the
    // same rows, that the programs open.
    const QString backup = onlyBackupIn(destinations.filePath(QString::number(backups - 1)));
    QTemporaryDir restoredInto;
    const QString empty = restoredInto.filePath("office");
    const ToolRun run = runOfficeTool({"restore", backup, empty});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const BackupManifest manifest = readManifest(backup);
    EXPECT_EQ(rowsTheProgramsRead(empty, manifest), rowsListed(manifest));
    for (const QString& name : officeFilesIn(backup))
        EXPECT_EQ(integrityOf(QDir(empty).filePath(name)), "ok") << name.toStdString();
}

class OfficeRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        office.exec("Varnick.MDB", "INSERT INTO Certificates (AppName) VALUES ('In the backup')");
        backup = backedUp(office.path(), destination.path());
        ASSERT_FALSE(backup.isEmpty());
        office.exec("Varnick.MDB", "INSERT INTO Certificates (AppName) VALUES ('After it')");
    }

    QStringList names() const
    {
        return columnOf(office.file("Varnick.MDB"), "SELECT AppName FROM Certificates");
    }

    TemporaryProgramFolder office;
    QTemporaryDir destination;
    QString backup;
};

TEST_F(OfficeRestore, PutsTheBackupBackAndKeepsWhatItReplaced)
{
    const ToolRun run = runOfficeTool({"restore", backup, office.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(names().contains("In the backup"));
    EXPECT_FALSE(names().contains("After it"));
    const QStringList kept =
        QDir(office.path()).entryList({"Varnick.MDB.before-restore-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(run.out.contains(kept.front())) << run.out.toStdString();
    EXPECT_TRUE(
        columnOf(QDir(office.path()).filePath(kept.front()), "SELECT AppName FROM Certificates")
            .contains("After it"));
}

// A journal SQLite left beside a replaced file would be played back onto the
// restored one: it moves aside with the file it belongs to.
TEST_F(OfficeRestore, MovesAJournalLeftBesideAReplacedFileAsideWithIt)
{
    QFile journal(office.file("Varnick.MDB") + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(512, 'j'));
    journal.close();
    const ToolRun run = runOfficeTool({"restore", backup, office.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(office.file("Varnick.MDB") + "-journal"));
    EXPECT_EQ(
        QDir(office.path()).entryList({"Varnick.MDB.before-restore-*-journal"}, QDir::Files).size(),
        1);
    EXPECT_EQ(integrityOf(office.file("Varnick.MDB")), "ok");
}

// One byte changed anywhere in a backed-up file: the restore refuses before
// it touches the office, naming the file.
TEST_F(OfficeRestore, RefusesABackupWithAChangedByteNamingTheFile)
{
    QFile file(QDir(backup).filePath("8060Sum.MDB"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() / 2);
    char byte = 0;
    file.getChar(&byte);
    file.seek(file.size() / 2);
    file.putChar(static_cast<char>(byte ^ 1));
    file.close();
    const ToolRun run = runOfficeTool({"restore", backup, office.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("8060Sum.MDB: its SHA-256 differs")) << run.err.toStdString();
    EXPECT_TRUE(names().contains("After it"));
}

TEST_F(OfficeRestore, RefusesWhileAProgramHasTheOfficeOpenUnlessForced)
{
    std::unique_ptr<OfficePresence> program;
    ASSERT_EQ(OfficePresence::take(office.path(), OfficePresence::Kind::Shared, program),
              OfficePresence::Outcome::Taken);
    const ToolRun refused = runOfficeTool({"restore", backup, office.path()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("has the office open")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();
    EXPECT_TRUE(names().contains("After it"));
    const ToolRun forced = runOfficeTool({"restore", backup, office.path(), "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_FALSE(names().contains("After it"));
}

// A file that cannot be put in place (here a folder stands under its name)
// takes back those put in place before it: the office is as it was.
TEST_F(OfficeRestore, PutsEverythingBackWhenAFileCannotTakeItsPlace)
{
    ASSERT_TRUE(QFile::remove(office.file("Solbray.MDB")));
    ASSERT_TRUE(QDir().mkdir(office.file("Solbray.MDB")));
    const ToolRun run = runOfficeTool({"restore", backup, office.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Solbray.MDB")) << run.err.toStdString();
    EXPECT_TRUE(names().contains("After it"));
    EXPECT_EQ(QDir(office.path())
                  .entryList({"*before-restore*", ".*.restoring"}, QDir::Files | QDir::Hidden),
              QStringList());
}

struct FailedBackupCase {
    const char* name;
    std::function<void(TemporaryProgramFolder&)> harm;
    rlim_t fileSizeLimit; // 0: none
    QString failedFile;
};

class OfficeBackupFailure : public ::testing::TestWithParam<FailedBackupCase> {};

// A failed backup names the file and why, and leaves nothing that could be
// taken for a backup.
TEST_P(OfficeBackupFailure, NamesTheFileAndLeavesNoBackup)
{
    const FailedBackupCase& c = GetParam();
    TemporaryProgramFolder office;
    c.harm(office);
    QTemporaryDir destination;
    ToolRun run;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (c.fileSizeLimit > 0)
            limit = std::make_unique<FileSizeLimit>(c.fileSizeLimit);
        run = runOfficeTool({"backup", office.path(), destination.path()});
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(c.failedFile + ": ")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(
        QDir(destination.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OfficeBackupFailure,
    ::testing::Values(
        FailedBackupCase{"damagedFile",
                         [](TemporaryProgramFolder& office) {
                             QFile file(office.file("Solbray.MDB"));
                             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                             file.write(QByteArray(8192, 'x'));
                         },
                         0, "Solbray.MDB"},
        // As on a full disk: no file may grow beyond a few pages.
        FailedBackupCase{"fullDisk", [](TemporaryProgramFolder&) {}, 8192, "Varnick.MDB"}),
    [](const auto& each) { return std::string(each.param.name); });

} // namespace
} // namespace formdesk::test
