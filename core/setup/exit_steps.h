#pragma once

#include "core/setup/office_record.h"

#include <QString>

namespace formdesk {

class ConfigStore;
class DbError;
class MessageBoxes;
class SetupHost;
struct FormDefinition;

// What the set-up dialog's boxes hold when the user chooses Exit.
struct SetupValues {
    OfficeValues office;      // name, telephone number, the link and the examiner box
    QString dataPath;         // "Path to Data" as typed
    QString form8710Folder;   // the folder the Form 8710-1 list shows
    bool adjustments = false; // "Allow Text position adjustments"
};

// What Exit works on besides the values.
struct ExitParts {
    ConfigStore& config;
    SetupHost& host;
    MessageBoxes& messages;
    OfficeRecord& office; // the dialog's own connection
};

// The set-up dialog's Exit, the steps of one: stores the values as each form
// does, proves what they name and answers each failure. The dialog acts on the
// outcome; once it has closed, the program may end to use the changes.
class ExitSteps {
public:
    enum class Outcome {
        Stored,   // everything stored: the dialog closes
        Left,     // a failure told, and the user leaves without the rest: it closes too
        StayOpen, // a failure told: the dialog stays open for the user to mend it
        // "Enter valid path." told: the dialog stays open, its "Path to Data"
        // and its connection pointed back at the program folder
        PathReset,
        Damaged, // the database is corrupt: the dialog closes and the program ends
    };

    ExitSteps(const FormDefinition& form, ExitParts parts, SetupValues values);

    Outcome run();
    // After the dialog has closed with the values stored: with adjustment
    // mode off the program ends to use the changes.
    void endIfChangesNeedIt(const QString& dataFolderInEffect);

private:
    bool editsOffice() const;
    Outcome runEditing();
    Outcome runShowing();
    QString dataPathToStore() const;
    QString form8710FolderToStore() const;
    Outcome storeValues();
    Outcome proveForm8710Folder();
    bool proveServer(const QString& uri);
    Outcome storePath8710OnServer(const QString& uri);
    Outcome openConnectionIn(const QString& storedDataPath);
    // The folder a stored data path names, or the server's data folder.
    QString dataFolderOf(const QString& storedDataPath) const;
    Outcome answerError(const DbError& error);
    Outcome tellInvalidPath();
    bool dataPathChanged(const QString& dataFolderInEffect) const;

    const FormDefinition& form_;
    ExitParts parts_;
    SetupValues values_;
};

} // namespace formdesk
