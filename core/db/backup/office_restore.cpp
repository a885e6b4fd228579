/*
 * Restores a data-folder backup by copying every file its manifest lists into the data folder
 * under a hidden staging name, then swapping each into place by rename, all while an exclusive
 * office presence is held. Every file is staged before any is replaced, so a failed copy leaves
 * the office untouched. Each Placing records what was moved where; if anything throws, the
 * placings are undone in reverse order and the exception goes on to the caller. Replaced files and
 * their SQLite sidecars stay beside the new ones, and their names are returned.
 */
#include "core/db/backup/office_restore.h"

#include "core/db/backup/backup_manifest.h"
#include "core/db/database.h"
#include "core/db/database_files.h"
#include "core/platform/disk_sync.h"
#include "core/platform/office_presence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace formdesk {

namespace {

// What SQLite keeps beside a file: a journal left there would be played
// back onto the restored file.
const QStringList kSidecars = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                               QStringLiteral("-shm")};

// Reads errno, so it must be called right after the failed call it describes, before anything else
// can change errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// POSIX rename replaces an existing target in one step, where QFile::rename refuses when the new
// name is taken; swapping a staged file onto a live one needs the former.
bool renamed(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The caller keeps the presence until the restore returns. When another program holds it and
// evenWhileOpen is set, nothing is taken and a null pointer comes back, so the restore goes on
// without a hold.
std::unique_ptr<OfficePresence> holdOffice(const QString& dataFolder, bool evenWhileOpen)
{
    std::unique_ptr<OfficePresence> presence;
    switch (OfficePresence::take(dataFolder, OfficePresence::Kind::Exclusive, presence)) {
    case OfficePresence::Outcome::Taken: break;
    case OfficePresence::Outcome::HeldByAnother:
        if (!evenWhileOpen)
            throw OfficeInUse(dataFolder,
                              QStringLiteral("Varnick or Solbray has the office open on a desk "
                                             "(it holds %1): close the programs on every desk "
                                             "first")
                                  .arg(OfficePresence::kFileName));
        break;
    case OfficePresence::Outcome::CannotBeMade:
        throw BackupFailure(dataFolder, QStringLiteral("%1 cannot be made in it: %2")
                                            .arg(OfficePresence::kFileName, systemError()));
    }
    return presence;
}

// One file of the backup on its way into the data folder.
struct Placing {
    QString staged; // the backup's copy, beside the target
    QString target; // the name it takes
    QString kept;   // the replaced file's, kept beside it; empty when none
    QStringList keptSidecars;
    // Set only once the rename onto target has succeeded; putBack uses it to tell whether target
    // now holds the restored file.
    bool placed = false;
};

Placing stage(const QString& backupFolder, const QString& dataFolder, const QString& name)
{
    Placing placing;
    placing.target = resolveCaseInsensitive(QDir(dataFolder).filePath(name));
    placing.staged =
        QDir(dataFolder).filePath(QStringLiteral(".") + name + QStringLiteral(".restoring"));
    // A leftover from an earlier failed restore is removed first, since QFile::copy does not
    // overwrite an existing file.
    QFile::remove(placing.staged);
    QFile source(QDir(backupFolder).filePath(name));
    if (!source.copy(placing.staged))
        throw BackupFailure(name, QStringLiteral("it could not be copied into %1: %2")
                                      .arg(dataFolder, source.errorString()));
    if (QFileInfo::exists(placing.target))
        takeAccessOf(placing.target, placing.staged);
    else
        QFile::setPermissions(placing.staged, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::WriteGroup);
    // The copy's bytes reach the disk before any rename can make it the live file.
    if (!syncToDisk(placing.staged))
        throw BackupFailure(name, QStringLiteral("its copy could not be written to the disk"));
    return placing;
}

// The replaced file stays under a second name (a link: no moment without
// the file under its own), its journals move beside it, and the new file
// takes the name in one rename.
void putInPlace(Placing& placing)
{
    const QString name = QFileInfo(placing.target).fileName();
    if (QFileInfo::exists(placing.target)) {
        placing.kept = keptCopyName(placing.target, QStringLiteral("before-restore"));
        if (::link(QFile::encodeName(placing.target).constData(),
                   QFile::encodeName(placing.kept).constData()) != 0 &&
            !QFile::copy(placing.target, placing.kept))
            throw BackupFailure(
                name,
                QStringLiteral("it could not be kept as %1: %2").arg(placing.kept, systemError()));
    }
    for (const QString& sidecar : kSidecars) {
        if (!QFileInfo::exists(placing.target + sidecar))
            continue;
        // With no old file there is no kept name yet, so one is made for the sidecar alone.
        const QString keptSidecar =
            (placing.kept.isEmpty() ? keptCopyName(placing.target, QStringLiteral("before-restore"))
                                    : placing.kept) +
            sidecar;
        if (!renamed(placing.target + sidecar, keptSidecar))
            throw BackupFailure(
                name + sidecar,
                QStringLiteral("it could not be moved aside: %1").arg(systemError()));
        placing.keptSidecars << keptSidecar;
    }
    if (!renamed(placing.staged, placing.target))
        throw BackupFailure(name,
                            QStringLiteral("it could not take its place: %1").arg(systemError()));
    placing.placed = true;
}

void putBack(const Placing& placing)
{
    // A restored file with nothing kept is removed; otherwise the kept name is renamed back over
    // it. Failures are ignored here, so one failed step does not stop the others.
    if (placing.placed) {
        if (placing.kept.isEmpty())
            QFile::remove(placing.target);
        else
            renamed(placing.kept, placing.target);
    } else if (!placing.kept.isEmpty()) {
        QFile::remove(placing.kept); // a second name of the file still in place
    }
    for (const QString& sidecar : placing.keptSidecars)
        renamed(sidecar, placing.target + sidecar.mid(sidecar.lastIndexOf(QLatin1Char('-'))));
    QFile::remove(placing.staged);
}

} // namespace

