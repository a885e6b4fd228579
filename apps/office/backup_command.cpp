/*
 * Backs up or restores an office that lives either in a local data folder or on a server named by
 * a URI, and reports the result as text on the given stream. Each entry point checks its target
 * and picks the server or data-folder routine by isServerAddress. It also turns the library's
 * BackupFailure into ToolFailure, so callers see one error type. tellManifest and failureOf are
 * helpers that both paths share.
 */
#include "apps/office/backup_command.h"

#include "apps/office/server_address.h"
#include "apps/office/server_backup.h"
#include "apps/office/tool_failure.h"
#include "core/db/backup/office_backup.h"
#include "core/db/backup/office_restore.h"
#include "core/db/server_uri.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace formdesk::office {

namespace {

void tellManifest(const BackupManifest& manifest, QTextStream& out)
{
    for (const ManifestFile& file : manifest.files) {
        // Sums the row counts of every table in one file so that each file gets a single line; for
        // example, tables of 10 and 32 rows print 42 rows, and a file with no tables prints 0
        // tables, 0 rows.
        qint64 rows = 0;
        for (const ManifestTable& table : file.tables)
            rows += table.rows;
        out << QStringLiteral("  %1: %2 bytes, %3 tables, %4 rows, SHA-256 %5\n")
                   .arg(file.name)
                   .arg(file.size)
                   .arg(file.tables.size())
                   .arg(rows)
                   .arg(QString::fromLatin1(file.sha256));
    }
}

ToolFailure failureOf(const BackupFailure& failure)
{
    return ToolFailure(failure.message());
}

} // namespace

void backUpOffice(const QString& dataFolderOrUri, const QString& destination, QTextStream& out)
{
    // Checked before any server or folder is touched, so a mistyped destination fails at once; the
    // destination must already exist and is never made here.
    if (!QFileInfo(destination).isDir())
        throw ToolFailure(QStringLiteral("%1 is no folder: name the folder the backup goes into "
                                         "(best on another disk).")
                              .arg(destination));
    // This validation sits outside the try block, so whatever requireServerUri throws passes up
    // unchanged rather than going through the BackupFailure handler below.
    if (isServerAddress(dataFolderOrUri))
        requireServerUri(dataFolderOrUri);
    try {
        const MadeBackup made =
            isServerAddress(dataFolderOrUri)
                ? backUpServer(dataFolderOrUri, destination)
                : backUpDataFolder(dataFolderOrUri, destination, QDateTime::currentDateTime());
        // The source is printed as the manifest records it.
        out << QStringLiteral("Backed up %1 into %2:\n").arg(made.manifest.source, made.folder);
        tellManifest(made.manifest, out);
        out << QStringLiteral("Every file is listed with its size and SHA-256 in %1.\n")
                   .arg(QDir(made.folder).filePath(kManifestName));
    } catch (const BackupFailure& failure) {
        throw failureOf(failure);
    }
}

void restoreOffice(const QString& backupFolder, const QString& dataFolderOrUri, bool evenWhileOpen,
                   QTextStream& out)
{
    try {
        // Here the URI check is inside the try, unlike in backUpOffice; restoreServer writes its
        // own report to out, hence the early return.
        if (isServerAddress(dataFolderOrUri)) {
            requireServerUri(dataFolderOrUri);
            restoreServer(backupFolder, dataFolderOrUri, out);
            return;
        }
        const std::vector<RestoredFile> restored =
            restoreDataFolder(backupFolder, dataFolderOrUri, evenWhileOpen);
        out << QStringLiteral("Restored %1 into %2:\n")
                   .arg(QDir(backupFolder).absolutePath(), QDir(dataFolderOrUri).absolutePath());
        // A non-empty keptAs means the restored file replaced one that was kept under that name;
        // an empty keptAs prints the path alone.
        for (const RestoredFile& file : restored)
            out << (file.keptAs.isEmpty()
                        ? QStringLiteral("  %1\n").arg(file.path)
                        : QStringLiteral("  %1 (the file it replaced is kept as %2)\n")
                              .arg(file.path, file.keptAs));
    } catch (const OfficeInUse& failure) {
        throw ToolFailure(failure.message() +
                          QStringLiteral(", or restore with --force while they have it open."));
    } catch (const BackupFailure& failure) {
        throw failureOf(failure);
    }
}

} // namespace formdesk::office
