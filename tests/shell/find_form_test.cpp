// Show > Find Form in both programs, with the office in files and on the
// server: the search, the choice and the copy kept behind the window.
#include "core/db/database.h"
#include "core/shell/find_form.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/expected_messages.h"
#include "support/saveable_form.h"
#include "support/server_office.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace formdesk::test {
namespace {

const QString kHostileName = QStringLiteral("O\"BRIEN [#1] 100% D'ARCY");
const ExpectedMessage kAbandonForFound{"Press OK to abandon new form and show the form found",
                                       "New form not saved", Buttons::OkCancel, Icon::Critical};

struct StoredForm {
    QString name;
    QString number;
    QString date;
};

// Stored in this order: the keys rise from the first to the last.
const std::vector<StoredForm> kOffice = {
    {kHostileName, "4417782", "03-14-2019"},
    {QStringLiteral("Müller, Hans"), "4417790", "12-12-2026"},
    {QStringLiteral("ÉLODIE DURAND"), "5500001", "03-14-2019"},
    {QStringLiteral("SMITH, JOHN"), "1234567", "07-04-2021"},
};

QString quoted(const QString& text)
{
    return "'" + QString(text).replace("'", "''") + "'";
}

void store(WindowFixture& f, const StoredForm& form)
{
    f.folder.exec(f.form.formsDatabase,
                  QString("INSERT INTO Certificates (\"Txt(1)\", AppName, Issued) VALUES (%1, %2, "
                          "%3)")
                      .arg(quoted(form.number), quoted(form.name), quoted(form.date)));
}

enum class Engine { Files, Server };

// A window on an office of the given forms, kept in its data folder or on
// the test server.
struct FindOffice {
    FindOffice(const FormDefinition& form, Engine engine, const std::vector<StoredForm>& forms)
        : f(form)
    {
        for (const StoredForm& stored : forms)
            store(f, stored);
        if (engine == Engine::Server) {
            server = std::make_unique<ServerOffice>(f.folder.path());
            server->becomeDataPathOf(f.folder.path());
        }
    }
    WindowFixture f;
    std::unique_ptr<ServerOffice> server;
};

FindForm& findDialogOf(const QObject& w)
{
    return partOf<FindForm>(w, "FindFormDialog");
}
QLineEdit& findTextOf(const QObject& w)
{
    return partOf<QLineEdit>(w, "FindFormText");
}
QTableView& foundListOf(const QObject& w)
{
    return partOf<QTableView>(w, "FindFormList");
}
QString statusOf(const QObject& w)
{
    return partOf<QLabel>(w, "FindFormStatus").text();
}

// The column of every form listed: 0 the name, the last the date.
QStringList listed(const QObject& w, int column = 0)
{
    const QAbstractItemModel& model = *foundListOf(w).model();
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

// Handles events until `done`; throws after half a minute.
template <typename Done> void waitUntil(Done done, const char* what)
{
    for (int waited = 0; !done(); waited += 10) {
        if (waited > 30000)
            throw std::runtime_error(std::string("still waiting for ") + what);
        QTest::qWait(10);
    }
}

void waitForTheCopy(const QObject& w)
{
    waitUntil([&] { return statusOf(w).endsWith("found"); }, "the stored forms");
}

void openFind(MainWindow& w)
{
    runCommand(w, "FindForm");
    waitForTheCopy(w);
}

void type(MainWindow& w, const QString& text)
{
    QLineEdit& box = findTextOf(w);
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, text);
}

class FindFormSearch : public ::testing::TestWithParam<std::tuple<const FormDefinition*, Engine>> {
};

TEST_P(FindFormSearch, FindsByPartOfTheNameTheNumberPrefixOrTheFullDateNewestFirst)
{
    const auto [form, engine] = GetParam();
    if (engine == Engine::Server) {
        FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    }
    FindOffice o(*form, engine, kOffice);
    MainWindow& w = o.f.start();
    openFind(w);
    const QString hostile = kHostileName;
    const QString mueller = QStringLiteral("Müller, Hans");
    const QString elodie = QStringLiteral("ÉLODIE DURAND");
    const QString smith = QStringLiteral("SMITH, JOHN");
    const bool numbered = form->find.numberBox >= 0;
    struct Case {
        QString typed;
        QStringList found;
    };
    const std::vector<Case> cases = {
        {"", {mueller, smith, elodie, hostile}},
        {"100% D'A", {hostile}},
        {"o\"brien [#1]", {hostile}},
        {"muller", {mueller}},
        {"MÜLL", {mueller}},
        {"elodie", {elodie}},
        {"Élodie", {elodie}},
        // The notice has no certificate number: its column is not searched.
        {"441", numbered ? QStringList{mueller, hostile} : QStringList{}},
        {"4417790", numbered ? QStringList{mueller} : QStringList{}},
        // The same day, the latest stored first.
        {"3-14-19", {elodie, hostile}},
        {"March 14, 2019", {elodie, hostile}},
        {"2019-03-14", {elodie, hostile}},
        // Two parts name no full date.
        {"3-14", {}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        type(w, c.typed);
        EXPECT_EQ(listed(w), c.found) << c.typed.toStdString();
        EXPECT_EQ(statusOf(w), c.found.size() == 1 ? QString("1 form found")
                                                   : QString("%1 forms found").arg(c.found.size()))
            << c.typed.toStdString();
    }
    type(w, "smith");
    EXPECT_EQ(listed(w, foundListOf(w).model()->columnCount() - 1), QStringList{"07-04-2021"});
    EXPECT_EQ(foundListOf(w).model()->columnCount(), numbered ? 3 : 2);
    EXPECT_TRUE(o.f.messages.asked().empty());
}

std::string findName(const ::testing::TestParamInfo<FindFormSearch::ParamType>& info)
{
    return std::get<0>(info.param)->programName.toStdString() +
           (std::get<1>(info.param) == Engine::Files ? "Files" : "Server");
}

INSTANTIATE_TEST_SUITE_P(BothFormsBothEngines, FindFormSearch,
                         ::testing::Combine(::testing::Values(&form8060_4(), &form8060_5()),
                                            ::testing::Values(Engine::Files, Engine::Server)),
                         findName);

class FindFormChoice : public ::testing::TestWithParam<std::tuple<const FormDefinition*, Engine>> {
};

// From a new form the question comes first; Cancel keeps the new form and
// the dialog, OK shows the form as a move does.
TEST_P(FindFormChoice, EnterShowsTheFormFoundAfterTheQuestionForANewForm)
{
    const auto [form, engine] = GetParam();
    if (engine == Engine::Server) {
        FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    }
    FindOffice o(*form, engine, kOffice);
    MainWindow& w = o.f.start();
    sheetOf(w).box(2).setText("typed");
    openFind(w);
    type(w, "elodie");

    ExpectedMessage cancel = kAbandonForFound;
    cancel.answer = Answer::Cancel;
    o.f.messages.expect(cancel);
    QTest::keyClick(&findTextOf(w), Qt::Key_Return);
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_EQ(sheetOf(w).box(2).text(), "typed");
    EXPECT_TRUE(findDialogOf(w).isVisible());

    o.f.messages.expect(kAbandonForFound);
    QTest::keyClick(&findTextOf(w), Qt::Key_Return);
    EXPECT_TRUE(o.f.messages.scriptDone());
    EXPECT_FALSE(findDialogOf(w).isVisible());
    EXPECT_FALSE(workflowOf(w).newFormFlag());
    EXPECT_FALSE(comboOf(w)->isEnabled());
    EXPECT_EQ(sheetOf(w).box(1).text().toUpper(), "ÉLODIE DURAND");
    EXPECT_EQ(sheetOf(w).box(form->find.dateBox).text(), "03-14-2019");

    // From a stored form no question: a double click shows the other one.
    openFind(w);
    type(w, "smith");
    QTableView& list = foundListOf(w);
    QApplication::processEvents(); // the rows laid out
    const QRect row = list.visualRect(list.model()->index(0, 0));
    ASSERT_TRUE(row.isValid());
    // A double click: the first click, then the second as a double click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_FALSE(findDialogOf(w).isVisible());
    EXPECT_EQ(sheetOf(w).box(1).text().toUpper(), "SMITH, JOHN");
    if (form->find.numberBox >= 0) {
        EXPECT_EQ(sheetOf(w).box(form->find.numberBox).text(), "1234567");
    }

    // The record set stands on it: Next goes on from there in table order.
    o.f.messages.expect({"Press OK to show last form", "No more forms this direction", Buttons::Ok,
                         Icon::Question});
    runCommand(w, "NextForm");
    EXPECT_TRUE(o.f.messages.scriptDone());
    EXPECT_EQ(sheetOf(w).box(1).text().toUpper(), "SMITH, JOHN");
}

INSTANTIATE_TEST_SUITE_P(BothFormsBothEngines, FindFormChoice,
                         ::testing::Combine(::testing::Values(&form8060_4(), &form8060_5()),
                                            ::testing::Values(Engine::Files, Engine::Server)),
                         findName);

class FindFormCopy : public ::testing::TestWithParam<const FormDefinition*> {};

// The copy's thread held up while keys are typed: the box takes every key
// and the list fills once the copy is in.
TEST_P(FindFormCopy, TypingNeverWaitsForTheCopy)
{
    FindOffice o(*GetParam(), Engine::Files, kOffice);
    MainWindow& w = o.f.start();
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    findDialogOf(w).openFormsWith([gate](const QString& path) {
        std::unique_lock lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
        return Database::openDataFile(path, Database::Check::WhereRead);
    });
    runCommand(w, "FindForm");
    QTest::keyClicks(&findTextOf(w), "mul");
    EXPECT_EQ(findTextOf(w).text(), "mul");
    EXPECT_EQ(statusOf(w), "Reading the stored forms...");
    EXPECT_TRUE(listed(w).isEmpty());
    {
        const std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
    waitForTheCopy(w);
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("Müller, Hans")});
}

// A form another desk stores while the dialog shows is found (the table is
// checked while it shows) and shown, though the window's record set was
// opened before it; one another desk deleted is told and the list read again.
TEST_P(FindFormCopy, FormsAnotherDeskStoresOrDeletesAreFollowed)
{
    FindOffice o(*GetParam(), Engine::Files, kOffice);
    MainWindow& w = o.f.start();
    o.f.messages.expect({kAbandonLast.text, kAbandonLast.title, Buttons::OkCancel, Icon::Critical});
    runCommand(w, "LastForm");
    openFind(w);
    type(w, "newcomer");
    EXPECT_TRUE(listed(w).isEmpty());
    store(o.f, {"NEWCOMER, ANN", "7000001", "12-01-2026"});
    waitUntil([&] { return listed(w).size() == 1; }, "the form stored by another desk");
    QTest::keyClick(&findTextOf(w), Qt::Key_Return);
    EXPECT_EQ(sheetOf(w).box(1).text().toUpper(), "NEWCOMER, ANN");

    openFind(w);
    type(w, "smith");
    o.f.folder.exec(o.f.form.formsDatabase,
                    "DELETE FROM Certificates WHERE AppName = 'SMITH, JOHN'");
    o.f.messages.expect({"The form found is no longer stored: another desk deleted it.",
                         "Not found", Buttons::Ok, Icon::Warning});
    QTest::keyClick(&findTextOf(w), Qt::Key_Return);
    EXPECT_TRUE(o.f.messages.scriptDone());
    EXPECT_EQ(sheetOf(w).box(1).text().toUpper(), "NEWCOMER, ANN");
    EXPECT_FALSE(workflowOf(w).newFormFlag());
    waitUntil([&] { return listed(w).isEmpty(); }, "the list read again");
}

// This desk's save is in the copy it keeps.
TEST_P(FindFormCopy, ThisDesksSaveIsFound)
{
    FindOffice o(*GetParam(), Engine::Files, {});
    MainWindow& w = o.f.start();
    openFind(w);
    EXPECT_TRUE(listed(w).isEmpty());
    QTest::keyClick(&findTextOf(w), Qt::Key_Escape);
    EXPECT_FALSE(findDialogOf(w).isVisible());
    fillSaveableForm(o.f.form, sheetOf(w), {.name = kHostileName, .examDate = "12-12-2026"});
    saveForm(w);
    runCommand(w, "FindForm");
    waitUntil([&] { return listed(w).size() == 1; }, "the form saved");
    EXPECT_EQ(listed(w), QStringList{kHostileName});
}

FORMDESK_FOR_BOTH_FORMS(FindFormCopy);

} // namespace
} // namespace formdesk::test
