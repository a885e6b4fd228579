/*
 * Drives the main window with real key and mouse events to test its entry rules. It covers where
 * Enter moves the focus on each form, how date boxes rewrite or reject text, how mark boxes turn a
 * key into an X or a blank, what double-clicks fill in, which actions set the edited flag, and how
 * a focused check box is coloured. The helpers activate the window, focus a control and send keys
 * to whatever holds the focus, so the window's own focus handling decides where each key lands.
 * Each test builds its own WindowFixture, and any expected message is scripted on it before the
 * action that shows it.
 */
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"
#include "support/both_forms.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// The text and title the date check shows, with a critical icon and one Ok button.
const ExpectedMessage kInvalidDate{"Enter valid date of format MM-DD-YY.", "Invalid date",
                                   Buttons::Ok, Icon::Critical, Answer::Ok};

// Focus events only reach the controls of the active window.
MainWindow& startActive(WindowFixture& f)
{
    MainWindow& w = f.start();
    // Without activating the window, setFocus delivers no focus-in events and the focus-driven
    // rules would not run.
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QApplication::processEvents();
    return w;
}

QWidget* control(MainWindow& w, const QString& name)
{
    return w.findChild<QWidget*>(name);
}

QString boxName(int index)
{
    return QStringLiteral("Text1_%1").arg(index);
}

void focus(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// The control that holds the focus, by name; the picker's line edit counts
// as the picker.
QString focusedName(MainWindow& w)
{
    QWidget* focused = QApplication::focusWidget();
    // No focus reads as a name no control has, so a failed comparison prints a readable value.
    if (!focused)
        return QStringLiteral("(none)");
    // The picker's editable part is a child line edit, so focus inside it is reported under the
    // picker's name.
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    if (combo && (focused == combo || combo->isAncestorOf(focused)))
        return combo->objectName();
    return focused->objectName();
}

// Keys go where the user's keys go: to the control with the focus.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // Keys go to the focused widget rather than to a chosen control, so after a rule moves the
    // focus the next key lands where a user's would.
    QTest::keyClick(focused, key, modifiers);
    QApplication::processEvents();
}

void typeText(const QString& text)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, text);
}

void doubleClick(EntryBox& box)
{
    // A multi-line box takes mouse events on its text edit's viewport, not on the edit itself; the
    // point lies just inside the top-left corner.
    QWidget* target = box.textEdit() ? box.textEdit()->viewport() : box.widget();
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QApplication::processEvents();
}

// --- The Enter walk ---------------------------------------------------------

struct Step {
    QString from;
    QString to;
};

void walk(MainWindow& w, const std::vector<Step>& steps)
{
    // Each step focuses its from control, confirms the focus arrived, presses Return and expects
    // the focus on to. A step whose to equals its from shows Enter staying put.
    for (const Step& step : steps) {
        QWidget* from = control(w, step.from);
        ASSERT_NE(from, nullptr) << step.from.toStdString();
        focus(from);
        ASSERT_EQ(focusedName(w), step.from);
        type(Qt::Key_Return);
        EXPECT_EQ(focusedName(w), step.to) << "Enter in " << step.from.toStdString();
    }
}

TEST(EntryRulesWalk, CertificateFormFollowsItsWalk)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    // The date boxes hold dates so that their check lets the walk go on.
    for (int date : {5, 15, 16, 19})
        sheetOf(w).box(date).setText("01-02-2003");
    // Box 13 is multi-line, so Enter keeps the focus there. Box 14 leads to the first check box,
    // the check boxes lead on to box 15, and after box 19 comes the picker, which leads back to
    // box 1.
    walk(w, {{"Text1_1", "Text1_2"},   {"Text1_2", "Text1_3"},   {"Text1_3", "Text1_4"},
             {"Text1_4", "Text1_5"},   {"Text1_5", "Text1_6"},   {"Text1_6", "Text1_7"},
             {"Text1_7", "Text1_8"},   {"Text1_8", "Text1_9"},   {"Text1_9", "Text1_10"},
             {"Text1_10", "Text1_11"}, {"Text1_11", "Text1_12"}, {"Text1_12", "Text1_13"},
             {"Text1_13", "Text1_13"}, {"Text1_14", "Check1"},   {"Check1", "Check2"},
             {"Check2", "Text1_15"},   {"Text1_15", "Text1_16"}, {"Text1_16", "Text1_17"},
             {"Text1_17", "Text1_18"}, {"Text1_18", "Text1_19"}, {"Text1_19", "Combo1"},
             {"Combo1", "Text1_1"}});
}

