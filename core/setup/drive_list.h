#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace formdesk {

class FolderLister;

// The drive list `Drive1`: the mounted file systems, each by the folder it is
// mounted on. The list is filled in the background; until then it shows the
// root of the folder it was set to.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    DriveList(FolderLister& lister, QWidget* parent);

    // Selects the file system that holds `folder` (the longest mount folder
    // it lies in), without moving the folder list.
    void showDriveOf(const QString& folder);
    // The mount folder selected.
    QString drive() const;

    // The mount folder that holds `folder` among `drives`; "/" when none does.
    static QString driveOf(const QString& folder, const QStringList& drives);

signals:
    // The user chose a drive.
    void driveChosen(const QString& drive);

private:
    void fill(const QStringList& drives);

    QStringList drives_;
    QString shownFolder_;
};

} // namespace formdesk
