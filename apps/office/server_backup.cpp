/*
 * Backs up and restores the office on a PostgreSQL server, running pg_dump and pg_restore as child
 * processes. backUpServer makes the dated folder. dumpInto then opens a read-only repeatable-read
 * transaction, exports its snapshot, counts each office table's rows and has pg_dump read that
 * same snapshot, so the counts and the dump agree. The manifest is written last, and on any
 * failure the folder is abandoned. restoreServer checks the manifest's kind and files before
 * pg_restore replaces the office's schemas in one transaction.
 */
#include "apps/office/server_backup.h"

#include "apps/office/office_check.h"
#include "apps/office/office_schemas.h"
#include "apps/office/server_session.h"
#include "apps/office/tool_failure.h"
#include "core/db/backup/backup_failure.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server_uri.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

namespace formdesk::office {

namespace {

const QString kDumpName = QStringLiteral("office.dump");

// Looks the program up on PATH. A missing program becomes a ToolFailure here rather than a failed
// process start later.
QString clientProgram(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        throw ToolFailure(QStringLiteral("%1 is not installed: a server's office is backed up and "
                                         "restored with PostgreSQL's own client programs.")
                              .arg(name));
    return found;
}

struct ProgramRun {
    int exitCode = -1;
    QString output;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The office database's defaults end a wait for a lock after seconds, as
    // a desk's save should; the tool's dump and restore wait for the desks'
    // short transactions instead, as its other commands do.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Appended to any PGOPTIONS already set, so the caller's own options still reach the server;
    // trimmed for the case where there were none.
    environment.insert(
        QStringLiteral("PGOPTIONS"),
        (environment.value(QStringLiteral("PGOPTIONS")) + QStringLiteral(" -c lock_timeout=1min"))
            .trimmed());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Waits with no time limit. A failed start or a crash gives exit code -1 and the process's
    // error text, and callers treat any code other than 0 as failure.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.errorString()};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll()).trimmed()};
}

// "pg_dump (PostgreSQL) 16.4 (Debian 16.4-1)" -> 16; 0 when unread.
int majorVersionOf(const QString& versionLine)
{
    // A line with no match gives an empty capture, which toInt reads as 0, so an unread version
    // counts as older than any server below.
    static const QRegularExpression kVersion(QStringLiteral("\\) (\\d+)"));
    return kVersion.match(versionLine).captured(1).toInt();
}

// A pg_dump older than the server cannot read its catalog, and says so only
// after it started: the tool refuses it first, naming both.
QString requireDumpFor(const PgConnection& server)
{
    const QString pgDump = clientProgram(QStringLiteral("pg_dump"));
    const ProgramRun version = runProgram(pgDump, {QStringLiteral("--version")});
    const int dumpMajor = majorVersionOf(version.output);
    // server_version_num is the major version times 10000 plus the minor: 160004 / 10000 gives 16.
    const qint64 serverMajor =
        numberOf(server, QStringLiteral("SELECT current_setting('server_version_num')::int")) /
        10000;
    if (dumpMajor < serverMajor)
        throw ToolFailure(QStringLiteral("%1 is %2, older than the server's PostgreSQL %3: an "
                                         "older pg_dump cannot read a newer server. Install the "
                                         "PostgreSQL %3 client programs (or newer).")
                              .arg(pgDump, version.output)
                              .arg(serverMajor));
    return pgDump;
}

std::vector<ManifestTable> countRows(const PgConnection& server)
{
    // format('%I.%I') quotes each name as an identifier, so the count query below can take the
    // name as it is, even with capitals or spaces. The rows come sorted by schema, then by table.
    const PgResult tables = server.run(
        QStringLiteral("SELECT schemaname, tablename, format('%I.%I', schemaname, tablename) "
                       "FROM pg_catalog.pg_tables WHERE schemaname = ANY ($1::text[]) "
                       "ORDER BY 1, 2"),
        {serverArray(officeSchemas())});
    std::vector<ManifestTable> counted;
    for (int row = 0; row < tables.rows(); ++row)
        counted.push_back(
            {tables.text(row, 0), tables.text(row, 1),
             numberOf(server, QStringLiteral("SELECT count(*) FROM ") + tables.text(row, 2))});
    return counted;
}

QStringList dumpArguments(const QString& uri, const QString& snapshot, const QString& file)
{
    // --snapshot makes pg_dump read as of the exported snapshot, which it can use only while the
    // exporting transaction is still open.
    QStringList arguments{QStringLiteral("--format=custom"),
                          QStringLiteral("--snapshot=") + snapshot,
                          QStringLiteral("--file=") + file};
    for (const QString& schema : officeSchemas())
        arguments << QStringLiteral("--schema=") + schema;
    arguments << QStringLiteral("--dbname=") + uri;
    return arguments;
}

void makeOwnerOnlyFile(const QString& path)
{
    QFile file(path);
    // NewOnly refuses a file that already exists. The permissions are set before pg_dump writes,
    // so the dump is owner-only from the moment it is made.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        throw BackupFailure(kDumpName, file.errorString());
}

void dumpInto(const QString& uri, const QString& folder, BackupManifest& manifest)
{
    const auto server = connectToServer(uri);
    const QString pgDump = requireDumpFor(*server);
    // The counts and the dump are one moment of the office: pg_dump reads
    // in the snapshot of the transaction that counted, which stays open
    // (and is not ended as idle) until the dump is written.
    PgTransaction counting(*server, QString());
    server->runLater(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    // SET LOCAL lasts only until this transaction ends; the session's own idle limit applies again
    // afterwards.
    server->run(QStringLiteral("SET LOCAL idle_in_transaction_session_timeout = 0"));
    // Checked inside the transaction, before the snapshot is exported and the rows are counted.
    requireOfficeLaidOut(*server);
    // Under repeatable read, the exported snapshot is the one every later query of this
    // transaction sees. So the counts below and pg_dump see the same rows.
    const QString snapshot =
        firstColumn(*server, QStringLiteral("SELECT pg_catalog.pg_export_snapshot()")).value(0);
    const std::vector<ManifestTable> tables = countRows(*server);
    const QString dump = QDir(folder).filePath(kDumpName);
    makeOwnerOnlyFile(dump);
    const ProgramRun run = runProgram(pgDump, dumpArguments(uri, snapshot, dump));
    if (run.exitCode != 0)
        throw BackupFailure(kDumpName, QStringLiteral("pg_dump failed: %1").arg(run.output));
    manifest.source = server->serverName();
    // Described only after pg_dump has finished, so the size and hash cover the whole dump.
    ManifestFile described = describeFile(dump);
    described.tables = tables;
    manifest.files.push_back(described);
}

} // namespace

MadeBackup backUpServer(const QString& uri, const QString& destination)
{
    // One timestamp both names the folder and is recorded in the manifest.
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder = makeBackupFolder(destination, now);
    try {
        BackupManifest manifest{BackupManifest::Kind::Server, {}, now, {}};
        dumpInto(uri, folder, manifest);
        writeManifest(folder, manifest);
        return {folder, manifest};
    } catch (...) {
        abandonBackupFolder(folder);
        throw;
    }
}

void restoreServer(const QString& backupFolder, const QString& uri, QTextStream& out)
{
    const BackupManifest manifest = readManifest(backupFolder);
    // A backup of a data folder is refused before any of its files are checked.
    if (manifest.kind != BackupManifest::Kind::Server)
        throw BackupFailure(backupFolder, QStringLiteral("it is a backup of a data folder: "
                                                         "restore it into a data folder"));
    // The files are checked before pg_restore is looked up or run, so a changed backup leaves the
    // server untouched.
    requireFilesAsListed(backupFolder, manifest);
    const QString pgRestore = clientProgram(QStringLiteral("pg_restore"));
    // The office's schemas are dropped and made again as the dump holds
    // them, all in one transaction: a failure leaves the office as it was.
    const ProgramRun run = runProgram(
        pgRestore, {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                    QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                    QStringLiteral("--dbname=") + uri, QDir(backupFolder).filePath(kDumpName)});
    if (run.exitCode != 0)
        throw BackupFailure(kDumpName, QStringLiteral("pg_restore failed, the server's office is "
                                                      "as it was: %1")
                                           .arg(run.output));
    out << QStringLiteral("Restored %1 (taken from %2) onto %3.\n")
               .arg(QDir(backupFolder).absolutePath(), manifest.source, serverNameOf(uri));
}

} // namespace formdesk::office
