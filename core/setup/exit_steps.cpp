#include "core/setup/exit_steps.h"

#include "core/db/db_error.h"
#include "core/db/server_uri.h"
#include "core/definition/form_definition.h"
#include "core/platform/message_box.h"
#include "core/setup/config_store.h"
#include "core/setup/folders.h"
#include "core/setup/server_messages.h"
#include "core/setup/setup_host.h"

#include <QDir>
#include <utility>

namespace formdesk {

namespace {

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

ExitSteps::ExitSteps(const FormDefinition& form, ExitParts parts, SetupValues values)
    : form_(form), parts_(parts), values_(std::move(values))
{
}

ExitSteps::Outcome ExitSteps::run()
{
    parts_.host.setAdjustmentMode(values_.adjustments);
    return editsOffice() ? runEditing() : runShowing();
}

bool ExitSteps::editsOffice() const
{
    return form_.setupDialog == SetupDialogKind::EditsOfficeSettings;
}

ExitSteps::Outcome ExitSteps::runEditing()
{
    if (values_.office.phone.isEmpty()) {
        parts_.messages.ask(QStringLiteral("Enter phone number using (###) ###-#### format."),
                            QStringLiteral("No phone number"), Buttons::Ok, Icon::Critical);
        return Outcome::StayOpen;
    }
    const QString dataPath = dataPathToStore();
    if (isServerAddress(dataPath) && !proveServer(dataPath))
        return Outcome::StayOpen;
    Outcome outcome = storeValues();
    if (outcome == Outcome::Stored && values_.office.kestmore)
        outcome = proveForm8710Folder();
    if (outcome == Outcome::Stored && isServerAddress(dataPath))
        outcome = storePath8710OnServer(dataPath);
    if (outcome == Outcome::Stored)
        outcome = openConnectionIn(dataPath);
    return outcome;
}

ExitSteps::Outcome ExitSteps::runShowing()
{
    const Outcome outcome = storeValues();
    if (outcome == Outcome::Stored && values_.office.kestmore)
        return proveForm8710Folder();
    return outcome;
}

// An empty box stores the standard installation folder, which is read as the
// program folder; a folder typed without its final separator gets one.
QString ExitSteps::dataPathToStore() const
{
    const QString typed = values_.dataPath.trimmed();
    if (typed.isEmpty())
        return form_.standardInstallFolder;
    if (isServerAddress(typed))
        return typed;
    if (typed.endsWith(QLatin1Char('/')) || typed.endsWith(QLatin1Char('\\')))
        return typed;
    return typed + QLatin1Char('/');
}

QString ExitSteps::form8710FolderToStore() const
{
    return withSeparator(values_.form8710Folder);
}

// The office record first, then the set-up row, as each form writes them. A
// form that shares the office configuration stores the Form 8710-1 folder in
// the data folder's set-up table, where it reads it from; it has no place for
// it when that table could not be opened, which matters only with the link on.
ExitSteps::Outcome ExitSteps::storeValues()
{
    try {
        if (editsOffice() || parts_.office.hasCompany()) {
            parts_.office.store(values_.office);
            parts_.config.reopenCompany();
        }
        parts_.config.storeDataFolder(dataPathToStore());
        try {
            parts_.config.storePath8710(form8710FolderToStore());
        } catch (const DbError& error) {
            if (editsOffice() || error.number() != dberr::FileNotFound || values_.office.kestmore)
                throw;
        }
    } catch (const DbError& error) {
        return answerError(error);
    }
    return Outcome::Stored;
}

// Only proves that the Form 8710-1 database is there. An Access file there is
// the Form 8710-1 program's own database.
ExitSteps::Outcome ExitSteps::proveForm8710Folder()
{
    const QString file = form8710FolderToStore() + datafile::applications;
    try {
        Database::openOtherProgramsFile(file);
    } catch (const DbError& error) {
        if (error.number() != dberr::UnrecognizedFormat)
            return answerError(error);
    }
    return Outcome::Stored;
}

QString ExitSteps::dataFolderOf(const QString& storedDataPath) const
{
    if (isServerAddress(storedDataPath))
        return serverDataFolder(storedDataPath);
    return storedFolderToNative(storedDataPath, parts_.config.programFolder(),
                                form_.standardInstallFolder);
}

// A server's address is stored only once it serves: a password in it is
// refused, and so is a server that cannot be reached or lacks the office's
// tables. The dialog stays open with the address, to be mended.
bool ExitSteps::proveServer(const QString& uri)
{
    if (uriHasPassword(uri)) {
        parts_.messages.ask(serverPasswordRefusal(), serverProblemTitle(), Buttons::Ok,
                            Icon::Critical);
        return false;
    }
    try {
        OfficeRecord proof(form_);
        proof.open(serverDataFolder(uri));
    } catch (const DbError& error) {
        parts_.messages.ask(serverProblem(uri, error), serverProblemTitle(), Buttons::Ok,
                            Icon::Critical);
        return false;
    }
    return true;
}

// The notice program reads the Form 8710-1 folder from the office's set-up
// table: on a server, that is the server's.
ExitSteps::Outcome ExitSteps::storePath8710OnServer(const QString& uri)
{
    try {
        ConfigStore::storePath8710OnServer(uri, form8710FolderToStore());
    } catch (const DbError& error) {
        return answerError(error);
    }
    return Outcome::Stored;
}

ExitSteps::Outcome ExitSteps::openConnectionIn(const QString& storedDataPath)
{
    const QString folder = dataFolderOf(storedDataPath);
    try {
        parts_.office.open(folder);
    } catch (const DbError& error) {
        return answerError(error);
    }
    return Outcome::Stored;
}

// A damaged database ends the program; a folder without its database keeps
// the dialog open; any other failure is told once and the user decides
// whether to try again.
ExitSteps::Outcome ExitSteps::answerError(const DbError& error)
{
    switch (error.number()) {
    case dberr::Damaged:
        parts_.messages.ask(
            QStringLiteral("Database is corrupt. Follow repair procedure in manual."),
            QStringLiteral("Corrupt Data"), Buttons::Ok, Icon::Critical);
        return Outcome::Damaged;
    case dberr::InvalidPath:
    case dberr::FileNotFound: return tellInvalidPath();
    default: break;
    }
    QString problem = error.description();
    if (!error.path().isEmpty() && !problem.contains(error.path()))
        problem = QStringLiteral("%1: %2").arg(error.path(), problem);
    const Answer answer = parts_.messages.ask(
        QStringLiteral("The settings could not all be stored:\n%1\n\nKeep the set-up open to try "
                       "again? Choose No to close it without storing the rest.")
            .arg(problem),
        QStringLiteral("Set-up"), Buttons::YesNo, Icon::Warning);
    return answer == Answer::Yes ? Outcome::StayOpen : Outcome::Left;
}

// A dialog that edits the office settings points the data folder back at the
// program folder and opens its connection there; what was stored stays stored.
ExitSteps::Outcome ExitSteps::tellInvalidPath()
{
    parts_.messages.ask(QStringLiteral("Enter valid path."), QStringLiteral("Invalid path"),
                        Buttons::Ok, Icon::Critical);
    if (!editsOffice())
        return Outcome::StayOpen;
    try {
        parts_.office.open(parts_.config.programFolder().asDataFolder());
    } catch (const DbError&) {
        // The next Exit tells what fails.
    }
    return Outcome::PathReset;
}

// With adjustment mode off the certificate program ends to use the changes.
// A typed form that would be lost is named; the user may keep it and run on
// with the stored settings, unless the data folder changed, which takes
// effect only at the next start.
void ExitSteps::endIfChangesNeedIt(const QString& dataFolderInEffect)
{
    SetupHost& host = parts_.host;
    if (host.adjustmentMode())
        return;
    const QString title = QStringLiteral("Restart program in normal way.");
    if (!host.formWouldBeLost()) {
        parts_.messages.ask(QStringLiteral("The program needs to close to use changes."), title,
                            Buttons::Ok, Icon::Critical);
    } else {
        const QString text = QStringLiteral("The program needs to close to use changes. The form "
                                            "on the screen has not been saved and will be lost.");
        if (dataPathChanged(dataFolderInEffect))
            parts_.messages.ask(text, title, Buttons::Ok, Icon::Warning);
        else if (parts_.messages.ask(text, title, Buttons::OkCancel, Icon::Warning) != Answer::Ok)
            return;
    }
    host.endProgram();
}

bool ExitSteps::dataPathChanged(const QString& dataFolderInEffect) const
{
    const QString now = dataFolderOf(dataPathToStore());
    if (isServerAddress(now) || isServerAddress(dataFolderInEffect))
        return now != dataFolderInEffect;
    return dataFolderInEffect.isEmpty() ||
           QDir::cleanPath(now) != QDir::cleanPath(dataFolderInEffect);
}

} // namespace formdesk