TEST(EntryRulesWalk, DisapprovalFormFollowsItsWalkAroundTheHiddenBox)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startActive(f);
    // Box 4 is skipped as the hidden box. Boxes 8, 12 and 13 are multi-line and keep the focus,
    // and box 16 wraps round to box 1.
    walk(w, {{"Text1_1", "Text1_2"},
             {"Text1_2", "Text1_3"},
             {"Text1_3", "Text1_5"},
             {"Text1_5", "Text1_6"},
             {"Text1_6", "Text1_7"},
             {"Text1_7", "Text1_8"},
             {"Text1_8", "Text1_8"},
             {"Text1_9", "Text1_10"},
             {"Text1_10", "Text1_11"},
             {"Text1_11", "Text1_12"},
             {"Text1_12", "Text1_12"},
             {"Text1_13", "Text1_13"},
             {"Text1_14", "Text1_15"},
             {"Text1_15", "Text1_16"},
             {"Text1_16", "Text1_1"}});
}

TEST(EntryRulesWalk, DisapprovalPickerGoesToTheName)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startActive(f);
    auto* combo = w.findChild<QComboBox*>("Combo1");
    combo->show(); // the picker is shown while the office link is on
    walk(w, {{"Combo1", "Text1_1"}});
}

TEST(EntryRulesWalk, WithAStoredFormShownTheCertificateNumberTakesThePickersPlace)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    // What showing a stored form does to the picker and box 0.
    w.findChild<QComboBox*>("Combo1")->hide();
    sheetOf(w).box(0).setVisible(true);
    sheetOf(w).box(19).setText("12-31-2027");
    // With the picker hidden, Enter after box 19 lands on box 0, and Enter in box 0 stays there.
    walk(w, {{"Text1_19", "Text1_0"}, {"Text1_0", "Text1_0"}});
    EXPECT_EQ(sheetOf(w).box(0).text(), "");
}

TEST(EntryRulesWalk, EnterInAMultiLineBoxStartsANewLineAndStays)
{
    struct Case {
        const FormDefinition* form;
        int box;
    };
    // Each case pairs a form with one of its multi-line boxes.
    for (const Case& c : {Case{&form8060_4(), 13}, Case{&form8060_5(), 8}, Case{&form8060_5(), 12},
                          Case{&form8060_5(), 13}}) {
        WindowFixture f(*c.form);
        MainWindow& w = startActive(f);
        focus(sheetOf(w).box(c.box).widget());
        typeText("ab");
        type(Qt::Key_Return);
        typeText("cd");
        // Return adds a line break instead of moving on, so both typed pieces end up in the one
        // box, which keeps the focus.
        EXPECT_EQ(sheetOf(w).box(c.box).text(), "ab\ncd") << "box " << c.box;
        EXPECT_EQ(focusedName(w), boxName(c.box));
    }
}

// --- The date check ----------------------------------------------------------

struct DateCase {
    int box;
    QString typed;
    QString shown; // after Enter
    QString focus; // after Enter
};

TEST(EntryRulesDates, EnterRewritesATypedDateAndMovesOn)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    // Typed dates in several forms come out as MM-DD-YYYY. Digits alone are split into month, day
    // and year, so 12303 reads as 12, 30 and 3, with the year widened to four digits. After Enter
    // the focus goes on as in the walk, so box 19 leads to the picker.
    const std::vector<DateCase> cases = {
        {5, "1-2-03", "01-02-2003", "Text1_6"},       {5, "010203", "01-02-2003", "Text1_6"},
        {5, "12303", "12-30-2003", "Text1_6"},        {15, "1/2/2003", "01-02-2003", "Text1_16"},
        {16, "12-12-2026", "12-12-2026", "Text1_17"}, {19, "7-4-28", "07-04-2028", "Combo1"},
    };
    for (const DateCase& c : cases) {
        // Emptied first so that the typed text is not appended to the previous case's result.
        sheetOf(w).box(c.box).setText(QString());
        focus(sheetOf(w).box(c.box).widget());
        typeText(c.typed);
        type(Qt::Key_Return);
        EXPECT_EQ(sheetOf(w).box(c.box).text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(focusedName(w), c.focus) << c.typed.toStdString();
    }
}

