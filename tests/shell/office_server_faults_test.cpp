// Every command of the window against an office server that fails under it:
// out of reach (its connections refused), the desk's sessions ended by the
// server, or a network gone silent. Each command tells the failure with the
// server's name and the reason, the program goes on, the boxes, the flags
// and the office's rows stay as they were, and the next command, once the
// server is back, connects again and works.
#include "core/db/server/pg_connection.h"
#include "core/definition/form_definition.h"
#include "core/setup/server_messages.h"
#include "core/setup/setup_dialog.h"
#include "core/sheet/entry_box.h"
#include "forms/forms.h"
#include "support/saveable_form.h"
#include "support/server_office.h"
#include "support/setup_parts.h"
#include "support/tcp_relay.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

namespace formdesk::test {
namespace {

const QString kFirstName = QStringLiteral("Adams, Ann");
const QString kSecondName = QStringLiteral("Baker, Bob");

enum class Fault { Unreachable, SessionsEnded, Silent };

// The office on the test server, reached by the window through a relay on
// the loopback; two forms stored with their log rows by an earlier window,
// so that the window under test uses the activity log first in its command.
struct FaultyOffice {
    explicit FaultyOffice(const FormDefinition& form)
        : f(form), office(f.folder.path()), relay(std::make_unique<TcpRelay>()), port(relay->port())
    {
        office.becomeDataPathOf(f.folder.path(),
                                relay->uri(office.databaseName(), "connect_timeout=5"));
        MainWindow& seeding = f.start();
        storeForm(seeding, kFirstName);
        runCommand(seeding, "New");
        storeForm(seeding, kSecondName);
        f.window.reset();
        w = &f.start();
        EXPECT_TRUE(f.messages.asked().empty());
    }

    void storeForm(MainWindow& window, const QString& name)
    {
        fillSaveableForm(f.form, sheetOf(window), {.name = name, .examDate = "12-12-2026"});
        saveForm(window);
    }

    // The server's name as the messages give it: its address without options.
    QString serverName() const
    {
        return QStringLiteral("postgresql://127.0.0.1:%1/%2").arg(port).arg(office.databaseName());
    }

    void fail(Fault fault)
    {
        switch (fault) {
        case Fault::Unreachable: relay.reset(); return;
        case Fault::SessionsEnded:
            allowConnections(false);
            endDeskSessions();
            return;
        case Fault::Silent: relay->goSilent(); return;
        }
    }

    void heal(Fault fault)
    {
        switch (fault) {
        case Fault::Unreachable: relay = std::make_unique<TcpRelay>(port); return;
        case Fault::SessionsEnded: allowConnections(true); return;
        case Fault::Silent: relay->resume(); return;
        }
    }

    // New sessions of the office's database are refused, or taken again;
    // those open stay (not from one of them: the server refuses that).
    void allowConnections(bool allowed) const
    {
        PgConnection::connect(QStringLiteral("postgresql:///postgres"))
            ->run(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                      .arg(office.databaseName(), allowed ? "true" : "false"));
    }

    void endDeskSessions()
    {
        const QString desks = "FROM pg_stat_activity WHERE datname = current_database() AND pid "
                              "<> pg_backend_pid()";
        office.execute("SELECT pg_terminate_backend(pid) " + desks);
        for (int waited = 0; waited < 10000 && office.scalar("SELECT count(*) " + desks) != "0";
             waited += 10)
            QTest::qWait(10);
    }

    // Every stored form and log row, as text.
    QString rows() const
    {
        const QString forms = f.form.hasCertificateBox ? "varnick" : "solbray";
        return office.scalar(QStringLiteral("SELECT string_agg(t::text, ' | ' ORDER BY t::text) "
                                            "FROM %1.\"Certificates\" t")
                                 .arg(forms)) +
               " || " +
               office.scalar("SELECT string_agg(t::text, ' | ' ORDER BY t::text) FROM "
                             "\"8060sum\".\"Activity\" t");
    }

