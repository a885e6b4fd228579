/*
 * A combo box of mount folders, filled whenever the FolderLister reports drives. showDriveOf
 * selects the mount that holds a folder, adding it as an item if it is not listed yet. Changes
 * made by the code are silenced with signal blockers, so driveChosen is emitted only when the user
 * activates an item.
 */
#include "core/setup/drive_list.h"

#include "core/setup/folder_lister.h"

#include <QDir>
#include <QSignalBlocker>

namespace formdesk {

namespace {

// "/" holds every absolute path; any other mount needs an exact match or a following separator, so
// "/mnt" does not hold "/mnt2".
bool liesIn(const QString& folder, const QString& mount)
{
    if (mount == QLatin1String("/"))
        return folder.startsWith(QLatin1Char('/'));
    return folder == mount || folder.startsWith(mount + QLatin1Char('/'));
}

QString withoutTrailingSeparator(QString path)
{
    path = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // cleanPath drops a trailing separator but keeps "/" itself; an empty path becomes "/".
    return path.isEmpty() ? QStringLiteral("/") : path;
}

} // namespace

DriveList::DriveList(FolderLister& lister, QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("Drive1"));
    setAccessibleName(QStringLiteral("Drive"));
    connect(&lister, &FolderLister::drivesListed, this, &DriveList::fill);
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit driveChosen(itemData(index).toString()); });
    lister.listDrives();
}

QString DriveList::driveOf(const QString& folder, const QStringList& drives)
{
    const QString clean = withoutTrailingSeparator(folder);
    QString best = QStringLiteral("/");
    for (const QString& drive : drives) {
        const QString mount = withoutTrailingSeparator(drive);
        // The longest mount wins: "/home/u/x" with the drives "/" and "/home" gives "/home".
        if (liesIn(clean, mount) && mount.size() > best.size())
            best = mount;
    }
    return best;
}

void DriveList::showDriveOf(const QString& folder)
{
    shownFolder_ = folder;
    const QString drive = driveOf(folder, drives_);
    const QSignalBlocker quiet(this);
    int index = findData(drive);
    // Before the list is filled, or for "/" when it is missing, the drive is added as its own
    // item.
    if (index < 0) {
        addItem(drive, drive);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

QString DriveList::drive() const
{
    return currentData().toString();
}

void DriveList::fill(const QStringList& drives)
{
    drives_.clear();
    for (const QString& drive : drives)
        drives_.append(withoutTrailingSeparator(drive));
    drives_.removeDuplicates();
    drives_.sort();
    const QSignalBlocker quiet(this);
    clear();
    for (const QString& drive : drives_)
        addItem(drive, drive);
    // Selects again the folder shown last, or "/" if none was shown yet.
    showDriveOf(shownFolder_.isEmpty() ? QStringLiteral("/") : shownFolder_);
}

} // namespace formdesk
