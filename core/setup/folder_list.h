#pragma once

#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace formdesk {

class FolderLister;

// The folder list `Dir1`: the open folder with the folders above it, from
// the root of its drive down, and below it the folders it holds, which are
// listed in the background. Choosing a folder (a click, or the arrow keys)
// makes it the list's path; opening it (a double-click or Enter) also lists
// the folders inside it.
class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    FolderList(FolderLister& lister, QWidget* parent);

    // Opens `folder`, shown from `drive` down (from "/" when the folder does
    // not lie on that drive).
    void open(const QString& folder, const QString& drive);
    // Opens the root of the drive.
    void openDrive(const QString& drive) { open(drive, drive); }

    // The chosen folder, without a trailing separator (except "/").
    QString path() const;
    // The open folder; its subfolders are being listed until `listed`.
    QString openFolder() const { return open_; }
    bool isListing() const { return listing_; }

    // The text shown while a folder is being read.
    static QString readingText();

signals:
    // The subfolders of the open folder are shown.
    void listed();

private:
    void showSubfolders(const QString& folder, const QStringList& names);
    QTreeWidgetItem* addFolderRow(QTreeWidgetItem* parent, const QString& name, const QString& path,
                                  bool isOpen);

    FolderLister& lister_;
    QString open_;
    QString drive_;
    QTreeWidgetItem* openRow_ = nullptr;
    bool listing_ = false;
};

} // namespace formdesk
