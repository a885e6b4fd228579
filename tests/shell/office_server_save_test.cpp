// A save of a stored form on the office server, through the real main
// window, when the form's row is not what the desk read: deleted by another
// desk, or refused by the server in the save's first round trip.
#include "core/db/db_error.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/saveable_form.h"
#include "support/server_office.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <gtest/gtest.h>

#include <optional>

namespace formdesk::test {
namespace {

const QString kName = QStringLiteral("Adams, Ann");
const QString kLogTable = QStringLiteral("\"8060sum\".\"Activity\"");

QString formsTable(const FormDefinition& form)
{
    return QStringLiteral("%1.\"Certificates\"")
        .arg(form.hasCertificateBox ? "varnick" : "solbray");
}

// A role the window's sessions take as they connect (through the address's
// options), with a desk's rights on every table of the office; on the log's
// rows without the right to change them unless `mayChangeLogRows`. Dropped
// with its rights when it goes.
class DeskRole {
public:
    DeskRole(const ServerOffice& office, bool mayChangeLogRows)
        : office_(office), name_(office.databaseName() + "_desk")
    {
        office_.execute(QString("CREATE ROLE \"%1\" NOLOGIN").arg(name_));
        office_.execute(
            QString("DO $$ DECLARE s name; BEGIN FOR s IN SELECT nspname FROM "
                    "pg_catalog.pg_namespace WHERE nspname !~ '^pg_' AND nspname <> "
                    "'information_schema' LOOP "
                    "EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', s, '%1'); "
                    "EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN "
                    "SCHEMA %I TO %I', s, '%1'); "
                    "EXECUTE format('GRANT USAGE ON ALL SEQUENCES IN SCHEMA %I TO %I', s, '%1'); "
                    "END LOOP; END $$")
                .arg(name_));
        if (!mayChangeLogRows)
            office_.execute(QString("REVOKE UPDATE ON %1 FROM \"%2\"").arg(kLogTable, name_));
    }
    ~DeskRole() { office_.execute(QString("DROP OWNED BY \"%1\"; DROP ROLE \"%1\"").arg(name_)); }
    DeskRole(const DeskRole&) = delete;
    DeskRole& operator=(const DeskRole&) = delete;

