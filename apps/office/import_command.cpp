/*
 * Imports an office's data files from a folder onto a PostgreSQL server in one transaction.
 * officeFilesIn collects the office files present, converting any Access file from a private copy
 * in a temporary folder. importOffice then connects and checks the layout, locks every office
 * table, and either empties the tables or refuses when forms or log rows exist. It copies each
 * file into its schema and checks row counts before committing. Any throw before the commit leaves
 * the transaction uncommitted, and the temporary folder is removed when it goes out of scope.
 */
#include "apps/office/import_command.h"

#include "apps/office/copy_counts.h"
#include "apps/office/office_check.h"
#include "apps/office/office_schemas.h"
#include "apps/office/server_session.h"
#include "apps/office/tool_failure.h"
#include "core/db/conversion/access_conversion.h"
#include "core/db/conversion/delivered_schemas.h"
#include "core/db/conversion/server_copy.h"
#include "core/db/database.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server_uri.h"
#include "core/db/shared/sql_identifier.h"
#include "core/platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace formdesk::office {

namespace {

// One office file of the folder, as it goes to the server.
struct SourceFile {
    QString fileName; // "Varnick.MDB"
    QString path;     // the file copied: the folder's own, or a converted copy
    // Empty for a file taken as it is; set only for a converted copy, and printed after the file's
    // name in the report.
    QString note;
};

// An Access file is converted from a copy in `work`: the office's own file
// stays as it is, byte for byte.
SourceFile convertedCopy(const QString& fileName, const QString& original, const QString& work)
{
    const QString copy = QDir(work).filePath(fileName);
    // QFile::copy does not overwrite an existing target, so this also fails if a file of that name
    // is already in work.
    if (!QFile::copy(original, copy))
        throw ToolFailure(
            QStringLiteral("%1 could not be copied to %2 for its conversion.").arg(original, work));
    // The copy holds the office's data while it is converted in place, so only its owner may read
    // or write it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    try {
        // The conversion rewrites the copy against the delivered schema for this file name, so the
        // path returned is the copy's, not the original's.
        convertAccessFile(copy, deliveredSchemaFor(fileName));
    } catch (const DbError& error) {
        throw ToolFailure(QStringLiteral("%1 is an Access file that could not be converted: %2")
                              .arg(original, error.description()));
    }
    return {fileName, copy,
            QStringLiteral("an Access file, converted from a copy; the file itself is unchanged")};
}

std::vector<SourceFile> officeFilesIn(const QString& folder, const QString& work)
{
    if (!QFileInfo(folder).isDir())
        throw ToolFailure(QStringLiteral("The data folder %1 does not exist.").arg(folder));
    std::vector<SourceFile> files;
    for (const QString& fileName : serverOfficeFiles()) {
        const QString path = resolveCaseInsensitive(QDir(folder).filePath(fileName));
        // A missing office file is skipped rather than treated as an error; only a folder holding
        // none of them fails below.
        if (!QFileInfo(path).isFile())
            continue;
        // Files keep the order of serverOfficeFiles, which is the order in which they are later
        // copied and reported.
        files.push_back(isAccessFile(path) ? convertedCopy(fileName, path, work)
                                           : SourceFile{fileName, path, {}});
    }
    if (files.empty())
        throw ToolFailure(QStringLiteral("%1 holds none of the office files (%2): name the data "
                                         "folder the programs use.")
                              .arg(folder, serverOfficeFiles().join(QLatin1String(", "))));
    return files;
}

QString tableOf(const QString& fileName, const QString& table)
{
    // Schema and table are quoted separately, giving "schema"."table", ready to splice into SQL.
    return quoteIdentifier(serverSchemaFor(fileName)) + QLatin1Char('.') + quoteIdentifier(table);
}

// The office's tables on the server, each as schema.table, quoted.
QStringList officeTables(const PgConnection& server)
{
    QStringList schemas;
    for (const QString& fileName : serverOfficeFiles())
        schemas << serverSchemaFor(fileName);
    // The names are quoted on the server by quote_ident, so the list can be joined straight into
    // the LOCK and DELETE statements; all schemas are passed as one array parameter.
    return firstColumn(server,
                       QStringLiteral("SELECT pg_catalog.quote_ident(schemaname) || '.' || "
                                      "pg_catalog.quote_ident(tablename) FROM pg_catalog.pg_tables "
                                      "WHERE schemaname = ANY($1::text[]) ORDER BY 1"),
                       {serverArray(schemas)});
}

