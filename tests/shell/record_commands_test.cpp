/*
 * Tests the main window's record commands (Save, DeleteForm, New and Exit) against real database
 * files in the fixture's folder. Most tests run once for each form definition through the
 * parameterised suite, and a few run for one form where its rules differ. Each test starts a
 * window, fills the sheet, runs a command, answers the details panel through its buttons, then
 * checks the stored rows by SQL counts and checks the workflow flags. Message boxes are queued on
 * f.messages before the step that raises them, and scriptDone shows whether every queued box
 * appeared. Failures are forced by locking, removing or adding triggers to the files.
 */
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/form8710_link.h"
#include "support/saveable_form.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Expected refusal and end-of-list boxes; the window's text, title, buttons and icon must match
// these exactly, wording included.
const ExpectedMessage kCertificateRefusal{"Press OK to return to form",
                                          "Missing Info-Form Not Saved", Buttons::Ok, Icon::None};
const ExpectedMessage kDisapprovalRefusal{"Enter valid data", "Missing Data", Buttons::Ok,
                                          Icon::Critical};
const ExpectedMessage kNoNumber{"Press OK to contine", "No certificate number", Buttons::Ok,
                                Icon::Critical};
const ExpectedMessage kEndNext{"Press OK to show last form", "No more forms this direction",
                               Buttons::Ok, Icon::Question};

// DeleteForm's confirmation takes its text from the form definition, so each form asks in its own
// words; `answer` is the button the scripted box returns.
ExpectedMessage deleteQuestion(const FormDefinition& form, Answer answer)
{
    return {form.deleteQuestion, "Delete Record", Buttons::YesNo, Icon::Warning, answer};
}

QWidget* detailsPanel(MainWindow& w)
{
    // Callers call isVisible on the result without a check, so this object name must match the
    // window's panel.
    return w.findChild<QWidget*>("Panel3D3");
}

int count(WindowFixture& f, const QString& file, const QString& table)
{
    // The table name is pasted into the SQL text, so only fixed table names are passed here.
    return f.folder.scalar(file, QString("SELECT count(*) FROM %1").arg(table)).toInt();
}

QVariant logValue(WindowFixture& f, const QString& column, int row = 0)
{
    // Rows are taken in RowKey order, so row 0 is the first row inserted; after saves by two
    // examiners, row 1 holds the second examiner.
    return f.folder.scalar("8060Sum.MDB",
                           QString("SELECT \"%1\" FROM Activity ORDER BY RowKey LIMIT 1 OFFSET %2")
                               .arg(column)
                               .arg(row));
}

// Runs with each form definition; FORMDESK_FOR_BOTH_FORMS at the end of the file instantiates it.
class RecordCommandsBoth : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(RecordCommandsBoth, ANewFormIsSavedWithItsLogRowAndExitNoLongerAsks)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    // Save only opens the details panel; nothing is stored until the panel's Command3D1_3 button
    // is clicked.
    runCommand(w, "Save");
    ASSERT_TRUE(detailsPanel(w)->isVisible());
    // The defaults: the examination from the form, its date, forwarded today.
    EXPECT_EQ(detailsText(w, 3), sheetOf(w).box(12).text());
    EXPECT_EQ(detailsText(w, 4), "12-12-2026");
    EXPECT_EQ(detailsText(w, 8), "12-12-2026");
    setDetailsText(w, 2, "N123AB");
    setDetailsText(w, 5, "1.5");
    // Command3D1_3 confirms the panel and stores; Command3D1_2, used in the Cancel test, stores
    // nothing.
    clickButton(w, "Command3D1_3");

    EXPECT_FALSE(detailsPanel(w)->isVisible());
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 1);
    EXPECT_EQ(f.folder.scalar(form.formsDatabase, "SELECT AppName FROM Certificates"),
              "Smith, Anna");
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 1);
    EXPECT_EQ(logValue(f, "Examiner"), "J. Doe");
    EXPECT_EQ(logValue(f, "AppName"), "Smith, Anna");
    // The log stores the date year first, while the panel shows it month first: "12-12-2026" is
    // stored as "2026-12-12".
    EXPECT_EQ(logValue(f, "ExamDate"), "2026-12-12");
    EXPECT_EQ(logValue(f, "AirNumber"), "N123AB");
    EXPECT_EQ(logValue(f, "OralHrs").toDouble(), 1.5);
    EXPECT_EQ(logValue(f, "Result"), form.activityResult);
    // Both flags are cleared after a full store, which is why the exitProgram call below ends the
    // program without asking.
    EXPECT_FALSE(workflowOf(w).newFormFlag());
    EXPECT_FALSE(workflowOf(w).editedFlag());
    EXPECT_FALSE(comboOf(w)->isEnabled());

    w.exitProgram(); // no question: nothing would be lost
    EXPECT_TRUE(w.hasEnded());
}

