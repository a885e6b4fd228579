#pragma once

#include "core/db/backup/backup_manifest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace formdesk {

// The office files of a data folder a backup takes: the forms files, the
// activity log, the set-up file and the box places, those it holds, by their
// names there.
QStringList officeFilesIn(const QString& dataFolder);

// A new folder for one backup under `destination`, named by the time it is
// taken ("formdesk-backup-20261214-093000", "-2" when taken), readable by
// its owner only: the files hold applicants' personal data. Throws
// BackupFailure naming `destination` when it cannot be made.
QString makeBackupFolder(const QString& destination, const QDateTime& now);

// Removes a backup's folder that could not be completed (made by
// makeBackupFolder, nothing but the backup's files in it).
void abandonBackupFolder(const QString& folder);

struct MadeBackup {
    QString folder;
    BackupManifest manifest;
};

// Backs up the office files of `dataFolder` into a new folder under
// `destination` while the programs work on them: all are copied through
// SQLite's backup API in one read transaction of one connection that has
// them all attached, so that the copies are one moment of the office (a
// save stores a form and its log row in two files at once). Each copy must
// pass SQLite's integrity check; the manifest comes last. Throws
// BackupFailure naming the file and why; the folder is then gone again.
MadeBackup backUpDataFolder(const QString& dataFolder, const QString& destination,
                            const QDateTime& now);

// The tables of a SQLite file with their rows, for the manifest and to
// compare a restore with its backup. Throws BackupFailure.
std::vector<ManifestTable> tablesOf(const QString& sqliteFile);

} // namespace formdesk
