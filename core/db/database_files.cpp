#include "core/db/database_files.h"

#include "core/db/db_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace formdesk {

QString keptCopyName(const QString& path, const QString& kind)
{
    const QString stem =
        QStringLiteral("%1.%2-%3")
            .arg(path, kind,
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    QString kept = stem;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stem + QLatin1Char('-') + QString::number(n);
    return kept;
}

bool syncToDisk(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

void requireExistingFile(const QString& path)
{
    const QFileInfo file(path);
    if (!file.absoluteDir().exists())
        throw DbError(dberr::InvalidPath,
                      QStringLiteral("'%1' is not a valid path. Make sure that the path name is "
                                     "spelled correctly and that the folder exists.")
                          .arg(path),
                      path);
    if (file.isDir())
        throw DbError(dberr::FileNotFound,
                      QStringLiteral("Could not find file '%1': a folder has its name.").arg(path),
                      path);
    if (file.isSymLink() && !file.exists())
        throw DbError(dberr::FileNotFound,
                      QStringLiteral("Could not find file '%1': it is a link to '%2', which does "
                                     "not exist.")
                          .arg(path, file.symLinkTarget()),
                      path);
    if (!file.isFile())
        throw DbError(dberr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path),
                      path);
}

} // namespace formdesk
