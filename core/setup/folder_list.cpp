/*
 * A tree showing the chain from a drive down to the open folder, one expanded row per step, each
 * row keeping its full path under kPathRole. open rebuilds the tree with a "Reading..."
 * placeholder under the open folder and asks the FolderLister for its subfolders. showSubfolders
 * replaces the placeholder only when the reply is for the folder that is still open, so late
 * replies for earlier folders are dropped. Activating a row opens its path on the same drive.
 */
#include "core/setup/folder_list.h"

#include "core/setup/folder_lister.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QStyle>

namespace formdesk {

namespace {

constexpr int kPathRole = Qt::UserRole;

QString cleanFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    // A trailing separator is removed; an empty result becomes "/".
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

bool liesOn(const QString& folder, const QString& drive)
{
    if (drive == QLatin1String("/"))
        return folder.startsWith(QLatin1Char('/'));
    return folder == drive || folder.startsWith(drive + QLatin1Char('/'));
}

// The names from below the drive down to the folder: "/a/b/c" on "/a" gives
// "b", "c".
QStringList stepsBelow(const QString& drive, const QString& folder)
{
    // This relies on the folder lying on the drive. With the drive "/", "/a/b" gives the rest
    // "a/b".
    const QString rest = folder.mid(drive.size());
    return rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString joined(const QString& folder, const QString& name)
{
    // Avoids a doubled separator when the folder is "/".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

FolderList::FolderList(FolderLister& lister, QWidget* parent) : QTreeWidget(parent), lister_(lister)
{
    setObjectName(QStringLiteral("Dir1"));
    setAccessibleName(QStringLiteral("Folder of Form 8710 data"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(12);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    connect(&lister_, &FolderLister::subfoldersListed, this, &FolderList::showSubfolders);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString folder = item->data(0, kPathRole).toString();
        // The placeholder row stores no path, so activating it does nothing.
        if (!folder.isEmpty())
            open(folder, drive_);
    });
}

QString FolderList::readingText()
{
    return QStringLiteral("Reading...");
}

void FolderList::open(const QString& folder, const QString& drive)
{
    open_ = cleanFolder(folder);
    drive_ = cleanFolder(drive);
    // A folder that is not on the given drive is shown from "/".
    if (!liesOn(open_, drive_))
        drive_ = QStringLiteral("/");
    clear();
    QTreeWidgetItem* row = addFolderRow(nullptr, drive_, drive_, true);
    QString path = drive_;
    for (const QString& name : stepsBelow(drive_, open_)) {
        path = joined(path, name);
        row = addFolderRow(row, name, path, true);
    }
    openRow_ = row;
    auto* reading = new QTreeWidgetItem(openRow_, {readingText()});
    // With no flags set, the placeholder can be neither selected nor activated.
    reading->setFlags(Qt::NoItemFlags);
    expandAll();
    setCurrentItem(openRow_);
    scrollToItem(openRow_);
    listing_ = true;
    lister_.listSubfolders(open_);
}

QTreeWidgetItem* FolderList::addFolderRow(QTreeWidgetItem* parent, const QString& name,
                                          const QString& path, bool isOpen)
{
    auto* row = parent ? new QTreeWidgetItem(parent, {name}) : new QTreeWidgetItem(this, {name});
    row->setData(0, kPathRole, path);
    row->setIcon(0,
                 style()->standardIcon(isOpen ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    return row;
}

void FolderList::showSubfolders(const QString& folder, const QStringList& names)
{
    // Drops replies for a folder that is no longer open.
    if (folder != open_ || !openRow_)
        return;
    // takeChildren detaches the placeholder and any earlier rows, which must then be deleted here.
    qDeleteAll(openRow_->takeChildren());
    for (const QString& name : names)
        addFolderRow(openRow_, name, joined(open_, name), false);
    openRow_->setExpanded(true);
    listing_ = false;
    emit listed();
}

QString FolderList::path() const
{
    const QTreeWidgetItem* row = currentItem();
    const QString chosen = row ? row->data(0, kPathRole).toString() : QString();
    // With no current row, or a row that stores no path, the open folder is returned.
    return chosen.isEmpty() ? open_ : chosen;
}

} // namespace formdesk
