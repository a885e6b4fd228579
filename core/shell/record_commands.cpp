#include "core/shell/record_commands.h"

#include "core/activity/activity_log.h"
#include "core/activity/details_panel.h"
#include "core/db/command_guard.h"
#include "core/db/database.h"
#include "core/db/error_texts.h"
#include "core/db/sent_together.h"
#include "core/definition/form_definition.h"
#include "core/import/certificate_list.h"
#include "core/import/certificate_picker.h"
#include "core/platform/clock.h"
#include "core/platform/dates.h"
#include "core/platform/message_box.h"
#include "core/platform/program_folder.h"
#include "core/platform/texts.h"
#include "core/sheet/sheet.h"
#include "core/shell/form_columns.h"
#include "core/shell/navigation.h"
#include "core/shell/record_workflow.h"

#include <algorithm>
#include <iterator>

namespace formdesk {

namespace {

// The date-of-examination box of the details panel (Text3 index).
constexpr int kExamDate = 4;

QString noDateOfIssuance(const QString& box)
{
    const QString why = box.trimmed().isEmpty()
                            ? QStringLiteral("the date of issuance is empty")
                            : QStringLiteral("the date of issuance \"%1\" is not a date").arg(box);
    return QStringLiteral("The form is saved, but the test is not recorded in the activity log "
                          "%1: %2.\n\nType the date of issuance and save the form again to "
                          "record the test.")
        .arg(datafile::activityLog, why);
}

} // namespace

RecordCommands::RecordCommands(const FormDefinition& form, Parts parts, Settings settings,
                               const Clock& clock, MessageBoxes& messages, QObject* parent)
    : QObject(parent), form_(form), parts_(parts), settings_(std::move(settings)), clock_(clock),
      messages_(messages)
{
    setObjectName(QStringLiteral("RecordCommands"));
    CommandGuard(messages_, form_.caption)
        .connect(&parts_.details, &DetailsPanel::saveClicked, this, [this] { storeForm(); });
    // Cancel stores nothing and leaves the flags as they are: the panel hides
    // itself.
}

RecordCommands::~RecordCommands() = default;

QString RecordCommands::boxText(int index) const
{
    return parts_.sheet.hasBox(index) ? parts_.sheet.box(index).text() : QString();
}

void RecordCommands::tell(const QString& text)
{
    messages_.ask(text, form_.caption, Buttons::Ok, Icon::Warning);
}

// New asks nothing: typing and a new form not yet saved are dropped.
void RecordCommands::newForm()
{
    CertificatePicker& picker = parts_.picker;
    picker.setEnabled(true);
    if (form_.hasCertificateBox) {
        picker.setShown(true);
        parts_.sheet.box(form_.pickerEntry).setVisible(false);
    }
    parts_.workflow.setNewFormFlag(true);
    parts_.list.load();
    if (form_.hasCertificateBox)
        picker.takeFocus();
}

void RecordCommands::saveCommand()
{
    // Save Form again (Ctrl+S, say) while the panel is open keeps what was
    // typed into the panel: the panel's own Save stores it.
    if (parts_.details.isVisible()) {
        parts_.details.raise();
        return;
    }
    parts_.sheet.vertical().setValue(0);
    if (!hasWhatSaveNeeds(form_, parts_.sheet, clock_.today())) {
        const MessageDef& refusal = form_.saveRefusal;
        messages_.ask(refusal.text, refusal.title, refusal.buttons, refusal.icon);
        return;
    }
    parts_.details.open();
    try {
        prepareDetails();
    } catch (const DbError& error) {
        // An office server out of reach: no panel with another form's
        // details, and nothing to save until the server answers.
        parts_.details.hide();
        tell(QStringLiteral("The form's row of the activity log %1 could not be read, so the form "
                            "cannot be saved now; it stays in the boxes.\n%2")
                 .arg(datafile::activityLog, toldProblem(error)));
    }
}

LogKey RecordCommands::keyFor(const QString& examDate) const
{
    const ActivityKey& boxes = form_.activityKey;
    return {boxText(boxes.examinerBox), examDate, boxText(boxes.appNameBox)};
}

// A save, a delete and the details panel read and write the few pages of one
// date. Checking every page of a log of many years first would take longer
// than the save: damage shows where they read, and the user is told. A log
// found damaged is repaired as it opens, and the user learns of it.
std::unique_ptr<ActivityLog> RecordCommands::openLog()
{
    QString kept;
    const QString file = settings_.activityLogFile();
    std::unique_ptr<ActivityLog> log =
        ActivityLog::open(file, clock_, Database::Check::WhereRead, &kept);
    if (!kept.isEmpty())
        tell(repairNotice(file, kept));
    return log;
}

// A stored form from its row of the log, or with the defaults; a new
// certificate with the Form 8710-1 link on keeps what the import put there.
void RecordCommands::prepareDetails()
{
    if (parts_.workflow.newFormFlag()) {
        const bool importFilled = form_.logRow.keepsImportedDetails && settings_.linkOn();
        if (!importFilled)
            fillDetailsDefaults();
        return;
    }
    std::optional<std::vector<PanelText>> row;
    try {
        row = openLog()->panelTexts(keyFor(boxText(form_.activityKey.examDateBox)));
    } catch (const DbError& error) {
        if (isServerOutOfReach(error))
            throw;
        return; // no log to read: the boxes stay as they were
    }
    if (row) {
        std::vector<std::pair<int, QString>> texts;
        for (const PanelText& text : *row)
            texts.emplace_back(text.box, text.text);
        parts_.details.fillFrom(texts);
    } else
        fillDetailsDefaults();
}

void RecordCommands::fillDetailsDefaults()
{
    const DetailsDefaults& from = form_.detailsDefaults;
    DetailsDefaultsInput in;
    if (from.aircraftTypeBox >= 0)
        in.aircraftType = boxText(from.aircraftTypeBox);
    in.examination = boxText(from.examinationBox);
    in.examDate = boxText(from.examDateBox);
    in.today = clock_.today();
    parts_.details.fillDefaults(in);
}

// The panel's Save button: the form record and its row of the log, stored
// together.
void RecordCommands::storeForm()
{
    if (nothingToWrite(form_, parts_.sheet) || certificateNumberMissing())
        return;
    const LogRow row = logRow();
    if (!storeRecord(row))
        return;
    parts_.workflow.formSaved();
    emit storedFormsChanged();
    parts_.picker.setEnabled(false);
    if (!row.whyNone.isEmpty())
        messages_.ask(row.whyNone, form_.caption, Buttons::Ok, Icon::Information);
}

bool RecordCommands::certificateNumberMissing()
{
    if (!form_.certificateNumberRefusal || sortsAfterOneBlank(boxText(form_.pickerEntry)))
        return false;
    const MessageDef& refusal = *form_.certificateNumberRefusal;
    messages_.ask(refusal.text, refusal.title, refusal.buttons, refusal.icon);
    ScrollBar& across = parts_.sheet.horizontal();
    across.setValue(across.maximum());
    parts_.picker.takeFocus();
    return true;
}

// The record and its log row are stored whole or not at all; a record that
// cannot be stored is not reported as saved, and the flags stay so that Exit
// still asks. A log that cannot take the row leaves the form stored alone,
// and the user is told.
bool RecordCommands::storeRecord(const LogRow& row)
{
    parts_.workflow.beforeWriting();
    Recordset* forms = parts_.workflow.records();
    if (!forms) {
        tell(QStringLiteral("The form was not saved: the forms database %1 is not open, as the "
                            "program told when it started. Put the file right as told there and "
                            "start the program again; the form stays in the boxes until then.")
                 .arg(form_.formsDatabase));
        return false;
    }
    AttachedLog attached;
    try {
        if (row.entry)
            attached = attachLog(*parts_.workflow.formsDatabase());
        if (!storeOrAskToAdd(*forms, attached, row))
            return false;
    } catch (const DbError& error) {
        try {
            forms->cancelUpdate();
        } catch (const DbError&) {
            // nothing was pending
        }
        tell(notSavedMessage(error));
        return false;
    }
    if (!attached.problem.isEmpty())
        tell(QStringLiteral("The form is saved, but the test was not recorded in the activity log "
                            "%1:\n%2")
                 .arg(datafile::activityLog, attached.problem));
    return true;
}

// A save whose answer the office server never gave, and whose outcome could
// not be learnt afterwards, may be stored: saving again could store it twice.
QString RecordCommands::notSavedMessage(const DbError& error) const
{
    if (error.outcomeUnknown())
        return QStringLiteral("The connection to the office server broke off while the form was "
                              "being saved in %1, before the server said whether it kept it, so "
                              "the form may have been saved: look for it before saving again. It "
                              "stays in the boxes.\n%2")
            .arg(form_.formsDatabase, toldProblem(error));
    return QStringLiteral("The form was not saved in %1; it stays in the boxes.\n%2")
        .arg(form_.formsDatabase, toldProblem(error));
}

// One transaction of the forms database: the log row, the record (a new
// form, or no current record, adds one; a stored form is edited), and the
// move to it when it is new (so that a failed move stores nothing, and a save
// after a stored one never adds it twice). A failure rolls back all of it,
// and the record set with it. On the office server the stored form's row is
// read with the log key's lock and lookup, and the edits go with the commit.
void RecordCommands::storeTogether(Recordset& forms, ActivityLog* log, const LogRow& row)
{
    Database& database = *parts_.workflow.formsDatabase();
    Transaction unit(database);
    sendEditsWithCommit(database);
    const bool added = parts_.workflow.newFormFlag() || forms.bof() || forms.eof();
    if (!added)
        readAheadForEdit(forms);
    if (log && row.entry)
        log->store(*row.entry, form_.logRow, form_.activityResult);
    if (added)
        forms.addNew();
    else
        forms.edit();
    writeColumns(form_, parts_.sheet, forms, clock_.today());
    forms.update();
    if (added)
        forms.setBookmark(forms.lastModified());
    unit.commit();
}

// Runs `unit` with the attached log. When the log cannot take the change
// (damaged, read-only, not the program's log) the unit runs again without
// it, and `attached` keeps the problem to tell; other failures are thrown.
void RecordCommands::withLog(AttachedLog& attached, const std::function<void(ActivityLog*)>& unit)
{
    try {
        unit(attached.log.get());
        return;
    } catch (const DbError& error) {
        static const int kLogRefusals[] = {dberr::Damaged, dberr::ReadOnly, dberr::CannotOpen,
                                           dberr::NoSuchTable, dberr::NoSuchField};
        const bool logRefused = attached.log && error.path() == attached.log->file() &&
                                std::find(std::begin(kLogRefusals), std::end(kLogRefusals),
                                          error.number()) != std::end(kLogRefusals);
        if (!logRefused)
            throw;
        attached.problem = toldProblem(error);
    }
    attached.log.reset();
    unit(nullptr);
}

// Stores the form with its log row. A stored form that another program
// deleted meanwhile is added again only when the user says so, asked after
// the transaction that found it gone rolled back: no lock is held while the
// question waits.
bool RecordCommands::storeOrAskToAdd(Recordset& forms, AttachedLog& attached, const LogRow& row)
{
    const auto store = [&] {
        withLog(attached, [&](ActivityLog* log) { storeTogether(forms, log, row); });
    };
    try {
        store();
        return true;
    } catch (const DbError& error) {
        if (!formRowGone(forms, error, attached))
            throw;
    }
    const Answer answer = messages_.ask(
        QStringLiteral("This form was deleted from %1 while it was shown, perhaps by another "
                       "program.\n\nStore it as a new form?")
            .arg(form_.formsDatabase),
        form_.caption, Buttons::YesNo, Icon::Question);
    if (answer != Answer::Yes)
        return false;
    parts_.workflow.setNewFormFlag(true); // the record is added as a new one
    store();
    return true;
}

// Whether `error` is the form's row found gone. A row gone that the commit
// tells may be the log row's: the form's row is looked for then.
bool RecordCommands::formRowGone(Recordset& forms, const DbError& error,
                                 const AttachedLog& attached)
{
    if (error.number() != dberr::RecordDeleted ||
        (attached.log && error.path() == attached.log->file()))
        return false;
    try {
        forms.edit();
        forms.cancelUpdate();
        return false;
    } catch (const DbError& again) {
        return again.number() == dberr::RecordDeleted;
    }
}

// The form's row of the activity log, dated by the form's date (on the
// certificate form its date of issuance). A form that writes only dated rows
// puts that date into the panel, and writes no row when the panel's date
// holds exactly one blank (as the import leaves it on purpose) or the form's
// date is no date; the user learns of the latter.
RecordCommands::LogRow RecordCommands::logRow()
{
    DetailsPanel& details = parts_.details;
    QString examDate = details.text(kExamDate);
    if (form_.logRow.writesOnlyDatedRows) {
        const bool leftOutOnPurpose = examDate == QStringLiteral(" ");
        if (!leftOutOnPurpose) {
            examDate = boxText(form_.activityKey.examDateBox);
            details.setText(kExamDate, examDate);
        }
        if (!readsAsDate(examDate, clock_.today()))
            return {std::nullopt, leftOutOnPurpose ? QString() : noDateOfIssuance(examDate)};
    } else {
        examDate = boxText(form_.activityKey.examDateBox);
    }
    LogEntry entry;
    entry.key = keyFor(examDate);
    entry.designation = boxText(form_.activityKey.designationBox);
    entry.details = {details.text(0), details.text(2), details.text(3), details.text(4),
                     details.text(5), details.text(6), details.text(7), details.text(8)};
    return {entry, QString()};
}

// A damaged log is repaired first, and the user learns of it.
RecordCommands::AttachedLog RecordCommands::attachLog(Database& forms)
{
    const QString file = settings_.activityLogFile();
    try {
        return {ActivityLog::attachedTo(forms, file, clock_), QString()};
    } catch (const DbError& error) {
        // An office server out of reach takes the form with it: nothing is
        // stored, rather than the form without its row.
        if (isServerOutOfReach(error))
            throw;
        if (error.number() != dberr::Damaged)
            return {nullptr, toldProblem(error)};
    }
    try {
        openLog();
        return {ActivityLog::attachedTo(forms, file, clock_), QString()};
    } catch (const DbError& error) {
        return {nullptr, toldProblem(error)};
    }
}

// Delete: the stored form shown and its row of the log, in one transaction,
// then Next. A new form is never deleted, nor a stored one the user does not
// see.
void RecordCommands::deleteForm()
{
    if (messages_.ask(form_.deleteQuestion, QStringLiteral("Delete Record"), Buttons::YesNo,
                      Icon::Warning) != Answer::Yes)
        return;
    parts_.workflow.beforeWriting();
    Recordset* forms = parts_.workflow.records();
    if (parts_.workflow.newFormFlag() || !forms || forms->bof() || forms->eof())
        return;
    const LogKey key = keyFor(boxText(form_.activityKey.examDateBox));
    AttachedLog attached;
    try {
        attached = attachLog(*parts_.workflow.formsDatabase());
        withLog(attached, [&](ActivityLog* log) { deleteTogether(*forms, log, key); });
    } catch (const DbError& error) {
        tell(QStringLiteral("The form could not be deleted from %1:\n%2")
                 .arg(form_.formsDatabase, toldProblem(error)));
        return;
    }
    if (!attached.problem.isEmpty())
        tell(QStringLiteral("The form is deleted, but its row of the activity log %1 could not be "
                            "removed:\n%2")
                 .arg(datafile::activityLog, attached.problem));
    emit storedFormsChanged();
    parts_.workflow.setNewFormFlag(false);
    parts_.navigation.nextForm();
}

void RecordCommands::deleteTogether(Recordset& forms, ActivityLog* log, const LogKey& key)
{
    Transaction unit(*parts_.workflow.formsDatabase());
    forms.deleteCurrent();
    if (log)
        log->deleteRow(key, form_.activityResult);
    unit.commit();
}

} // namespace formdesk