TEST(EntryRulesDates, InvalidDateIsReportedEmptiedAndKeepsTheFocus)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    for (const auto& [box, typed] :
         std::vector<std::pair<int, QString>>{{5, "13-45-99"}, {19, "99-99-99"}, {15, "soon"}}) {
        // One message is scripted per case; scriptDone then confirms it was shown before the
        // emptied box and the kept focus are checked.
        f.messages.expect(kInvalidDate);
        focus(sheetOf(w).box(box).widget());
        typeText(typed);
        type(Qt::Key_Return);
        EXPECT_TRUE(f.messages.scriptDone()) << typed.toStdString();
        EXPECT_EQ(sheetOf(w).box(box).text(), "") << typed.toStdString();
        EXPECT_EQ(focusedName(w), boxName(box)) << typed.toStdString();
    }
}

TEST(EntryRulesDates, EmptyDateBoxLetsEnterMoveOnWithoutAMessage)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    sheetOf(w).box(15).setText(QString());
    walk(w, {{"Text1_15", "Text1_16"}});
    EXPECT_EQ(sheetOf(w).box(15).text(), "");
}

// Blanks are no date: left unchecked they would be stored as the date.
TEST(EntryRulesDates, DateBoxOfBlanksIsCheckedLikeAnyText)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    for (const auto& [box, blanks] :
         std::vector<std::pair<int, QString>>{{15, " "}, {5, "   "}, {19, "  "}}) {
        sheetOf(w).box(box).setText(blanks);
        f.messages.expect(kInvalidDate);
        focus(sheetOf(w).box(box).widget());
        // Nothing is typed: the blanks set by the program are checked on Enter just like typed
        // text.
        type(Qt::Key_Return);
        EXPECT_TRUE(f.messages.scriptDone()) << box;
        EXPECT_EQ(sheetOf(w).box(box).text(), "") << box;
        EXPECT_EQ(focusedName(w), boxName(box)) << box;
    }
}

TEST(EntryRulesDates, LeavingADateBoxWithoutEnterDoesNotCheckIt)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    EntryBox& box = sheetOf(w).box(15);
    focus(box.widget());
    typeText("12303");
    // Tab and a mouse click move the focus without the date check. No message is scripted, so one
    // shown would fail the test.
    type(Qt::Key_Tab);
    EXPECT_NE(focusedName(w), boxName(15));
    focus(box.widget());
    typeText("x");
    QTest::mouseClick(sheetOf(w).box(16).widget(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(focusedName(w), boxName(16));
    // Both typed pieces remain as typed, unchecked.
    EXPECT_EQ(box.text(), "12303x");
}

// --- Mark boxes ----------------------------------------------------------------

struct MarkCase {
    int box;
    QString before;
    Qt::Key key;
    QString shown;
    QString focus;
};

TEST(EntryRulesMarks, AKeyInAMarkBoxMarksItAndMovesOn)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startActive(f);
    // In a mark box, any printing key makes an X and Space makes a blank, and either moves the
    // focus on. Backspace on a blank gives an X. Delete at the end of an X removes nothing and
    // stays. Return keeps the mark and moves on. Left and a lone Shift change nothing and keep the
    // focus.
    const std::vector<MarkCase> cases = {
        {6, "", Qt::Key_A, "X", "Text1_7"},       {6, "", Qt::Key_Space, " ", "Text1_7"},
        {6, "X", Qt::Key_Space, " ", "Text1_7"},  {6, " ", Qt::Key_Backspace, "X", "Text1_7"},
        {6, "X", Qt::Key_Delete, "X", "Text1_6"}, {5, "", Qt::Key_7, "X", "Text1_6"},
        {7, "", Qt::Key_Z, "X", "Text1_8"},       {7, "X", Qt::Key_Return, "X", "Text1_8"},
        {5, "X", Qt::Key_Left, "X", "Text1_5"},   {5, "", Qt::Key_Shift, "", "Text1_5"},
    };
    for (const MarkCase& c : cases) {
        EntryBox& box = sheetOf(w).box(c.box);
        box.setText(c.before);
        focus(box.widget());
        type(c.key);
        // Qt::Key values print as numbers in the label.
        const std::string label = "box " + std::to_string(c.box) + " key " + std::to_string(c.key);
        EXPECT_EQ(box.text(), c.shown) << label;
        EXPECT_EQ(focusedName(w), c.focus) << label;
    }
}