std::vector<RestoredFile> restoreDataFolder(const QString& backupFolder, const QString& dataFolder,
                                            bool evenWhileOpen)
{
    const BackupManifest manifest = readManifest(backupFolder);
    if (manifest.kind != BackupManifest::Kind::DataFolder)
        throw BackupFailure(backupFolder, QStringLiteral("it is a backup of an office server: "
                                                         "restore it onto the server's URI"));
    requireFilesAsListed(backupFolder, manifest);
    if (!QFileInfo(dataFolder).isDir()) {
        // A folder made here holds applicants' personal data: its owner's only.
        if (!QDir().mkpath(dataFolder))
            throw BackupFailure(dataFolder, QStringLiteral("the folder could not be made"));
        QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const auto presence = holdOffice(dataFolder, evenWhileOpen);
    std::vector<Placing> placings;
    try {
        // All files are staged before any is put in place: a copy that fails, say on a full disk,
        // throws before the data folder has changed.
        for (const ManifestFile& file : manifest.files)
            placings.push_back(stage(backupFolder, dataFolder, file.name));
        for (Placing& placing : placings)
            putInPlace(placing);
    } catch (...) {
        // Undone in reverse, so the last file touched goes back first; placings holds only files
        // whose staging succeeded, and one stopped partway through putInPlace is undone from what
        // it had recorded.
        for (auto placing = placings.rbegin(); placing != placings.rend(); ++placing)
            putBack(*placing);
        syncToDisk(dataFolder);
        throw;
    }
    // The folder itself is synced so that the renames reach the disk before success is reported.
    syncToDisk(dataFolder);
    std::vector<RestoredFile> restored;
    for (const Placing& placing : placings)
        restored.push_back({placing.target, placing.kept});
    return restored;
}

} // namespace formdesk
