/*
 * Warns once at start when the data folder in use sits on a mount whose file locks stay on this
 * computer. warnOfUnsharedLocks reads the folder from the config store, passes over server
 * addresses, reads the mount table file and hands its text, with the resolved folder, to
 * unsharedLocks. A matching entry becomes one warning box, whose text is the reason followed by
 * fixed advice. Each failing step (no data folder, a mount table that cannot be opened, no
 * matching entry) ends quietly without a box.
 */
#include "core/setup/shared_data_folder.h"

#include "core/db/db_error.h"
#include "core/db/server_uri.h"
#include "core/platform/message_box.h"
#include "core/platform/mount_locks.h"
#include "core/setup/config_store.h"

#include <QFile>
#include <QFileInfo>

namespace formdesk {

namespace {

QString reason(const QString& folder, const UnsharedLocks& locks)
{
    // An empty option means the file system itself keeps locks local, so only the file system and
    // mount point are named; otherwise the mount option at fault is quoted as well.
    if (locks.option.isEmpty())
        return QStringLiteral("The data folder %1 lies on a FUSE file system (%2, mounted at %3). "
                              "Such file systems keep file locks on this computer: they do not "
                              "reach the other desks that use the folder.")
            .arg(folder, locks.fileSystem, locks.mountPoint);
    return QStringLiteral("The data folder %1 lies on a network share (%2, mounted at %3) mounted "
                          "with the option \"%4\": its file locks stay on this computer and do "
                          "not reach the other desks that use the folder.")
        .arg(folder, locks.fileSystem, locks.mountPoint, locks.option);
}

// The folder as the kernel's mount table names it: absolute, links resolved.
QString resolved(const QString& folder)
{
    // canonicalFilePath is empty for a path that does not exist; the absolute path then still
    // gives the mount table something to match.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

} // namespace

QString unsharedLocksTitle()
{
    return QStringLiteral("Data folder without shared file locks");
}

QString unsharedLocksWarning(const QString& folder, const UnsharedLocks& locks)
{
    return reason(folder, locks) +
           QStringLiteral(
               " Two desks saving at the same time can then damage the forms and the activity "
               "log.\n\nWhat to do: have the share mounted with locking (NFS version 4 without "
               "\"nolock\" and with \"local_lock=none\"; SMB without \"nobrl\"), or keep the "
               "office's files on a server that every desk reaches with working locks. Until "
               "then, let only one desk at a time work with these files.");
}

void warnOfUnsharedLocks(ConfigStore& config, MessageBoxes& messages, const QString& mountInfoFile)
{
    QString folder;
    try {
        folder = config.dataFolder();
    } catch (const DbError&) {
        // A DbError from the config store means no data folder can be named, so there is nothing
        // to look up.
        return; // no data folder in use: nothing shared
    }
    if (isServerAddress(folder))
        return; // the server keeps the desks apart, not file locks
    QFile mounts(mountInfoFile);
    // A mount table that cannot be opened leaves nothing to check, so no warning is given.
    if (!mounts.open(QIODevice::ReadOnly))
        return;
    const std::optional<UnsharedLocks> locks =
        unsharedLocks(QString::fromUtf8(mounts.readAll()), resolved(folder));
    if (locks)
        messages.ask(unsharedLocksWarning(folder, *locks), unsharedLocksTitle(), Buttons::Ok,
                     Icon::Warning);
}

} // namespace formdesk