TEST(EntryRulesMarks, DeleteEmptiesTheBoxAndStays)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startActive(f);
    EntryBox& box = sheetOf(w).box(6);
    box.setText("X");
    focus(box.widget());
    // Home puts the cursor before the X so that Delete removes it: the box empties, keeps the
    // focus and sets the edited flag.
    type(Qt::Key_Home);
    type(Qt::Key_Delete);
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(focusedName(w), boxName(6));
    EXPECT_TRUE(workflowOf(w).editedFlag());
}

TEST(EntryRulesMarks, PastedTextMarksTheBoxAndMovesOn)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startActive(f);
    EntryBox& box = sheetOf(w).box(5);
    for (const auto& [pasted, shown] :
         std::vector<std::pair<QString, QString>>{{"failed", "X"}, {"   ", " "}}) {
        box.setText("");
        focus(box.widget());
        QApplication::clipboard()->setText(pasted);
        type(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text(), shown) << pasted.toStdString();
        EXPECT_EQ(focusedName(w), boxName(6)) << pasted.toStdString();
    }
}

TEST(EntryRulesMarks, ArrowKeysStillMoveAMarkBoxInAdjustmentMode)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startActive(f);
    // In adjustment mode the arrow keys move the box itself instead of marking it. One Right press
    // shifts its left edge by five, the text stays empty and the focus stays.
    layoutOf(w).setAdjustmentMode(true);
    EntryBox& box = sheetOf(w).box(6);
    const int left = box.left();
    focus(box.widget());
    type(Qt::Key_Right);
    EXPECT_EQ(box.left(), left + 5);
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(focusedName(w), boxName(6));
}

TEST(EntryRulesMarks, DoubleClickTogglesTheMark)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startActive(f);
    EntryBox& box = sheetOf(w).box(7);
    for (const auto& [before, after] :
         std::vector<std::pair<QString, QString>>{{"", "X"}, {"X", ""}, {" ", ""}}) {
        box.setText(before);
        doubleClick(box);
        EXPECT_EQ(box.text(), after) << "from '" << before.toStdString() << "'";
    }
}

// --- Double-click fills ----------------------------------------------------------

TEST(EntryRulesFills, DoubleClickOnTheDateOfTheFormPutsToday)
{
    // Each form's date-of-form box: box 16 on one form, box 14 on the other.
    for (const auto& [form, index] : std::vector<std::pair<const FormDefinition*, int>>{
             {&form8060_4(), 16}, {&form8060_5(), 14}}) {
        WindowFixture f(*form);
        MainWindow& w = startActive(f);
        EntryBox& box = sheetOf(w).box(index);
        box.setText("01-01-1999");
        doubleClick(box);
        // The expected value is the fixture's fixed today, so the result does not depend on the
        // machine's clock.
        EXPECT_EQ(box.text(), "12-12-2026") << form->programName.toStdString();
        EXPECT_TRUE(workflowOf(w).editedFlag());
    }
}

TEST(EntryRulesFills, DoubleClickElsewhereFillsNothing)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    // Among these are date boxes 5 and 19, multi-line box 13, and box 18, which the examiner fill
    // writes but which does not start it. None changes, and the edited flag stays clear.
    for (int index : {1, 5, 13, 18, 19}) {
        sheetOf(w).box(index).setText("kept");
        doubleClick(sheetOf(w).box(index));
        EXPECT_EQ(sheetOf(w).box(index).text(), "kept") << "box " << index;
    }
    EXPECT_FALSE(workflowOf(w).editedFlag());
}

void insertCertificate(const TemporaryProgramFolder& folder, const QString& values)
{
    // Writes a certificate row straight into the database file, outside the window's record set.
    folder.exec("Varnick.MDB", "INSERT INTO Certificates (AppName, Examiner, Designation, "
                               "Expires) VALUES (" +
                                   values + ")");
}

