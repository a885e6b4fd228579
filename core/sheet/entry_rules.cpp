#include "core/sheet/entry_rules.h"

#include "core/db/command_guard.h"
#include "core/db/forms_table.h"
#include "core/definition/form_definition.h"
#include "core/platform/clock.h"
#include "core/platform/dates.h"
#include "core/platform/message_box.h"
#include "core/sheet/date_check.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_picker.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace formdesk {

namespace {

bool isEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// A key the user types into a box, as opposed to one that only moves the
// focus or the caret (Tab, arrows, Home, function keys) or a bare modifier.
bool isTypedKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Escape: return true;
    default: return !key.text().isEmpty();
    }
}

// A key that marks a mark box: one typed as a character (Backspace and Escape
// included). Delete keeps deleting, and shortcuts with Ctrl, Alt or Meta keep
// their own meaning.
bool isMarkKey(const QKeyEvent& key)
{
    const auto shortcut = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return isTypedKey(key) && key.key() != Qt::Key_Delete && !(key.modifiers() & shortcut);
}

// A field as it stands in a box: Null is the empty text.
QString boxTextOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return formatDate(value.toDate());
    return value.toString();
}

// A multi-line box has no signal for the user's edits alone. Setting its text
// from the program clears its undo history, an edit by the user adds to it.
bool hasUserEdits(const QPlainTextEdit& lines)
{
    return lines.document()->isUndoAvailable() || lines.document()->isRedoAvailable();
}

} // namespace

EntryRules::EntryRules(const FormDefinition& form, Sheet& sheet, FormsTable& forms,
                       const Clock& clock, MessageBoxes& messages)
    : QObject(&sheet), form_(form), sheet_(sheet), forms_(forms), clock_(clock), messages_(messages)
{
    for (EntryBox* box : sheet_.boxes())
        watchTextChanges(*box);
}

// Text changed without a key (paste or cut from the context menu, drag and
// drop) is an edit too; text set by the program is not.
void EntryRules::watchTextChanges(EntryBox& box)
{
    if (QLineEdit* line = box.lineEdit()) {
        connect(line, &QLineEdit::textEdited, this, &EntryRules::edited);
        if (form_.box(box.index())->markBox)
            connect(line, &QLineEdit::textEdited, this, [this, &box] { keepMark(box); });
        return;
    }
    QPlainTextEdit* lines = box.textEdit();
    connect(lines, &QPlainTextEdit::textChanged, this, [this, lines] {
        if (hasUserEdits(*lines))
            emit edited();
    });
}

// Returns true when the key is used up here.
bool EntryRules::keyPressed(const Control& control, const QKeyEvent& key)
{
    if (control.kind == Control::Kind::EntryBox)
        return keyInBox(sheet_.box(control.index), key);
    if (!isEnter(key))
        return false;
    if (control.kind == Control::Kind::CheckBox) {
        follow(form_.checkBoxes.at(static_cast<size_t>(control.index)).enter);
        return true;
    }
    // Enter in the certificate picker goes on to the applicant's name.
    focusBox(form_.nameBox);
    return true;
}

void EntryRules::focusIn(const Control&, const QFocusEvent&)
{
    showCheckBoxFocus();
}

// A menu or another window taking the focus leaves a check box black: it
// still holds the focus within the form.
void EntryRules::focusOut(const Control& control, const QFocusEvent& focus)
{
    if (control.kind != Control::Kind::CheckBox)
        return;
    const auto reason = focus.reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    paintCheckBox(*sheet_.checkBox(control.index), false);
}

bool EntryRules::keyInBox(EntryBox& box, const QKeyEvent& key)
{
    if (!isTypedKey(key))
        return false;
    bool usedUp = false;
    if (isEnter(key)) {
        usedUp = enterInBox(box);
    } else if (form_.box(box.index())->markBox && isMarkKey(key)) {
        typeMark(box, key);
        usedUp = true;
    }
    emit edited();
    return usedUp;
}

// A multi-line box keeps Enter for a new line; elsewhere Enter walks on,
// after the date check where the form asks for one.
bool EntryRules::enterInBox(EntryBox& box)
{
    const EnterStep& step = form_.box(box.index())->enter;
    if (step.kind == EnterStep::Kind::NewLine)
        return false;
    if (step.checkDateFirst && !passesDateCheck(box))
        return true;
    follow(step);
    return true;
}

// The typed character is not added: the box takes a blank for the space bar
// and "X" for any other key, and the focus moves on.
void EntryRules::typeMark(EntryBox& box, const QKeyEvent& key)
{
    box.setText(key.key() == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("X"));
    follow(form_.box(box.index())->enter);
}

