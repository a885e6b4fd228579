// A desk logs in with a role of the group the office tool's init makes, and
// works with what that group may do: rows, never tables.
#include "forms/forms.h"
#include "office/office_tool_process.h"
#include "support/both_forms.h"
#include "support/saveable_form.h"
#include "support/server_office.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Parameterised over form definitions; FORMDESK_FOR_BOTH_FORMS at the end runs it for each form.
class OfficeServerDeskRole : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(OfficeServerDeskRole, ADeskInTheGroupRoleSavesAndDeletesFormsWithTheirLogRows)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    // The test cluster checks passwords: the desk gets the administrator's.
    const QString password = qEnvironmentVariable("PGPASSWORD");
    // Skipped, not failed, when the cluster gives no password.
    if (password.isEmpty())
        GTEST_SKIP() << "the test cluster gives no password (PGPASSWORD) to give the desk";
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    TestServerDatabase server;
    const QString group = server.name() + "_desks";
    const QString desk = server.name() + "_desk1";
    // init makes the group role and import loads the fixture's folder; any nonzero exit stops the
    // test here.
    ASSERT_EQ(runOfficeTool({"init", server.uri(), "--role", group}).exitCode, 0);
    ASSERT_EQ(runOfficeTool({"import", server.uri(), f.folder.path()}).exitCode, 0);
    // The desk logs in as a member of the group, so whatever it may do comes from the group's
    // rights.
    server.execute(QString("CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE \"%3\"")
                       .arg(desk, password, group));
    f.folder.exec("SETUPTAC.MDB", "DELETE FROM Setup");
    // DataPath now names the desk as the user, with no host, so the window connects as the desk.
    f.folder.exec("SETUPTAC.MDB", QString("INSERT INTO Setup (DataPath) VALUES "
                                          "('postgresql://%1@/%2')")
                                      .arg(desk, server.name()));
    MainWindow& w = f.start();
    // No message at start: the desk connected and could read the office.
    EXPECT_TRUE(f.messages.asked().empty());

    fillSaveableForm(form, sheetOf(w), {.name = "Desk, One", .examDate = "12-12-2026"});
    saveForm(w);
    // The forms' schema follows hasCertificateBox: varnick with it, solbray without.
    const QString forms =
        QString("%1.\"Certificates\"").arg(form.hasCertificateBox ? "varnick" : "solbray");
    EXPECT_EQ(server.column("SELECT \"AppName\" FROM " + forms), QStringList{"Desk, One"});
    EXPECT_EQ(server.column("SELECT \"AppName\" FROM \"8060sum\".\"Activity\""),
              QStringList{"Desk, One"});

    // Delete asks first; then, with no form left, it says there are none in this direction.
    f.messages.expect(
        {form.deleteQuestion, "Delete Record", Buttons::YesNo, Icon::Warning, Answer::Yes});
    f.messages.expect({"Press OK to show last form", "No more forms this direction", Buttons::Ok,
                       Icon::Question});
    runCommand(w, "DeleteForm");
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_EQ(server.column("SELECT count(*) FROM " + forms), QStringList{"0"});
    EXPECT_EQ(server.column("SELECT count(*) FROM \"8060sum\".\"Activity\""), QStringList{"0"});
    // DROP OWNED comes first, since the server refuses to drop a role that still owns objects or
    // holds rights.
    server.execute(QString("DROP OWNED BY \"%1\", \"%2\"; DROP ROLE \"%1\"; DROP ROLE \"%2\"")
                       .arg(desk, group));
}

FORMDESK_FOR_BOTH_FORMS(OfficeServerDeskRole);

} // namespace
} // namespace formdesk::test