TEST(EntryRulesFills, ExaminerComesFromTheLastStoredFormWithoutMovingTheShownOne)
{
    WindowFixture f(form8060_4());
    insertCertificate(f.folder, "'First', 'A. Adams', 'D-1', '01-31-2027'");
    insertCertificate(f.folder, "'Second', 'B. Brown', 'D-2', '02-28-2027'");
    MainWindow& w = startActive(f);
    ASSERT_NE(workflowOf(w).forms(), nullptr);
    // Bookmark of the shown record, so the test can confirm the fill does not move it.
    const Bookmark shown = workflowOf(w).forms()->bookmark();
    // Stored after the window opened its record set: the fill must still see it.
    insertCertificate(f.folder, "'Third', 'c. carter ', 'D-3', NULL");
    sheetOf(w).box(19).setText("stale");

    // Double-clicking the examiner box copies examiner, designation and expiry from the last
    // stored row, here the third. Its examiner keeps its own case and trailing blank, and its NULL
    // expiry empties box 19.
    doubleClick(sheetOf(w).box(17));

    EXPECT_EQ(sheetOf(w).box(17).text(), "c. carter ");
    EXPECT_EQ(sheetOf(w).box(18).text(), "D-3");
    EXPECT_EQ(sheetOf(w).box(19).text(), "");
    EXPECT_EQ(workflowOf(w).forms()->bookmark(), shown);
    // The record set is still on the first row.
    EXPECT_EQ(workflowOf(w).forms()->text("AppName"), "First");
    EXPECT_TRUE(workflowOf(w).editedFlag());
}

TEST(EntryRulesFills, ExaminerFillWithNoStoredFormChangesNothing)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    // With no stored row to copy from, all three boxes keep their texts and the edited flag stays
    // clear.
    for (int index : {17, 18, 19})
        sheetOf(w).box(index).setText(QString("kept %1").arg(index));
    doubleClick(sheetOf(w).box(17));
    for (int index : {17, 18, 19})
        EXPECT_EQ(sheetOf(w).box(index).text(), QString("kept %1").arg(index));
    EXPECT_FALSE(workflowOf(w).editedFlag());
}

// --- The edited mark -------------------------------------------------------------

class EntryRulesEdited : public ::testing::TestWithParam<const FormDefinition*> {
protected:
    // Index of the first multi-line box in the form's definition, so that each test covers both
    // kinds of box; -1 when the form has none.
    int multiLineBox() const
    {
        for (const EntryBoxDef& def : GetParam()->boxes)
            if (def.multiLine)
                return def.index;
        return -1;
    }
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool sets;
};

TEST_P(EntryRulesEdited, TypedKeysSetTheMarkAndMovingKeysDoNot)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startActive(f);
    // Keys that type or edit set the flag, including Return, keypad Enter and Escape; Tab, lone
    // modifiers and cursor keys do not.
    const std::vector<KeyCase> cases = {
        {Qt::Key_A, Qt::NoModifier, true},
        {Qt::Key_A, Qt::ShiftModifier, true},
        {Qt::Key_5, Qt::NoModifier, true},
        {Qt::Key_Space, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Backspace, Qt::NoModifier, true},
        {Qt::Key_Delete, Qt::NoModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_Tab, Qt::NoModifier, false},
        {Qt::Key_Tab, Qt::ShiftModifier, false},
        {Qt::Key_Shift, Qt::ShiftModifier, false},
        {Qt::Key_Control, Qt::ControlModifier, false},
        {Qt::Key_Left, Qt::NoModifier, false},
        {Qt::Key_Home, Qt::NoModifier, false},
    };
    for (int index : {1, multiLineBox()}) {
        for (const KeyCase& c : cases) {
            // Cleared before each key so that each case is judged on its own.
            workflowOf(w).setEditedFlag(false);
            focus(sheetOf(w).box(index).widget());
            type(c.key, c.modifiers);
            EXPECT_EQ(workflowOf(w).editedFlag(), c.sets) << "box " << index << " key " << c.key;
        }
    }
}

TEST_P(EntryRulesEdited, TextSetByTheProgramDoesNotSetTheMark)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startActive(f);
    for (int index : {1, multiLineBox()}) {
        EntryBox& box = sheetOf(w).box(index);
        focus(box.widget());
        typeText("typed");
        // Once the flag is cleared, both a text and an empty text set by the program leave it
        // clear, even in a box just typed into.
        workflowOf(w).setEditedFlag(false);
        box.setText("from the program");
        box.setText(QString());
        EXPECT_FALSE(workflowOf(w).editedFlag()) << "box " << index;
    }
}