    QString uri() const { return office_.uri() + "?options=-c%20role%3D" + name_; }

private:
    const ServerOffice& office_;
    QString name_;
};

// A window whose data path names the office's server, showing a form it
// stored with its log row; connected as the office's administrator, or as a
// desk role (`deskMayChangeLogRows` given).
struct StoredFormOnServer {
    explicit StoredFormOnServer(const FormDefinition& form,
                                std::optional<bool> deskMayChangeLogRows = std::nullopt)
        : f(form), office(f.folder.path())
    {
        if (deskMayChangeLogRows)
            desk.emplace(office, *deskMayChangeLogRows);
        office.becomeDataPathOf(f.folder.path(), desk ? desk->uri() : QString());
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

    QString formsColumn(const QString& column) const
    {
        return office.column("SELECT \"" + column + "\" FROM " + formsTable(f.form))
            .join(QLatin1Char('|'));
    }

    WindowFixture f;
    ServerOffice office;
    std::optional<DeskRole> desk;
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
            // This office's locks only: other tests' offices share the server.
            s.office.scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND "
                            "database = (SELECT oid FROM pg_database WHERE datname = "
                            "current_database())") +
            " " +
            s.office.scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                            "current_database() AND state LIKE 'idle in transaction%'");
        // A lock still held would fail this (and the test) within two seconds.
        s.office.execute("SET lock_timeout = '2s'; UPDATE " + kLogTable +
                         " SET \"AirNumber\" = 'OTHER DESK'; RESET lock_timeout");
    };
    s.f.messages.expect(question);
    sheetOf(*s.w).box(2).setText("99 Oak Ave");
    workflowOf(*s.w).setEditedFlag(true);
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

// The log's row goes with the commit, so that a log whose rows the desk may
// not change refuses only there: the form is saved alone and the user told
// the test was not recorded. A log the desk may change takes the row, once.
TEST_P(OfficeServerSave, ALogRowRefusedAtTheCommitLeavesTheFormSavedAlone)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const FormDefinition& form = *GetParam();
    for (const bool logRowsChangeable : {false, true}) {
        SCOPED_TRACE(logRowsChangeable ? "log rows changeable" : "log rows not changeable");
        StoredFormOnServer s(form, logRowsChangeable);
        const QString logBefore = s.logAirNumbers();
        if (!logRowsChangeable)
            s.f.messages.expect(
                {QString(), form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
        sheetOf(*s.w).box(2).setText("99 Oak Ave");
        s.saveWith("N555CD");

        EXPECT_TRUE(s.f.messages.scriptDone());
        if (logRowsChangeable) {
            EXPECT_TRUE(s.f.messages.asked().empty());
            EXPECT_EQ(s.logAirNumbers(), "N555CD");
        } else {
            ASSERT_EQ(s.f.messages.asked().size(), 1u);
            const QString told = s.f.messages.asked().front().text;
            EXPECT_TRUE(told.startsWith("The form is saved, but the test was not recorded in the "
                                        "activity log"))
                << told.toStdString();
            EXPECT_EQ(s.logAirNumbers(), logBefore);
        }
        EXPECT_EQ(s.formsColumn("AppAddress"), "99 Oak Ave");
        EXPECT_FALSE(workflowOf(*s.w).hasUnsavedWork());
    }
}

// No to storing a deleted form anew leaves nothing pending: no edit open on
// the forms, the form in the boxes and still unsaved (Exit asks), and the
// commands after it work: Save Form asks again and stores, New Form clears.
TEST_P(OfficeServerSave, NoToStoringADeletedFormAnewLeavesNothingPending)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const FormDefinition& form = *GetParam();
    StoredFormOnServer s(form);
    const QString logBefore = s.logAirNumbers();
    s.office.execute("DELETE FROM " + formsTable(form));
    const ExpectedMessage question{QString(),      form.caption, Buttons::YesNo,
                                   Icon::Question, Answer::No,   false};
    s.f.messages.expect(question);
    sheetOf(*s.w).box(2).setText("99 Oak Ave");
    workflowOf(*s.w).setEditedFlag(true);
    s.saveWith("N123AB");

    EXPECT_TRUE(s.f.messages.scriptDone());
    ASSERT_EQ(s.f.messages.asked().size(), 1u);
    EXPECT_TRUE(s.f.messages.asked().front().text.contains("Store it as a new form?"));
    EXPECT_EQ(s.office.count(formsTable(form)), 0);
    EXPECT_EQ(s.logAirNumbers(), logBefore);
    EXPECT_EQ(sheetOf(*s.w).box(1).text().toUpper(), kName.toUpper());
    EXPECT_EQ(sheetOf(*s.w).box(2).text(), "99 Oak Ave");
    EXPECT_TRUE(workflowOf(*s.w).editedFlag());
    EXPECT_EQ(errorOf([&] { workflowOf(*s.w).records()->cancelUpdate(); }),
              dberr::UpdateWithoutEdit);

    s.f.messages.expect(
        {QString(), form.caption, Buttons::YesNo, Icon::Question, Answer::Yes, false});
    s.saveWith("N456EF");
    EXPECT_TRUE(s.f.messages.scriptDone());
    EXPECT_EQ(s.formsColumn("AppName"), kName);
    EXPECT_EQ(s.formsColumn("AppAddress"), "99 Oak Ave");
    EXPECT_EQ(s.logAirNumbers(), "N456EF");
    EXPECT_FALSE(workflowOf(*s.w).hasUnsavedWork());

    runCommand(*s.w, "New");
    EXPECT_TRUE(sheetOf(*s.w).box(1).text().isEmpty());
    EXPECT_EQ(s.f.messages.asked().size(), 2u);
}

FORMDESK_FOR_BOTH_FORMS(OfficeServerSave);

} // namespace
} // namespace formdesk::test
