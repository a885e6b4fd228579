#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

namespace formdesk {

// The manifest of a backup, written last into its folder: a folder without
// one is no whole backup. It names every file of the backup with its size,
// its SHA-256 and the rows of each table, so that a restore refuses a backup
// of which a byte changed, and a person can compare the rows with the office.
struct ManifestTable {
    QString schema; // the server's schema of the table; empty in a file
    QString name;
    qint64 rows = 0;

    bool operator==(const ManifestTable&) const = default;
};

struct ManifestFile {
    QString name; // "Varnick.MDB", "office.dump": a name in the backup's folder
    qint64 size = 0;
    QByteArray sha256; // lower-case hexadecimal
    std::vector<ManifestTable> tables;
};

struct BackupManifest {
    enum class Kind { DataFolder, Server };

    Kind kind = Kind::DataFolder;
    QString source; // the data folder, or the server's name
    QDateTime taken;
    std::vector<ManifestFile> files;
};

inline const QString kManifestName = QStringLiteral("manifest.json");

// The file's size and SHA-256 as a manifest names them; throws BackupFailure
// naming the file when it cannot be read.
ManifestFile describeFile(const QString& path);

// Writes the manifest into `folder` (a new file, owner-only, flushed to the
// disk before it takes its name, the folder's entries after); throws
// BackupFailure.
void writeManifest(const QString& folder, const BackupManifest& manifest);

// Reads the manifest of `folder`; throws BackupFailure when there is none
// or it cannot be read.
BackupManifest readManifest(const QString& folder);

// Compares every file the manifest names with the folder's: throws
// BackupFailure naming the first that is missing or differs in size or
// SHA-256.
void requireFilesAsListed(const QString& folder, const BackupManifest& manifest);

} // namespace formdesk
