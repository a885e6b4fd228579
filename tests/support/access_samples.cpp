#include "support/access_samples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace formdesk::test {

QString officeSample(const QString& fileName)
{
    return requiredSample(QStringLiteral(FORMDESK_ACCESS_OFFICE_SAMPLES), fileName);
}

QString requiredSample(const QString& folder, const QString& fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    // A missing sample is a broken checkout, never a reason to skip: stop the
    // test (each runs in a process of its own) with the file's name.
    if (!QFileInfo(path).isFile())
        qFatal("missing sample file %s", qPrintable(QDir::toNativeSeparators(path)));
    return path;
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
