#pragma once

#include "core/db/backup/backup_failure.h"

#include <QString>
#include <vector>

namespace formdesk {

// A restore refused because a program has the office open.
class OfficeInUse : public BackupFailure {
public:
    using BackupFailure::BackupFailure;
};

// One file a restore put in place, and where the file it replaced is kept
// (empty when there was none).
struct RestoredFile {
    QString path;
    QString keptAs;
};

// Puts the files of the backup in `backupFolder` (made by backUpDataFolder)
// into `dataFolder`, made when missing. The manifest is checked first: a
// file missing or changed by a byte refuses the restore, naming it. While a
// program has the office open (it holds the presence lock, see
// OfficePresence) the restore is refused with OfficeInUse, unless
// `evenWhileOpen`. Each file replaced is kept beside it
// ("<name>.before-restore-<yyyyMMdd-hhmmss>", its journal too), and each
// new one takes its place in one rename, with its mode and group; when one
// cannot be put in place, those put before it go back. Throws BackupFailure.
std::vector<RestoredFile> restoreDataFolder(const QString& backupFolder, const QString& dataFolder,
                                            bool evenWhileOpen);

} // namespace formdesk
