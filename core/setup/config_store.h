#pragma once

#include "core/db/database.h"
#include "core/platform/program_folder.h"

#include <QObject>
#include <QString>
#include <memory>

namespace formdesk {

struct FormDefinition;

// The office's settings: the set-up row (data folder, Form 8710-1 folder) of
// SETUPTAC.MDB in the program folder, read through the data control `Data7`,
// and the office configuration `CompanyInfo` of the office database. A form
// that shares the office configuration also reads the Form 8710-1 folder from
// the SETUPTAC.MDB of its data folder. Each table is used through its first row.
class ConfigStore : public QObject {
    Q_OBJECT
public:
    ConfigStore(const FormDefinition& form, ProgramFolder programFolder, QObject* parent = nullptr);

    const ProgramFolder& programFolder() const { return programFolder_; }

    // The set-up table. Each step throws the engine's numbered errors.
    void openSetupTable(); // points Data7 at the program folder's SETUPTAC.MDB
    void moveToSetupRow(); // first row; NoCurrentRecord when the table has none
    void addSetupRow();    // a row whose data folder is the program folder

    // The data folder, ending in "/": the program folder while it serves
    // this time, else the set-up row's (a row that names none reads as the
    // program folder, as the set-up dialog shows it). Throws NoCurrentRecord without a
    // set-up row.
    QString dataFolder();
    QString inDataFolder(const QString& fileName) { return dataFolder() + fileName; }
    // Throws InvalidPath when the data folder is not there; for an office on
    // a server, the error of reaching it (ServerNotReached, or FileNotFound
    // when its tables are missing).
    void requireDataFolder();

    // The office configuration, a record set on CompanyInfo of `office`.
    void openCompany(Database& office);
    // The same, of the data folder's office file (`officeDatabase`), which
    // the store opens and keeps open: a form that shares the office
    // configuration reads it from the other program's file.
    void openOfficeFile();
    Recordset* company() { return company_.get(); }
    // Opens the office configuration anew, so that a row another connection
    // added (the set-up dialog's) is read too.
    void reopenCompany();

    // The data folder's own set-up table, in a file the store keeps open
    // (forms that share the office configuration read the Form 8710-1 folder
    // there).
    void openDataFolderSetup();

    // Until the program ends the program folder serves as the data folder;
    // the set-up row keeps the folder it names.
    void useProgramFolderThisTime() { programFolderThisTime_ = true; }
    bool usesProgramFolderThisTime() const { return programFolderThisTime_; }

    // The set-up row's data folder as stored; empty without a row or value.
    QString storedDataPath();
    // Writes the data folder into the set-up row (added when there is none).
    void storeDataFolder(const QString& stored);
    // Writes the Form 8710-1 folder where it is read from (added when there
    // is no row there); throws FileNotFound when that table could not be opened.
    void storePath8710(const QString& stored);
    // Writes the Form 8710-1 folder into the set-up table of the office on
    // the server `uri`, which the notice program reads it from.
    static void storePath8710OnServer(const QString& uri, const QString& stored);

    // Values read when needed; a missing table or row reads as empty/false.
    QString path8710();
    bool kestmore();
    bool examinePrint();
    // The Form 8710-1 link: Kestmore is true and the Form 8710-1 folder is set.
    bool linkOn() { return kestmore() && !path8710().isEmpty(); }

private:
    template <typename Step> auto onSetupRow(Step step);
    static void storeInFirstRow(Recordset& rs, const QString& column, const QString& value);
    Recordset* path8710Source();
    bool companyFlag(const QString& column);

    const FormDefinition& form_;
    ProgramFolder programFolder_;
    DataControl setupTable_;
    std::unique_ptr<Database> officeFile_;     // when it is not the forms database
    std::unique_ptr<Database> dataFolderFile_; // the data folder's set-up file
    Database* office_ = nullptr;               // of the office configuration
    std::unique_ptr<Recordset> company_;
    std::unique_ptr<Recordset> dataFolderSetup_;
    bool programFolderThisTime_ = false;
};

} // namespace formdesk
