/*
 * Finds which of the delivered data-file names in a folder are Access files, and converts one such
 * file using the delivered schema chosen by its file name.
 */
#include "core/setup/data_file_conversion.h"

#include "core/db/conversion/delivered_schemas.h"
#include "core/db/database.h"
#include "core/platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace formdesk {

const QStringList& oldDataFileNames()
{
    return datafile::delivered;
}

QStringList accessDataFilesIn(const QString& folder)
{
    QStringList found;
    for (const QString& name : oldDataFileNames()) {
        // Missing files are skipped; the rest are returned as absolute paths, in the order of the
        // delivered list.
        const QString path = resolveCaseInsensitive(QDir(folder).filePath(name));
        if (isAccessFile(path))
            found << QFileInfo(path).absoluteFilePath();
    }
    return found;
}

AccessConversion convertDataFile(const QString& path)
{
    return convertAccessFile(path, deliveredSchemaFor(QFileInfo(path).fileName()));
}

} // namespace formdesk