TEST_P(RecordCommandsBoth, AStoredFormSavedAgainChangesItsRecordAndItsRow)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    runCommand(w, "Save");
    setDetailsText(w, 2, "N1");
    clickButton(w, "Command3D1_3");

    sheetOf(w).box(2).setText("99 Oak Ave");
    runCommand(w, "Save");
    // On a second save the panel is filled from the log row that already exists, not from
    // defaults, so the "N1" typed earlier comes back.
    EXPECT_EQ(detailsText(w, 2), "N1"); // the panel comes from the form's row
    setDetailsText(w, 7, "12.75");
    clickButton(w, "Command3D1_3");
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 1);
    EXPECT_EQ(f.folder.scalar(form.formsDatabase, "SELECT AppAddress FROM Certificates"),
              "99 Oak Ave");
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 1);
    // The hours keep one decimal: "12.75" typed into the panel reads back as 12.7.
    EXPECT_FLOAT_EQ(logValue(f, "FltHrs").toFloat(), 12.7f);

    // Another examiner is another test: a second row, the first one stays.
    sheetOf(w).box(form.activityKey.examinerBox).setText("K. Roe");
    // The examiner box is part of the log row's key (activityKey), so a new examiner adds a second
    // row instead of updating the first.
    saveForm(w);
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 2);
    EXPECT_EQ(logValue(f, "Examiner", 0), "J. Doe");
    EXPECT_EQ(logValue(f, "Examiner", 1), "K. Roe");
}

TEST_P(RecordCommandsBoth, CancelStoresNothingAndKeepsTheFlags)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    // The edited flag is set by hand so the test can show that Cancel leaves it set.
    workflowOf(w).setEditedFlag(true);
    runCommand(w, "Save");
    clickButton(w, "Command3D1_2");
    EXPECT_FALSE(detailsPanel(w)->isVisible());
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 0);
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 0);
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_TRUE(workflowOf(w).editedFlag());
}

TEST(RecordCommandsRefusal, EachFormRefusesWhatItNeedsWithItsOwnMessage)
{
    struct Case {
        const FormDefinition* form;
        int box;
        QString text;
        ExpectedMessage message;
    };
    // Form 8060-4 refuses an empty box 13 or box 1; Form 8060-5 refuses a box 14 that holds no
    // valid date ("13-45-98") and an empty box 16.
    const std::vector<Case> cases = {
        {&form8060_4(), 13, "", kCertificateRefusal},
        {&form8060_4(), 1, "", kCertificateRefusal},
        {&form8060_5(), 14, "13-45-98", kDisapprovalRefusal},
        {&form8060_5(), 16, "", kDisapprovalRefusal},
    };
    for (const Case& c : cases) {
        WindowFixture f(*c.form);
        MainWindow& w = f.start();
        fillSaveableForm(*c.form, sheetOf(w));
        sheetOf(w).box(c.box).setText(c.text);
        // The sheet is scrolled to the bottom first, so the check below shows that a refusal
        // scrolls it back to the top.
        sheetOf(w).vertical().setValue(sheetOf(w).vertical().maximum());
        f.messages.expect(c.message);
        runCommand(w, "Save");
        // Streaming the box number labels a failure with the case that caused it.
        EXPECT_TRUE(f.messages.scriptDone()) << c.box;
        EXPECT_FALSE(detailsPanel(w)->isVisible()) << c.box;
        EXPECT_EQ(sheetOf(w).vertical().value(), 0) << c.box;
    }
}

TEST(RecordCommandsCertificate, WithoutACertificateNumberNothingIsStored)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    fillSaveableForm(form8060_4(), sheetOf(w));
    // A single blank counts as no certificate number.
    sheetOf(w).box(0).setText(" ");
    runCommand(w, "Save");
    // The no-number box comes when the panel is confirmed, not on Save, so it is queued only after
    // runCommand.
    f.messages.expect(kNoNumber);
    clickButton(w, "Command3D1_3");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_EQ(count(f, "Varnick.MDB", "Certificates"), 0);
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 0);
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    // After the refusal the sheet is left scrolled fully to the right.
    EXPECT_EQ(sheetOf(w).horizontal().value(), sheetOf(w).horizontal().maximum());

    sheetOf(w).box(0).setText("2468013");
    // Once a number is typed, the same new form stores normally.
    saveForm(w);
    EXPECT_EQ(count(f, "Varnick.MDB", "Certificates"), 1);
}