TEST_P(EntryRulesEdited, PasteAndCutWithoutKeysSetTheMark)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startActive(f);
    for (int index : {1, multiLineBox()}) {
        EntryBox& box = sheetOf(w).box(index);
        QApplication::clipboard()->setText("pasted");
        box.setText("some text");
        workflowOf(w).setEditedFlag(false);
        // Paste and cut are called on the control directly, with no key event involved, and must
        // still set the flag.
        if (box.lineEdit())
            box.lineEdit()->paste();
        else
            box.textEdit()->paste();
        EXPECT_TRUE(workflowOf(w).editedFlag()) << "paste into box " << index;
        EXPECT_TRUE(box.text().contains("pasted"));

        box.setText("some text");
        workflowOf(w).setEditedFlag(false);
        if (box.lineEdit()) {
            box.lineEdit()->selectAll();
            box.lineEdit()->cut();
        } else {
            box.textEdit()->selectAll();
            box.textEdit()->cut();
        }
        EXPECT_TRUE(workflowOf(w).editedFlag()) << "cut from box " << index;
        EXPECT_EQ(box.text(), "");
    }
}

// Named so that the suite runs with the other EntryRules tests.
INSTANTIATE_TEST_SUITE_P(EntryRules, EntryRulesEdited,
                         ::testing::Values(&form8060_4(), &form8060_5()), programNameOf);

TEST(EntryRulesEditedPicker, KeysInThePickerAndCheckBoxesDoNotSetTheMark)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    focus(control(w, "Combo1"));
    // Typing in the picker and Space on a check box leave the edited flag clear.
    typeText("12");
    type(Qt::Key_Return);
    focus(control(w, "Check1"));
    type(Qt::Key_Space);
    EXPECT_FALSE(workflowOf(w).editedFlag());
}

// --- Check boxes -------------------------------------------------------------------

QColor background(const QCheckBox& check)
{
    // The colour the check box paints behind itself; autoFillBackground makes that colour visible.
    return check.palette().color(check.backgroundRole());
}

TEST(EntryRulesCheckBoxes, FocusedCheckBoxTurnsBlackAndBackToTheWindowColour)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    QCheckBox* check1 = sheetOf(w).checkBox(0);
    QCheckBox* check2 = sheetOf(w).checkBox(1);
    // The palette's Base colour is what an unfocused check box shows; it must differ from black
    // for the test to tell the two states apart.
    const QColor window = QApplication::palette().color(QPalette::Base);
    ASSERT_NE(window, QColor(Qt::black));
    ASSERT_TRUE(check1->autoFillBackground());

    focus(check1);
    EXPECT_EQ(background(*check1), QColor(Qt::black));
    EXPECT_EQ(background(*check2), window);
    // Return moves the focus from the first check box to the second, and the black follows it.
    // Leaving for box 15 restores the second box's colour.
    type(Qt::Key_Return);
    EXPECT_EQ(background(*check1), window);
    EXPECT_EQ(background(*check2), QColor(Qt::black));
    focus(sheetOf(w).box(15).widget());
    EXPECT_EQ(background(*check2), window);
}

TEST(EntryRulesCheckBoxes, FocusMovedWhileAMessageIsOpenStillResetsTheColour)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    QCheckBox* check = sheetOf(w).checkBox(0);
    focus(check);
    ASSERT_EQ(background(*check), QColor(Qt::black));
    // The window loses its activation to a message box; meanwhile the focus
    // moves on; it arrives with the activation.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(check, &away);
    // Losing activation alone leaves the check box black.
    EXPECT_EQ(background(*check), QColor(Qt::black));
    sheetOf(w).box(15).setFocus();
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(sheetOf(w).box(15).widget(), &back);
    // When activation returns with the focus on box 15, the check box that lost the focus is reset
    // to the Base colour.
    EXPECT_EQ(background(*check), QApplication::palette().color(QPalette::Base));
}

TEST(EntryRulesCheckBoxes, SpaceBarStillTicksAndClears)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startActive(f);
    QCheckBox* check = sheetOf(w).checkBox(1);
    focus(check);
    // Space ticks, then clears, without moving the focus, which stays on the second check box.
    type(Qt::Key_Space);
    EXPECT_TRUE(check->isChecked());
    type(Qt::Key_Space);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(focusedName(w), "Check2");
}

} // namespace
} // namespace formdesk::test
