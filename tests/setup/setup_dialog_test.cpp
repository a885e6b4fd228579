/*
 * Tests the set-up dialog the main window opens. It covers what the dialog shows from stored
 * values, what its controls change on the sheet at once, and what Exit stores, checks and asks
 * before the window runs on or ends. Each test starts a window over a temporary program folder,
 * opens the dialog, works its controls by object name and reads the databases back with the query
 * helpers. Messages are scripted with expect, in order, before the step that shows them, and the
 * scripted answers choose each branch. Parameterised tests run for both forms; the rest use one
 * form's dialog.
 */
#include "core/db/error_texts.h"
#include "core/platform/units.h"
#include "core/setup/drive_list.h"
#include "core/sheet/entry_box.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/kestmore_file.h"
#include "support/setup_parts.h"
#include "support/sqlite_fixture.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Texts of the message Exit shows when changes need the program to close. The longer one replaces
// it when a typed form would be lost.
const QString kNeedsToClose = "The program needs to close to use changes.";
const QString kRestartTitle = "Restart program in normal way.";
const QString kFormWillBeLost = "The program needs to close to use changes. The form on the "
                                "screen has not been saved and will be lost.";

// The plain closing message, with OK only and a critical icon.
ExpectedMessage closeMessage()
{
    return {kNeedsToClose, kRestartTitle, Buttons::Ok, Icon::Critical};
}
// Shown when a folder given on Exit does not hold the database it should.
ExpectedMessage invalidPath()
{
    return {"Enter valid path.", "Invalid path", Buttons::Ok, Icon::Critical};
}

// Each helper reads a single value. The column name goes into the SQL text as it stands, so it
// must be a plain column name.
QVariant setupValue(const TemporaryProgramFolder& folder, const QString& column)
{
    return folder.scalar("SETUPTAC.MDB", QString("SELECT %1 FROM Setup").arg(column));
}
QVariant companyValue(const TemporaryProgramFolder& folder, const QString& column)
{
    return folder.scalar("Varnick.MDB", QString("SELECT %1 FROM CompanyInfo").arg(column));
}
// Rows are counted from 0 in rowid order, so row 20 is the twenty-first row of Form1.
QVariant positionRow(const TemporaryProgramFolder& folder, const QString& column, int row)
{
    return folder.scalar(
        "FORMPOS.MDB",
        QString("SELECT %1 FROM Form1 ORDER BY rowid LIMIT 1 OFFSET %2").arg(column).arg(row));
}

// A data folder of its own with copies of the delivered files.
void copyDataFiles(const TemporaryProgramFolder& folder, const QString& to,
                   const QStringList& names)
{
    // A failed copy returns from this helper only, not from the calling test, because ASSERT in a
    // void function just returns.
    for (const QString& name : names)
        ASSERT_TRUE(QFile::copy(folder.file(name), to + "/" + name)) << name.toStdString();
}

// The shell tests' fixture, started, with the dialog open.
struct SetupFixture {
    // Members are built in declaration order: the fixture, then the window it starts, then the
    // dialog opened over that window. w and d refer into f, so f must be declared first.
    explicit SetupFixture(const FormDefinition& form) : f(form), w(f.start()), d(openSetup(w)) {}
    WindowFixture f;
    MainWindow& w;
    SetupDialog& d;
};

// Clicks only when unticked, so the switch ends up ticked either way. Tests call this before an
// Exit after which the program should go on running.
void tickAdjustments(SetupDialog& d)
{
    if (!checkOf(d, "Check1")->isChecked())
        checkOf(d, "Check1")->click();
}

// --- the dialog of both programs ---

