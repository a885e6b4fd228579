#include "core/platform/file_choosers.h"

#include <QDir>
#include <QFileDialog>

namespace formdesk {

QStringList QtFileChoosers::drives() const
{
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots.append(drive.absoluteFilePath());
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
