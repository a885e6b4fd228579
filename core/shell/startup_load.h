#pragma once

#include "core/setup/startup_reports.h"
#include "core/shell/seams.h"

#include <memory>

namespace formdesk {

class CertificateList;
class ConfigStore;
class DbError;
class LoadSteps;
class NewsBar;
class OfficePresence;
class RecordWorkflow;
struct FormDefinition;

// What start-up opens and where it tells what it finds later.
struct StartupParts {
    ConfigStore& config;
    RecordWorkflow& workflow;
    CertificateList& list;
    NewsBar& news; // what the check behind the window finds
};

// The main window's data at start-up: an old office's Access data files
// offered for conversion, then the set-up row, the data folder, the forms
// database and the certificate list opened through the load steps, and what
// they met told. Damage that the check of the forms database finds behind the
// window later is repaired as start-up repairs and told in the news bar.
class StartupLoad {
public:
    StartupLoad(const FormDefinition& form, const Seams& seams, StartupParts parts);
    ~StartupLoad();

    // False when the user chose to quit rather than go on without the data.
    bool openData();
    // What the load went on without and what it repaired, and a data folder
    // whose file locks stay on this computer.
    void tellWhatItMet();
    // Tells a restore that this program has the data folder open, as long as
    // the window lives.
    void holdDataFolder();

private:
    // The program folder's Access files first, as they name the data folder.
    void openSetupAndOfferOldFiles(LoadSteps& steps);
    // The list is read anew from the repaired file. A file that must be
    // replaced is replaced only when the user presses the bar's "Repair now":
    // until then it is closed, as after "Not now".
    void repair(const DbError& damage, Replacing replacing);

    const FormDefinition& form_;
    Seams seams_;
    StartupParts parts_;
    StartupReports reports_;
    std::unique_ptr<LoadSteps> steps_; // the start's, until told
    std::unique_ptr<OfficePresence> presence_;
};

} // namespace formdesk
