#include "core/import/certificate_picker.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

const char* kCertificate =
    "INSERT INTO Certificates (\"Txt(1)\", AppName, AppAddress, AppCSZ, AppSSN, AppDOB, AppHeight,"
    " AppWeight, AppHair, AppEyes, AppSex, AppNation, AuthPriv, AppRatings, AppLimits, Superseded,"
    " Issued, Examiner, Designation, Expires, Original, Reissue) VALUES ('2468013', 'Smith, Anna', "
    "'12 Elm St', 'Dayton OH 45402', NULL, '03-04-1998', '66', '130', 'Brn', 'Grn', 'F', "
    "'United States', 'Private Pilot', 'Airplane single engine land' || char(13) || char(10) || "
    "'Instrument airplane', ' ', NULL, '12-01-2026', 'J. Doe', 'ABCD123', '06-30-2027', 1, 0)";

MainWindow& startWithRecord(WindowFixture& f, const QString& insert, int capsFlag = 0)
{
    f.folder.exec(f.form.formsDatabase, insert);
    if (capsFlag)
        f.folder.exec("FORMPOS.MDB",
                      "UPDATE Form1 SET initop = 1 WHERE rowid = (SELECT max(rowid) FROM Form1)");
    MainWindow& w = f.start();
    w.store().reopenForms();
    w.store().forms->moveFirst();
    w.activateWindow();
    w.showRecord();
    QApplication::processEvents();
    return w;
}

TEST(ShowRecordCertificate, ShowsEachColumnAsStoredWithNullAsEmptyAndBlankAsBlank)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startWithRecord(f, kCertificate);
    Sheet& s = w.sheet();
    const std::vector<std::pair<int, QString>> expected = {
        {0, "2468013"},      {1, "Smith, Anna"}, {3, "Dayton OH 45402"}, {4, ""},
        {5, "03-04-1998"},   {11, "United States"},
        {13, "Airplane single engine land\nInstrument airplane"},
        {14, " "},           {15, ""},           {16, "12-01-2026"},      {17, "J. Doe"},
        {19, "06-30-2027"},
    };
    for (const auto& [box, text] : expected)
        EXPECT_EQ(s.box(box).text().toStdString(), text.toStdString()) << "box " << box;
    EXPECT_TRUE(s.checkBox(0)->isChecked());
    EXPECT_FALSE(s.checkBox(1)->isChecked());
}

TEST(ShowRecordCertificate, HidesThePickerShowsTheCertificateNumberAndFocusesTheName)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startWithRecord(f, kCertificate);
    EXPECT_TRUE(w.picker().combo()->isHidden());
    EXPECT_FALSE(w.sheet().box(0).widget()->isHidden());
    EXPECT_TRUE(w.sheet().box(1).hasFocus());
    EXPECT_EQ(w.newFormFlag(), 1);
    EXPECT_EQ(w.editedFlag(), 0);
}

TEST(ShowRecordCertificate, CapsFlagShowsCapitals)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startWithRecord(f, kCertificate, 1);
    EXPECT_EQ(w.sheet().box(1).text(), "SMITH, ANNA");
    EXPECT_EQ(w.sheet().box(17).text(), "J. DOE");
    EXPECT_EQ(w.sheet().box(14).text(), " ");
}

TEST(ShowRecordCertificate, TickOnlyForOne)
{
    for (const auto& [original, ticked] :
         std::vector<std::pair<QString, bool>>{{"1", true}, {"'1'", true}, {"0", false},
                                               {"NULL", false}, {"2", false}}) {
        WindowFixture f(form8060_4());
        MainWindow& w = startWithRecord(
            f, QString("INSERT INTO Certificates (\"Txt(1)\", Original, Reissue) VALUES ('1', %1, %1)")
                   .arg(original));
        EXPECT_EQ(w.sheet().checkBox(0)->isChecked(), ticked) << original.toStdString();
        EXPECT_EQ(w.sheet().checkBox(1)->isChecked(), ticked) << original.toStdString();
    }
}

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
    w.sheet().box(4).setText("keep");
    w.store().reopenForms();
    w.store().forms->moveFirst();
    w.showRecord();
    const std::vector<std::pair<int, QString>> expected = {
        {1, "BROWN, TOM"}, {5, "X"},        {6, " "},  {7, ""},     {8, "CESSNA 172"},
        {13, "STEEP TURNS"}, {14, "12-02-2026"}, {15, "J. DOE"}, {16, "ABC"}, {4, "keep"},
    };
    for (const auto& [box, text] : expected)
        EXPECT_EQ(w.sheet().box(box).text().toStdString(), text.toStdString()) << "box " << box;
}

TEST(ShowRecordDisapproval, FocusGoesToAShownPickerWhileItsTextIsEmpty)
{
    struct Case {
        bool linked;
        bool emptyPicker;
        bool pickerFocused;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false},
                         Case{false, true, false}, Case{false, false, false}}) {
        WindowFixture f(form8060_5());
        f.folder.exec("Solbray.MDB", kNotice);
        if (c.linked) {
            f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Kestmore = 1");
            f.folder.exec("SETUPTAC.MDB",
                          QString("INSERT INTO Setup (DataPath, Path8710) VALUES ('%1', '/x/')")
                              .arg(f.folder.asDataFolder()));
        }
        MainWindow& w = f.start();
        w.activateWindow();
        w.picker().combo()->setEditText(c.emptyPicker ? "" : "Smith");
        const bool pickerWasHidden = w.picker().combo()->isHidden();
        w.store().reopenForms();
        w.store().forms->moveFirst();
        w.showRecord();
        QApplication::processEvents();
        EXPECT_EQ(w.picker().combo()->isHidden(), pickerWasHidden);
        EXPECT_EQ(w.picker().combo()->hasFocus(), c.pickerFocused) << c.linked << c.emptyPicker;
        EXPECT_EQ(w.sheet().box(1).hasFocus(), !c.pickerFocused) << c.linked << c.emptyPicker;
    }
}

} // namespace
} // namespace formdesk::test