class SetupDialogBoth : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(SetupDialogBoth, OpensOverTheDisabledMainWindowWithItsTitleAndStoredValues)
{
    WindowFixture f(*GetParam());
    // Both switches stored as 1 should show both link boxes ticked.
    f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Name = 'Blue Sky Aviation', Phone = "
                                 "'(555) 123-4567', Kestmore = 1, ExaminePrint = 1");
    MainWindow& w = f.start();
    SetupDialog& d = openSetup(w);

    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), "Set-up");
    // While the dialog is open, the main window is disabled and the dialog has no close button.
    EXPECT_FALSE(w.isEnabled());
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(boxOf(d, "Text1")->text(), "Blue Sky Aviation");
    EXPECT_EQ(boxOf(d, "Text2")->text(), "(555) 123-4567");
    // Path to Data shows the stored data folder, here the program folder with its separator.
    EXPECT_EQ(boxOf(d, "Text4")->text(), f.folder.asDataFolder());
    EXPECT_TRUE(checkOf(d, "Check3D1")->isChecked());
    EXPECT_TRUE(checkOf(d, "Check3D2")->isChecked());
    EXPECT_FALSE(checkOf(d, "Check1")->isChecked());
    // A request to close from the desktop is not a way out.
    d.close();
    // close() is refused, and the dialog stays visible.
    EXPECT_TRUE(d.isVisible());
}

TEST_P(SetupDialogBoth, EveryControlIsNamedByItsCaption)
{
    SetupFixture s(*GetParam());
    struct Named {
        const char* object;
        QString name;
    };
    std::vector<Named> expected{
        {"Text1", "Company Name"},
        {"Text2", "Phone Number (Do not precede with 1)"},
        {"Text4", "Path to Data"},
        {"Check3D1", "Integrate with Form 8710-1 for Windows"},
        {"Drive1", "Drive"},
        {"Dir1", "Folder of Form 8710 data"},
        {"Check3D2", "Fill in Examiner section with data from the 8710"},
        {"Check1", "Allow Text position adjustments (uncheck to save current position)"}};
    // Only forms with set-up offsets have the offset boxes and the caps switch.
    if (GetParam()->hasSetupOffsets)
        expected.insert(expected.end(), {{"Text5_0", "Top"},
                                         {"Text6_0", "Left"},
                                         {"Text6_1", "Right"},
                                         {"Text6_2", "Form Rt Margin"},
                                         {"Check2", "Save Entry in CAPS"}});
    for (const Named& control : expected)
        EXPECT_EQ(partOf<QWidget>(s.d, control.object).accessibleName(), control.name)
            << control.object;
    // Every other focusable widget must have a name too. Widgets Qt makes itself, named with a qt_
    // prefix, are skipped.
    for (const QWidget* widget : s.d.findChildren<QWidget*>()) {
        if (widget->focusPolicy() != Qt::NoFocus && !widget->objectName().startsWith("qt_")) {
            EXPECT_FALSE(widget->accessibleName().isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
    }
}

TEST_P(SetupDialogBoth, TickingAdjustmentsWritesTheLabelsAndClearingEmptiesTheBoxes)
{
    SetupFixture s(*GetParam());
    Sheet& sheet = sheetOf(s.w);
    // Text typed in a box is overwritten by its label when the switch is ticked.
    sheet.box(2).setText("12 MAIN ST");
    checkOf(s.d, "Check1")->click();
    // Boxes are numbered from 1 to lastBox inclusive.
    for (int index = 1; index <= s.f.form.lastBox; ++index)
        EXPECT_EQ(sheet.box(index).text(), s.f.form.box(index)->adjustmentLabel) << index;
    EXPECT_EQ(sheet.box(1).text(), "Applic. Name");
    // The mode itself changes only at Exit.
    EXPECT_FALSE(layoutOf(s.w).adjustmentMode());
    // Clearing the switch empties every box, including the one typed in before, and the form is
    // not marked edited.
    checkOf(s.d, "Check1")->click();
    for (int index = 1; index <= s.f.form.lastBox; ++index)
        EXPECT_EQ(sheet.box(index).text(), QString()) << index;
    EXPECT_FALSE(workflowOf(s.w).editedFlag());
}

TEST_P(SetupDialogBoth, ClearingTheLinkClearsAndGreysTheExaminerBoxAndTheLists)
{
    WindowFixture f(*GetParam());
    f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Kestmore = 1, ExaminePrint = 1");
    MainWindow& w = f.start();
    SetupDialog& d = openSetup(w);
    ASSERT_TRUE(d.driveList().isEnabled());
    // Clearing the link clears the examiner box, greys it and disables both lists.
    checkOf(d, "Check3D1")->click();
    EXPECT_FALSE(checkOf(d, "Check3D2")->isChecked());
    EXPECT_FALSE(checkOf(d, "Check3D2")->isEnabled());
    EXPECT_FALSE(d.driveList().isEnabled());
    EXPECT_FALSE(d.folderList().isEnabled());
    // Disabled folder text is drawn in light grey.
    EXPECT_EQ(d.folderList().palette().color(QPalette::Disabled, QPalette::Text),
              QColor(192, 192, 192));
    // Ticking the link again enables the examiner box but leaves it cleared; its earlier state is
    // not restored.
    checkOf(d, "Check3D1")->click();
    EXPECT_TRUE(checkOf(d, "Check3D2")->isEnabled());
    EXPECT_FALSE(checkOf(d, "Check3D2")->isChecked());
    EXPECT_TRUE(d.folderList().isEnabled());
}

// Opening the dialog shows the switches as stored: the examiner box keeps its
// state while the link is off, only greyed.
TEST_P(SetupDialogBoth, OpeningWithTheLinkOffGreysTheExaminerBoxWithoutClearingIt)
{
    WindowFixture f(*GetParam());
    // With the link off and the examiner on, opening keeps the examiner tick, unlike a click on
    // the link, which clears it.
    f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Kestmore = 0, ExaminePrint = 1");
    MainWindow& w = f.start();
    SetupDialog& d = openSetup(w);
    EXPECT_TRUE(checkOf(d, "Check3D2")->isChecked());
    EXPECT_FALSE(checkOf(d, "Check3D2")->isEnabled());
    EXPECT_FALSE(d.folderList().isEnabled());
}

TEST_P(SetupDialogBoth, MissingCompanyRowIsAddedWhenTheDialogOpens)
{
    WindowFixture f(*GetParam());
    // With no company row, opening the dialog adds one. Name and phone hold a single space and the
    // link holds 0.
    f.folder.exec("Varnick.MDB", "DELETE FROM CompanyInfo");
    MainWindow& w = f.start();
    openSetup(w);
    const auto rows = f.folder.query("Varnick.MDB", "SELECT Name, Phone, Kestmore FROM "
                                                    "CompanyInfo");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), " ");
    EXPECT_EQ(rows[0][1].toString(), " ");
    EXPECT_EQ(rows[0][2].toInt(), 0);
}

