/*
 * Tests how the main window starts against a temporary program folder of SQLite files, run for
 * both form definitions through FORMDESK_FOR_BOTH_FORMS, plus a few tests for a single form. Each
 * test builds a WindowFixture and spoils or fills its files through SQL on folder.exec or through
 * raw bytes. It queues the message boxes it expects on f.messages before start(), because start-up
 * asks them while it runs. Afterwards it reads what was asked, the news bar, and the window's
 * parts through workflowOf, configOf and comboOf. The files are also read back directly, to show
 * what start-up wrote or left untouched.
 */
#include "core/import/certificate_picker.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/form8710_link.h"
#include "support/sqlite_fixture.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Reads DataPath straight from the program folder's SETUPTAC.MDB, so a test sees what start-up
// stored on disk rather than what the window holds in memory.
QString setupDataPath(const TemporaryProgramFolder& folder)
{
    return folder.scalar("SETUPTAC.MDB", "SELECT DataPath FROM Setup").toString();
}

// Counts Setup rows, so a test can tell whether start-up added a row or left the table as it was.
qint64 setupRows(const TemporaryProgramFolder& folder)
{
    return folder.scalar("SETUPTAC.MDB", "SELECT count(*) FROM Setup").toLongLong();
}

// The warning box that reports a file problem: the form's caption, one Ok button, answered Ok. The
// text is left empty here, and tests that care read the asked text afterward.
ExpectedMessage problemMessage(const FormDefinition& form)
{
    return {QString(), form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false};
}

class StartUp : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(StartUp, EmptySetupTableGetsARowForTheProgramFolder)
{
    WindowFixture f(*GetParam());
    // Precondition: a fresh fixture's Setup table is empty, so the single row counted after start
    // is the one start-up wrote.
    ASSERT_EQ(setupRows(f.folder), 0);
    MainWindow& w = f.start();

    EXPECT_EQ(setupRows(f.folder), 1);
    EXPECT_EQ(setupDataPath(f.folder), f.folder.asDataFolder());
    ASSERT_NE(workflowOf(w).formsDatabase(), nullptr);
    EXPECT_NE(workflowOf(w).forms(), nullptr);
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_FALSE(workflowOf(w).editedFlag());
    // A normal first start asks nothing at all.
    EXPECT_TRUE(f.messages.asked().empty());
}

// The user is asked; chosen for this time, the program folder serves and the
// stored folder stays.
TEST_P(StartUp, MissingDataFolderIsAskedAboutAndStaysStored)
{
    WindowFixture f(*GetParam());
    // Ends in a slash, the same shape as the other stored data paths in these tests.
    const QString gone = f.folder.path() + "/no-such-folder/";
    f.folder.exec("SETUPTAC.MDB", QString("INSERT INTO Setup (DataPath) VALUES ('%1')").arg(gone));
    ExpectedMessage question{
        QString(), "Data folder not found", Buttons::Ok, Icon::Warning, Answer::Ok, false};
    question.choices = {"Retry", "Use the program folder this time", "Quit"};
    // Index 1 picks the second choice, "Use the program folder this time", so the program folder
    // serves for this run only.
    question.chosen = 1;
    f.messages.expect(question);
    MainWindow& w = f.start();

    EXPECT_EQ(setupRows(f.folder), 1);
    // The missing folder is still the one stored row: no second row is added and the path is not
    // overwritten.
    EXPECT_EQ(setupDataPath(f.folder), gone);
    ASSERT_NE(workflowOf(w).formsDatabase(), nullptr);
    // Both sides go through QDir::absolutePath, so different spellings of the same location still
    // compare equal.
    EXPECT_EQ(QDir(workflowOf(w).formsDatabase()->path()).absolutePath(),
              QDir(f.folder.file(GetParam()->formsDatabase)).absolutePath());
}

