#include "core/db/database.h"
#include "core/setup/config_store.h"
#include "core/setup/unreachable_data_folder.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/setup_parts.h"
#include "support/sqlite_fixture.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace formdesk::test {
namespace {

enum Choice { Retry, ProgramFolderThisTime, Quit };

// The question about a data folder that cannot be reached, answered with
// `chosen`; the test looks at its text.
ExpectedMessage folderQuestion(Choice chosen, std::function<void()> meanwhile = {})
{
    ExpectedMessage question{
        QString(), "Data folder not found", Buttons::Ok, Icon::Warning, Answer::Ok, false};
    question.choices = {"Retry", "Use the program folder this time", "Quit"};
    question.chosen = chosen;
    question.meanwhile = std::move(meanwhile);
    return question;
}

// Every file of a folder with its bytes: what "nothing written" compares.
std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = readBytes(folder + "/" + name);
    return files;
}

QString storedDataPath(const TemporaryProgramFolder& program)
{
    return program.scalar("SETUPTAC.MDB", "SELECT DataPath FROM Setup").toString();
}

// An office's data folder on a share: copies of the delivered files, its
// office named so that the test tells it from the program folder's.
struct SharedOffice {
    explicit SharedOffice(const FormDefinition& form) : f(form), folder(share.path() + "/office")
    {
        f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Name = 'Program folder office'");
        f.folder.exec("SETUPTAC.MDB",
                      QString("INSERT INTO Setup (DataPath) VALUES ('%1/')").arg(folder));
    }

    // The share connects: the folder and its files are there.
    void connect() const
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : {f.form.formsDatabase, QString("Varnick.MDB")}) {
            if (!QFile::exists(folder + "/" + name)) {
                ASSERT_TRUE(QFile::copy(f.folder.file(name), folder + "/" + name));
            }
        }
        OtherConnection(folder + "/Varnick.MDB")
            .execute("UPDATE CompanyInfo SET Name = 'Office on the share'");
    }
    // The share is gone again: its folder cannot be found.
    void disconnect() const { ASSERT_TRUE(QDir().rename(folder, folder + "-away")); }
    void reconnect() const { ASSERT_TRUE(QDir().rename(folder + "-away", folder)); }

    bool formsOpenedFrom(const QString& place)
    {
        const Database* forms = workflowOf(*f.window).formsDatabase();
        return forms &&
               QDir::cleanPath(QFileInfo(forms->path()).absolutePath()) == QDir::cleanPath(place);
    }

    WindowFixture f;
    QTemporaryDir share;
    QString folder;
};

// --- at start ---

class UnreachableAtStart : public ::testing::TestWithParam<const FormDefinition*> {};

// The share connects while the question is up; a first Retry before that
// asks again.
TEST_P(UnreachableAtStart, RetryFindsTheFolderOnceItIsThere)
{
    SharedOffice office(*GetParam());
    office.f.messages.expect(folderQuestion(Retry));
    office.f.messages.expect(folderQuestion(Retry, [&office] { office.connect(); }));
    MainWindow& w = office.f.start();

    ASSERT_EQ(office.f.messages.asked().size(), 2u);
    const QString text = office.f.messages.asked().front().text;
    EXPECT_TRUE(text.contains(office.folder)) << text.toStdString();
    EXPECT_TRUE(text.contains("network share")) << text.toStdString();
    EXPECT_TRUE(office.formsOpenedFrom(office.folder));
    EXPECT_EQ(configOf(w).dataFolder(), office.folder + "/");
    EXPECT_EQ(storedDataPath(office.f.folder), office.folder + "/");
    EXPECT_FALSE(w.hasEnded());
}

// The program folder serves until the program ends; the set-up file keeps
// every byte, so the next start looks for the share again.
TEST_P(UnreachableAtStart, ProgramFolderThisTimeStoresNothing)
{
    SharedOffice office(*GetParam());
    const QByteArray setupBefore = readBytes(office.f.folder.file("SETUPTAC.MDB"));
    office.f.messages.expect(folderQuestion(ProgramFolderThisTime));
    MainWindow& w = office.f.start();

    EXPECT_TRUE(office.formsOpenedFrom(office.f.folder.path()));
    EXPECT_EQ(configOf(w).inDataFolder("8060Sum.MDB"), office.f.folder.file("8060Sum.MDB"));
    EXPECT_EQ(readBytes(office.f.folder.file("SETUPTAC.MDB")), setupBefore);
    EXPECT_FALSE(w.hasEnded());

    // The next start asks again.
    office.f.window.reset();
    office.f.messages.expect(folderQuestion(Quit));
    office.f.start();
    EXPECT_EQ(office.f.messages.asked().size(), 2u);
}