TEST_P(SetupDialogBoth, KestmoreStoredAtExitIsSeenByTheMainWindow)
{
    SetupFixture s(*GetParam());
    QTemporaryDir applications;
    // A folder holding the database file the link checks for.
    ASSERT_TRUE(writeKestmore(applications.filePath("Kestmore.MDB"), {}));
    checkOf(s.d, "Check3D1")->click();
    // The folder opened in the list is the Form 8710 folder that Exit stores.
    s.d.folderList().open(applications.path(), "/");
    tickAdjustments(s.d);
    exitSetup(s.d);
    EXPECT_TRUE(s.f.messages.scriptDone());
    EXPECT_FALSE(s.d.isVisible());
    EXPECT_TRUE(s.w.isEnabled());
    EXPECT_FALSE(s.w.hasEnded());
    EXPECT_TRUE(layoutOf(s.w).adjustmentMode());
    EXPECT_EQ(companyValue(s.f.folder, "Kestmore").toInt(), 1);
    // The main window's configuration now has the link on and the folder stored with a trailing
    // separator.
    EXPECT_TRUE(configOf(s.w).kestmore());
    EXPECT_EQ(configOf(s.w).path8710(), applications.path() + "/");
}

FORMDESK_FOR_BOTH_FORMS(SetupDialogBoth);

// --- the certificate program's dialog ---

TEST(SetupDialogCertificate, ExitWithAnEmptyPhoneStoresNothingAndStaysOpen)
{
    SetupFixture s(form8060_4());
    boxOf(s.d, "Text1")->setText("Blue Sky Aviation");
    // An empty phone is refused before anything is stored. The name keeps the single space written
    // at opening, and no Path8710 is read back.
    boxOf(s.d, "Text2")->clear();
    s.f.messages.expect({"Enter phone number using (###) ###-#### format.", "No phone number",
                         Buttons::Ok, Icon::Critical});
    exitSetup(s.d);
    EXPECT_TRUE(s.d.isVisible());
    EXPECT_FALSE(s.w.isEnabled());
    EXPECT_FALSE(s.w.hasEnded());
    EXPECT_EQ(companyValue(s.f.folder, "Name").toString(), " ");
    EXPECT_FALSE(setupValue(s.f.folder, "Path8710").isValid());
}

