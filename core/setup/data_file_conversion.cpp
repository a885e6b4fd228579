#include "core/setup/data_file_conversion.h"

#include "core/db/database.h"
#include "core/platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace formdesk {

namespace {

struct DeliveredSchema {
    QString fileName;
    QString sql;
};

const std::vector<DeliveredSchema>& deliveredSchemas()
{
    static const std::vector<DeliveredSchema> schemas = {
#include "delivered_schemas.inc"
    };
    return schemas;
}

// The delivered schema of a data file; empty for another name.
QString schemaFor(const QString& fileName)
{
    for (const DeliveredSchema& schema : deliveredSchemas())
        if (schema.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return schema.sql;
    return {};
}

} // namespace

const QStringList& oldDataFileNames()
{
    static const QStringList names = {datafile::setup, datafile::positions, datafile::certificates,
                                      datafile::disapprovals, datafile::activityLog};
    return names;
}

QStringList accessDataFilesIn(const QString& folder)
{
    QStringList found;
    for (const QString& name : oldDataFileNames()) {
        const QString path = resolveCaseInsensitive(QDir(folder).filePath(name));
        if (isAccessFile(path))
            found << QFileInfo(path).absoluteFilePath();
    }
    return found;
}

AccessConversion convertDataFile(const QString& path)
{
    return convertAccessFile(path, schemaFor(QFileInfo(path).fileName()));
}

} // namespace formdesk