TEST_P(UnreachableAtStart, QuitEndsTheProgramAndWritesNothing)
{
    SharedOffice office(*GetParam());
    const auto before = filesOf(office.f.folder.path());
    office.f.messages.expect(folderQuestion(Quit));
    MainWindow& w = office.f.start();

    EXPECT_TRUE(w.hasEnded());
    EXPECT_EQ(workflowOf(w).formsDatabase(), nullptr);
    office.f.window.reset();
    EXPECT_TRUE(filesOf(office.f.folder.path()) == before);
}

// A set-up row that names no folder is a fresh installation's: the program
// folder, as the set-up dialog shows it, without a question or a write.
TEST_P(UnreachableAtStart, ARowWithoutAFolderReadsAsTheProgramFolder)
{
    WindowFixture f(*GetParam());
    f.folder.exec("SETUPTAC.MDB", "INSERT INTO Setup (DataPath) VALUES (NULL)");
    MainWindow& w = f.start();

    EXPECT_TRUE(f.messages.asked().empty());
    ASSERT_NE(workflowOf(w).formsDatabase(), nullptr);
    EXPECT_EQ(configOf(w).dataFolder(), f.folder.asDataFolder());
    EXPECT_FALSE(f.folder.scalar("SETUPTAC.MDB", "SELECT DataPath FROM Setup").isValid());
}

FORMDESK_FOR_BOTH_FORMS(UnreachableAtStart);

// --- the set-up dialog's load ---

class UnreachableInSetup : public ::testing::TestWithParam<const FormDefinition*> {
protected:
    // Started on the share, which is then lost before the dialog opens.
    void startThenLoseTheShare()
    {
        office.connect();
        office.f.start();
        ASSERT_TRUE(office.formsOpenedFrom(office.folder));
        office.disconnect();
    }

    SharedOffice office{*GetParam()};
};

TEST_P(UnreachableInSetup, RetryShowsTheOfficeOnTheShare)
{
    startThenLoseTheShare();
    office.f.messages.expect(folderQuestion(Retry, [this] { office.reconnect(); }));
    SetupDialog& d = openSetup(*office.f.window);

    ASSERT_EQ(office.f.messages.asked().size(), 1u);
    EXPECT_TRUE(office.f.messages.asked().front().text.contains(office.folder));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(boxOf(d, "Text1")->text(), "Office on the share");
    EXPECT_EQ(boxOf(d, "Text4")->text(), office.folder + "/");
}

// The dialog shows the program folder's office, the path to data still the
// stored one: the set-up file is not written.
TEST_P(UnreachableInSetup, ProgramFolderThisTimeKeepsTheStoredDataFolder)
{
    startThenLoseTheShare();
    const QByteArray setupBefore = readBytes(office.f.folder.file("SETUPTAC.MDB"));
    office.f.messages.expect(folderQuestion(ProgramFolderThisTime));
    SetupDialog& d = openSetup(*office.f.window);

    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(boxOf(d, "Text1")->text(), "Program folder office");
    EXPECT_EQ(boxOf(d, "Text4")->text(), office.folder + "/");
    EXPECT_EQ(readBytes(office.f.folder.file("SETUPTAC.MDB")), setupBefore);
    EXPECT_EQ(storedDataPath(office.f.folder), office.folder + "/");
    // The choice serves the dialog's connection; the running forms stay on
    // the data folder they were opened in.
    EXPECT_FALSE(configOf(*office.f.window).usesProgramFolderThisTime());
}

TEST_P(UnreachableInSetup, QuitEndsTheProgramWithoutShowingTheDialog)
{
    startThenLoseTheShare();
    const auto before = filesOf(office.f.folder.path());
    office.f.messages.expect(folderQuestion(Quit));
    actionOf(*office.f.window, "Setup")->trigger();

    EXPECT_TRUE(office.f.window->hasEnded());
    ASSERT_NE(setupDialogOf(*office.f.window), nullptr);
    EXPECT_FALSE(setupDialogOf(*office.f.window)->isVisible());
    office.f.window.reset();
    EXPECT_TRUE(filesOf(office.f.folder.path()) == before);
}