TEST(SetupDialogCertificate, InvalidForm8710FolderIsToldAfterTheValuesWereStored)
{
    SetupFixture s(form8060_4());
    QTemporaryDir noApplications;
    QTemporaryDir otherData;
    copyDataFiles(s.f.folder, otherData.path(), {"Varnick.MDB"});
    boxOf(s.d, "Text1")->setText("Blue Sky Aviation");
    boxOf(s.d, "Text4")->setText(otherData.path() + "/");
    checkOf(s.d, "Check3D1")->click();
    // The chosen folder lacks the linked database, so it is not a valid path.
    s.d.folderList().open(noApplications.path(), "/");
    s.f.messages.expect(invalidPath());
    // Exit stores every value first and checks the folders after. The refusal keeps the dialog
    // open, but the typed values, both folders among them, are already in the files.
    exitSetup(s.d);

    EXPECT_TRUE(s.d.isVisible());
    EXPECT_FALSE(s.w.hasEnded());
    EXPECT_EQ(companyValue(s.f.folder, "Name").toString(), "Blue Sky Aviation");
    EXPECT_EQ(companyValue(s.f.folder, "Kestmore").toInt(), 1);
    EXPECT_EQ(setupValue(s.f.folder, "Path8710").toString(), noApplications.path() + "/");
    EXPECT_EQ(setupValue(s.f.folder, "DataPath").toString(), otherData.path() + "/");
    // After the refusal, Path to Data shows the program folder again, not the folder that was
    // typed.
    EXPECT_EQ(boxOf(s.d, "Text4")->text(), s.f.folder.asDataFolder());

    // Exit again with the link off: the program folder is stored and proved.
    checkOf(s.d, "Check3D1")->click();
    tickAdjustments(s.d);
    exitSetup(s.d);
    EXPECT_FALSE(s.d.isVisible());
    // The second Exit stores the folder the box now shows in place of the other data folder.
    EXPECT_EQ(setupValue(s.f.folder, "DataPath").toString(), s.f.folder.asDataFolder());
}

TEST(SetupDialogCertificate, DataFolderWithoutItsDatabaseIsAnInvalidPath)
{
    SetupFixture s(form8060_4());
    QTemporaryDir empty;
    // The folder is typed without a separator and holds no database.
    boxOf(s.d, "Text4")->setText(empty.path());
    s.f.messages.expect(invalidPath());
    exitSetup(s.d);
    EXPECT_TRUE(s.d.isVisible());
    // Typed without its separator, stored with it.
    EXPECT_EQ(setupValue(s.f.folder, "DataPath").toString(), empty.path() + "/");
    EXPECT_EQ(boxOf(s.d, "Text4")->text(), s.f.folder.asDataFolder());
}

TEST(SetupDialogCertificate, EmptyPathToDataStoresTheStandardInstallationFolder)
{
    SetupFixture s(form8060_4());
    // An empty box is stored as the standard installation folder text, which this system reads as
    // the program folder.
    boxOf(s.d, "Text4")->clear();
    tickAdjustments(s.d);
    exitSetup(s.d);
    EXPECT_EQ(setupValue(s.f.folder, "DataPath").toString(), "C:\\Varnick\\");
    EXPECT_EQ(configOf(s.w).dataFolder(), s.f.folder.asDataFolder());
    EXPECT_FALSE(s.d.isVisible());
    EXPECT_TRUE(s.w.isEnabled());
}

