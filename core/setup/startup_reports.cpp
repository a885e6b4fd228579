/*
 * Turns what start-up's load steps met into message boxes, and repairs damage found later through
 * the same steps. StartupReports hooks the replace question into LoadSteps before they run and
 * shows the problems and repairs notices after. repairFoundDamage instead runs a fresh LoadSteps
 * whose step first rethrows the given damage, so that the steps' own repair handling meets it, and
 * then reopens the file.
 */
#include "core/setup/startup_reports.h"

#include "core/db/db_error.h"
#include "core/db/error_texts.h"
#include "core/definition/form_definition.h"
#include "core/platform/message_box.h"
#include "core/setup/load_steps.h"

#include <utility>

namespace formdesk {

void StartupReports::askBeforeReplacing(LoadSteps& steps) const
{
    steps.askBeforeReplacing([this](const QString& file) {
        // Only an answer of Yes lets the steps replace the file under its name; any other answer
        // keeps it.
        return messages_.ask(replaceQuestion(file), form_.caption, Buttons::RepairNowNotNow,
                             Icon::Warning) == Answer::Yes;
    });
}

void StartupReports::tell(const LoadSteps& steps, bool formsOpen) const
{
    // The problems notice comes before the repairs notice. An empty notice, such as that of a load
    // that repaired nothing, shows no box.
    for (const QString& notice :
         {problemsNotice(steps.problems(), formsOpen), repairsNotice(steps.repairs())})
        if (!notice.isEmpty())
            messages_.ask(notice, form_.caption, Buttons::Ok, Icon::Warning);
}

QString StartupReports::problemsNotice(const QStringList& problems, bool formsOpen) const
{
    if (problems.isEmpty())
        return {};
    QString text = QStringLiteral("Some of the program's data could not be opened:\n\n");
    text += problems.join(QStringLiteral("\n\n"));
    if (!formsOpen)
        text += QStringLiteral("\n\nWithout the forms database %1 no form can be shown or saved.")
                    .arg(form_.formsDatabase);
    return text;
}

QString StartupReports::repairsNotice(const QStringList& repairs)
{
    return repairs.join(QStringLiteral("\n\n"));
}

DamageRepair repairFoundDamage(ConfigStore& config, MessageBoxes& messages, const DbError& damage,
                               Replacing replacing, const std::function<void()>& reopen)
{
    DamageRepair repair;
    LoadSteps steps(config, messages);
    steps.askBeforeReplacing([&](const QString& file) {
        // Without consent nothing is replaced: the file is recorded in toReplace for the caller to
        // offer, and false refuses the replacement.
        if (replacing == Replacing::Consented)
            return true;
        repair.toReplace = file;
        return false;
    });
    bool found = true;
    // The first run of the step throws the damage already found, so the steps treat it as a
    // failure at opening. std::exchange clears the flag, so any later run reopens the file instead
    // of throwing again.
    steps.run([&] {
        if (std::exchange(found, false))
            throw damage;
        reopen();
        repair.reopened = true;
    });
    repair.problems = steps.problems();
    repair.repairs = steps.repairs();
    return repair;
}

} // namespace formdesk
