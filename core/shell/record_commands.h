#pragma once

#include "core/activity/log_entry.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace formdesk {

class ActivityLog;
class CertificateList;
class CertificatePicker;
class Clock;
class DbError;
class Database;
class Recordset;
class DetailsPanel;
class MessageBoxes;
class Navigation;
class RecordWorkflow;
class Sheet;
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

signals:
    // A form was stored or deleted by this desk.
    void storedFormsChanged();

private:
    // The log row a save writes; without one, why (nothing to tell when the
    // form leaves it out on purpose).
    struct LogRow {
        std::optional<LogEntry> entry;
        QString whyNone;
    };
    // The activity log on the forms database's connection, so that a form
    // and its row go in one transaction; nullptr and `problem` when it
    // cannot be attached.
    struct AttachedLog {
        std::unique_ptr<ActivityLog> log;
        QString problem;
    };

    void prepareDetails();
    void fillDetailsDefaults();
    void storeForm();
    bool storeRecord(const LogRow& row);
    QString notSavedMessage(const DbError& error) const;
    bool storeOrAskToAdd(Recordset& forms, AttachedLog& attached, const LogRow& row);
    bool formRowGone(Recordset& forms, const DbError& error, const AttachedLog& attached);
    LogRow logRow();
    void storeTogether(Recordset& forms, ActivityLog* log, const LogRow& row);
    void deleteTogether(Recordset& forms, ActivityLog* log, const LogKey& key);
    void withLog(AttachedLog& attached, const std::function<void(ActivityLog*)>& unit);
    bool certificateNumberMissing();
    LogKey keyFor(const QString& examDate) const;
    std::unique_ptr<ActivityLog> openLog();
    AttachedLog attachLog(Database& forms);
    QString boxText(int index) const;
    void tell(const QString& text);

    const FormDefinition& form_;
    Parts parts_;
    Settings settings_;
    const Clock& clock_;
    MessageBoxes& messages_;
};

} // namespace formdesk