TEST(SetupDialogCertificate, OffsetsMoveTheCheckBoxesAtOnce)
{
    struct Case {
        QString typed;
        int twips;
    };
    SetupFixture s(form8060_4());
    Sheet& sheet = sheetOf(s.w);
    for (const Case& c :
         {Case{"1200", 1200}, Case{"abc", 0}, Case{" 9 00 twips", 900}, Case{"-30", -30}}) {
        boxOf(s.d, "Text5_0")->setText(c.typed);
        // The top offset moves both check boxes at once, converted from twips to pixels.
        EXPECT_EQ(sheet.checkBox(0)->y(), twipsToPixels(c.twips)) << c.typed.toStdString();
        EXPECT_EQ(sheet.checkBox(1)->y(), twipsToPixels(c.twips)) << c.typed.toStdString();
    }
    // Left places the first check box and Right the second. The right margin is kept in twips, not
    // converted.
    boxOf(s.d, "Text6_0")->setText("2010");
    boxOf(s.d, "Text6_1")->setText("6000");
    boxOf(s.d, "Text6_2")->setText("4000");
    EXPECT_EQ(sheet.checkBox(0)->x(), twipsToPixels(2010));
    EXPECT_EQ(sheet.checkBox(1)->x(), twipsToPixels(6000));
    EXPECT_EQ(layoutOf(s.w).rightMargin(), 4000);
    checkOf(s.d, "Check2")->click();
    // Ticking Check2 sets the caps flag to 1.
    EXPECT_EQ(layoutOf(s.w).capsFlag(), 1);
}

// Ending to use the changes saves the places first, those the dialog set
// among them.
TEST(SetupDialogCertificate, ExitWithAdjustmentsClearedEndsAndSavesThePlaces)
{
    SetupFixture s(form8060_4());
    boxOf(s.d, "Text5_0")->setText("8700");
    boxOf(s.d, "Text6_1")->setText("5600");
    boxOf(s.d, "Text6_2")->setText("4500");
    checkOf(s.d, "Check2")->click();
    s.f.messages.expect(closeMessage());
    exitSetup(s.d);
    EXPECT_TRUE(s.w.hasEnded());
    // The top offset is saved in rows 20 and 21, Right in row 21's left, and the margin in row
    // 22's left.
    EXPECT_EQ(positionRow(s.f.folder, "initop", 20).toInt(), 8700);
    EXPECT_EQ(positionRow(s.f.folder, "initop", 21).toInt(), 8700);
    EXPECT_EQ(positionRow(s.f.folder, "inileft", 21).toInt(), 5600);
    EXPECT_EQ(positionRow(s.f.folder, "inileft", 22).toInt(), 4500);
    EXPECT_EQ(positionRow(s.f.folder, "initop", 22).toInt(), 1);
}

TEST(SetupDialogCertificate, ReopeningInAdjustmentModeLeavesTheBoxesOfTheForm)
{
    SetupFixture s(form8060_4());
    tickAdjustments(s.d);
    exitSetup(s.d);
    ASSERT_TRUE(layoutOf(s.w).adjustmentMode());
    sheetOf(s.w).box(1).setText("JANE DOE");
    SetupDialog& again = openSetup(s.w);
    EXPECT_EQ(&again, &s.d); // the dialog stays loaded
    EXPECT_TRUE(checkOf(again, "Check1")->isChecked());
    // Reopening leaves typed text in place; the labels are not written again for this form.
    EXPECT_EQ(sheetOf(s.w).box(1).text(), "JANE DOE");
}

