#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace formdesk {

class ActivityLog;
class CertificateList;
class CertificatePicker;
class Clock;
class DetailsPanel;
class MessageBoxes;
class Navigation;
class RecordWorkflow;
class Sheet;
struct LogKey;
struct FormDefinition;

// The File menu's commands that change the stored forms: New, Save (the
// checks and the details panel, whose Save button stores the form and its row
// of the activity log) and Delete.
class RecordCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        RecordWorkflow& workflow;
        Sheet& sheet;
        CertificatePicker& picker;
        CertificateList& list;
        Navigation& navigation;
        DetailsPanel& details;
    };
    // Where the activity log lies and whether the Form 8710-1 link is on,
    // read when needed.
    struct Settings {
        std::function<QString()> activityLogFile;
        std::function<bool()> linkOn;
    };

    RecordCommands(const FormDefinition& form, Parts parts, Settings settings, const Clock& clock,
                   MessageBoxes& messages, QObject* parent);
    ~RecordCommands() override;

    void newForm();
    void saveCommand();
    void deleteForm();

private:
    void prepareDetails();
    void fillDetailsDefaults();
    void storeForm();
    bool storeRecord();
    bool addOrEditRecord();
    void storeLogRow();
    bool certificateNumberMissing();
    LogKey keyFor(const QString& examDate) const;
    std::unique_ptr<ActivityLog> openLog();
    QString boxText(int index) const;
    void tell(const QString& text);

    const FormDefinition& form_;
    Parts parts_;
    Settings settings_;
    const Clock& clock_;
    MessageBoxes& messages_;
};

} // namespace formdesk
