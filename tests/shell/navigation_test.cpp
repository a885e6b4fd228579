/*
 * Tests the Show-menu commands that move between stored forms for both form programs, and the
 * certificate-number lookup of the certificate program. Each test builds a WindowFixture, may
 * store rows in the forms database through f.folder, starts the window and runs commands by object
 * name. Every message box a call should raise is scripted with f.messages.expect before that call.
 * scriptDone then confirms that each scripted box was shown. The results checked are the name box
 * 1 shows and the workflow's new-form and edited flags.
 */
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/expected_messages.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Shown when Next runs past the last form; the tests use it without setting an answer.
const ExpectedMessage kEndNext{"Press OK to show last form", "No more forms this direction",
                               Buttons::Ok, Icon::Question};
const ExpectedMessage kEndPrevious{"Press OK to show first form", "No more forms this direction",
                                   Buttons::Ok, Icon::Question};

// Takes the message by value, so the shared kAbandon questions keep their own answer for other
// cases.
ExpectedMessage answered(ExpectedMessage message, Answer answer)
{
    message.answer = answer;
    return message;
}

// Three stored forms, named A, B and C in table order.
void storeThreeForms(WindowFixture& f)
{
    // Each row has both Txt(1) and AppName set to its letter; Last shows C and First shows A, so
    // this insertion order is the order the commands follow.
    for (const char* name : {"A", "B", "C"})
        f.folder.exec(f.form.formsDatabase,
                      QString("INSERT INTO Certificates (\"Txt(1)\", AppName) VALUES ('%1', '%1')")
                          .arg(name));
}

QString shownName(MainWindow& w)
{
    // Box 1 shows the form's AppName, as "A" and "Smith" in the tests show; box 0 shows Txt(1).
    return sheetOf(w).box(1).text();
}

class Navigation : public ::testing::TestWithParam<const FormDefinition*> {};

// With no rows, each command returns before asking anything, and the new form stays.
TEST_P(Navigation, EmptyTableDoesNothingNotEvenTheQuestion)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    for (const char* command : {"FirstForm", "LastForm", "NextForm", "PreviousForm"}) {
        runCommand(w, command);
        EXPECT_TRUE(f.messages.asked().empty()) << command;
        EXPECT_TRUE(workflowOf(w).newFormFlag()) << command;
    }
}

TEST_P(Navigation, FromANewFormEachCommandAsksAndCancelKeepsTheNewForm)
{
    struct Case {
        const char* command;
        ExpectedMessage question;
        const char* shownOnOk;
    };
    // From a new form, Next and Previous both go to the last form, C, and ask the same question as
    // Last; only First asks kAbandonFirst.
    const std::vector<Case> cases = {
        {"FirstForm", kAbandonFirst, "A"},
        {"LastForm", kAbandonLast, "C"},
        {"NextForm", kAbandonLast, "C"},
        {"PreviousForm", kAbandonLast, "C"}, // the last form, not the one before it
    };
    // A fresh fixture for each case, so every command starts from a new form over the same three
    // rows.
    for (const Case& c : cases) {
        WindowFixture f(*GetParam());
        storeThreeForms(f);
        MainWindow& w = f.start();
        sheetOf(w).box(2).setText("typed");

        // Cancel must leave both the typed text and the new-form state; then Ok on the same
        // command moves.
        f.messages.expect(answered(c.question, Answer::Cancel));
        runCommand(w, c.command);
        EXPECT_TRUE(workflowOf(w).newFormFlag()) << c.command;
        EXPECT_EQ(sheetOf(w).box(2).text(), "typed") << c.command;

        f.messages.expect(answered(c.question, Answer::Ok));
        runCommand(w, c.command);
        EXPECT_TRUE(f.messages.scriptDone()) << c.command;
        EXPECT_FALSE(workflowOf(w).newFormFlag()) << c.command;
        EXPECT_EQ(shownName(w), c.shownOnOk) << c.command;
    }
}

