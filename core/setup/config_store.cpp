/*
 * Reads and writes the office's settings, each through one row of a table: the program folder's
 * set-up table held by a data control, the office configuration record set, and the data folder's
 * own set-up table. Every step on the set-up control goes through onSetupRow, so a closed table,
 * or a database error that names no file, is reported against the set-up file. The data folder is
 * worked out again on each call: the program folder when flagged for this run, a server URI as it
 * was stored, or else the stored folder made native. All writes go through storeInFirstRow, which
 * adds a row to an empty table and otherwise edits one. Readers of the Form 8710-1 folder and of
 * the company flags turn database errors into empty or false.
 */
#include "core/setup/config_store.h"

#include "core/db/server_uri.h"
#include "core/definition/form_definition.h"
#include "core/setup/folders.h"

#include <QDir>

namespace formdesk {

namespace {

// The cursor is on a row only when it is neither before the first row nor after the last.
bool hasCurrentRow(const Recordset& rs)
{
    return !rs.bof() && !rs.eof();
}

// A field of the first row, or empty when the table has no row.
QVariant firstRowValue(Recordset* rs, const QString& column)
{
    // A null record set or an empty table gives an invalid QVariant, which callers turn into an
    // empty string or false.
    if (!rs || rs->recordCount() == 0)
        return {};
    // The cursor moves only when it is off the rows, so a cursor already on some row is read where
    // it stands.
    if (!hasCurrentRow(*rs))
        rs->moveFirst();
    return rs->value(column);
}

} // namespace

// Errors met in the set-up row name the set-up file, so the user can be told
// which file lacks the row or its columns, or could not be opened at all.
template <typename Step> auto ConfigStore::onSetupRow(Step step)
{
    // Before openSetupTable has named a database, the error falls back to the standard set-up file
    // name.
    if (!setupTable_.isOpen()) {
        const QString file = setupTable_.databaseName().isEmpty() ? QString(datafile::setup)
                                                                  : setupTable_.databaseName();
        throw DbError(dberr::NoCurrentRecord,
                      QStringLiteral("The set-up table of %1 could not be opened, so the data "
                                     "folder is not known.")
                          .arg(file),
                      setupTable_.databaseName());
    }
    // The auto return type lets one wrapper serve steps that return nothing and the reading step
    // in dataFolder, which returns text.
    try {
        return step(setupTable_.recordset());
    } catch (const DbError& error) {
        // An error that already names a file is passed on unchanged; any other error is thrown
        // again with its number and text, now naming the set-up database.
        if (!error.path().isEmpty())
            throw;
        throw DbError(error.number(), error.description(), setupTable_.databaseName());
    }
}

ConfigStore::ConfigStore(const FormDefinition& form, ProgramFolder programFolder, QObject* parent)
    : QObject(parent), form_(form), programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("ConfigStore"));
    // Only the record source is set here; the database is named and opened later by
    // openSetupTable.
    setupTable_.setRecordSource(QStringLiteral("Setup"));
}

void ConfigStore::openSetupTable()
{
    // The database name must be set before refresh, so that the control reopens on the program
    // folder's set-up file.
    setupTable_.setDatabaseName(programFolder_.setupDatabase());
    setupTable_.refresh();
}

void ConfigStore::moveToSetupRow()
{
    onSetupRow([](Recordset& rs) {
        // An empty table is reported as NoCurrentRecord instead of leaving the cursor past the
        // end.
        if (rs.recordCount() == 0)
            throw DbError(dberr::NoCurrentRecord, QStringLiteral("No current record."));
        rs.moveFirst();
    });
}

void ConfigStore::addSetupRow()
{
    onSetupRow([this](Recordset& rs) {
        // The new row holds only DataPath, set to the program folder; moveLast leaves the cursor
        // on a row, so later reads need not move it.
        rs.addNew();
        rs.setValue(QStringLiteral("DataPath"), programFolder_.asDataFolder());
        rs.update();
        rs.moveLast();
    });
}

QString ConfigStore::dataFolder()
{
    // The flag skips the set-up table entirely, so this works even with no set-up row or no open
    // table.
    if (programFolderThisTime_)
        return programFolder_.asDataFolder();
    const QString stored =
        onSetupRow([](Recordset& rs) { return rs.text(QStringLiteral("DataPath")); });
    // A server's URI is used as it was typed: no folder rule applies to it.
    if (isServerAddress(stored.trimmed()))
        return serverDataFolder(stored.trimmed());
    // When the conversion yields nothing, the program folder is used.
    const QString folder =
        storedFolderToNative(stored, programFolder_, form_.standardInstallFolder);
    return folder.isEmpty() ? programFolder_.asDataFolder() : folder;
}