// A typed form is named before the end; the user may keep it while the data
// folder is unchanged.
TEST(SetupDialogCertificate, ForcedEndNamesAnUnsavedForm)
{
    struct Case {
        const char* name;
        bool typed;
        bool edited;
        bool changeDataFolder;
        Answer answer;
        bool ends;
    };
    // Cancel keeps the window. A changed data folder offers OK only, so the form cannot be kept.
    for (const Case c : {Case{"keeps the form", true, false, false, Answer::Cancel, false},
                         Case{"ends on OK", true, false, false, Answer::Ok, true},
                         Case{"edited stored form", false, true, false, Answer::Cancel, false},
                         Case{"data folder changed", true, false, true, Answer::Ok, true}}) {
        SetupFixture s(form8060_4());
        QTemporaryDir otherData;
        copyDataFiles(s.f.folder, otherData.path(), {"Varnick.MDB"});
        if (c.typed)
            sheetOf(s.w).box(3).setText("DENVER CO");
        // A stored form that was edited counts as unsaved, just as a typed new one does.
        if (c.edited) {
            workflowOf(s.w).setNewFormFlag(false);
            workflowOf(s.w).setEditedFlag(true);
        }
        if (c.changeDataFolder)
            boxOf(s.d, "Text4")->setText(otherData.path() + "/");
        boxOf(s.d, "Text1")->setText("Blue Sky Aviation");
        // The question has OK and Cancel unless the data folder changed.
        s.f.messages.expect({kFormWillBeLost, kRestartTitle,
                             c.changeDataFolder ? Buttons::Ok : Buttons::OkCancel, Icon::Warning,
                             c.answer});
        exitSetup(s.d);
        EXPECT_EQ(s.w.hasEnded(), c.ends) << c.name;
        // The values are stored before the question, whatever the answer.
        EXPECT_EQ(companyValue(s.f.folder, "Name").toString(), "Blue Sky Aviation") << c.name;
        if (!c.ends) {
            EXPECT_TRUE(s.w.isVisible()) << c.name;
            EXPECT_TRUE(s.w.isEnabled()) << c.name;
            // A kept window stays out of adjustment mode and keeps its typed text.
            EXPECT_FALSE(layoutOf(s.w).adjustmentMode()) << c.name;
            EXPECT_EQ(sheetOf(s.w).box(3).text(), c.typed ? "DENVER CO" : "") << c.name;
        }
    }
}

TEST(SetupDialogCertificate, NewFormWithOnlyItsDateEndsWithoutTheQuestion)
{
    SetupFixture s(form8060_4());
    // Box 16 is already filled on a new form. That alone does not count as typing, so only the
    // plain closing message is shown.
    ASSERT_FALSE(sheetOf(s.w).box(16).text().isEmpty());
    s.f.messages.expect(closeMessage());
    exitSetup(s.d);
    EXPECT_TRUE(s.w.hasEnded());
}

