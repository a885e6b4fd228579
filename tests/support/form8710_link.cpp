/*
 * Sets the CompanyInfo flag Kestmore to 1 in the program folder's Varnick.MDB. It then adds a row
 * to the Setup table of SETUPTAC.MDB. That row names the program folder and the Form 8710-1
 * folder, both ending in a separator.
 */
#include "support/form8710_link.h"

#include "core/db/sqlite/sqlite_connection.h"

namespace formdesk::test {

namespace {

// Appends '/' only when it is missing, so "C:/prog" and "C:/prog/" both give "C:/prog/". The file
// names joined on below rely on this.
QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

void turnForm8710LinkOn(const QString& programFolder, const QString& form8710Folder)
{
    const QString program = withSeparator(programFolder);
    // The connection is used for this one statement only. The UPDATE has no WHERE, so it sets the
    // flag on every CompanyInfo row.
    SqliteConnection::open(program + QStringLiteral("Varnick.MDB"),
                           SqliteConnection::Access::ReadWrite)
        ->execute(QStringLiteral("UPDATE CompanyInfo SET Kestmore = 1"));
    const auto setup = SqliteConnection::open(program + QStringLiteral("SETUPTAC.MDB"),
                                              SqliteConnection::Access::ReadWrite);
    // The folders are bound as parameters, so a folder name holding quotes needs no escaping.
    SqliteStatement insert(*setup, QStringLiteral("INSERT INTO Setup (DataPath, Path8710) "
                                                  "VALUES (?1, ?2)"));
    insert.bind(1, program);
    insert.bind(2, withSeparator(form8710Folder));
    insert.run();
}

} // namespace formdesk::test
