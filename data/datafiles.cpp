/*
 * Builds the delivered SQLite database files from SQL schema text. deliveredDataFiles pairs each
 * name in datafile::delivered with a schema of the same base name. layOutDataFiles walks that
 * list, skips files already in the program folder and reads each schema, adding the first position
 * rows to the position file's text. It hands each text to createDatabaseFromSql, which builds
 * beside the target, writes it to the disk and only then renames it into place.
 */
#include "data/datafiles.h"

#include "core/platform/disk_sync.h"
#include "core/platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace formdesk {

// Each file is built from the schema of its own name: "Varnick.MDB" from
// "Varnick.sql".
const QList<DataFile>& deliveredDataFiles()
{
    // Built on the first call and kept for the program's life; every later call returns this same
    // list.
    static const QList<DataFile> files = [] {
        QList<DataFile> named;
        for (const QString& fileName : datafile::delivered)
            named.append(
                {fileName, QFileInfo(fileName).completeBaseName() + QStringLiteral(".sql")});
        return named;
    }();
    return files;
}

bool createDatabaseFromSql(const QString& target, const QString& sql, QString* error)
{
    if (QFileInfo::exists(target))
        return true;
    // Build beside the target and move it into place, so an interrupted build
    // never leaves a file that looks delivered.
    const QString building = target + ".building";
    // A leftover from an earlier interrupted build is removed first, so the schema runs on an
    // empty database.
    QFile::remove(building);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(building.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QStringLiteral("%1: %2").arg(
            target, QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
    sqlite3_free(message);
    // Runs on every path, also after a failed open, so the handle is released before the build
    // file is removed or renamed.
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        QFile::remove(building);
        return false;
    }
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    // On the disk before the rename (a power loss never leaves the name on an
    // empty file), and the rename after it.
    const QString folder = QFileInfo(target).absolutePath();
    if (!syncToDisk(building) || !QFile::rename(building, target)) {
        QFile::remove(building);
        if (error)
            *error = QStringLiteral("%1: cannot be written").arg(target);
        return false;
    }
    // After the rename, the folder holding the new name and that folder's parent are synced too;
    // their results are not checked, as the file is already in place.
    syncToDisk(folder);
    syncToDisk(QFileInfo(folder).absolutePath());
    return true;
}

namespace {

// One INSERT per place, table by table in entry order: table "Form1" with place (11565, 960) gives
// INSERT INTO "Form1" ("inileft", "initop") VALUES (11565, 960);
QString positionInserts(const std::vector<PositionRows>& positions)
{
    QString sql;
    for (const PositionRows& rows : positions)
        for (const QPoint& place : rows.places)
            sql += QStringLiteral("INSERT INTO \"%1\" (\"inileft\", \"initop\") VALUES (%2, %3);\n")
                       .arg(rows.table)
                       .arg(place.x())
                       .arg(place.y());
    return sql;
}

} // namespace

bool layOutDataFiles(const QString& schemaFolder, const QString& programFolder,
                     const std::vector<PositionRows>& positions, QStringList* created,
                     QString* error)
{
    QDir().mkpath(programFolder);
    for (const DataFile& file : deliveredDataFiles()) {
        const QString target = QDir(programFolder).filePath(file.fileName);
        // A file already present is left as it is and is not listed in `created`.
        if (QFileInfo::exists(target))
            continue;
        QFile schema(QDir(schemaFolder).filePath(file.schemaName));
        if (!schema.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: cannot be read").arg(schema.fileName());
            // The first failure ends the whole layout; files built before it stay in the folder.
            return false;
        }
        QString sql = QString::fromUtf8(schema.readAll());
        // Only the position file receives rows, appended after its schema so its tables exist
        // before the inserts run.
        if (file.fileName == datafile::positions)
            sql += positionInserts(positions);
        if (!createDatabaseFromSql(target, sql, error))
            return false;
        if (created)
            created->append(file.fileName);
    }
    return true;
}

} // namespace formdesk