TEST_P(RecordCommandsBoth, DeletingTheOnlyFormRemovesItsRowAndStartsANewForm)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = f.start();
    // Quotes, brackets and a hash in the name must pass through storing and deleting unchanged.
    fillSaveableForm(form, sheetOf(w), {.name = "O'Brien \"Bud\" [Jr.] #1"});
    saveForm(w);
    ASSERT_EQ(count(f, "8060Sum.MDB", "Activity"), 1);
    EXPECT_EQ(logValue(f, "AppName"), "O'Brien \"Bud\" [Jr.] #1");

    f.messages.expect(deleteQuestion(form, Answer::No));
    // No keeps the record.
    runCommand(w, "DeleteForm");
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 1);

    f.messages.expect(deleteQuestion(form, Answer::Yes));
    // Deleting the only form leaves nothing to show, so the end-of-list box follows and a blank
    // new form is shown.
    f.messages.expect(kEndNext);
    runCommand(w, "DeleteForm");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 0);
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 0);
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_EQ(sheetOf(w).box(1).text(), "");
}

TEST_P(RecordCommandsBoth, DeleteOnANewFormAsksAndDeletesNothing)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    f.folder.exec(form.formsDatabase, "INSERT INTO Certificates (AppName) VALUES ('Stored')");
    MainWindow& w = f.start();
    // The record set stands on a stored record, but the user sees a new form; Delete must not
    // remove the record it stands on.
    workflowOf(w).forms()->moveFirst(); // a stored form the user does not see
    f.messages.expect(deleteQuestion(form, Answer::Yes));
    runCommand(w, "DeleteForm");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 1);
    EXPECT_TRUE(workflowOf(w).newFormFlag());
}

TEST_P(RecordCommandsBoth, ANewFormStartsWithoutAQuestion)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    saveForm(w);
    runCommand(w, "New");
    // After a full save no flag is set, so New asks nothing.
    EXPECT_TRUE(f.messages.asked().empty());
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_EQ(sheetOf(w).box(1).text(), "");
    EXPECT_TRUE(comboOf(w)->isEnabled());
    // Only forms with a certificate box swap it for the picker on a new form.
    if (form.hasCertificateBox) {
        EXPECT_FALSE(comboOf(w)->isHidden());
        EXPECT_FALSE(sheetOf(w).box(0).isVisible());
    }
}

// A form record that cannot be stored is not reported as saved, and the
// flags stay so that Exit still asks; no log row is written for it.
TEST_P(RecordCommandsBoth, AFormThatCannotBeStoredIsToldAndKeepsItsFlags)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    workflowOf(w).setEditedFlag(true);
    // Another program holds the file in a write transaction.
    OtherConnection holder(f.folder.file(form.formsDatabase));
    holder.execute("BEGIN EXCLUSIVE");
    runCommand(w, "Save");
    // The warning's text is checked afterwards by what it contains: it must name the forms file.
    f.messages.expect({{}, form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    clickButton(w, "Command3D1_3");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_TRUE(f.messages.asked().back().text.contains(form.formsDatabase));
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_TRUE(workflowOf(w).editedFlag());
    // The lock is released before the counts, so the fixture can read the file.
    holder.execute("COMMIT");
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 0);
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 0);
}

TEST_P(RecordCommandsBoth, AMissingActivityLogIsToldAndTheFormStaysStored)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    // With the log file gone, the form record is still stored and the warning names the log file.
    ASSERT_TRUE(QFile::remove(f.folder.file("8060Sum.MDB")));
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    runCommand(w, "Save");
    f.messages.expect({{}, form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    clickButton(w, "Command3D1_3");
    EXPECT_TRUE(f.messages.asked().back().text.contains("8060Sum.MDB"));
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 1);
    EXPECT_FALSE(workflowOf(w).newFormFlag());
}

