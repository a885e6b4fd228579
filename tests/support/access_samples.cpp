#include "support/access_samples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace formdesk::test {

QString officeSample(const QString& fileName)
{
    const QString path = QDir(QStringLiteral(FORMDESK_ACCESS_OFFICE_SAMPLES)).filePath(fileName);
    return QFileInfo(path).isFile() ? path : QString();
}

QString copySample(const QString& sample, const QString& folder, const QString& name)
{
    if (sample.isEmpty())
        return {};
    const QString target =
        QDir(folder).filePath(name.isEmpty() ? QFileInfo(sample).fileName() : name);
    QFile::remove(target);
    if (!QFile::copy(sample, target) ||
        !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner))
        return {};
    return target;
}

} // namespace formdesk::test
