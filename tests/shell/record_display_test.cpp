/*
 * Tests how showRecord copies a stored Certificates row into the sheet: each column into its box,
 * 0/1 columns into check boxes, capitals when the caps option is on, and where the focus and
 * picker end up. startWithRecord inserts the row through SQL before the window starts, then
 * reopens the record set, moves to its first record and shows it, so each test sees exactly that
 * row. The last test changes the file behind the window and checks that a record that cannot be
 * read leaves every box as it was and raises a single warning.
 */
#include "core/import/certificate_picker.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/form8710_link.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// AppSSN is NULL and Superseded a single blank, so the tests can tell empty from blank; AppRatings
// holds CR LF, which box 13 shows as one newline.
const char* kCertificate =
    "INSERT INTO Certificates (\"Txt(1)\", AppName, AppAddress, AppCSZ, AppSSN, AppDOB, AppHeight,"
    " AppWeight, AppHair, AppEyes, AppSex, AppNation, AuthPriv, AppRatings, AppLimits, Superseded,"
    " Issued, Examiner, Designation, Expires, Original, Reissue) VALUES ('2468013', 'Smith, Anna', "
    "'12 Elm St', 'Dayton OH 45402', NULL, '03-04-1998', '66', '130', 'Brn', 'Grn', 'F', "
    "'United States', 'Private Pilot', 'Airplane single engine land' || char(13) || char(10) || "
    "'Instrument airplane', ' ', NULL, '12-01-2026', 'J. Doe', 'ABCD123', '06-30-2027', 1, 0)";

// capsFlag sets initop to 1 on the last row of Form1 in FORMPOS.MDB before start-up; the caps test
// shows this makes boxes show capitals.
MainWindow& startWithRecord(WindowFixture& f, const QString& insert, int capsFlag = 0)
{
    f.folder.exec(f.form.formsDatabase, insert);
    if (capsFlag)
        f.folder.exec("FORMPOS.MDB",
                      "UPDATE Form1 SET initop = 1 WHERE rowid = (SELECT max(rowid) FROM Form1)");
    MainWindow& w = f.start();
    // Reopening and moving to the first record puts the record set on the inserted row, whatever
    // record start-up left it on.
    workflowOf(w).reopen();
    workflowOf(w).forms()->moveFirst();
    // The window is activated and events are processed so that the focus checks see where
    // showRecord put the focus.
    w.activateWindow();
    workflowOf(w).showRecord();
    QApplication::processEvents();
    return w;
}

TEST(ShowRecordCertificate, ShowsEachColumnAsStoredWithNullAsEmptyAndBlankAsBlank)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startWithRecord(f, kCertificate);
    Sheet& s = sheetOf(w);
    const std::vector<std::pair<int, QString>> expected = {
        {0, "2468013"},
        {1, "Smith, Anna"},
        {3, "Dayton OH 45402"},
        {4, ""},
        {5, "03-04-1998"},
        {11, "United States"},
        {13, "Airplane single engine land\nInstrument airplane"},
        {14, " "},
        {15, ""},
        {16, "12-01-2026"},
        {17, "J. Doe"},
        {19, "06-30-2027"},
    };
    for (const auto& [box, text] : expected)
        EXPECT_EQ(s.box(box).text().toStdString(), text.toStdString()) << "box " << box;
    // Original is stored as 1 and Reissue as 0.
    EXPECT_TRUE(s.checkBox(0)->isChecked());
    EXPECT_FALSE(s.checkBox(1)->isChecked());
}

TEST(ShowRecordCertificate, HidesThePickerShowsTheCertificateNumberAndFocusesTheName)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startWithRecord(f, kCertificate);
    EXPECT_TRUE(comboOf(w)->isHidden());
    EXPECT_FALSE(sheetOf(w).box(0).widget()->isHidden());
    EXPECT_TRUE(sheetOf(w).box(1).hasFocus());
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_FALSE(workflowOf(w).editedFlag());
}

TEST(ShowRecordCertificate, CapsFlagShowsCapitals)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startWithRecord(f, kCertificate, 1);
    EXPECT_EQ(sheetOf(w).box(1).text(), "SMITH, ANNA");
    EXPECT_EQ(sheetOf(w).box(17).text(), "J. DOE");
    // Capitals leave a lone blank as a blank.
    EXPECT_EQ(sheetOf(w).box(14).text(), " ");
}

TEST(ShowRecordCertificate, TickOnlyForOne)
{
    // The same value fills both Original and Reissue; only 1, stored as a number or as text, ticks
    // the boxes, while 0, NULL and 2 leave them clear.
    for (const auto& [original, ticked] : std::vector<std::pair<QString, bool>>{
             {"1", true}, {"'1'", true}, {"0", false}, {"NULL", false}, {"2", false}}) {
        WindowFixture f(form8060_4());
        MainWindow& w = startWithRecord(
            f,
            QString("INSERT INTO Certificates (\"Txt(1)\", Original, Reissue) VALUES ('1', %1, %1)")
                .arg(original));
        EXPECT_EQ(sheetOf(w).checkBox(0)->isChecked(), ticked) << original.toStdString();
        EXPECT_EQ(sheetOf(w).checkBox(1)->isChecked(), ticked) << original.toStdString();
    }
}