// The other program deleted the shown form meanwhile: storing it again is the
// user's choice, and No stores nothing and leaves no edit open, so that the
// next save asks again.
TEST_P(RecordCommandsBoth, AFormDeletedMeanwhileIsStoredAgainOnlyWhenTheUserSaysSo)
{
    const FormDefinition& form = *GetParam();
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        WindowFixture f(form);
        MainWindow& w = f.start();
        fillSaveableForm(form, sheetOf(w));
        saveForm(w);
        // The stored record is removed behind the window's back while the window still shows it as
        // stored.
        f.folder.exec(form.formsDatabase, "DELETE FROM Certificates");
        workflowOf(w).setEditedFlag(true);

        runCommand(w, "Save");
        f.messages.expect({{}, form.caption, Buttons::YesNo, Icon::Question, answer, false});
        clickButton(w, "Command3D1_3");
        EXPECT_TRUE(f.messages.scriptDone());
        const bool yes = answer == Answer::Yes;
        EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), yes ? 1 : 0);
        EXPECT_EQ(workflowOf(w).editedFlag(), !yes);
        EXPECT_FALSE(workflowOf(w).newFormFlag());
        // cancelUpdate failing with UpdateWithoutEdit proves that neither answer leaves an edit
        // open on the record set.
        EXPECT_EQ(errorOf([&] { workflowOf(w).records()->cancelUpdate(); }),
                  dberr::UpdateWithoutEdit);
        // After Yes the record is back; only the No case goes on to show that the next save asks
        // again.
        if (yes)
            continue;
        runCommand(w, "Save");
        f.messages.expect({{}, form.caption, Buttons::YesNo, Icon::Question, Answer::Yes, false});
        clickButton(w, "Command3D1_3");
        EXPECT_TRUE(f.messages.scriptDone());
        EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 1);
        EXPECT_FALSE(workflowOf(w).editedFlag());
    }
}

TEST_P(RecordCommandsBoth, DeleteWithoutTheActivityLogDeletesTheFormTellsAndMovesOn)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    saveForm(w);
    ASSERT_TRUE(QFile::remove(f.folder.file("8060Sum.MDB")));

    f.messages.expect(deleteQuestion(form, Answer::Yes));
    // The warning about the missing log comes between the question and the end-of-list box, at
    // index 1 of asked().
    f.messages.expect({{}, form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    f.messages.expect(kEndNext);
    runCommand(w, "DeleteForm");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_TRUE(f.messages.asked().at(1).text.contains("8060Sum.MDB"));
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 0);
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_EQ(sheetOf(w).box(1).text(), "");
}

// With the Form 8710-1 link on, a new certificate keeps what the import put
// into the details panel; the disapproval form fills its defaults over it.
TEST_P(RecordCommandsBoth, ANewFormWithTheLinkOnKeepsWhatTheImportPutIntoThePanel)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    // The link's folder is the fixture folder itself, which holds no Kestmore.MDB.
    turnForm8710LinkOn(f.folder.path(), f.folder.path());
    MainWindow& w = f.start();
    EXPECT_EQ(newsOf(w).texts().size(), 1); // no Kestmore.MDB there: told once
    fillSaveableForm(form, sheetOf(w));
    setDetailsText(w, 0, "Imported aircraft");
    setDetailsText(w, 3, "Imported examination");
    runCommand(w, "Save");
    // keepsImportedDetails decides whether the panel keeps the imported texts or is filled over
    // them with the form's defaults.
    const bool keeps = form.logRow.keepsImportedDetails;
    EXPECT_EQ(detailsText(w, 3), keeps ? "Imported examination" : sheetOf(w).box(12).text());
    EXPECT_EQ(detailsText(w, 0), keeps ? "Imported aircraft" : "Cessna 172");
}

// The log refuses the form's row after the form record was stored in the
// same transaction: nothing is stored, the user is told, the flags stay, and
// the next save stores the form once, with its row.
TEST_P(RecordCommandsBoth, AFormWhoseLogRowFailsIsNotStoredAndTheNextSaveStoresItOnce)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    // The trigger aborts every insert into the log, so the form record written in the same
    // transaction is rolled back with it.
    f.folder.exec("8060Sum.MDB", "CREATE TRIGGER refuse BEFORE INSERT ON Activity "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    runCommand(w, "Save");
    f.messages.expect({{}, form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    clickButton(w, "Command3D1_3");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_TRUE(f.messages.asked().back().text.startsWith(
        QString("The form was not saved in %1").arg(form.formsDatabase)));
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 0);
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 0);
    EXPECT_TRUE(workflowOf(w).newFormFlag());

    f.folder.exec("8060Sum.MDB", "DROP TRIGGER refuse");
    // Two saves after the trigger is dropped: the first stores the form and its row, the second
    // must update them, not add a copy.
    saveForm(w);
    saveForm(w);
    // Only the message from the failed save was shown; neither later save asked anything.
    EXPECT_EQ(f.messages.asked().size(), 1U);
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 1);
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 1);
    EXPECT_FALSE(workflowOf(w).newFormFlag());
    EXPECT_EQ(workflowOf(w).forms()->recordCount(), 1);
}