TEST(SetupDialogCertificate, DamagedDatabaseInTheNewDataFolderEndsTheProgram)
{
    SetupFixture s(form8060_4());
    QTemporaryDir damaged;
    QFile garbage(damaged.filePath("Varnick.MDB"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes that are not a database, so opening the file reports damage.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    boxOf(s.d, "Text4")->setText(damaged.path() + "/");
    s.f.messages.expect({"Database is corrupt. Follow repair procedure in manual.", "Corrupt Data",
                         Buttons::Ok, Icon::Critical});
    exitSetup(s.d);
    // Damage in the new data folder ends the program and closes the dialog.
    EXPECT_TRUE(s.w.hasEnded());
    EXPECT_FALSE(s.d.isVisible());
}

// Started and the dialog opened without the office configuration (no
// CompanyInfo table): each load tells it once.
SetupDialog& openWithoutOfficeConfiguration(WindowFixture& f)
{
    f.folder.exec("Varnick.MDB", "DROP TABLE CompanyInfo");
    // Start-up warns once under the form's caption, and the dialog's load warns once under Set-up.
    f.messages.expect({{}, f.form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    MainWindow& w = f.start();
    f.messages.expect({{}, "Set-up", Buttons::Ok, Icon::Warning, Answer::Ok, false});
    return openSetup(w);
}

// Another failure is told at each Exit and never tried again by itself; the
// user may leave without storing.
TEST(SetupDialogCertificate, OtherDatabaseErrorIsToldOnceForEachExit)
{
    WindowFixture f(form8060_4());
    SetupDialog& d = openWithoutOfficeConfiguration(f);
    MainWindow& w = *f.window;
    boxOf(d, "Text2")->setText("(555) 123-4567");
    const ExpectedMessage notStored{{},          "Set-up", Buttons::YesNo, Icon::Warning,
                                    Answer::Yes, false};
    // Storing fails at Exit and a Yes/No question follows. Yes keeps the dialog open without
    // retrying, so three messages have been asked in all.
    f.messages.expect(notStored);
    exitSetup(d);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(f.messages.asked().size(), 3u);
    // Answering No leaves without storing and goes on to the closing message, after which the
    // program ends.
    ExpectedMessage leave = notStored;
    leave.answer = Answer::No;
    f.messages.expect(leave);
    f.messages.expect(closeMessage());
    exitSetup(d);
    EXPECT_EQ(f.messages.asked().size(), 5u);
    // The third message, from the first Exit, names the missing table or its file.
    EXPECT_TRUE(f.messages.asked()[2].text.contains("CompanyInfo") ||
                f.messages.asked()[2].text.contains("Varnick.MDB"))
        << f.messages.asked()[2].text.toStdString();
    EXPECT_TRUE(w.hasEnded());
}

// The dialog's load tells a file's problem in start-up's words: the file,
// what is wrong and what to do.
TEST(SetupDialogCertificate, ALoadProblemIsToldAsAtStartWithItsAdvice)
{
    WindowFixture f(form8060_4());
    openWithoutOfficeConfiguration(f);

    ASSERT_EQ(f.messages.asked().size(), 2u);
    // Start-up's message is split into paragraphs at blank lines. The paragraph naming CompanyInfo
    // must appear whole in the dialog's message.
    const QStringList atStart = f.messages.asked()[0].text.split("\n\n");
    const auto told = std::find_if(atStart.begin(), atStart.end(), [](const QString& line) {
        return line.contains("CompanyInfo");
    });
    ASSERT_NE(told, atStart.end()) << f.messages.asked()[0].text.toStdString();
    const QString inSetup = f.messages.asked()[1].text;
    EXPECT_TRUE(inSetup.contains(*told)) << inSetup.toStdString();
    // The advice is the one for a missing-table error, whatever the error's text.
    EXPECT_TRUE(inSetup.contains(whatToDo(DbError(dberr::NoSuchTable, "x"))))
        << inSetup.toStdString();
}

// An Access set-up file the user did not convert is told once when the
// dialog loads, as such; the steps that then lack the data folder add no
// message of their own, and the file stays as it was.
TEST_P(SetupDialogBoth, AnAccessSetupFileIsToldOnceAsNotConverted)
{
    WindowFixture f(*GetParam());
    const QString setup = f.folder.file("SETUPTAC.MDB");
    // The set-up file is overwritten with the bytes of a file that was not converted.
    writeBytes(setup, accessFileBytes("Jet"));
    // Start-up asks Yes/No under the caption and is answered No, then warns; the dialog's load
    // then warns once more.
    f.messages.expect({{}, f.form.caption, Buttons::YesNo, Icon::Question, Answer::No, false});
    f.messages.expect({{}, f.form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    MainWindow& w = f.start();
    f.messages.expect({{}, "Set-up", Buttons::Ok, Icon::Warning, Answer::Ok, false});
    openSetup(w);

    ASSERT_EQ(f.messages.asked().size(), 3u);
    const QString told = f.messages.asked().back().text;
    EXPECT_TRUE(told.contains(setup + " is a Microsoft Access database file that was not "
                                      "converted"))
        << told.toStdString();
    // The file is left byte for byte as it was written.
    EXPECT_EQ(readBytes(setup), accessFileBytes("Jet"));
}

// --- the disapproval program's dialog ---

TEST(SetupDialogDisapproval, OfficeBoxesAreShownDisabledAndThereAreNoOffsets)
{
    SetupFixture s(form8060_5());
    // The office boxes are shown but cannot be changed, and the offset controls do not exist at
    // all.
    for (const char* name : {"Text1", "Text2", "Text4"})
        EXPECT_FALSE(boxOf(s.d, name)->isEnabled()) << name;
    for (const char* name : {"Text5_0", "Text6_0", "Text6_1", "Text6_2", "Check2"})
        EXPECT_EQ(s.d.findChild<QWidget*>(name), nullptr) << name;
}

TEST(SetupDialogDisapproval, ExitWithAdjustmentsClearedRunsOn)
{
    SetupFixture s(form8060_5());
    // With adjustments cleared, this form's Exit asks nothing and the program goes on.
    exitSetup(s.d);
    EXPECT_TRUE(s.f.messages.asked().empty());
    EXPECT_FALSE(s.w.hasEnded());
    EXPECT_TRUE(s.w.isEnabled());
    EXPECT_FALSE(s.d.isVisible());
    // Unloaded: the next opening loads a new dialog.
    EXPECT_EQ(setupDialogOf(s.w), nullptr);
}

TEST(SetupDialogDisapproval, OpeningInAdjustmentModeWritesTheLabels)
{
    SetupFixture s(form8060_5());
    tickAdjustments(s.d);
    exitSetup(s.d);
    ASSERT_TRUE(layoutOf(s.w).adjustmentMode());
    QTest::qWait(0); // the old dialog goes
    sheetOf(s.w).box(1).setText("JANE DOE");
    SetupDialog& again = openSetup(s.w);
    EXPECT_TRUE(checkOf(again, "Check1")->isChecked());
    // For this form, reopening in adjustment mode writes the labels over typed text.
    EXPECT_EQ(sheetOf(s.w).box(1).text(), "Applic. Name");
}

// The Form 8710-1 folder is read from the data folder's set-up table, so it
// is stored there, and proved as the certificate program proves it.
TEST(SetupDialogDisapproval, StoresTheForm8710FolderInTheDataFolderAndProvesIt)
{
    WindowFixture f(form8060_5());
    QTemporaryDir data;
    // A separate data folder holding all three files, stored as DataPath with its separator.
    copyDataFiles(f.folder, data.path(), {"Solbray.MDB", "Varnick.MDB", "SETUPTAC.MDB"});
    f.folder.exec("SETUPTAC.MDB",
                  QString("INSERT INTO Setup (DataPath) VALUES ('%1/')").arg(data.path()));
    MainWindow& w = f.start();
    SetupDialog& d = openSetup(w);
    QTemporaryDir noApplications;
    checkOf(d, "Check3D1")->click();
    d.folderList().open(noApplications.path(), "/");
    f.messages.expect(invalidPath());
    exitSetup(d);
    EXPECT_TRUE(d.isVisible());
    // After a refused Exit, the box still shows the stored data folder.
    EXPECT_EQ(boxOf(d, "Text4")->text(), data.path() + "/");

    QTemporaryDir applications;
    ASSERT_TRUE(writeKestmore(applications.filePath("Kestmore.MDB"), {}));
    d.folderList().open(applications.path(), "/");
    exitSetup(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(OtherConnection(data.filePath("SETUPTAC.MDB"))
                  .rows("SELECT Path8710 FROM Setup")
                  .at(0)
                  .at(0)
                  .toString(),
              applications.path() + "/");
    // The program folder's set-up file gets no Path8710.
    EXPECT_FALSE(setupValue(f.folder, "Path8710").isValid());
    // The link is stored in the data folder's company table too.
    EXPECT_EQ(OtherConnection(data.filePath("Varnick.MDB"))
                  .rows("SELECT Kestmore FROM CompanyInfo")
                  .at(0)
                  .at(0)
                  .toInt(),
              1);
    EXPECT_TRUE(configOf(w).linkOn());
    EXPECT_EQ(configOf(w).path8710(), applications.path() + "/");
}

// Without the certificate program's files there is no office configuration
// to change: the link cannot be ticked and Exit stores the rest.
TEST(SetupDialogDisapproval, WithoutTheOfficeFilesTheLinkIsGreyAndExitRunsOn)
{
    WindowFixture f(form8060_5());
    QTemporaryDir data;
    // Only Solbray.MDB is copied, so the data folder lacks the office files.
    copyDataFiles(f.folder, data.path(), {"Solbray.MDB"});
    f.folder.exec("SETUPTAC.MDB",
                  QString("INSERT INTO Setup (DataPath) VALUES ('%1/')").arg(data.path()));
    MainWindow& w = f.start();
    SetupDialog& d = openSetup(w);
    EXPECT_FALSE(checkOf(d, "Check3D1")->isEnabled());
    exitSetup(d);
    EXPECT_TRUE(f.messages.asked().empty());
    EXPECT_FALSE(d.isVisible());
    // The stored DataPath is unchanged by Exit.
    EXPECT_EQ(setupValue(f.folder, "DataPath").toString(), data.path() + "/");
}

} // namespace
} // namespace formdesk::test
