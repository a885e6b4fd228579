/*
 * Holds helpers for the data files on disk, each standing alone with no shared state. They name a
 * copy kept beside a file, read a file's first bytes through SQLite's own file layer, give a newly
 * made file the permission bits and group of the one it replaces, and check that a path names an
 * existing regular file, throwing the matching DbError.
 */
#include "core/db/database_files.h"

#include "core/db/db_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formdesk {

// The copy is named "<path>.<kind>-<yyyyMMdd-hhmmss>". If that name is taken, "-2", then "-3" and
// so on is appended until a free name turns up.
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

// Reads through SQLite's default file layer. Returns empty when there is no layer, when length is
// 0 or less, or when the open, size or read fails. A shorter file gives all its bytes: a 40-byte
// file asked for 100 gives 40.
QByteArray readFileStart(const QString& path, int length)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || length <= 0)
        return {};
    // A name made as SQLite makes a database's: its file layer reads past it.
    const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const std::unique_ptr<const char, decltype(&sqlite3_free_filename)> name(
        sqlite3_create_filename(absolute.constData(), "", "", 0, nullptr), sqlite3_free_filename);
    const std::unique_ptr<sqlite3_file, decltype(&sqlite3_free)> file(
        static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile)), sqlite3_free);
    if (!name || !file)
        return {};
    // Cleared before the open, so the check below can tell whether the layer set up its methods.
    file->pMethods = nullptr;
    int opened = 0;
    const int rc = vfs->xOpen(vfs, name.get(), file.get(),
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &opened);
    QByteArray bytes;
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK && file->pMethods->xFileSize(file.get(), &size) == SQLITE_OK) {
        bytes.resize(static_cast<qsizetype>(std::min<sqlite3_int64>(size, length)));
        if (!bytes.isEmpty() &&
            file->pMethods->xRead(file.get(), bytes.data(), static_cast<int>(bytes.size()), 0) !=
                SQLITE_OK)
            bytes.clear();
    }
    // Closed whenever the layer set its methods, even after a failed open.
    if (file->pMethods)
        file->pMethods->xClose(file.get());
    return bytes;
}

// Copies every mode bit, setuid, setgid and sticky included, and the group, but keeps the owner
// (uid -1). Nothing changes when the original cannot be read with stat, and a failed chmod is
// ignored.
void takeAccessOf(const QString& original, const QString& made)
{
    struct stat old {};
    const QByteArray from = QFile::encodeName(original);
    const QByteArray to = QFile::encodeName(made);
    if (::stat(from.constData(), &old) != 0)
        return;
    ::chmod(to.constData(), old.st_mode & 07777);
    if (::chown(to.constData(), static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not a member of that group: the file keeps the user's own.
    }
}

// The checks run in this order, so a missing folder is InvalidPath before any test of the file
// itself.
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
    // A link whose target is missing exists only as a link, so the message names that target.
    if (file.isSymLink() && !file.exists())
        throw DbError(dberr::FileNotFound,
                      QStringLiteral("Could not find file '%1': it is a link to '%2', which does "
                                     "not exist.")
                          .arg(path, file.symLinkTarget()),
                      path);
    // This catches whatever is left that is not a regular file, a missing file included.
    if (!file.isFile())
        throw DbError(dberr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path),
                      path);
}

} // namespace formdesk