// A delete whose log row cannot be removed deletes nothing: the form stays
// shown, stored and readable.
TEST_P(RecordCommandsBoth, ADeleteWhoseLogRowFailsDeletesNothing)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    saveForm(w);
    // The trigger aborts every delete from the log, so the form record's delete must be undone
    // with it.
    f.folder.exec("8060Sum.MDB", "CREATE TRIGGER keep BEFORE DELETE ON Activity "
                                 "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    f.messages.expect(deleteQuestion(form, Answer::Yes));
    f.messages.expect({{}, form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    runCommand(w, "DeleteForm");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_TRUE(f.messages.asked().back().text.startsWith("The form could not be deleted"));
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 1);
    EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 1);
    EXPECT_EQ(workflowOf(w).forms()->text("AppName"), "Smith, Anna");
    EXPECT_FALSE(workflowOf(w).newFormFlag());
}

// A certificate whose date of issuance is no date is stored without a log
// row, and the user learns why; the one blank the import leaves in the
// panel's date leaves the row out without a word.
TEST(RecordCommandsCertificate, ACertificateWithoutADateOfIssuanceIsStoredWithoutALogRowAndTold)
{
    // `issued` goes into box 16; `panelDate` overwrites the panel's date field 4 before
    // confirming.
    const struct {
        const char* issued;
        const char* panelDate; // nullptr: as the panel fills it
        const char* told;      // nullptr: nothing is told
    } cases[] = {
        {"", nullptr, "the date of issuance is empty"},
        {"13-45-2026", nullptr, "the date of issuance \"13-45-2026\" is not a date"},
        {"", " ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issued);
        WindowFixture f(form8060_4());
        MainWindow& w = f.start();
        fillSaveableForm(form8060_4(), sheetOf(w));
        sheetOf(w).box(16).setText(c.issued);
        runCommand(w, "Save");
        // A single blank in the panel's date drops the log row without a message, unlike an empty
        // or invalid box 16.
        if (c.panelDate)
            setDetailsText(w, 4, c.panelDate);
        if (c.told)
            f.messages.expect({QString("The form is saved, but the test is not recorded in the "
                                       "activity log 8060Sum.MDB: %1.\n\nType the date of "
                                       "issuance and save the form again to record the test.")
                                   .arg(c.told),
                               form8060_4().caption, Buttons::Ok, Icon::Information});
        clickButton(w, "Command3D1_3");
        EXPECT_TRUE(f.messages.scriptDone());
        // Exactly one box when `told` is set and none otherwise; in every case the form is stored
        // and the log gets no row.
        EXPECT_EQ(f.messages.asked().size(), c.told ? 1U : 0U);
        EXPECT_EQ(count(f, "Varnick.MDB", "Certificates"), 1);
        EXPECT_EQ(count(f, "8060Sum.MDB", "Activity"), 0);
        EXPECT_FALSE(workflowOf(w).newFormFlag());
    }
}

// A log kept in write-ahead mode by another program cannot commit with the
// form: the form is stored alone and the user is told, naming the log.
TEST_P(RecordCommandsBoth, ALogHeldInWriteAheadModeLeavesTheFormStoredAloneAndTold)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    // The holder connection stays open for the whole test, keeping the log file in write-ahead
    // mode while the window saves.
    OtherConnection holder(f.folder.file("8060Sum.MDB"));
    holder.execute("PRAGMA journal_mode = WAL");
    holder.execute("SELECT count(*) FROM Activity");
    MainWindow& w = f.start();
    fillSaveableForm(form, sheetOf(w));
    runCommand(w, "Save");
    f.messages.expect({{}, form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    clickButton(w, "Command3D1_3");
    EXPECT_TRUE(f.messages.scriptDone());
    // The warning must mention both the write-ahead mode and the log file's name.
    EXPECT_TRUE(f.messages.asked().back().text.contains("write-ahead"));
    EXPECT_TRUE(f.messages.asked().back().text.contains("8060Sum.MDB"));
    EXPECT_EQ(count(f, form.formsDatabase, "Certificates"), 1);
    EXPECT_FALSE(workflowOf(w).newFormFlag());
}

FORMDESK_FOR_BOTH_FORMS(RecordCommandsBoth);

} // namespace
} // namespace formdesk::test
