#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace formdesk {

class ConfigStore;
class DbError;
class LoadSteps;
class MessageBoxes;
struct FormDefinition;

// What start-up's load steps ask and tell under the program's caption: the
// question before a damaged file that cannot be opened at all is replaced
// under its name, and, once the load is done, what it went on without and
// what it repaired.
class StartupReports {
public:
    StartupReports(const FormDefinition& form, MessageBoxes& messages)
        : form_(form), messages_(messages)
    {
    }

    void askBeforeReplacing(LoadSteps& steps) const;
    // Told before the window takes typing, each in a box of its own: a box
    // is in no one's way yet. `formsOpen`: the forms database could be opened.
    void tell(const LoadSteps& steps, bool formsOpen) const;

    // What the load went on without; empty when nothing. Without the forms
    // database the user also learns what that means.
    QString problemsNotice(const QStringList& problems, bool formsOpen) const;
    // The notices of the files repaired; empty when none.
    static QString repairsNotice(const QStringList& repairs);

private:
    const FormDefinition& form_;
    MessageBoxes& messages_;
};

// Damage that the check of the forms database found behind the window is
// repaired as start-up repairs what it meets, before anything writes to the
// file. A file that must be replaced under its name is replaced only with the
// user's consent.
enum class Replacing {
    Offered,  // not yet consented: the file is named to be offered
    Consented // the user asked for it ("Repair now")
};

// How such a repair went.
struct DamageRepair {
    bool reopened = false; // the repaired file serves again
    QString toReplace;     // offered for replacing; empty when none
    QStringList problems;  // what could not be mended
    QStringList repairs;   // one notice per repaired file
};

// Repairs `damage` and then runs `reopen`, which opens the repaired file anew
// (throwing as opening it at start-up does).
DamageRepair repairFoundDamage(ConfigStore& config, MessageBoxes& messages, const DbError& damage,
                               Replacing replacing, const std::function<void()>& reopen);

} // namespace formdesk
