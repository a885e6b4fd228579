/*
 * Runs load steps and turns database errors into retries or problem texts. By the error's number,
 * run adds a set-up row, resets the data folder and retries once, repairs a damaged file and
 * retries once, or records a text. note and add keep problems_ free of duplicates and drop errors
 * from optional steps. Repair notices go to repairs_, kept apart from the problems.
 */
#include "core/shell/load_steps.h"

#include "core/db/database.h"
#include "core/db/file_advice.h"
#include "core/setup/config_store.h"

namespace formdesk {

QString damagedFilePath(const DbError& error)
{
    if (!error.path().isEmpty())
        return error.path();
    const QString& description = error.description();
    const int end = description.indexOf(QStringLiteral("MDB"), 1, Qt::CaseSensitive);
    // Without a path, the file is cut out of the description, from its second character through
    // the first "MDB" found from index 1. For example, "'forms.MDB' could not be opened" gives
    // forms.MDB. With no "MDB" the result is empty.
    return end < 0 ? QString() : description.mid(1, end + 3 - 1);
}

void LoadSteps::run(const std::function<void()>& step, Need need)
{
    bool folderReset = false;
    bool repaired = false;
    for (;;) {
        try {
            step();
            return;
        } catch (const DbError& error) {
            switch (error.number()) {
            // With no current record, the set-up row is added and the step ends without running
            // again.
            case dberr::NoCurrentRecord: try { config_.addSetupRow();
                } catch (const DbError& failure) {
                    // Without a set-up table there is no row to add: the
                    // set-up file's own problem has been told already.
                    if (failure.number() != dberr::NoCurrentRecord)
                        note(failure, need);
                }
                return;
            case dberr::InvalidPath:
                // Tried once with the program folder already: give up the step.
                if (folderReset) {
                    note(error, need);
                    return;
                }
                folderReset = true;
                try {
                    config_.resetDataFolder();
                } catch (const DbError& failure) {
                    note(failure, need);
                    return;
                }
                // The step runs again with the reset folder.
                continue;
            case dberr::Damaged: {
                const QString file = damagedFilePath(error);
                QString kept;
                // A second damage after one repair, or a failed repair, ends the step with a
                // notice.
                if (repaired || !Database::repair(file, &kept)) {
                    add(unrepairedNotice(file));
                    return;
                }
                // The repair notice goes to repairs_, not problems_, and the step runs again.
                repairs_.append(repairNotice(file, kept));
                repaired = true;
                continue;
            }
            case dberr::UnrecognizedFormat:
                add(QStringLiteral("%1 is a Microsoft Access database file. This program keeps "
                                   "its data in files of its own format and cannot use it; the "
                                   "file was left as it is. Put this program's own file in its "
                                   "place.")
                        .arg(error.path().isEmpty() ? error.description() : error.path()));
                return;
            // Any other error is recorded unless the step is optional.
            default: note(error, need); return;
            }
        }
    }
}

void LoadSteps::note(const DbError& error, Need need)
{
    if (need == Need::Optional)
        return;
    add(toldProblem(error));
}

void LoadSteps::add(const QString& problem)
{
    // The same text is kept only once, however many steps report it.
    if (!problems_.contains(problem))
        problems_.append(problem);
}

} // namespace formdesk
