#include "core/platform/program_folder_choice.h"

#include "core/platform/disk_sync.h"
#include "core/platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace formdesk {

namespace {

constexpr QFile::Permissions ownerOnlyFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

QString userDataFolder(const ProgramSurroundings& around)
{
    // The base directory specification has relative values ignored.
    if (QDir::isAbsolutePath(around.xdgDataHome))
        return around.xdgDataHome;
    return around.home + QStringLiteral("/.local/share");
}

// Missing folders on the way are made readable by their owner only, as the
// base directory specification asks for the user's data folder.
bool makeOwnerOnlyFolders(const QString& path)
{
    const QFileInfo folder(path);
    if (folder.isDir())
        return true;
    if (folder.exists() || !makeOwnerOnlyFolders(folder.absolutePath()))
        return false;
    return QDir().mkdir(path, ownerOnlyFolder) || QFileInfo(path).isDir();
}

QString cannotMake(const QString& folder, const QString& reason)
{
    return QStringLiteral("The program folder %1 could not be made: %2. Make room or allow "
                          "writing there, then start the program again.")
        .arg(QDir::toNativeSeparators(folder), reason);
}

// The folder's entries and the entry naming it, on the disk.
void syncFolder(const QString& folder)
{
    syncToDisk(folder);
    syncToDisk(QFileInfo(folder).absolutePath());
}

// The files are copied into a hidden folder beside the target, which then
// takes the target's name: an interrupted copy never leaves a folder that
// looks laid out. The files and the folder are on the disk before the
// rename, so that a power loss never leaves the name on a folder whose
// files are empty, and the rename is on the disk after it.
QString layOut(const ProgramFolderChoice& choice, const QStringList& deliveredFiles)
{
    const QFileInfo target(choice.folder);
    QTemporaryDir building(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".new-XXXXXX"));
    if (!building.isValid())
        return cannotMake(choice.folder, building.errorString());
    for (const QString& name : deliveredFiles) {
        QFile delivered(choice.deliveredFrom + QLatin1Char('/') + name);
        const QString copy = building.filePath(name);
        if (!delivered.copy(copy))
            return cannotMake(choice.folder,
                              QStringLiteral("%1 was not copied (%2)")
                                  .arg(delivered.fileName(), delivered.errorString()));
        QFile::setPermissions(copy, ownerOnlyFile);
        if (!syncToDisk(copy))
            return cannotMake(choice.folder,
                              QStringLiteral("%1 could not be written to the disk").arg(copy));
    }
    QFile::setPermissions(building.path(), ownerOnlyFolder);
    syncFolder(building.path());
    if (!QDir().rename(building.path(), choice.folder)) {
        // The other program, started at the same moment, laid it out first.
        if (QFileInfo(choice.folder).isDir())
            return {};
        return cannotMake(choice.folder, QStringLiteral("it could not be named"));
    }
    building.setAutoRemove(false);
    syncFolder(choice.folder);
    return {};
}

} // namespace

QString installedFilesFolder(const QString& executableFolder)
{
    return QDir::cleanPath(executableFolder + QStringLiteral("/../share/") + packageName);
}

ProgramFolderChoice chooseProgramFolder(const ProgramSurroundings& around)
{
    const QString delivered =
        around.installed ? installedFilesFolder(around.executableFolder) : QString();
    if (!around.folderOption.isEmpty())
        return {QDir::cleanPath(around.folderOption), delivered, false};
    if (!around.installed)
        return {QDir::cleanPath(around.executableFolder), {}, false};
    return {QDir::cleanPath(userDataFolder(around) + QLatin1Char('/') + packageName), delivered,
            true};
}

ProgramSurroundings surroundingsOf(const QString& executableFolder, const QString& folderOption)
{
    ProgramSurroundings around;
    around.executableFolder = executableFolder;
    around.folderOption = folderOption;
    around.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    around.home = QDir::homePath();
    around.installed =
        QFileInfo(executableFolder).fileName() == QLatin1String("bin") &&
        QFileInfo(installedFilesFolder(executableFolder) + QLatin1Char('/') + datafile::setup)
            .isFile();
    return around;
}

QString prepareProgramFolder(const ProgramFolderChoice& choice, const QStringList& deliveredFiles)
{
    const QFileInfo folder(choice.folder);
    // A link whose target is gone (a disk not mounted) is not replaced either.
    if (folder.exists() || folder.isSymLink())
        return {};
    if (choice.deliveredFrom.isEmpty())
        return QStringLiteral("The program folder %1 does not exist. Name a folder that holds "
                              "the program's data files.")
            .arg(QDir::toNativeSeparators(choice.folder));
    const QString parent = folder.absolutePath();
    if (!QFileInfo(parent).isDir()) {
        if (!choice.makeParents)
            return QStringLiteral("The folder %1 does not exist, so the program folder %2 "
                                  "cannot be made in it. Connect the disk that holds it, or "
                                  "name another folder.")
                .arg(QDir::toNativeSeparators(parent), QDir::toNativeSeparators(choice.folder));
        if (!makeOwnerOnlyFolders(parent))
            return cannotMake(choice.folder, QStringLiteral("the folder %1 could not be made")
                                                 .arg(QDir::toNativeSeparators(parent)));
    }
    return layOut(choice, deliveredFiles);
}

} // namespace formdesk