TEST_P(Navigation, MovesThroughTheFormsAndTellsAtEitherEnd)
{
    WindowFixture f(*GetParam());
    storeThreeForms(f);
    MainWindow& w = f.start();
    // Only leaving the new form asks; the moves among stored forms below raise no box until an end
    // is reached.
    f.messages.expect(answered(kAbandonFirst, Answer::Ok));
    runCommand(w, "FirstForm");
    EXPECT_EQ(shownName(w), "A");
    // The combo box is disabled while a stored form is shown.
    EXPECT_FALSE(comboOf(w)->isEnabled());

    runCommand(w, "NextForm");
    EXPECT_EQ(shownName(w), "B");
    runCommand(w, "NextForm");
    EXPECT_EQ(shownName(w), "C");
    f.messages.expect(kEndNext);
    runCommand(w, "NextForm");
    EXPECT_EQ(shownName(w), "C");

    runCommand(w, "PreviousForm");
    EXPECT_EQ(shownName(w), "B");
    runCommand(w, "PreviousForm");
    EXPECT_EQ(shownName(w), "A");
    f.messages.expect(kEndPrevious);
    runCommand(w, "PreviousForm");
    EXPECT_EQ(shownName(w), "A");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_FALSE(workflowOf(w).newFormFlag());
}

// Leaving an edited stored form asks nothing and stores nothing: the count finds no row named
// 'Changed', and the edited flag stays set.
TEST_P(Navigation, TypingInAStoredFormIsDroppedWithoutAQuestion)
{
    WindowFixture f(*GetParam());
    storeThreeForms(f);
    MainWindow& w = f.start();
    f.messages.expect(answered(kAbandonFirst, Answer::Ok));
    runCommand(w, "FirstForm");
    sheetOf(w).box(1).setText("Changed");
    workflowOf(w).setEditedFlag(true);
    runCommand(w, "NextForm");
    runCommand(w, "PreviousForm");
    EXPECT_EQ(shownName(w), "A");
    EXPECT_TRUE(workflowOf(w).editedFlag());
    EXPECT_EQ(f.folder
                  .scalar(f.form.formsDatabase, "SELECT count(*) FROM Certificates WHERE "
                                                "AppName = 'Changed'")
                  .toInt(),
              0);
}

TEST_P(Navigation, NextAfterTheLastFormIsGoneStartsANewForm)
{
    WindowFixture f(*GetParam());
    f.folder.exec(f.form.formsDatabase,
                  "INSERT INTO Certificates (\"Txt(1)\", AppName) VALUES ('1', 'Only')");
    MainWindow& w = f.start();
    f.messages.expect(answered(kAbandonFirst, Answer::Ok));
    runCommand(w, "FirstForm");
    // Removes the shown row through the workflow, so Next finds no form left, asks kEndNext and
    // starts a new form with an empty box 1.
    workflowOf(w).forms()->deleteCurrent();

    f.messages.expect(kEndNext);
    runCommand(w, "NextForm");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_EQ(shownName(w), "");
}

TEST_P(Navigation, NextAfterTheLastFormIsGoneShowsTheLastFormLeft)
{
    WindowFixture f(*GetParam());
    storeThreeForms(f);
    MainWindow& w = f.start();
    f.messages.expect(answered(kAbandonLast, Answer::Ok));
    runCommand(w, "LastForm");
    // B goes from the table and C, the shown form, goes through the workflow; A is left, so Next
    // asks kEndNext and shows A as a stored form.
    f.folder.exec(f.form.formsDatabase, "DELETE FROM Certificates WHERE AppName = 'B'");
    workflowOf(w).forms()->deleteCurrent();

    f.messages.expect(kEndNext);
    runCommand(w, "NextForm");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_FALSE(workflowOf(w).newFormFlag());
    EXPECT_EQ(shownName(w), "A");
}

TEST_P(Navigation, FormsDeletedByTheOtherProgramLeaveANewFormAndNoCrash)
{
    WindowFixture f(*GetParam());
    storeThreeForms(f);
    MainWindow& w = f.start();
    f.messages.expect(answered(kAbandonFirst, Answer::Ok));
    runCommand(w, "FirstForm");
    // Every row is removed from outside while A is shown.
    f.folder.exec(f.form.formsDatabase, "DELETE FROM Certificates");
    // Next finds no form left and starts a new one; the others then find the
    // table empty.
    f.messages.expect(kEndNext);
    // Only Next raises kEndNext; the other three find the table empty and ask nothing, as in the
    // empty-table test.
    for (const char* command : {"NextForm", "PreviousForm", "FirstForm", "LastForm"})
        runCommand(w, command);
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    // The window has not ended after commands ran over a table emptied from outside.
    EXPECT_FALSE(w.hasEnded());
}