// A folder that is there without its forms file (a share's empty mount
// point) is asked about too, naming the file.
TEST_P(UnreachableInSetup, AFolderWithoutItsFormsFileIsAskedAbout)
{
    startThenLoseTheShare();
    ASSERT_TRUE(QDir().mkpath(office.folder));
    office.f.messages.expect(folderQuestion(ProgramFolderThisTime));
    SetupDialog& d = openSetup(*office.f.window);

    ASSERT_EQ(office.f.messages.asked().size(), 1u);
    const QString text = office.f.messages.asked().front().text;
    EXPECT_TRUE(text.contains(office.folder)) << text.toStdString();
    EXPECT_TRUE(text.contains(GetParam()->formsDatabase)) << text.toStdString();
    EXPECT_EQ(boxOf(d, "Text1")->text(), "Program folder office");
    EXPECT_EQ(storedDataPath(office.f.folder), office.folder + "/");
}

// A set-up table emptied while the program runs gets its row naming the
// program folder when the dialog loads, as at start.
TEST_P(UnreachableInSetup, AnEmptySetupTableGetsItsRowForTheProgramFolder)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    f.folder.exec("SETUPTAC.MDB", "DELETE FROM Setup");
    SetupDialog& d = openSetup(w);

    EXPECT_TRUE(f.messages.asked().empty());
    EXPECT_EQ(f.folder.scalar("SETUPTAC.MDB", "SELECT count(*) FROM Setup").toInt(), 1);
    EXPECT_EQ(storedDataPath(f.folder), f.folder.asDataFolder());
    EXPECT_EQ(boxOf(d, "Text4")->text(), f.folder.asDataFolder());
}

FORMDESK_FOR_BOTH_FORMS(UnreachableInSetup);

// --- which failures are a data folder out of reach ---

TEST(UnreachableDataFolder, OnlyAMissingDataFolderOrItsFormsFileIsAskedAbout)
{
    QTemporaryDir program;
    QTemporaryDir data;
    const QString gone = data.path() + "/gone/";
    const QString here = data.path() + "/";
    struct Case {
        const char* what;
        DbError error;
        QString folder;
        Unreachable counts;
        bool asked;
    };
    const Case cases[] = {
        {"folder missing", DbError(dberr::InvalidPath, "x", gone + "Varnick.MDB"), gone,
         Unreachable::Folder, true},
        {"folder there: another folder is missing (Form 8710-1)",
         DbError(dberr::InvalidPath, "x", "/no/8710/Kestmore.MDB"), here, Unreachable::Folder,
         false},
        {"file missing, start-up", DbError(dberr::FileNotFound, "x", here + "Varnick.MDB"), here,
         Unreachable::Folder, false},
        {"file missing, set-up", DbError(dberr::FileNotFound, "x", here + "Varnick.MDB"), here,
         Unreachable::FolderOrFormsFile, true},
        {"a file of another folder missing, set-up",
         DbError(dberr::FileNotFound, "x", "/elsewhere/Varnick.MDB"), here,
         Unreachable::FolderOrFormsFile, false},
        {"damaged file", DbError(dberr::Damaged, "x", here + "Varnick.MDB"), here,
         Unreachable::FolderOrFormsFile, false},
        {"the program folder itself", DbError(dberr::InvalidPath, "x", program.path() + "/x/y"),
         program.path() + "/", Unreachable::FolderOrFormsFile, false},
    };
    for (const Case& c : cases) {
        ScriptedMessages messages;
        if (c.asked)
            messages.expect(folderQuestion(Quit));
        const DataFolderAnswer answer = answerUnreachableDataFolder(
            c.error, c.folder, c.counts, ProgramFolder(program.path()), messages);
        EXPECT_EQ(answer == DataFolderAnswer::Quit, c.asked) << c.what;
        EXPECT_EQ(answer == DataFolderAnswer::NotConcerned, !c.asked) << c.what;
    }
}

} // namespace
} // namespace formdesk::test
