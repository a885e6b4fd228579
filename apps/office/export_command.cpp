#include "apps/office/export_command.h"

#include "apps/office/copy_counts.h"
#include "apps/office/office_check.h"
#include "apps/office/server_session.h"
#include "apps/office/tool_failure.h"
#include "core/db/database.h"
#include "core/db/delivered_schemas.h"
#include "core/db/office_server.h"
#include "core/db/pg_connection.h"
#include "data/datafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace formdesk::office {

namespace {

// The folder's files an export would overwrite, by their names there.
QStringList officeFilesAlreadyIn(const QString& folder)
{
    QStringList present;
    for (const QString& fileName : serverOfficeFiles()) {
        const QString path = resolveCaseInsensitive(QDir(folder).filePath(fileName));
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            present << QFileInfo(path).fileName();
    }
    return present;
}

// A folder made here holds applicants' personal data: readable by its owner only.
void requireEmptyOfficeFolder(const QString& folder)
{
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            throw ToolFailure(QStringLiteral("The folder %1 could not be made.").arg(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QStringList present = officeFilesAlreadyIn(folder);
    if (!present.isEmpty())
        throw ToolFailure(QStringLiteral("%1 already holds %2: an export never overwrites an "
                                         "office's files. Name an empty folder, or move them "
                                         "away first.")
                              .arg(folder, present.join(QLatin1String(", "))));
}

QString stagedFile(const QTemporaryDir& staging, const QString& fileName)
{
    const QString path = staging.filePath(fileName);
    QString error;
    if (!createDatabaseFromSql(path, deliveredSchemaFor(fileName), &error))
        throw ToolFailure(QStringLiteral("%1 could not be laid out: %2").arg(fileName, error));
    return path;
}

// The files are built in a folder beside them and moved into place only when
// all are complete, so that a failed export leaves no file that looks whole.
void moveIntoPlace(const QTemporaryDir& staging, const QString& folder)
{
    for (const QString& fileName : serverOfficeFiles())
        if (!QFile::rename(staging.filePath(fileName), QDir(folder).filePath(fileName)))
            throw ToolFailure(
                QStringLiteral("%1 could not be written into %2.").arg(fileName, folder));
}

} // namespace

void exportOffice(const QString& uri, const QString& folder, QTextStream& out)
{
    requireEmptyOfficeFolder(folder);
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".formdesk-export-XXXXXX")));
    if (!staging.isValid())
        throw ToolFailure(
            QStringLiteral("%1 cannot be written: %2").arg(folder, staging.errorString()));

    const auto server = connectToServer(uri);
    requireOfficeLaidOut(*server);
    // One snapshot of the whole office, as a moment of it.
    server->run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    std::vector<CopiedFile> copied;
    for (const QString& fileName : serverOfficeFiles()) {
        const QString schema = serverSchemaFor(fileName);
        const QString path = stagedFile(staging, fileName);
        copied.push_back({fileName, {}, copyServerToFile(*server, schema, path)});
        requireSameCounts(*server, schema, path, copied.back());
    }
    server->run(QStringLiteral("ROLLBACK"));
    moveIntoPlace(staging, folder);
    tellCopied(copied, out);
    out << QStringLiteral("Exported from %1 into %2: a data folder the programs open.\n")
               .arg(server->serverName(), QDir(folder).absolutePath());
}

} // namespace formdesk::office