    WindowFixture f;
    ServerOffice office;
    std::unique_ptr<TcpRelay> relay;
    quint16 port;
    MainWindow* w = nullptr;
};

// What the window shows and holds: every box, the flags, what the shown
// form is.
struct WindowState {
    explicit WindowState(MainWindow& w)
    {
        for (const EntryBox* box : sheetOf(w).boxes())
            boxes << box->text();
        newForm = workflowOf(w).newFormFlag();
        edited = workflowOf(w).editedFlag();
    }
    bool operator==(const WindowState&) const = default;
    QStringList boxes;
    bool newForm;
    bool edited;
};

// A message that tells a failure: its text is looked at by the test.
ExpectedMessage told(const QString& title, Icon icon = Icon::Warning)
{
    return {QString(), title, Buttons::Ok, icon, Answer::Ok, false};
}

struct CommandCase {
    const char* name;
    // Whether the form has the command.
    std::function<bool(const FormDefinition&)> has;
    // What the user did before the server failed.
    std::function<void(FaultyOffice&)> before;
    // The command, under the failure.
    std::function<void(FaultyOffice&)> command;
    // The messages it asks, in order; those that tell the failure name the
    // server and the reason.
    std::function<std::vector<ExpectedMessage>(const FormDefinition&)> messages;
};

bool always(const FormDefinition&)
{
    return true;
}

// A move to an end; from the new form the window starts with, after the
// question whether to abandon it.
void showEnd(FaultyOffice& s, const char* command, const char* end)
{
    if (workflowOf(*s.w).newFormFlag())
        s.f.messages.expect(
            {QStringLiteral("Press OK to abandon new form and move to %1 form").arg(end),
             "New form not saved", Buttons::OkCancel, Icon::Critical, Answer::Ok});
    runCommand(*s.w, command);
}
void showFirst(FaultyOffice& s)
{
    showEnd(s, "FirstForm", "first");
}
void showLast(FaultyOffice& s)
{
    showEnd(s, "LastForm", "last");
}
std::vector<ExpectedMessage> toldOnce(const FormDefinition& form)
{
    return {told(form.caption)};
}

std::vector<CommandCase> commandCases()
{
    return {
        {"FirstForm", always, showLast, [](FaultyOffice& s) { runCommand(*s.w, "FirstForm"); },
         toldOnce},
        {"LastForm", always, showFirst, [](FaultyOffice& s) { runCommand(*s.w, "LastForm"); },
         toldOnce},
        {"Next", always, showFirst, [](FaultyOffice& s) { runCommand(*s.w, "NextForm"); },
         toldOnce},
        {"Previous", always, showLast, [](FaultyOffice& s) { runCommand(*s.w, "PreviousForm"); },
         toldOnce},
        {"ByCertificateNumberSearch",
         [](const FormDefinition& form) { return form.menu.hasSearchByCertificate; }, showFirst,
         [](FaultyOffice& s) {
             runCommand(*s.w, "SSN");
             partOf<QLineEdit>(*s.w, "Text2").setText(sheetOf(*s.w).box(0).text());
             clickButton(*s.w, "Command3D1_0");
         },
         toldOnce},
        {"SaveForm", always, showFirst, [](FaultyOffice& s) { runCommand(*s.w, "Save"); },
         toldOnce},
        {"PanelSave", always,
         [](FaultyOffice& s) {
             showFirst(s);
             runCommand(*s.w, "Save");
         },
         [](FaultyOffice& s) { clickButton(*s.w, "Command3D1_3"); }, toldOnce},
        {"PanelCancel", always,
         [](FaultyOffice& s) {
             showFirst(s);
             runCommand(*s.w, "Save");
         },
         [](FaultyOffice& s) { clickButton(*s.w, "Command3D1_2"); },
         [](const FormDefinition&) { return std::vector<ExpectedMessage>{}; }},
        {"DeleteFormAsTheLogsFirstUse", always, showFirst,
         [](FaultyOffice& s) { runCommand(*s.w, "DeleteForm"); },
         [](const FormDefinition& form) {
             return std::vector<ExpectedMessage>{
                 {form.deleteQuestion, "Delete Record", Buttons::YesNo, Icon::Warning, Answer::Yes},
                 told(form.caption)};
         }},
        {"PrintSummary", [](const FormDefinition& form) { return form.menu.hasPrintSummary; },
         showFirst, [](FaultyOffice& s) { runCommand(*s.w, "PrintSummary"); },
         [](const FormDefinition&) {
             return std::vector<ExpectedMessage>{told(QStringLiteral("Print Summary"))};
         }},
        {"PrintSummaryContinue",
         [](const FormDefinition& form) { return form.menu.hasPrintSummary; },
         [](FaultyOffice& s) {
             showFirst(s);
             runCommand(*s.w, "PrintSummary");
             partOf<QComboBox>(*s.w, "Combo2").setEditText(QStringLiteral("J. Doe"));
             partOf<QLineEdit>(*s.w, "Text4_0").setText(QStringLiteral("1-1-26"));
             partOf<QLineEdit>(*s.w, "Text4_1").setText(QStringLiteral("12-31-26"));
         },
         [](FaultyOffice& s) { clickButton(*s.w, "Command3D2_0"); },
         [](const FormDefinition&) {
             return std::vector<ExpectedMessage>{told(QStringLiteral("Print Summary"))};
         }},
        {"DoubleClickFill",
         [](const FormDefinition& form) { return !form.lastRecordFillBoxes.empty(); }, showFirst,
         [](FaultyOffice& s) {
             EntryBox& box = sheetOf(*s.w).box(s.f.form.lastRecordFillBoxes.front());
             QWidget* target = box.textEdit() ? box.textEdit()->viewport() : box.widget();
             QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
             QApplication::processEvents();
         },
         toldOnce},
        {"SetupExit", always,
         [](FaultyOffice& s) {
             showFirst(s);
             SetupDialog& d = openSetup(*s.w);
             if (boxOf(d, "Text2")->text().isEmpty())
                 boxOf(d, "Text2")->setText(QStringLiteral("(555) 555-0100"));
         },
         [](FaultyOffice& s) { exitSetup(*setupDialogOf(*s.w)); },
         [](const FormDefinition& form) {
             // The dialog that edits the office's settings proves the server
             // first; the one that shows them tells what it could not store,
             // and stays open when asked to.
             if (form.setupDialog == SetupDialogKind::EditsOfficeSettings)
                 return std::vector<ExpectedMessage>{told(serverProblemTitle(), Icon::Critical)};
             return std::vector<ExpectedMessage>{{QString(), QStringLiteral("Set-up"),
                                                  Buttons::YesNo, Icon::Warning, Answer::Yes,
                                                  false}};
         }},
    };
}

// What libpq says, in part, for each failure.
QStringList reasonsOf(Fault fault)
{
    switch (fault) {
    case Fault::Unreachable: return {QStringLiteral("Connection refused")};
    case Fault::SessionsEnded:
        return {QStringLiteral("not currently accepting connections"),
                QStringLiteral("administrator command")};
    case Fault::Silent:
        return {QStringLiteral("did not answer"), QStringLiteral("timeout"),
                QStringLiteral("timed out")};
    }
    return {};
}

const char* nameOf(Fault fault)
{
    switch (fault) {
    case Fault::Unreachable: return "ServerOutOfReach";
    case Fault::SessionsEnded: return "SessionsEndedByTheServer";
    case Fault::Silent: return "NetworkSilent";
    }
    return "?";
}

using FaultCase = std::tuple<const FormDefinition*, Fault, std::size_t>;

class OfficeServerFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(OfficeServerFaults, TheCommandTellsTheFailureChangesNothingAndTheNextCommandWorks)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const auto [form, fault, which] = GetParam();
    const CommandCase command = commandCases()[which];
    if (!command.has(*form))
        GTEST_SKIP() << form->programName.toStdString() << " has no such command";
    FaultyOffice s(*form);
    command.before(s);
    ASSERT_TRUE(s.f.messages.scriptDone());
    ASSERT_FALSE(workflowOf(*s.w).newFormFlag());
    const WindowState shown(*s.w);
    const QString stored = s.rows();
    const std::size_t askedBefore = s.f.messages.asked().size();

