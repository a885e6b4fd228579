#include "core/shell/navigation.h"

#include "core/db/database.h"
#include "core/import/certificate_list.h"
#include "core/import/certificate_picker.h"
#include "core/platform/message_box.h"
#include "core/shell/record_workflow.h"

namespace formdesk {

namespace {

const QString kNotSavedTitle = QStringLiteral("New form not saved");
const QString kNoMoreTitle = QStringLiteral("No more forms this direction");

} // namespace

Navigation::Navigation(RecordWorkflow& workflow, CertificatePicker& picker, CertificateList& list,
                       MessageBoxes& messages, QObject* parent)
    : QObject(parent), workflow_(workflow), picker_(picker), list_(list), messages_(messages)
{
    setObjectName(QStringLiteral("Navigation"));
}

// Without a forms record set, or with an empty table, no command does
// anything: not even the question.
bool Navigation::hasNoRecords() const
{
    const Recordset* forms = workflow_.forms();
    return !forms || (forms->bof() && forms->eof());
}

// A move fails without moving: the set stays on the form the boxes show.
// When rows another program removed meanwhile leave nothing to move to, the
// command ends where it stands; any other failure (an office server out of
// reach) goes on to the command's caller, which tells it.
template <typename Command> void Navigation::guarded(Command command)
{
    try {
        command();
    } catch (const DbError& error) {
        if (error.number() != dberr::NoCurrentRecord && error.number() != dberr::RecordDeleted)
            throw;
    }
}

void Navigation::firstForm()
{
    guarded([this] { first(); });
}
void Navigation::lastForm()
{
    guarded([this] { last(); });
}
void Navigation::nextForm()
{
    guarded([this] { step(Step::Next); });
}
void Navigation::previousForm()
{
    guarded([this] { step(Step::Previous); });
}

bool Navigation::askAbandon(const QString& text)
{
    return messages_.ask(text, kNotSavedTitle, Buttons::OkCancel, Icon::Critical) == Answer::Ok;
}

bool Navigation::askAbandon(End towards)
{
    return askAbandon(towards == End::First
                          ? QStringLiteral("Press OK to abandon new form and move to first form")
                          : QStringLiteral("Press OK to abandon new form and move to last form"));
}

// The new form is left only once a stored form is shown in its place
// (`showStoredForm` clears the flag then): a form that cannot be read leaves
// the new form as it is.
bool Navigation::mayAbandon(End towards)
{
    return !workflow_.newFormFlag() || askAbandon(towards);
}

bool Navigation::maySearchByCertificate()
{
    return !hasNoRecords() && mayAbandon(End::Last);
}

void Navigation::moveToEnd(End end)
{
    Recordset& forms = *workflow_.forms();
    if (end == End::First)
        forms.moveFirst();
    else
        forms.moveLast();
}

bool Navigation::showDisablingPicker()
{
    if (!workflow_.showStoredForm())
        return false;
    picker_.setEnabled(false);
    return true;
}

bool Navigation::showFound(qint64 key)
{
    if (!workflow_.forms())
        return false;
    if (workflow_.newFormFlag() &&
        !askAbandon(QStringLiteral("Press OK to abandon new form and show the form found")))
        return false;
    if (!workflow_.moveToStoredRow(key)) {
        messages_.ask(
            QStringLiteral("The form found is no longer stored: another desk deleted it."),
            QStringLiteral("Not found"), Buttons::Ok, Icon::Warning);
        return false;
    }
    return showDisablingPicker();
}

void Navigation::first()
{
    if (hasNoRecords() || !mayAbandon(End::First))
        return;
    moveToEnd(End::First);
    showDisablingPicker();
}

void Navigation::last()
{
    if (hasNoRecords() || !mayAbandon(End::Last))
        return;
    moveToEnd(End::Last);
    showDisablingPicker();
}

// Next and Previous step one form; past the end they say so and show the
// last or the first. Only Next finds that every form is gone (another
// program deleted them) and starts a new one.
void Navigation::step(Step direction)
{
    if (hasNoRecords())
        return;
    if (workflow_.newFormFlag()) {
        leaveNewFormForTheLast();
        return;
    }
    Recordset& forms = *workflow_.forms();
    const bool forward = direction == Step::Next;
    const auto pastTheEnd = [&] { return forward ? forms.eof() : forms.bof(); };
    if (!pastTheEnd())
        forward ? forms.moveNext() : forms.movePrevious();
    if (pastTheEnd()) {
        messages_.ask(forward ? QStringLiteral("Press OK to show last form")
                              : QStringLiteral("Press OK to show first form"),
                      kNoMoreTitle, Buttons::Ok, Icon::Question);
        if (forward && (forms.recordCount() == 0 || (forms.bof() && forms.eof()))) {
            startNewFormAfterTheLast();
            return;
        }
        forward ? forms.moveLast() : forms.moveFirst();
    }
    showDisablingPicker();
}

// Next and Previous leave a new form for the last stored one, as the question
// says; the picker keeps its state.
void Navigation::leaveNewFormForTheLast()
{
    if (!mayAbandon(End::Last))
        return;
    moveToEnd(End::Last);
    workflow_.showStoredForm();
}

// The table has no record left: a new form starts. The picker keeps the state
// the last shown form left it in; it takes the focus only where it can.
void Navigation::startNewFormAfterTheLast()
{
    workflow_.setNewFormFlag(true);
    list_.load();
    if (picker_.isShown() && picker_.isEnabled())
        picker_.takeFocus();
}

} // namespace formdesk