// Forms and log rows are the office's work: an import never replaces them
// unless told to.
void refuseHeldWork(const PgConnection& server)
{
    // The Certificates table is checked in two files, each through its own schema.
    const struct {
        QString fileName;
        QString table;
    } work[] = {{datafile::certificates, QStringLiteral("Certificates")},
                {datafile::disapprovals, QStringLiteral("Certificates")},
                {datafile::activityLog, QStringLiteral("Activity")}};
    QStringList held;
    for (const auto& [fileName, table] : work) {
        const qint64 rows = numberOf(
            server,
            QStringLiteral("SELECT pg_catalog.count(*) FROM %1").arg(tableOf(fileName, table)));
        // Each non-empty table is named with its count, and all are gathered before failing, so a
        // single message lists every table that holds work.
        if (rows > 0)
            held << QStringLiteral("%1 in %2 %3").arg(rows).arg(fileName, table);
    }
    if (!held.isEmpty())
        throw ToolFailure(QStringLiteral("%1 already holds the office's forms (%2). Nothing was "
                                         "imported. To replace them with the folder's files, "
                                         "run import again with --replace.")
                              .arg(server.serverName(), held.join(QLatin1String(", "))));
}

// Locks every office table before anything of them is read: the desks read
// on, but no desk's save runs until the import is over, so that none draws a
// key the import then inserts, or stores an edit the import replaces
// unseen.
void lockOfficeTables(const PgConnection& server, const QStringList& tables)
{
    // With no tables there is nothing to lock, and LOCK TABLE with an empty list would not be
    // valid SQL.
    if (tables.isEmpty())
        return;
    try {
        // One statement locks all the tables together; EXCLUSIVE mode still lets other sessions
        // run plain reads, as the comment above requires.
        server.run(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE")
                       .arg(tables.join(QLatin1String(", "))));
    } catch (const DbError& error) {
        // Only a lock failure is reworded for the user; any other DbError is rethrown unchanged.
        if (error.number() != dberr::Locked)
            throw;
        throw ToolFailure(QStringLiteral("A desk kept the office's tables on %1 busy: nothing was "
                                         "imported. Run import again when the desks are not "
                                         "saving (%2).")
                              .arg(server.serverName(), error.description()));
    }
}

} // namespace

void importOffice(const QString& uri, const QString& folder, bool replace, QTextStream& out)
{
    // Made before connecting, because Access files are converted before the server is touched; the
    // copies inside go when it is destroyed, on failure as on success.
    QTemporaryDir work;
    if (!work.isValid())
        throw ToolFailure(
            QStringLiteral("No temporary folder for the conversion: %1").arg(work.errorString()));
    const std::vector<SourceFile> sources = officeFilesIn(folder, work.path());

    const auto server = connectToServer(uri);
    // Everything below runs in this one transaction, so an error in any file or count leaves the
    // server uncommitted.
    PgTransaction transaction(*server, QString());
    requireOfficeLaidOut(*server);
    // The same list, read after the layout check, drives both the lock and the deletes.
    const QStringList tables = officeTables(*server);
    lockOfficeTables(*server, tables);
    // With replace, every office table is emptied, not only the tables of files present in the
    // folder.
    if (replace) {
        for (const QString& table : tables)
            server->run(QStringLiteral("DELETE FROM %1").arg(table));
    } else {
        // Without replace, existing forms or log rows stop the import; rows in other tables are
        // not checked here.
        refuseHeldWork(*server);
    }
    std::vector<CopiedFile> copied;
    for (const SourceFile& source : sources) {
        const QString schema = serverSchemaFor(source.fileName);
        copied.push_back(
            {source.fileName, source.note, copyFileToServer(source.path, *server, schema)});
        // Counted inside the same transaction, so the server count includes the rows just
        // inserted.
        requireSameCounts(*server, schema, source.path, copied.back());
    }
    // The report is printed only after the commit succeeds, so it never describes rows that were
    // not kept.
    transaction.commit();
    tellCopied(copied, out);
    out << QStringLiteral("Imported into %1 from %2.\n")
               .arg(server->serverName(), QDir(folder).absolutePath());
}

} // namespace formdesk::office