// Text that reaches a mark box without a typed key (paste, drop, an input
// method) marks it as a typed character does; a deletion only empties it.
void EntryRules::keepMark(EntryBox& box)
{
    const QString text = box.text();
    if (text.isEmpty())
        return;
    box.setText(text.trimmed().isEmpty() ? QStringLiteral(" ") : QStringLiteral("X"));
    follow(form_.box(box.index())->enter);
}

// Rewrites the box's date as "MM-DD-YYYY". An invalid date is reported, the
// box emptied and the focus kept in it. An empty box has no date to check:
// many date boxes are optional, and Enter must still lead past them. Blanks
// are no date, and would be stored as one: they are checked.
bool EntryRules::passesDateCheck(EntryBox& box)
{
    if (box.text().isEmpty())
        return true;
    if (const auto date = checkDateText(box.text(), clock_.today())) {
        box.setText(*date);
        return true;
    }
    messages_.ask(QStringLiteral("Enter valid date of format MM-DD-YY."),
                  QStringLiteral("Invalid date"), Buttons::Ok, Icon::Critical);
    box.setText(QString());
    box.setFocus();
    return false;
}

void EntryRules::follow(const EnterStep& step)
{
    switch (step.kind) {
    case EnterStep::Kind::Stay:
    case EnterStep::Kind::NewLine: return;
    case EnterStep::Kind::Box: focusBox(step.target); return;
    case EnterStep::Kind::CheckBox:
        if (step.target >= 0 && step.target < sheet_.checkBoxCount())
            sheet_.checkBox(step.target)->setFocus(Qt::OtherFocusReason);
        return;
    case EnterStep::Kind::Picker: focusPicker(); return;
    }
}

// A box that is not shown cannot take the focus; it stays where it was.
void EntryRules::focusBox(int index)
{
    if (sheet_.hasBox(index) && sheet_.box(index).isVisible())
        sheet_.box(index).setFocus();
}

// While a stored form is shown the picker is hidden and the certificate-number
// box stands in its place.
void EntryRules::focusPicker()
{
    SheetPicker* picker = sheet_.picker();
    if (picker && picker->isShown())
        picker->takeFocus();
    else if (form_.hasCertificateBox)
        focusBox(form_.pickerEntry);
}

void EntryRules::doubleClicked(const Control& control)
{
    if (control.kind != Control::Kind::EntryBox)
        return;
    EntryBox& box = sheet_.box(control.index);
    const std::vector<QString> before = boxTexts();
    switch (form_.box(box.index())->doubleClick) {
    case DoubleClickFill::None: return;
    case DoubleClickFill::Today: fillToday(box); break;
    case DoubleClickFill::ToggleMark: toggleMark(box); break;
    case DoubleClickFill::ExaminerFromLastRecord: fillFromLastRecord(); break;
    }
    if (boxTexts() != before)
        emit edited();
}

void EntryRules::fillToday(EntryBox& box)
{
    box.setText(formatDate(clock_.today()));
}

void EntryRules::toggleMark(EntryBox& box)
{
    box.setText(box.text().isEmpty() ? QStringLiteral("X") : QString());
}

// Reads the last stored form through a record set of its own, so that the
// record shown in the window does not move. Nothing changes without a stored
// form; when the table cannot be read the user is told.
void EntryRules::fillFromLastRecord()
{
    std::vector<QString> texts;
    try {
        const std::unique_ptr<Recordset> records = forms_.openSeparately();
        if (!records || (records->bof() && records->eof()))
            return;
        records->moveLast();
        for (int index : form_.lastRecordFillBoxes)
            texts.push_back(boxTextOf(records->value(form_.box(index)->column)));
    } catch (const DbError& error) {
        CommandGuard(messages_, form_.caption).tell(error);
        return;
    }
    for (size_t i = 0; i < texts.size(); ++i)
        sheet_.box(form_.lastRecordFillBoxes[i]).setText(texts[i]);
}

std::vector<QString> EntryRules::boxTexts() const
{
    std::vector<QString> texts;
    for (const EntryBox* box : sheet_.boxes())
        texts.push_back(box->text());
    return texts;
}

// A check box is black while it has the focus, in the system's window
// background colour otherwise. Whenever a control of the form gets the focus
// the colours are set anew: a focus given while a message box was open
// arrives only when the window is active again.
void EntryRules::showCheckBoxFocus()
{
    for (int which = 0; which < sheet_.checkBoxCount(); ++which) {
        QCheckBox* check = sheet_.checkBox(which);
        paintCheckBox(*check, check->hasFocus());
    }
}

void EntryRules::paintCheckBox(QCheckBox& check, bool focused)
{
    QPalette palette = check.palette();
    palette.setColor(check.backgroundRole(),
                     focused ? QColor(Qt::black) : QApplication::palette().color(QPalette::Base));
    check.setPalette(palette);
}

} // namespace formdesk