void ConfigStore::requireDataFolder()
{
    const QString folder = dataFolder();
    // For a server, the forms database is opened now with its read check, so reach errors appear
    // before the files are opened; a local folder only has to exist.
    if (isServerAddress(folder)) {
        // The office's server answers for its data: reach it now, before the
        // files are opened one by one.
        Database::openDataFile(inDataFolder(form_.formsDatabase), Database::Check::WhereRead);
        return;
    }
    if (!QDir(folder).exists())
        throw DbError(dberr::InvalidPath,
                      QStringLiteral("The data folder %1 does not exist.").arg(folder), folder);
}

void ConfigStore::openCompany(Database& office)
{
    // office_ does not own the database; it is kept so that reopenCompany can open the same
    // database again, and the caller must keep it alive.
    office_ = &office;
    company_ = office.openTable(QStringLiteral("CompanyInfo"));
    // With rows present, the cursor ends on the first row; an empty table is left as it was
    // opened.
    if (company_->recordCount() > 0) {
        company_->moveLast();
        company_->moveFirst();
    }
}

void ConfigStore::reopenCompany()
{
    // Does nothing before the first openCompany.
    if (office_)
        openCompany(*office_);
}

QString ConfigStore::storedDataPath()
{
    // Read directly, not through onSetupRow, so any database error gives an empty string instead
    // of being thrown.
    try {
        return firstRowValue(&setupTable_.recordset(), QStringLiteral("DataPath")).toString();
    } catch (const DbError&) {
        return {};
    }
}

void ConfigStore::storeInFirstRow(Recordset& rs, const QString& column, const QString& value)
{
    // An empty table gets a new row that sets only this one column.
    if (rs.recordCount() == 0) {
        rs.addNew();
        rs.setValue(column, value);
        rs.update();
        rs.moveLast();
        return;
    }
    // Otherwise the row under the cursor is edited, moving to the first row only when the cursor
    // is off the rows. For example, after addSetupRow the last row is the one changed.
    if (!hasCurrentRow(rs))
        rs.moveFirst();
    rs.edit();
    rs.setValue(column, value);
    rs.update();
}

void ConfigStore::storeDataFolder(const QString& stored)
{
    onSetupRow(
        [&stored](Recordset& rs) { storeInFirstRow(rs, QStringLiteral("DataPath"), stored); });
}

void ConfigStore::storePath8710(const QString& stored)
{
    // Null when the chosen table was never opened.
    Recordset* rs = path8710Source();
    if (!rs)
        throw DbError(
            dberr::FileNotFound,
            QStringLiteral("The set-up table that holds the Form 8710-1 folder (%1) is not "
                           "open.")
                .arg(datafile::setup));
    storeInFirstRow(*rs, QStringLiteral("Path8710"), stored);
}

void ConfigStore::storePath8710OnServer(const QString& uri, const QString& stored)
{
    // The server's set-up file and its table are held only for this call.
    const auto setup = Database::openDataFile(serverDataFolder(uri) + datafile::setup);
    const auto rows = setup->openTable(QStringLiteral("Setup"));
    storeInFirstRow(*rows, QStringLiteral("Path8710"), stored);
}

void ConfigStore::openOfficeFile()
{
    // officeFile_ keeps the database alive while office_ points at it.
    officeFile_ = Database::openDataFile(inDataFolder(form_.officeDatabase));
    openCompany(*officeFile_);
}

void ConfigStore::openDataFolderSetup()
{
    // If dataFolder() throws, neither member is replaced.
    dataFolderFile_ = Database::openDataFile(inDataFolder(datafile::setup));
    dataFolderSetup_ = dataFolderFile_->openTable(QStringLiteral("Setup"));
}

Recordset* ConfigStore::path8710Source()
{
    // Forms that share the office configuration use the data folder's table, which stays null
    // until openDataFolderSetup; the others use the set-up control only while it is open.
    if (form_.sharesOfficeConfiguration)
        return dataFolderSetup_.get();
    return setupTable_.isOpen() ? &setupTable_.recordset() : nullptr;
}

QString ConfigStore::path8710()
{
    try {
        const QString stored =
            firstRowValue(path8710Source(), QStringLiteral("Path8710")).toString();
        return storedFolderToNative(stored, programFolder_, form_.standardInstallFolder);
    } catch (const DbError&) {
        return {};
    }
}

bool ConfigStore::companyFlag(const QString& column)
{
    try {
        // A null record set, an empty table or a database error all read as false.
        return firstRowValue(company_.get(), column).toBool();
    } catch (const DbError&) {
        return false;
    }
}

bool ConfigStore::kestmore()
{
    return companyFlag(QStringLiteral("Kestmore"));
}
bool ConfigStore::examinePrint()
{
    return companyFlag(QStringLiteral("ExaminePrint"));
}

} // namespace formdesk
