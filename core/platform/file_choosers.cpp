#include "core/platform/file_choosers.h"

#include <QDir>
#include <QFileDialog>
#include <QStorageInfo>

namespace formdesk {

// The mounted file systems stand for drives, each by the folder it is mounted
// on. Asking a network mount for its size may wait for the server, so callers
// list drives away from the window's thread.
QStringList QtFileChoosers::drives() const
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots.append(volume.rootPath());
    if (!roots.contains(QDir::rootPath()))
        roots.prepend(QDir::rootPath());
    roots.removeDuplicates();
    return roots;
}

QStringList QtFileChoosers::subfolders(const QString& folder) const
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable,
                                  QDir::Name | QDir::IgnoreCase);
}

std::optional<QString> QtFileChoosers::chooseFolder(const QString& title, const QString& start)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent_, title, start);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtFileChoosers::chooseFile(const QString& title, const QString& start,
                                                  const QString& filter)
{
    const QString chosen = QFileDialog::getOpenFileName(parent_, title, start, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtFileChoosers::chooseSaveFile(const QString& title, const QString& proposed,
                                                      const QString& filter, const QString& suffix)
{
    QFileDialog dialog(parent_, title, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace formdesk