    s.fail(fault);
    const std::vector<ExpectedMessage> expected = command.messages(*form);
    for (const ExpectedMessage& message : expected)
        s.f.messages.expect(message);
    command.command(s);

    EXPECT_TRUE(s.f.messages.scriptDone());
    const auto& asked = s.f.messages.asked();
    ASSERT_EQ(asked.size(), askedBefore + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i].checkText)
            continue;
        const QString text = asked[askedBefore + i].text;
        EXPECT_TRUE(text.contains(s.serverName())) << text.toStdString();
        bool reasonGiven = false;
        for (const QString& reason : reasonsOf(fault))
            reasonGiven = reasonGiven || text.contains(reason, Qt::CaseInsensitive);
        EXPECT_TRUE(reasonGiven) << text.toStdString();
        EXPECT_FALSE(text.contains("No more forms")) << text.toStdString();
    }
    EXPECT_FALSE(s.w->hasEnded());
    EXPECT_TRUE(WindowState(*s.w) == shown) << command.name;
    s.heal(fault);
    EXPECT_EQ(s.rows(), stored);

    // The next command connects again: the moves show the stored forms.
    if (SetupDialog* d = setupDialogOf(*s.w))
        d->hide();
    const std::size_t askedAfter = asked.size();
    runCommand(*s.w, "LastForm");
    EXPECT_EQ(sheetOf(*s.w).box(1).text().toUpper(), kSecondName.toUpper());
    runCommand(*s.w, "FirstForm");
    EXPECT_EQ(sheetOf(*s.w).box(1).text().toUpper(), kFirstName.toUpper());
    EXPECT_EQ(s.f.messages.asked().size(), askedAfter);
}

std::string caseName(const ::testing::TestParamInfo<FaultCase>& info)
{
    const auto [form, fault, which] = info.param;
    return form->programName.toStdString() + "_" + commandCases()[which].name + "_" + nameOf(fault);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, OfficeServerFaults,
    ::testing::Combine(::testing::Values(&form8060_4(), &form8060_5()),
                       ::testing::Values(Fault::Unreachable, Fault::SessionsEnded, Fault::Silent),
                       ::testing::Range(std::size_t{0}, commandCases().size())),
    caseName);

} // namespace
} // namespace formdesk::test