TEST_P(StartUp, StoredDataFolderElsewhereIsUsed)
{
    WindowFixture f(*GetParam());
    QTemporaryDir data;
    ASSERT_TRUE(QFile::copy(f.folder.file(GetParam()->formsDatabase),
                            data.filePath(GetParam()->formsDatabase)));
    // The data folder gets the forms database, and gets Varnick.MDB under the name Varnick2.MDB.
    ASSERT_TRUE(QFile::copy(f.folder.file("Varnick.MDB"), data.filePath("Varnick2.MDB")));
    // Forms that share the office configuration also read Varnick.MDB and SETUPTAC.MDB from the
    // data folder, so those are copied too; these copies are not asserted.
    if (GetParam()->sharesOfficeConfiguration) {
        QFile::copy(f.folder.file("Varnick.MDB"), data.filePath("Varnick.MDB"));
        QFile::copy(f.folder.file("SETUPTAC.MDB"), data.filePath("SETUPTAC.MDB"));
    }
    f.folder.exec("SETUPTAC.MDB",
                  QString("INSERT INTO Setup (DataPath) VALUES ('%1/')").arg(data.path()));
    MainWindow& w = f.start();

    ASSERT_NE(workflowOf(w).formsDatabase(), nullptr);
    EXPECT_TRUE(workflowOf(w).formsDatabase()->path().startsWith(data.path()));
    EXPECT_EQ(setupDataPath(f.folder), data.path() + "/");
}

TEST_P(StartUp, EmptyCompanyTableStillLoadsTheCertificateList)
{
    WindowFixture f(*GetParam());
    // Leaves CompanyInfo with no rows while the table itself stays.
    f.folder.exec("Varnick.MDB", "DELETE FROM CompanyInfo");
    MainWindow& w = f.start();

    EXPECT_NE(workflowOf(w).forms(), nullptr);
    ASSERT_NE(configOf(w).company(), nullptr);
    EXPECT_EQ(configOf(w).company()->recordCount(), 0);
    // With no company row, kestmore reads false and the certificate picker still falls back to its
    // prompt.
    EXPECT_FALSE(configOf(w).kestmore());
    EXPECT_EQ(comboOf(w)->currentText(), CertificatePicker::prompt());
}

TEST_P(StartUp, MissingFormsDatabaseIsToldOnceAndTheProgramGoesOn)
{
    WindowFixture f(*GetParam());
    // With the forms database gone, start-up reports it once and carries on with no forms.
    ASSERT_TRUE(QFile::remove(f.folder.file(GetParam()->formsDatabase)));
    f.messages.expect(problemMessage(*GetParam()));
    MainWindow& w = f.start();

    ASSERT_EQ(f.messages.asked().size(), 1u);
    const QString text = f.messages.asked().front().text;
    // The message must name the missing file, so the user knows which file is meant.
    EXPECT_TRUE(text.contains(GetParam()->formsDatabase)) << text.toStdString();
    EXPECT_EQ(workflowOf(w).formsDatabase(), nullptr);
    EXPECT_EQ(workflowOf(w).forms(), nullptr);
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    // The program keeps running rather than ending on the missing file.
    EXPECT_FALSE(w.hasEnded());
}

TEST_P(StartUp, FileThatIsNotADatabaseIsNamedAndKeptUnchanged)
{
    WindowFixture f(*GetParam());
    const QString forms = f.folder.file(GetParam()->formsDatabase);
    QFile::remove(forms);
    {
        QFile file(forms);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Plain text under the forms file's name, which SQLite cannot open as a database.
        file.write("these are the office's notes, not a database\n");
    }
    f.messages.expect(problemMessage(*GetParam()));
    MainWindow& w = f.start();

    ASSERT_EQ(f.messages.asked().size(), 1u);
    EXPECT_TRUE(f.messages.asked().front().text.contains(forms))
        << f.messages.asked().front().text.toStdString();
    EXPECT_EQ(workflowOf(w).formsDatabase(), nullptr);
    QFile file(forms);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The user's file comes back byte for byte: start-up neither repaired nor replaced it.
    EXPECT_EQ(file.readAll(), QByteArray("these are the office's notes, not a database\n"));
}

