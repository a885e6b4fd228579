// Both programs with their office on a PostgreSQL server, through the real
// main window.
#include "core/setup/server_messages.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/saveable_form.h"
#include "support/server_office.h"
#include "support/setup_parts.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

const QString kHostileName = QStringLiteral("O\"BRIEN [#1] 100% D'ARCY");
// A port nothing listens on: the connection is refused at once.
const QString kUnreachable = QStringLiteral("postgresql://localhost:1/office");

QString formsTable(const FormDefinition& form)
{
    return QStringLiteral("%1.\"Certificates\"")
        .arg(form.hasCertificateBox ? "varnick" : "solbray");
}

const QString kLogTable = QStringLiteral("\"8060sum\".\"Activity\"");

ExpectedMessage deleteQuestion(const FormDefinition& form)
{
    return {form.deleteQuestion, "Delete Record", Buttons::YesNo, Icon::Warning, Answer::Yes};
}

ExpectedMessage serverQuestion(int chosen)
{
    ExpectedMessage question{
        QString(), unreachableServerTitle(), Buttons::Ok, Icon::Warning, Answer::Ok, false};
    question.choices = unreachableServerChoices();
    question.chosen = chosen;
    return question;
}

// A window on a program folder whose data path names the office's server.
struct OfficeOnServer {
    explicit OfficeOnServer(const FormDefinition& form) : f(form), office(f.folder.path())
    {
        office.becomeDataPathOf(f.folder.path());
    }
    WindowFixture f;
    ServerOffice office;
};

class OfficeServerWindow : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(OfficeServerWindow, FormsAndTheirLogRowsAreSavedNavigatedAndDeletedOnTheServer)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const FormDefinition& form = *GetParam();
    OfficeOnServer s(form);
    MainWindow& w = s.f.start();
    EXPECT_TRUE(s.f.messages.asked().empty());

    fillSaveableForm(form, sheetOf(w), {.name = kHostileName, .examDate = "12-12-2026"});
    runCommand(w, "Save");
    setDetailsText(w, 2, "N123AB");
    clickButton(w, "Command3D1_3");
    EXPECT_EQ(s.office.count(formsTable(form)), 1);
    EXPECT_EQ(s.office.scalar("SELECT \"AppName\" FROM " + formsTable(form)), kHostileName);
    EXPECT_EQ(s.office.count(kLogTable), 1);
    EXPECT_EQ(s.office.scalar("SELECT \"AppName\" FROM " + kLogTable), kHostileName);
    EXPECT_EQ(s.office.scalar("SELECT \"AirNumber\" FROM " + kLogTable), "N123AB");
    EXPECT_EQ(s.office.scalar("SELECT \"ExamDate\"::text FROM " + kLogTable), "2026-12-12");

    runCommand(w, "New");
    EXPECT_EQ(sheetOf(w).box(1).text(), "");
    fillSaveableForm(form, sheetOf(w), {.name = "Second, Bob", .examDate = "12-12-2026"});
    saveForm(w);
    EXPECT_EQ(s.office.count(formsTable(form)), 2);
    EXPECT_EQ(s.office.count(kLogTable), 2);

    runCommand(w, "FirstForm");
    EXPECT_EQ(sheetOf(w).box(1).text(), kHostileName);
    runCommand(w, "NextForm");
    // The notice shows its boxes in capitals.
    EXPECT_EQ(sheetOf(w).box(1).text().toUpper(), "SECOND, BOB");

    s.f.messages.expect(deleteQuestion(form));
    s.f.messages.expect({"Press OK to show last form", "No more forms this direction", Buttons::Ok,
                         Icon::Question});
    runCommand(w, "DeleteForm");
    EXPECT_TRUE(s.f.messages.scriptDone());
    EXPECT_EQ(s.office.column("SELECT \"AppName\" FROM " + formsTable(form)),
              QStringList{kHostileName});
    EXPECT_EQ(s.office.column("SELECT \"AppName\" FROM " + kLogTable), QStringList{kHostileName});
    EXPECT_EQ(sheetOf(w).box(1).text(), kHostileName);
}

