/*
 * Runs one load step at a time and turns the database errors it throws into the next action. run
 * loops over the step, and each answer function either asks for another attempt or ends it,
 * recording what the user must be told through note and add. State is shared across steps: the
 * quit choice, the files already told, the files whose replacement was declined and the folder set
 * by runConnecting. It lets later steps skip files already told, and stop running at all once quit
 * was chosen.
 */
#include "core/setup/load_steps.h"

#include "core/db/database.h"
#include "core/db/error_texts.h"
#include "core/db/server_uri.h"
#include "core/setup/config_store.h"
#include "core/setup/server_messages.h"
#include "core/setup/unreachable_data_folder.h"

namespace formdesk {

QString damagedFilePath(const DbError& error)
{
    if (!error.path().isEmpty())
        return error.path();
    const QString& description = error.description();
    // Searching from index 1 skips the first character. For a description "'a.MDB' is damaged" the
    // "MDB" starts at 3, so mid(1, 5) gives "a.MDB"; without "MDB" the path is empty.
    const int end = description.indexOf(QStringLiteral("MDB"), 1, Qt::CaseSensitive);
    return end < 0 ? QString() : description.mid(1, end + 3 - 1);
}

void LoadSteps::run(const std::function<void()>& step, Need need)
{
    // Kept across the retries of this one step, so a step that meets damage again after a repair
    // does not start a second repair.
    bool repaired = false;
    // Once quit was chosen, this and every later call returns without running its step.
    while (!quitChosen_) {
        try {
            step();
            return;
        } catch (const DbError& error) {
            switch (error.number()) {
            // The missing row is added but the step is not run again: the load goes on with the
            // next step.
            case dberr::NoCurrentRecord: try { config_.addSetupRow();
                } catch (const DbError& failure) {
                    // Without a set-up table there is no row to add: the
                    // set-up file's own problem has been told already.
                    if (failure.number() != dberr::NoCurrentRecord)
                        note(failure, need);
                }
                return;
            case dberr::InvalidPath:
            case dberr::FileNotFound:
                // The retry cases go round the loop again only when their answer asks for another
                // attempt.
                if (!answerUnreachable(error, need))
                    return;
                continue;
            case dberr::Damaged:
                if (!answerDamaged(error, need, repaired))
                    return;
                continue;
            case dberr::ServerNotReached:
                if (!answerUnreachableServer(error, need))
                    return;
                continue;
            case dberr::UnrecognizedFormat:
                add(QStringLiteral("%1 is a Microsoft Access database file that was not "
                                   "converted to this program's format. The program goes on "
                                   "without it and offers the conversion again at the next "
                                   "start; the file was left as it is.")
                        .arg(error.path().isEmpty() ? error.description() : error.path()),
                    error.path());
                return;
            default: note(error, need); return;
            }
        }
    }
}

void LoadSteps::openSetupRow()
{
    run([this] { config_.openSetupTable(); });
    run([this] { config_.moveToSetupRow(); });
}

void LoadSteps::runConnecting(QString& folder, const std::function<void()>& step)
{
    // The caller's folder is reached through this pointer only while run lasts. Choosing the
    // program folder then rewrites that string and not the program's data folder.
    connectionFolder_ = &folder;
    run(step);
    connectionFolder_ = nullptr;
}

bool LoadSteps::answerDamaged(const DbError& error, Need need, bool& repaired)
{
    if (!repairsDamagedFiles_) {
        note(error, need);
        return false;
    }
    const QString file = damagedFilePath(error);
    // A file the user chose not to replace now is asked about once.
    RepairReport report;
    // A declined file is not offered for repair again in this load; it falls to note like any
    // other error.
    if (declined_.contains(file))
        report.outcome = RepairReport::Outcome::Declined;
    else if (!repaired)
        report = Database::repair(file, askBeforeReplacing_);
    switch (report.outcome) {
    case RepairReport::Outcome::Repaired: repairs_.append(repairNotice(file, report)); break;
    case RepairReport::Outcome::AlreadyRepaired: break;
    case RepairReport::Outcome::Declined:
        declined_.append(file);
        note(error, need);
        return false;
    case RepairReport::Outcome::NotRepaired: add(unrepairedNotice(file), file); return false;
    }
    repaired = true;
    return true;
}

bool LoadSteps::answerUnreachable(const DbError& error, Need need)
{
    QString folder;
    try {
        // When the data folder itself cannot be read, the original error is noted and the step
        // skipped.
        folder = connectionFolder_ ? *connectionFolder_ : config_.dataFolder();
    } catch (const DbError&) {
        note(error, need);
        return false;
    }
    const Unreachable counts =
        connectionFolder_ ? Unreachable::FolderOrFormsFile : Unreachable::Folder;
    switch (
        answerUnreachableDataFolder(error, folder, counts, config_.programFolder(), messages_)) {
    case DataFolderAnswer::NotConcerned: note(error, need); return false;
    case DataFolderAnswer::TryAgain: return true;
    case DataFolderAnswer::UseProgramFolder:
        if (connectionFolder_)
            *connectionFolder_ = config_.programFolder().asDataFolder();
        else
            config_.useProgramFolderThisTime();
        return true;
    case DataFolderAnswer::Quit: quitChosen_ = true; return false;
    }
    return false;
}

bool LoadSteps::answerUnreachableServer(const DbError& error, Need need)
{
    const auto file = serverFileOf(error.path());
    if (!file) {
        note(error, need);
        return false;
    }
    if (askToRetryUnreachableServer(error, file->uri, messages_))
        return true;
    quitChosen_ = true;
    return false;
}

void LoadSteps::note(const DbError& error, Need need)
{
    if (need == Need::Optional)
        return;
    add(toldProblem(error), error.path());
}

// A problem naming a file already told is dropped whole; one without a file is kept unless the
// same text is already listed.
void LoadSteps::add(const QString& problem, const QString& file)
{
    if (!file.isEmpty()) {
        if (toldFiles_.contains(file))
            return;
        toldFiles_.append(file);
    }
    if (!problems_.contains(problem))
        problems_.append(problem);
}

} // namespace formdesk
