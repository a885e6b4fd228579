#pragma once

#include "core/db/repair_report.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace formdesk {

class ConfigStore;
class DbError;
class MessageBoxes;

// Runs the database steps of a load (the main window's start-up, the set-up
// dialog's) and answers their errors by number: a missing set-up row is added
// and the load goes on; for a data folder that cannot be found the user
// chooses to look again, to use the program folder this time, or to quit
// (then no further step runs); for a server that cannot be reached, to try
// again or to quit; a damaged file is repaired and the step is
// tried again; any other error skips the step. What could not be mended is
// collected so the user can be told once, one line for each file: what later
// steps meet in a file already told follows from the first problem. An Access
// file where a data file is expected is never repaired: it is named, and the
// step is skipped.
class LoadSteps {
public:
    // An optional step opens what the program can do without: its failure is
    // not told, unless the user must act on it (a file that could not be
    // repaired, an Access file in a data file's place).
    enum class Need { Required, Optional };

    LoadSteps(ConfigStore& config, MessageBoxes& messages) : config_(config), messages_(messages) {}

    void run(const std::function<void()>& step, Need need = Need::Required);
    // The set-up table on its first row; a table without one gets a row
    // naming the program folder.
    void openSetupRow();

    // A step that opens a connection of its own in `folder` (the set-up
    // dialog's): a data folder without its forms file counts as out of reach
    // too, and the program folder, when the user chooses it, takes the place
    // of `folder` only, not of the program's data folder.
    void runConnecting(QString& folder, const std::function<void()>& step);
    // A damaged file is told and left as it is, for a load while the program
    // works on its files: repairing them is start-up's, before they are in use.
    void leaveDamagedFiles() { repairsDamagedFiles_ = false; }

    // The user chose to quit rather than go on without the data folder.
    bool quitChosen() const { return quitChosen_; }
    // Asked before a damaged file that cannot be opened at all is replaced
    // under its name; without it such a file is left as it is.
    void askBeforeReplacing(ReplaceConsent ask) { askBeforeReplacing_ = std::move(ask); }

    // One line per problem that the load went on without, each naming the
    // file and saying what to do.
    const QStringList& problems() const { return problems_; }
    // The problems not taken before; a file already told stays told.
    QStringList takeProblems() { return std::exchange(problems_, {}); }
    // One notice per file that was repaired: the user learns that rows may
    // be missing and where the damaged bytes are kept.
    const QStringList& repairs() const { return repairs_; }

private:
    void note(const DbError& error, Need need);
    void add(const QString& problem, const QString& file);
    // Whether to run the step again after it met a path that does not exist.
    bool answerUnreachable(const DbError& error, Need need);
    // Whether to run the step again after the office's server could not be
    // reached (else the user chose to quit).
    bool answerUnreachableServer(const DbError& error, Need need);
    // Whether to run the step again after it met a damaged file.
    bool answerDamaged(const DbError& error, Need need, bool& repaired);

    ConfigStore& config_;
    MessageBoxes& messages_;
    bool quitChosen_ = false;
    QStringList problems_;
    QStringList toldFiles_;
    QStringList repairs_;
    ReplaceConsent askBeforeReplacing_;
    QStringList declined_;
    QString* connectionFolder_ = nullptr;
    bool repairsDamagedFiles_ = true;
};

// The file a damaged-database error names: its path, or else the text of the
// description from its second character up to and including the first "MDB".
QString damagedFilePath(const DbError& error);

} // namespace formdesk