// The server dropped the desk's connection while the form was typed (a
// restart, a network outage): the next command connects again and works.
TEST_P(OfficeServerWindow, AConnectionTheServerDroppedIsMadeAgainByTheNextCommand)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const FormDefinition& form = *GetParam();
    OfficeOnServer s(form);
    MainWindow& w = s.f.start();
    fillSaveableForm(form, sheetOf(w), {.name = kHostileName, .examDate = "12-12-2026"});
    const QString others = "FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                           "pg_backend_pid()";
    s.office.execute("SELECT pg_terminate_backend(pid) " + others);
    for (int waited = 0; waited < 10000 && s.office.scalar("SELECT count(*) " + others) != "0";
         waited += 10)
        QTest::qWait(10);
    saveForm(w);

    EXPECT_TRUE(s.f.messages.asked().empty());
    EXPECT_FALSE(workflowOf(w).newFormFlag());
    EXPECT_EQ(s.office.column("SELECT \"AppName\" FROM " + formsTable(form)),
              QStringList{kHostileName});
    EXPECT_EQ(s.office.count(kLogTable), 1);
}

// The connection breaks in the middle of a save (here the server ends the
// session as the log row is written): the save is told as failed, nothing of
// it is stored, the form stays in the boxes with its flags, and saving again
// once the server is there stores it once.
TEST_P(OfficeServerWindow, ASaveCutOffByTheServerStoresNothingAndTheNextSaveStoresItOnce)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const FormDefinition& form = *GetParam();
    OfficeOnServer s(form);
    s.office.execute("CREATE FUNCTION public.cut_off() RETURNS trigger LANGUAGE plpgsql AS "
                     "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$; "
                     "CREATE TRIGGER cut_off BEFORE INSERT ON \"8060sum\".\"Activity\" "
                     "FOR EACH ROW EXECUTE FUNCTION public.cut_off()");
    MainWindow& w = s.f.start();
    fillSaveableForm(form, sheetOf(w), {.name = kHostileName, .examDate = "12-12-2026"});
    s.f.messages.expect({QString(), form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    saveForm(w);

    ASSERT_EQ(s.f.messages.asked().size(), 1u);
    const QString told = s.f.messages.asked().front().text;
    EXPECT_TRUE(told.contains("not saved")) << told.toStdString();
    EXPECT_TRUE(told.contains("broke off")) << told.toStdString();
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_EQ(sheetOf(w).box(1).text(), kHostileName);
    EXPECT_EQ(s.office.count(formsTable(form)), 0);
    EXPECT_EQ(s.office.count(kLogTable), 0);

    s.office.execute("DROP TRIGGER cut_off ON \"8060sum\".\"Activity\"");
    clickButton(w, "Command3D1_3");
    EXPECT_EQ(s.f.messages.asked().size(), 1u);
    EXPECT_FALSE(workflowOf(w).newFormFlag());
    EXPECT_EQ(s.office.column("SELECT \"AppName\" FROM " + formsTable(form)),
              QStringList{kHostileName});
    EXPECT_EQ(s.office.count(kLogTable), 1);
}

// A desk whose office is on a server has no office data of its own: there
// is no folder to fall back on, only trying again or quitting.
TEST_P(OfficeServerWindow, AServerThatCannotBeReachedAtStartIsNamedWithRetryAndQuit)
{
    WindowFixture f(*GetParam());
    f.folder.exec("SETUPTAC.MDB", "DELETE FROM Setup");
    f.folder.exec("SETUPTAC.MDB",
                  QString("INSERT INTO Setup (DataPath) VALUES ('%1')").arg(kUnreachable));
    const QByteArray setupBefore = readBytes(f.folder.file("SETUPTAC.MDB"));
    f.messages.expect(serverQuestion(0));
    f.messages.expect(serverQuestion(1));
    MainWindow& w = f.start();

    ASSERT_EQ(f.messages.asked().size(), 2u);
    const QString text = f.messages.asked().front().text;
    EXPECT_TRUE(text.contains("postgresql://localhost:1/office")) << text.toStdString();
    EXPECT_TRUE(text.contains("Connection refused", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains("program folder")) << text.toStdString();
    EXPECT_TRUE(w.hasEnded());
    EXPECT_EQ(readBytes(f.folder.file("SETUPTAC.MDB")), setupBefore);
}

FORMDESK_FOR_BOTH_FORMS(OfficeServerWindow);

// The notice program reads the Form 8710-1 folder from the office's set-up
// table, which lies on the server with the rest of the office.
TEST(OfficeServerNotice, TheForm8710FolderIsReadFromTheServersSetupTable)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    OfficeOnServer s(form8060_5());
    s.office.execute("DELETE FROM setuptac.\"Setup\"");
    s.office.execute("INSERT INTO setuptac.\"Setup\" (\"DataPath\", \"Path8710\") VALUES "
                     "('C:\\Varnick\\', '/srv/applications/')");
    MainWindow& w = s.f.start();
    EXPECT_EQ(configOf(w).path8710(), "/srv/applications/");
}

// --- the set-up dialog ---

struct SetupOnServer {
    SetupOnServer() : f(form8060_4()), w(f.start()), d(openSetup(w)) {}
    QString storedDataPath() const
    {
        return f.folder.scalar("SETUPTAC.MDB", "SELECT DataPath FROM Setup").toString();
    }
    WindowFixture f;
    MainWindow& w;
    SetupDialog& d;
};

TEST(OfficeServerSetup, AnAddressWithAPasswordIsRefusedAndNotStored)
{
    for (const char* uri : {"postgresql://desk:secret@office-server/office",
                            "postgresql://desk@office-server/office?password=secret"}) {
        SetupOnServer s;
        const QString before = s.storedDataPath();
        boxOf(s.d, "Text4")->setText(uri);
        s.f.messages.expect(
            {serverPasswordRefusal(), serverProblemTitle(), Buttons::Ok, Icon::Critical});
        exitSetup(s.d);
        EXPECT_TRUE(s.f.messages.scriptDone());
        EXPECT_TRUE(s.d.isVisible());
        EXPECT_EQ(boxOf(s.d, "Text4")->text(), uri);
        EXPECT_EQ(s.storedDataPath(), before);
        EXPECT_TRUE(serverPasswordRefusal().contains("~/.pgpass"));
    }
}

TEST(OfficeServerSetup, AServerThatFailsTheProofIsNamedAndNotStored)
{
    SetupOnServer s;
    const QString before = s.storedDataPath();
    boxOf(s.d, "Text4")->setText(kUnreachable);
    s.f.messages.expect(
        {QString(), serverProblemTitle(), Buttons::Ok, Icon::Critical, Answer::Ok, false});
    exitSetup(s.d);

    ASSERT_EQ(s.f.messages.asked().size(), 1u);
    const QString text = s.f.messages.asked().front().text;
    EXPECT_TRUE(text.contains("postgresql://localhost:1/office")) << text.toStdString();
    EXPECT_TRUE(text.contains("Connection refused")) << text.toStdString();
    EXPECT_TRUE(text.contains("not stored")) << text.toStdString();
    EXPECT_FALSE(text.contains("Enter valid path.")) << text.toStdString();
    EXPECT_TRUE(s.d.isVisible());
    EXPECT_EQ(boxOf(s.d, "Text4")->text(), kUnreachable);
    EXPECT_EQ(s.storedDataPath(), before);
}

TEST(OfficeServerSetup, AServerWithoutTheOfficesTablesIsToldToBeInitialised)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    SetupOnServer s;
    TestServerDatabase empty;
    boxOf(s.d, "Text4")->setText(empty.uri());
    s.f.messages.expect(
        {QString(), serverProblemTitle(), Buttons::Ok, Icon::Critical, Answer::Ok, false});
    exitSetup(s.d);

    ASSERT_EQ(s.f.messages.asked().size(), 1u);
    const QString text = s.f.messages.asked().front().text;
    EXPECT_TRUE(text.contains("formdesk-office init")) << text.toStdString();
    EXPECT_TRUE(s.d.isVisible());
}

// The address is kept exactly as typed, and the notice program finds the
// Form 8710-1 folder where it reads it: in the server's set-up table.
TEST(OfficeServerSetup, AServerThatServesIsStoredAsTypedWithTheForm8710FolderOnIt)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    SetupOnServer s;
    ServerOffice office(s.f.folder.path());
    const QString typed = office.uri() + "?application_name=desk%20one";
    boxOf(s.d, "Text4")->setText(typed);
    s.f.messages.expect({"The program needs to close to use changes.",
                         "Restart program in normal way.", Buttons::Ok, Icon::Critical});
    exitSetup(s.d);

    EXPECT_TRUE(s.f.messages.scriptDone());
    EXPECT_EQ(s.storedDataPath(), typed);
    const QString path8710 =
        s.f.folder.scalar("SETUPTAC.MDB", "SELECT Path8710 FROM Setup").toString();
    EXPECT_FALSE(path8710.isEmpty());
    EXPECT_EQ(office.scalar("SELECT \"Path8710\" FROM setuptac.\"Setup\""), path8710);
    EXPECT_TRUE(s.w.hasEnded());
}

} // namespace
} // namespace formdesk::test
