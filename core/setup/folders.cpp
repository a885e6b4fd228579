#include "core/setup/folders.h"

#include <QRegularExpression>

namespace formdesk {

QString inProgramFolder(const QString& programFolder, const QString& fileName)
{
    return programFolder + QLatin1Char('/') + fileName;
}

QString programFolderAsDataFolder(const QString& programFolder)
{
    return programFolder.endsWith(QLatin1Char('/')) ? programFolder
                                                    : programFolder + QLatin1Char('/');
}

QString storedFolderToNative(const QString& stored, const QString& programFolder)
{
    QString folder = stored.trimmed();
    if (folder.isEmpty())
        return {};
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (driveLetter.match(folder).hasMatch()) {
        folder = folder.mid(2);
        QString rest = folder;
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (rest.compare(QStringLiteral("/Varnick/"), Qt::CaseInsensitive) == 0 ||
            rest.compare(QStringLiteral("/Varnick"), Qt::CaseInsensitive) == 0)
            return programFolderAsDataFolder(programFolder);
    }
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace formdesk