// The stored texts are partly lower case, AppPractical is NULL and AppSSN a single blank.
const char* kNotice =
    "INSERT INTO Certificates (AppName, AppAddress, AppCSZ, AppFlt, AppOral, AppPractical, AppSSN,"
    " AppAC, AppPIC, AppInstrument, AppDual, AuthRating, AppArea, Issued, Examiner, Designation)"
    " VALUES ('Brown, Tom', '4 Oak Rd', 'Reno NV', 'x', ' ', NULL, ' ', 'Cessna 172', '12.5', '1',"
    " '30', 'Private pilot', 'steep turns', '12-02-2026', 'j. doe', 'abc')";

TEST(ShowRecordDisapproval, ShowsCapitalsAndLeavesTheHiddenBoxAlone)
{
    WindowFixture f(form8060_5());
    f.folder.exec("Solbray.MDB", kNotice);
    MainWindow& w = f.start();
    // Box 4 gets text first; showRecord must leave it as typed.
    sheetOf(w).box(4).setText("keep");
    workflowOf(w).reopen();
    workflowOf(w).forms()->moveFirst();
    workflowOf(w).showRecord();
    // The disapproval form shows capitals without any caps option set.
    const std::vector<std::pair<int, QString>> expected = {
        {1, "BROWN, TOM"},   {5, "X"},           {6, " "},       {7, ""},     {8, "CESSNA 172"},
        {13, "STEEP TURNS"}, {14, "12-02-2026"}, {15, "J. DOE"}, {16, "ABC"}, {4, "keep"},
    };
    for (const auto& [box, text] : expected)
        EXPECT_EQ(sheetOf(w).box(box).text().toStdString(), text.toStdString()) << "box " << box;
}

TEST(ShowRecordDisapproval, FocusGoesToAShownPickerWhileItsTextIsEmpty)
{
    struct Case {
        bool linked;
        bool emptyPicker;
        bool pickerFocused;
    };
    // Each case lists linked, picker text empty, picker expected to have focus; only a linked form
    // whose picker text is empty focuses the picker.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        WindowFixture f(form8060_5());
        f.folder.exec("Solbray.MDB", kNotice);
        if (c.linked) {
            // "/x/" holds no Kestmore.MDB, which is why one news text is expected.
            turnForm8710LinkOn(f.folder.path(), "/x/");
        }
        MainWindow& w = f.start();
        // The Form 8710-1 folder holds no Kestmore.MDB: the user is told.
        EXPECT_EQ(newsOf(w).texts().size(), c.linked ? 1 : 0);
        w.activateWindow();
        comboOf(w)->setEditText(c.emptyPicker ? "" : "Smith");
        // showRecord must neither show nor hide the picker, so its state is taken beforehand.
        const bool pickerWasHidden = comboOf(w)->isHidden();
        workflowOf(w).reopen();
        workflowOf(w).forms()->moveFirst();
        workflowOf(w).showRecord();
        QApplication::processEvents();
        EXPECT_EQ(comboOf(w)->isHidden(), pickerWasHidden);
        EXPECT_EQ(comboOf(w)->hasFocus(), c.pickerFocused) << c.linked << c.emptyPicker;
        EXPECT_EQ(sheetOf(w).box(1).hasFocus(), !c.pickerFocused) << c.linked << c.emptyPicker;
    }
}

// A record that cannot be read whole (deleted by the other program, or
// stored without a column this program reads) changes no box: the form on
// screen is never half one record and half another.
TEST(ShowRecordBothForms, UnreadableRecordLeavesTheBoxesAsTheyWereAndIsToldOnce)
{
    struct Case {
        const char* what;
        const char* change;
        bool reopen; // the record set is opened after the change
    };
    // A deleted row fails to read at once; a dropped column only fails once the record set is
    // reopened, hence `reopen`.
    const std::vector<Case> cases = {
        {"deleted behind the program's back", "DELETE FROM Certificates", false},
        {"stored without a column", "ALTER TABLE Certificates DROP COLUMN AppEyes", true},
    };
    for (const Case& c : cases) {
        WindowFixture f(form8060_4());
        MainWindow& w = startWithRecord(f, kCertificate);
        Sheet& s = sheetOf(w);
        s.box(1).setText("Typed name");
        s.box(9).setText("Typed eyes");
        f.folder.exec("Varnick.MDB", c.change);
        if (c.reopen) {
            workflowOf(w).reopen();
            workflowOf(w).forms()->moveFirst();
        }

        f.messages.expect({{}, "Form 8060-4", Buttons::Ok, Icon::Warning, Answer::Ok, false});
        // showRecord reports failure by returning false, and the boxes keep the texts typed above.
        EXPECT_FALSE(workflowOf(w).showRecord()) << c.what;
        EXPECT_TRUE(f.messages.scriptDone()) << c.what;
        ASSERT_EQ(f.messages.asked().size(), 1u) << c.what;
        EXPECT_TRUE(f.messages.asked().front().text.contains("Varnick.MDB")) << c.what;
        EXPECT_EQ(s.box(1).text(), "Typed name") << c.what;
        EXPECT_EQ(s.box(9).text(), "Typed eyes") << c.what;
        EXPECT_EQ(s.box(0).text(), "2468013") << c.what;
    }
}

} // namespace
} // namespace formdesk::test