TEST_P(StartUp, DamagedFormsDatabaseIsRepairedKeepingACopyAndOpened)
{
    WindowFixture f(*GetParam());
    const QString forms = f.folder.file(GetParam()->formsDatabase);
    // Adds 400 rows with 200-character addresses so Certificates spans many leaf pages. Damaging
    // one leaf page then loses only the rows on it, which is why the kept count must lie strictly
    // between 300 and 400.
    f.folder.exec(GetParam()->formsDatabase,
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                  "INSERT INTO Certificates (AppName, AppAddress) "
                  "SELECT 'Applicant ' || i, printf('%.200c', 'x') FROM n");
    // Captures the damaged bytes before start, so the kept copy can be compared byte for byte
    // afterwards.
    const QByteArray damaged = [&] {
        damageLeafPageOf(forms, "Certificates");
        return readBytes(forms);
    }();
    MainWindow& w = f.start();

    // The user learns of the repair, of the file and of the kept copy: the
    // check behind the window found the damage, and its news bar tells.
    EXPECT_TRUE(f.messages.asked().empty());
    // The repair is told in the news bar, once, and not in a message box.
    ASSERT_EQ(newsOf(w).texts().size(), 1);
    const QString told = newsOf(w).texts().front();
    EXPECT_TRUE(told.startsWith(forms + " was damaged and has been repaired"))
        << told.toStdString();
    ASSERT_NE(workflowOf(w).formsDatabase(), nullptr);
    ASSERT_NE(workflowOf(w).forms(), nullptr);
    const int kept = workflowOf(w).forms()->recordCount();
    EXPECT_GT(kept, 300);
    EXPECT_LT(kept, 400);
    const QStringList copies =
        QDir(f.folder.path()).entryList({GetParam()->formsDatabase + ".damaged-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readBytes(f.folder.file(copies.front())), damaged);
    EXPECT_TRUE(told.contains(f.folder.file(copies.front()))) << told.toStdString();
}

// A forms file whose first page SQLite refuses can only be repaired by a new
// file under its name: the user is asked first, naming the file, to close
// the programs on every desk. "Not now" goes on without the file.
TEST_P(StartUp, AFormsFileThatCannotBeOpenedIsReplacedOnlyAfterAsking)
{
    // Answers "Not now" first, then "Repair now", each with a fresh fixture so the two runs share
    // no files.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Repair now" : "Not now");
        WindowFixture f(*GetParam());
        const QString forms = f.folder.file(GetParam()->formsDatabase);
        f.folder.exec(GetParam()->formsDatabase,
                      "INSERT INTO Certificates (AppName) VALUES ('Doe'), ('Roe')");
        // Two rows are inserted first, so the repaired file can be checked for both of them.
        QByteArray bytes = readBytes(forms);
        bytes[16] = '\x12'; // a page size no file has
        bytes[17] = '\x34';
        writeBytes(forms, bytes);
        // Two boxes are queued: the Repair now / Not now question, answered with this round's
        // choice, then the report of the problem.
        f.messages.expect(
            {{}, GetParam()->caption, Buttons::RepairNowNotNow, Icon::Warning, answer, false});
        f.messages.expect(problemMessage(*GetParam()));
        MainWindow& w = f.start();

        // Both boxes are asked whichever answer is given; only what happens to the file differs.
        ASSERT_EQ(f.messages.asked().size(), 2u);
        const QString asked = f.messages.asked().front().text;
        EXPECT_TRUE(asked.startsWith(forms + " is damaged so badly that it cannot be opened"))
            << asked.toStdString();
        EXPECT_TRUE(asked.contains("Close the program on every desk")) << asked.toStdString();
        const QString told = f.messages.asked().back().text;
        EXPECT_TRUE(told.contains(forms)) << told.toStdString();
        if (answer == Answer::No) {
            EXPECT_EQ(workflowOf(w).formsDatabase(), nullptr);
            // On "Not now" the file stays exactly as spoiled and no damaged copy is made.
            EXPECT_EQ(readBytes(forms), bytes);
            EXPECT_TRUE(QDir(f.folder.path()).entryList({"*.damaged-*"}).isEmpty());
            continue;
        }
        EXPECT_TRUE(told.contains("was damaged and has been repaired")) << told.toStdString();
        ASSERT_NE(workflowOf(w).forms(), nullptr);
        // On "Repair now" the replacement file still holds both rows inserted before the damage.
        EXPECT_EQ(workflowOf(w).forms()->recordCount(), 2);
    }
}

TEST_P(StartUp, SetupTableWithoutItsColumnsIsToldAndNoCrash)
{
    WindowFixture f(*GetParam());
    // Replaces Setup with a table that has none of the expected columns but does have one row, so
    // reads by column name fail.
    f.folder.exec("SETUPTAC.MDB", "DROP TABLE Setup; CREATE TABLE Setup (Other TEXT);"
                                  "INSERT INTO Setup VALUES ('x');");
    f.messages.expect(problemMessage(*GetParam()));
    MainWindow& w = f.start();

    ASSERT_EQ(f.messages.asked().size(), 1u);
    EXPECT_TRUE(f.messages.asked().front().text.contains("SETUPTAC.MDB"))
        << f.messages.asked().front().text.toStdString();
    EXPECT_FALSE(w.hasEnded());
}

// A set-up file that cannot be opened is told once, by what is wrong with
// it: the steps that then lack the data folder add no line of their own.
TEST_P(StartUp, ASetupFileThatCannotBeOpenedIsToldOnce)
{
    // For each way of spoiling SETUPTAC.MDB: how to spoil it, whether a conversion question is
    // asked first, and a text the final report must contain.
    const struct {
        const char* what;
        std::function<void(const QString& path)> make;
        bool offered;
        const char* told;
    } cases[] = {
        {"missing", [](const QString& path) { QFile::remove(path); }, false, "SETUPTAC.MDB"},
        {"not a database", [](const QString& path) { writeBytes(path, "the office's notes\n"); },
         false, "could not be repaired"},
        {"an Access file not converted",
         [](const QString& path) { writeBytes(path, accessFileBytes("Jet")); }, true,
         "Microsoft Access database file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f(*GetParam());
        const QString setup = f.folder.file("SETUPTAC.MDB");
        c.make(setup);
        // The "missing" case removes the file, so made is false there and the contents captured
        // before are empty.
        const bool made = QFile::exists(setup);
        const QByteArray before = made ? readBytes(setup) : QByteArray();
        // Only the unconverted Access file gets a Yes/No conversion question, and it is declined
        // with No.
        if (c.offered)
            f.messages.expect(
                {{}, GetParam()->caption, Buttons::YesNo, Icon::Question, Answer::No, false});
        f.messages.expect(problemMessage(*GetParam()));
        f.start();

        const QString told = f.messages.asked().back().text;
        // The file is named exactly once, and "No current record" must be absent, so later steps
        // that lacked the data folder added no error of their own.
        EXPECT_EQ(told.count("SETUPTAC.MDB"), 1) << told.toStdString();
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
        EXPECT_FALSE(told.contains("No current record")) << told.toStdString();
        ASSERT_EQ(QFile::exists(setup), made); // never made, never removed
        if (made) {
            // A file that existed is left with the same bytes it had before start.
            EXPECT_EQ(readBytes(setup), before);
        }
    }
}

TEST_P(StartUp, WindowHasTheFormCaptionAndIsMaximized)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    EXPECT_EQ(w.windowTitle(), GetParam()->caption);
    // Activating the window and handling pending events lets the maximized state be applied before
    // it is read.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

// Instantiates the StartUp suite once for each of the two form definitions.
FORMDESK_FOR_BOTH_FORMS(StartUp);

TEST(StartUpCertificate, PickerIsDisabledUntilShownAndWindowAtTopLeft)
{
    // Calls create() and load() instead of start(), so the window is checked before it is shown:
    // the picker is still disabled and the window sits at (0, 0).
    WindowFixture f(form8060_4());
    MainWindow& w = f.create();
    w.load();
    EXPECT_FALSE(comboOf(w)->isEnabled());
    EXPECT_EQ(w.pos(), QPoint(0, 0));
}

TEST(StartUpDisapproval, OfficeConfigurationComesFromTheCertificateDatabase)
{
    WindowFixture f(form8060_5());
    // Turns the Form 8710-1 link on with a folder that holds no Kestmore.MDB, so start-up reports
    // that file through the news bar.
    turnForm8710LinkOn(f.folder.path(), "/srv/8710/");
    f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Name = 'Blue Sky Aviation'");
    MainWindow& w = f.start();
    // The Form 8710-1 folder holds no Kestmore.MDB: the user is told.
    ASSERT_EQ(newsOf(w).texts().size(), 1);
    EXPECT_TRUE(newsOf(w).texts().front().contains("/srv/8710/Kestmore.MDB"));

    EXPECT_TRUE(configOf(w).kestmore());
    EXPECT_EQ(configOf(w).path8710(), "/srv/8710/");
    EXPECT_TRUE(configOf(w).linkOn());
}

TEST(StartUpDisapproval, ReadsTheForm8710FolderFromTheDataFolderSetup)
{
    WindowFixture f(form8060_5());
    QTemporaryDir data;
    for (const char* name : {"Solbray.MDB", "Varnick.MDB", "SETUPTAC.MDB"})
        ASSERT_TRUE(QFile::copy(f.folder.file(name), data.filePath(name)));
    // The data folder's Setup names one Form 8710-1 folder and the program folder's Setup names
    // another; the test expects the data folder's to win.
    OtherConnection(data.filePath("SETUPTAC.MDB"))
        .execute("INSERT INTO Setup (Path8710) VALUES ('/data/8710/')");
    OtherConnection(data.filePath("Varnick.MDB")).execute("UPDATE CompanyInfo SET Kestmore = 1");
    f.folder.exec("SETUPTAC.MDB", QString("INSERT INTO Setup (DataPath, Path8710) VALUES ('%1/', "
                                          "'/program/8710/')")
                                      .arg(data.path()));
    MainWindow& w = f.start();
    // The Form 8710-1 folder holds no Kestmore.MDB: the user is told.
    ASSERT_EQ(newsOf(w).texts().size(), 1);
    EXPECT_TRUE(newsOf(w).texts().front().contains("/data/8710/Kestmore.MDB"));

    EXPECT_EQ(configOf(w).path8710(), "/data/8710/");
    EXPECT_TRUE(configOf(w).linkOn());
}

// An office that runs only the disapproval program has neither file in its
// data folder: that is a normal installation, and start-up says nothing.
TEST(StartUpDisapproval, WithoutTheCertificateFilesThereIsNoOfficeConfigurationAndNoMessage)
{
    // Three installations: Varnick.MDB missing, SETUPTAC.MDB missing, and both missing; the forms
    // database Solbray.MDB is always present.
    for (const QStringList& missing : {QStringList{"Varnick.MDB"}, QStringList{"SETUPTAC.MDB"},
                                       QStringList{"Varnick.MDB", "SETUPTAC.MDB"}}) {
        WindowFixture f(form8060_5());
        // The program folder's set-up table names a data folder of its own.
        QTemporaryDir data;
        ASSERT_TRUE(QFile::copy(f.folder.file("Solbray.MDB"), data.filePath("Solbray.MDB")));
        for (const QString& file : {QString("Varnick.MDB"), QString("SETUPTAC.MDB")}) {
            if (!missing.contains(file)) {
                ASSERT_TRUE(QFile::copy(f.folder.file(file), data.filePath(file)));
            }
        }
        f.folder.exec("SETUPTAC.MDB",
                      QString("INSERT INTO Setup (DataPath) VALUES ('%1/')").arg(data.path()));
        MainWindow& w = f.start();

        EXPECT_TRUE(f.messages.asked().empty()) << missing.join(", ").toStdString();
        // The company configuration exists exactly when Varnick.MDB was copied into the data
        // folder.
        EXPECT_EQ(configOf(w).company() != nullptr, !missing.contains("Varnick.MDB"));
        EXPECT_FALSE(configOf(w).linkOn());
        ASSERT_NE(workflowOf(w).formsDatabase(), nullptr);
    }
}

// A file the user must act on is still told, even where the program could do
// without it.
TEST(StartUpDisapproval, AnAccessFileInPlaceOfTheOfficeDatabaseIsNamedAndLeftAlone)
{
    WindowFixture f(form8060_5());
    const QString office = f.folder.file("Varnick.MDB");
    ASSERT_TRUE(QFile::remove(office));
    QFile access(office);
    ASSERT_TRUE(access.open(QIODevice::WriteOnly));
    // A 2048-byte zeroed header carrying the text "Standard Jet DB" at offset 4, which start-up
    // takes as an Access file.
    QByteArray header(2048, '\0');
    header.replace(4, 15, "Standard Jet DB");
    access.write(header);
    access.close();
    // Start-up offers to convert it; declined, it is named as a file gone without.
    f.messages.expect(
        {{}, form8060_5().caption, Buttons::YesNo, Icon::Question, Answer::No, false});
    f.messages.expect(problemMessage(form8060_5()));
    MainWindow& w = f.start();

    ASSERT_EQ(f.messages.asked().size(), 2u);
    EXPECT_TRUE(f.messages.asked().front().text.contains(office));
    const QString told = f.messages.asked().back().text;
    EXPECT_TRUE(told.contains(office)) << told.toStdString();
    EXPECT_TRUE(told.contains("Access")) << told.toStdString();
    // Declining the conversion leaves no company configuration, keeps the header bytes unchanged,
    // and makes no damaged copy.
    EXPECT_EQ(configOf(w).company(), nullptr);
    QFile again(office);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), header);
    EXPECT_TRUE(QDir(f.folder.path()).entryList({"*.damaged-*"}).isEmpty());
}

TEST(StartUpCertificate, KestmoreWithoutForm8710FolderLeavesTheLinkOff)
{
    WindowFixture f(form8060_4());
    // Kestmore is set but no Form 8710-1 folder is configured, so the link stays off.
    f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Kestmore = 1");
    MainWindow& w = f.start();
    EXPECT_TRUE(configOf(w).kestmore());
    EXPECT_FALSE(configOf(w).linkOn());
}

} // namespace
} // namespace formdesk::test
