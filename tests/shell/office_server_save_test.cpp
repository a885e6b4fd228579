// A save of a stored form on the office server, through the real main
// window, when the form's row is not what the desk read: deleted by another
// desk, or refused by the server in the save's first round trip.
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/saveable_form.h"
#include "support/server_office.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

const QString kName = QStringLiteral("Adams, Ann");
const QString kLogTable = QStringLiteral("\"8060sum\".\"Activity\"");

QString formsTable(const FormDefinition& form)
{
    return QStringLiteral("%1.\"Certificates\"")
        .arg(form.hasCertificateBox ? "varnick" : "solbray");
}

// A window whose data path names the office's server, showing a form it
// stored with its log row.
struct StoredFormOnServer {
    explicit StoredFormOnServer(const FormDefinition& form) : f(form), office(f.folder.path())
    {
        office.becomeDataPathOf(f.folder.path());
        w = &f.start();
        fillSaveableForm(form, sheetOf(*w), {.name = kName, .examDate = "12-12-2026"});
        saveForm(*w);
        EXPECT_TRUE(f.messages.asked().empty());
        EXPECT_FALSE(workflowOf(*w).newFormFlag());
    }

    // Saves the shown form again with `airNumber` in the panel.
    void saveWith(const QString& airNumber)
    {
        runCommand(*w, "Save");
        setDetailsText(*w, 2, airNumber);
        clickButton(*w, "Command3D1_3");
    }

    QString logAirNumbers() const
    {
        return office.column("SELECT \"AirNumber\" FROM " + kLogTable).join(QLatin1Char('|'));
    }

    WindowFixture f;
    ServerOffice office;
    MainWindow* w = nullptr;
};

class OfficeServerSave : public ::testing::TestWithParam<const FormDefinition*> {};

// The question waits with the save's transaction rolled back: another desk
// meanwhile takes any lock and finds no transaction of this desk open. Yes
// stores the form anew, with its log row edited, not doubled.
TEST_P(OfficeServerSave, AFormAnotherDeskDeletedIsAskedAboutWithNothingHeld)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const FormDefinition& form = *GetParam();
    StoredFormOnServer s(form);
    s.office.execute("DELETE FROM " + formsTable(form));

    QString heldMeanwhile;
    ExpectedMessage question{QString(),      form.caption, Buttons::YesNo,
                             Icon::Question, Answer::Yes,  false};
    question.meanwhile = [&] {
        heldMeanwhile =
            s.office.scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'") + " " +
            s.office.scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                            "current_database() AND state LIKE 'idle in transaction%'");
        // A lock still held would fail this (and the test) within two seconds.
        s.office.execute("SET lock_timeout = '2s'; UPDATE " + kLogTable +
                         " SET \"AirNumber\" = 'OTHER DESK'; RESET lock_timeout");
    };
    s.f.messages.expect(question);
    s.saveWith("N123AB");

    EXPECT_TRUE(s.f.messages.scriptDone());
    ASSERT_EQ(s.f.messages.asked().size(), 1u);
    EXPECT_TRUE(s.f.messages.asked().front().text.contains("Store it as a new form?"));
    EXPECT_EQ(heldMeanwhile, "0 0");
    EXPECT_EQ(s.office.column("SELECT \"AppName\" FROM " + formsTable(form)), QStringList{kName});
    EXPECT_EQ(s.logAirNumbers(), "N123AB");
    EXPECT_FALSE(workflowOf(*s.w).newFormFlag());
}

// The form's row read, sent with the log key's lock and lookup, is refused
// (its table changed under the desk): nothing of the save is stored, and the
// user is told, the form staying in the boxes.
TEST_P(OfficeServerSave, ASaveRefusedInItsFirstRoundTripStoresNothingAndSaysSo)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const FormDefinition& form = *GetParam();
    StoredFormOnServer s(form);
    const QString logBefore = s.logAirNumbers();
    s.office.execute("ALTER TABLE " + formsTable(form) + " RENAME COLUMN \"AppName\" TO \"Gone\"");

    s.f.messages.expect({QString(), form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    s.saveWith("N999ZZ");

    EXPECT_TRUE(s.f.messages.scriptDone());
    ASSERT_EQ(s.f.messages.asked().size(), 1u);
    const QString told = s.f.messages.asked().front().text;
    EXPECT_TRUE(told.contains("not saved")) << told.toStdString();
    EXPECT_EQ(s.logAirNumbers(), logBefore);
    EXPECT_EQ(s.office.column("SELECT \"Gone\" FROM " + formsTable(form)), QStringList{kName});
    EXPECT_EQ(sheetOf(*s.w).box(1).text().toUpper(), kName.toUpper());
}

FORMDESK_FOR_BOTH_FORMS(OfficeServerSave);

} // namespace
} // namespace formdesk::test
