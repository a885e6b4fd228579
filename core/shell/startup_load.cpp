#include "core/shell/startup_load.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/error_texts.h"
#include "core/db/server_uri.h"
#include "core/import/certificate_list.h"
#include "core/platform/office_presence.h"
#include "core/setup/config_store.h"
#include "core/setup/load_steps.h"
#include "core/setup/shared_data_folder.h"
#include "core/shell/access_offer.h"
#include "core/shell/news_bar.h"
#include "core/shell/record_workflow.h"

#include <QFileInfo>

namespace formdesk {

StartupLoad::StartupLoad(const FormDefinition& form, const Seams& seams, StartupParts parts)
    : form_(form), seams_(seams), parts_(parts), reports_(form, seams.messages)
{
    parts_.workflow.whenDamageFound(
        [this](const DbError& damage) { repair(damage, Replacing::Offered); });
}

StartupLoad::~StartupLoad() = default;

bool StartupLoad::openData()
{
    steps_ = std::make_unique<LoadSteps>(parts_.config, seams_.messages);
    reports_.askBeforeReplacing(*steps_);
    openSetupAndOfferOldFiles(*steps_);
    parts_.workflow.load(*steps_);
    steps_->run([this] { parts_.list.load(); });
    holdDataFolder();
    return !steps_->quitChosen();
}

// An old office's Access data files are offered for conversion before they
// are opened.
void StartupLoad::openSetupAndOfferOldFiles(LoadSteps& steps)
{
    AccessFilesOffer oldFiles(form_, seams_.programFolder, seams_.messages);
    oldFiles.offerIn(seams_.programFolder.path());
    steps.openSetupRow();
    steps.run([this] { parts_.config.requireDataFolder(); });
    if (steps.quitChosen())
        return;
    try {
        oldFiles.offerIn(parts_.config.dataFolder());
    } catch (const DbError&) {
        // no set-up row to name a data folder: told by the steps
    }
    oldFiles.tellResults();
}

void StartupLoad::tellWhatItMet()
{
    reports_.tell(*steps_, parts_.workflow.forms() != nullptr);
    steps_.reset();
    warnOfUnsharedLocks(parts_.config, seams_.messages);
}

void StartupLoad::holdDataFolder()
{
    presence_.reset();
    // The folder of the forms file opened: the program folder when the user
    // chose to work there this time rather than in the data folder.
    if (const Database* forms = parts_.workflow.formsDatabase()) {
        if (isServerAddress(forms->path()))
            return; // the server's office: its administrator's to restore
        presence_ = OfficePresence::holdWhileRunning(QFileInfo(forms->path()).absolutePath());
        return;
    }
    try {
        presence_ = OfficePresence::holdWhileRunning(parts_.config.dataFolder());
    } catch (const DbError&) {
        // no data folder named: nothing to hold
    }
}

void StartupLoad::repair(const DbError& damage, Replacing replacing)
{
    const DamageRepair done = repairFoundDamage(parts_.config, seams_.messages, damage, replacing,
                                                [this] { parts_.workflow.reopenRepaired(); });
    if (!done.reopened)
        parts_.workflow.closeForms();
    parts_.list.reread();
    const QString problems =
        reports_.problemsNotice(done.problems, parts_.workflow.forms() != nullptr);
    if (!done.toReplace.isEmpty())
        parts_.news.offer(replaceQuestion(done.toReplace), Icon::Warning,
                          QStringLiteral("Repair now"),
                          [this, damage] { repair(damage, Replacing::Consented); });
    else if (!problems.isEmpty())
        parts_.news.tell(problems, Icon::Warning);
    if (const QString repairs = StartupReports::repairsNotice(done.repairs); !repairs.isEmpty())
        parts_.news.tell(repairs, Icon::Warning);
}

} // namespace formdesk
