// A save on the office server whose COMMIT is answered after the desk lost
// its connection, through the real main window.
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/saveable_form.h"
#include "support/server_office.h"
#include "support/tcp_relay.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

QString formsTable(const FormDefinition& form)
{
    return QStringLiteral("%1.\"Certificates\"")
        .arg(form.hasCertificateBox ? "varnick" : "solbray");
}

class OfficeServerLostCommit : public ::testing::TestWithParam<const FormDefinition*> {};

// The server takes its time to commit (as a slow disk or a synchronous
// standby would), the connection is cut right after the COMMIT went out, and
// the desk cannot reach the server again in time: the user is told that the
// form may have been saved and to look for it, not that it was not saved;
// the form stays in the boxes with its flags. The server did store it, once.
TEST_P(OfficeServerLostCommit, ASaveWhoseOutcomeCannotBeLearntSaysItMayHaveBeenSaved)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    ServerOffice office(f.folder.path());
    TcpRelay relay;
    const QString relayed = relay.uri(office.uri().section(QLatin1Char('/'), -1));
    f.folder.exec("SETUPTAC.MDB", "DELETE FROM Setup");
    f.folder.exec("SETUPTAC.MDB",
                  QString("INSERT INTO Setup (DataPath) VALUES ('%1')").arg(relayed));
    office.execute("CREATE FUNCTION public.slow_commit() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$ BEGIN PERFORM pg_catalog.pg_sleep(8); RETURN NULL; END $$; "
                   "CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT ON \"8060sum\".\"Activity\" "
                   "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
                   "EXECUTE FUNCTION public.slow_commit()");
    MainWindow& w = f.start();
    ASSERT_TRUE(f.messages.asked().empty());
    fillSaveableForm(form, sheetOf(w), {.name = "Lost, Ann", .examDate = "12-12-2026"});

    relay.cutAfterClientSends(QByteArray("\0COMMIT\0", 8), TcpRelay::AfterCut::GoSilent);
    f.messages.expect({QString(), form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    saveForm(w);

    ASSERT_EQ(f.messages.asked().size(), 1u);
    const QString told = f.messages.asked().front().text;
    EXPECT_TRUE(told.contains("may have been saved: look for it before saving again"))
        << told.toStdString();
    EXPECT_FALSE(told.startsWith("The form was not saved")) << told.toStdString();
    EXPECT_TRUE(told.contains(relayed)) << told.toStdString();
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_EQ(sheetOf(w).box(1).text(), "Lost, Ann");

    relay.resume();
    QString stored;
    for (int waited = 0; waited < 60000 && stored != "1"; waited += 50) {
        QTest::qWait(50);
        stored = office.scalar("SELECT count(*) FROM " + formsTable(form));
    }
    EXPECT_EQ(stored, "1");
    EXPECT_EQ(office.count("\"8060sum\".\"Activity\""), 1);
}

FORMDESK_FOR_BOTH_FORMS(OfficeServerLostCommit);

} // namespace
} // namespace formdesk::test
