/*
 * Writes and reads a backup's manifest.json as JSON and checks a backup folder against it.
 * writeManifest first writes a new owner-only hidden partial file and syncs it. Only then does
 * that file take kManifestName, so the manifest appears only once it is whole. readManifest parses
 * the JSON back and rejects a file name that is empty, ".", ".." or contains a slash, as well as a
 * manifest with no files. requireFilesAsListed re-describes each named file on disk and compares
 * its size and SHA-256 with the listed ones.
 */
#include "core/db/backup/backup_manifest.h"

#include "core/db/backup/backup_failure.h"
#include "core/platform/disk_sync.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace formdesk {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

QString kindName(BackupManifest::Kind kind)
{
    return kind == BackupManifest::Kind::Server ? QStringLiteral("server")
                                                : QStringLiteral("data folder");
}

QJsonObject tableJson(const ManifestTable& table)
{
    QJsonObject json{{QStringLiteral("table"), table.name}, {QStringLiteral("rows"), table.rows}};
    // The schema key is written only when there is one, so a table of a file carries just its name
    // and rows.
    if (!table.schema.isEmpty())
        json.insert(QStringLiteral("schema"), table.schema);
    return json;
}

QJsonObject fileJson(const ManifestFile& file)
{
    QJsonArray tables;
    for (const ManifestTable& table : file.tables)
        tables.append(tableJson(table));
    return {{QStringLiteral("file"), file.name},
            {QStringLiteral("size"), file.size},
            {QStringLiteral("sha256"), QString::fromLatin1(file.sha256)},
            {QStringLiteral("tables"), tables}};
}

ManifestFile fileFromJson(const QJsonObject& json)
{
    // A missing size reads as -1, which no file on disk has, so requireFilesAsListed rejects it.
    // Missing rows read as 0 and a missing schema as empty.
    ManifestFile file{json.value(QStringLiteral("file")).toString(),
                      json.value(QStringLiteral("size")).toInteger(-1),
                      json.value(QStringLiteral("sha256")).toString().toLatin1(),
                      {}};
    for (const QJsonValue& table : json.value(QStringLiteral("tables")).toArray())
        file.tables.push_back({table[QStringLiteral("schema")].toString(),
                               table[QStringLiteral("table")].toString(),
                               table[QStringLiteral("rows")].toInteger()});
    return file;
}

// A name the manifest may give: a file of the backup's own folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // NewOnly makes the open fail if the path already exists, so an existing file is never
    // overwritten. Permissions become owner-only before any byte is written, then the bytes are
    // flushed and synced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !file.setPermissions(kOwnerOnly) ||
        file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(path))
        throw BackupFailure(QFileInfo(path).fileName(), file.errorString());
}

} // namespace

ManifestFile describeFile(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw BackupFailure(QFileInfo(path).fileName(), file.errorString());
    // addData reads the open file to its end. The name kept is the bare file name without its
    // folder, as the manifest stores it.
    return {QFileInfo(path).fileName(), file.size(), hash.result().toHex(), {}};
}

void writeManifest(const QString& folder, const BackupManifest& manifest)
{
    QJsonArray files;
    for (const ManifestFile& file : manifest.files)
        files.append(fileJson(file));
    const QJsonObject json{{QStringLiteral("backup of"), kindName(manifest.kind)},
                           {QStringLiteral("source"), manifest.source},
                           {QStringLiteral("taken"), manifest.taken.toUTC().toString(Qt::ISODate)},
                           {QStringLiteral("files"), files}};
    const QDir dir(folder);
    const QString partial =
        dir.filePath(QStringLiteral(".") + kManifestName + QStringLiteral(".partial"));
    writeWhole(partial, QJsonDocument(json).toJson());
    // QFile::rename does not replace an existing file, so a folder already holding a manifest
    // makes this throw. The partial file is removed first.
    if (!QFile::rename(partial, dir.filePath(kManifestName))) {
        QFile::remove(partial);
        throw BackupFailure(kManifestName, QStringLiteral("could not take its name"));
    }
    if (!syncToDisk(folder))
        throw BackupFailure(folder, QStringLiteral("its entries could not be written to the disk"));
}

BackupManifest readManifest(const QString& folder)
{
    QFile file(QDir(folder).filePath(kManifestName));
    if (!file.open(QIODevice::ReadOnly))
        throw BackupFailure(folder, QStringLiteral("it holds no %1: not a whole backup (%2)")
                                        .arg(kManifestName, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // fromJson gives a null document on a parse error, so both broken text and JSON whose top
    // level is not an object end here.
    if (!document.isObject())
        throw BackupFailure(kManifestName,
                            QStringLiteral("it cannot be read: %1").arg(error.errorString()));
    const QJsonObject json = document.object();
    BackupManifest manifest;
    // Only the text "server" reads as Kind::Server; any other value, or none, reads as DataFolder.
    manifest.kind =
        json.value(QStringLiteral("backup of")).toString() == kindName(BackupManifest::Kind::Server)
            ? BackupManifest::Kind::Server
            : BackupManifest::Kind::DataFolder;
    manifest.source = json.value(QStringLiteral("source")).toString();
    // The time is written in UTC in ISO form. An unreadable stamp gives an invalid QDateTime
    // rather than an error.
    manifest.taken =
        QDateTime::fromString(json.value(QStringLiteral("taken")).toString(), Qt::ISODate);
    for (const QJsonValue& each : json.value(QStringLiteral("files")).toArray()) {
        manifest.files.push_back(fileFromJson(each.toObject()));
        // Each name is checked as it is read, so the first name that is not plain stops the whole
        // read.
        if (!isPlainName(manifest.files.back().name))
            throw BackupFailure(kManifestName,
                                QStringLiteral("it names a file outside its folder: %1")
                                    .arg(manifest.files.back().name));
    }
    if (manifest.files.empty())
        throw BackupFailure(kManifestName, QStringLiteral("it names no file"));
    return manifest;
}

void requireFilesAsListed(const QString& folder, const BackupManifest& manifest)
{
    for (const ManifestFile& listed : manifest.files) {
        const QString path = QDir(folder).filePath(listed.name);
        // isFile is false for a folder as well as for a missing entry, so a name that is now a
        // folder counts as missing.
        if (!QFileInfo(path).isFile())
            throw BackupFailure(listed.name, QStringLiteral("it is missing from the backup"));
        const ManifestFile found = describeFile(path);
        // Size is compared before the hash. describeFile gives lower-case hex, so a listed hash in
        // upper case counts as different.
        if (found.size != listed.size)
            throw BackupFailure(listed.name,
                                QStringLiteral("it holds %1 bytes, the manifest says %2: the "
                                               "backup is damaged")
                                    .arg(found.size)
                                    .arg(listed.size));
        if (found.sha256 != listed.sha256)
            throw BackupFailure(listed.name, QStringLiteral("its SHA-256 differs from the "
                                                            "manifest's: the backup is damaged"));
    }
}

} // namespace formdesk