TEST_P(Navigation, WithoutAFormsDatabaseNothingHappens)
{
    WindowFixture f(*GetParam());
    // Without the file, start() raises one warning with the form's caption, and no command raises
    // another box.
    ASSERT_TRUE(QFile::remove(f.folder.file(f.form.formsDatabase)));
    f.messages.expect({{}, f.form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    MainWindow& w = f.start();
    for (const char* command : {"FirstForm", "LastForm", "NextForm", "PreviousForm"})
        runCommand(w, command);
    EXPECT_EQ(f.messages.asked().size(), 1u);
}

FORMDESK_FOR_BOTH_FORMS(Navigation);

// The panel where a certificate number is typed for the lookup.
QWidget* numberPanel(MainWindow& w)
{
    return w.findChild<QWidget*>("Panel3D1");
}

TEST(ByCertificateNumber, FromANewFormAsksFirstAndLeavesTheNewFormStateAlone)
{
    WindowFixture f(form8060_4());
    storeThreeForms(f);
    MainWindow& w = f.start();
    f.messages.expect(answered(kAbandonLast, Answer::Cancel));
    runCommand(w, "SSN");
    EXPECT_FALSE(numberPanel(w)->isVisible());

    // Ok opens the number panel, but the new-form flag stays set until a number is found.
    f.messages.expect(answered(kAbandonLast, Answer::Ok));
    runCommand(w, "SSN");
    EXPECT_TRUE(numberPanel(w)->isVisible());
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_TRUE(f.messages.scriptDone());
}

TEST(ByCertificateNumber, ANumberTypedWithDashesFindsTheFormAndShowsItAsAStoredForm)
{
    WindowFixture f(form8060_4());
    storeThreeForms(f);
    // Adds a fifth row with a number that the dashed input below must match.
    f.folder.exec("Varnick.MDB",
                  "INSERT INTO Certificates (\"Txt(1)\", AppName) VALUES ('2468013', 'Smith')");
    MainWindow& w = f.start();
    w.activateWindow();
    f.messages.expect(answered(kAbandonLast, Answer::Ok));
    runCommand(w, "SSN");
    auto* number = w.findChild<QLineEdit*>("Text2");
    ASSERT_NE(number, nullptr);
    number->setFocus();
    // The number is typed with dashes, the box is expected to hold it without them, and Return
    // starts the lookup.
    QTest::keyClicks(number, "24-680-13");
    QTest::keyClick(number, Qt::Key_Return);
    // Handles the events the Return key left behind before the checks run.
    QApplication::processEvents();
    EXPECT_EQ(number->text(), "2468013");
    EXPECT_FALSE(numberPanel(w)->isVisible());
    EXPECT_EQ(shownName(w), "Smith");
    EXPECT_EQ(sheetOf(w).box(0).text(), "2468013");
    EXPECT_FALSE(workflowOf(w).newFormFlag()); // a save changes it, adds nothing
}

TEST(ByCertificateNumber, AnUnknownNumberIsNotFoundAndTheShownFormStays)
{
    WindowFixture f(form8060_4());
    storeThreeForms(f);
    MainWindow& w = f.start();
    f.messages.expect(answered(kAbandonFirst, Answer::Ok));
    runCommand(w, "FirstForm");
    runCommand(w, "SSN");
    auto* number = w.findChild<QLineEdit*>("Text2");
    number->setText("999");
    // Command3D1_0 starts the lookup; an unknown number raises Not found, and both the sheet and
    // the forms' current row stay on A.
    f.messages.expect({"Press OK", "Not found", Buttons::Ok, Icon::Critical});
    clickButton(w, "Command3D1_0");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_EQ(shownName(w), "A");
    EXPECT_EQ(workflowOf(w).forms()->text("AppName"), "A");

    runCommand(w, "SSN");
    // Command3D1_1 closes the panel without a lookup.
    clickButton(w, "Command3D1_1");
    EXPECT_FALSE(numberPanel(w)->isVisible());
}

TEST(ByCertificateNumber, WithAnEmptyTableOrNoFormsDatabaseNothingOpens)
{
    WindowFixture empty(form8060_4());
    MainWindow& w = empty.start();
    // With an empty table, SSN opens no panel and asks nothing.
    runCommand(w, "SSN");
    EXPECT_FALSE(numberPanel(w)->isVisible());

    WindowFixture none(form8060_4());
    ASSERT_TRUE(QFile::remove(none.folder.file("Varnick.MDB")));
    // Without the file, only the startup warning appears, and SSN opens no panel.
    none.messages.expect({{}, "Form 8060-4", Buttons::Ok, Icon::Warning, Answer::Ok, false});
    MainWindow& nw = none.start();
    runCommand(nw, "SSN");
    EXPECT_FALSE(numberPanel(nw)->isVisible());
}

} // namespace
} // namespace formdesk::test
