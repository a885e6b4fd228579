#include "core/definition/form_definition.h"
#include "core/import/certificate_list.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/expected_messages.h"
#include "support/form8710_link.h"
#include "support/kestmore_file.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// A save writes the boxes into the record the forms record set stands on.
// These tests keep the two together: whatever the user did last, a save
// never writes one applicant's form over another stored form.

namespace formdesk::test {
namespace {

const QString kExamDate = QStringLiteral("12-01-2026");

void choose(MainWindow& w, int line)
{
    emit comboOf(w)->activated(line);
    QApplication::processEvents();
}

QString quoted(const QString& text)
{
    return "'" + text + "'";
}

// The text of each box that stores a column, for a form named `name`.
QString boxText(const EntryBoxDef& def, const QString& name, const QString& number)
{
    if (def.index == 1)
        return name;
    if (def.column == QStringLiteral("Txt(1)"))
        return number;
    if (def.column == QStringLiteral("Issued"))
        return kExamDate;
    return QString("v%1").arg(def.index);
}

// Every box a save needs, filled.
void fillForm(const FormDefinition& form, Sheet& sheet, const QString& name,
              const QString& number = "2002")
{
    for (const EntryBoxDef& def : form.boxes)
        if (!def.column.isEmpty())
            sheet.box(def.index).setText(boxText(def, name, number));
}

// A stored form with every box filled. Its `Notes`, a column no box shows,
// run over two pages: a damaged page of them makes the form unreadable, while
// its first columns (the list's and the search's) still read.
void storeForm(WindowFixture& f, const QString& name, const QString& number)
{
    const QString file = f.form.formsDatabase;
    if (!f.folder
             .scalar(file, "SELECT count(*) FROM pragma_table_info('Certificates') WHERE "
                           "name = 'Notes'")
             .toInt())
        f.folder.exec(file, "ALTER TABLE Certificates ADD COLUMN Notes TEXT");
    const int pageSize = f.folder.scalar(file, "PRAGMA page_size").toInt();
    QStringList columns{"\"Txt(1)\"", "Notes"};
    QStringList values{quoted(number), QString("printf('%.%1c', 'n')").arg(pageSize * 2)};
    for (const EntryBoxDef& def : f.form.boxes) {
        if (def.column.isEmpty() || def.column == QStringLiteral("Txt(1)"))
            continue;
        columns << "\"" + def.column + "\"";
        values << quoted(boxText(def, name, number));
    }
    for (const CheckBoxDef& check : f.form.checkBoxes) {
        columns << "\"" + check.column + "\"";
        values << "0";
    }
    f.folder.exec(file, QString("INSERT INTO Certificates (%1) VALUES (%2)")
                            .arg(columns.join(", "), values.join(", ")));
}

QString storedValue(WindowFixture& f, const QString& name, const QString& column)
{
    return f.folder
        .scalar(f.form.formsDatabase,
                QString("SELECT \"%1\" FROM Certificates WHERE AppName = '%2'").arg(column, name))
        .toString();
}

QStringList storedNames(WindowFixture& f)
{
    const int rows =
        f.folder.scalar(f.form.formsDatabase, "SELECT count(*) FROM Certificates").toInt();
    QStringList names;
    for (int row = 0; row < rows; ++row)
        names << f.folder
                     .scalar(f.form.formsDatabase,
                             QString("SELECT AppName FROM Certificates ORDER BY RowKey LIMIT 1 "
                                     "OFFSET %1")
                                 .arg(row))
                     .toString();
    return names;
}

void switchLink(WindowFixture& f, bool on)
{
    f.folder.exec("Varnick.MDB", QString("UPDATE CompanyInfo SET Kestmore = %1").arg(on ? 1 : 0));
}

// The Form 8710-1 folder named in the set-up table, its link on or off.
void linkTo(WindowFixture& f, const QString& folder, bool on)
{
    turnForm8710LinkOn(f.folder.path(), folder);
    if (!on)
        switchLink(f, false);
}

// Next from the new form of start-up shows the last stored form; the picker
// keeps its state (enabled).
void showTheLastStoredForm(WindowFixture& f, MainWindow& w)
{
    f.messages.expect({kAbandonLast.text, kAbandonLast.title, kAbandonLast.buttons,
                       kAbandonLast.icon, Answer::Ok});
    runCommand(w, "NextForm");
    ASSERT_FALSE(workflowOf(w).newFormFlag());
}

class ShownForm : public ::testing::TestWithParam<const FormDefinition*> {};

// A click after the set-up dialog switched the link fills the list anew and
// empties the boxes: what the user types then is a new form, whichever form
// was shown before.
TEST_P(ShownForm, AClickThatRefillsTheListStartsANewFormThatASaveAdds)
{
    for (const bool linkedAtStart : {true, false}) {
        WindowFixture f(*GetParam());
        QTemporaryDir kestmore;
        ASSERT_TRUE(writeKestmore(kestmore.filePath("Kestmore.MDB"),
                                  {{"Doe, John", "1"}, {"Roe, Jane", "2"}}));
        linkTo(f, kestmore.path(), linkedAtStart);
        storeForm(f, "First", "1001");
        storeForm(f, "Second", "1002");
        MainWindow& w = f.start();
        showTheLastStoredForm(f, w);

        switchLink(f, !linkedAtStart);
        choose(w, 0);
        EXPECT_TRUE(workflowOf(w).newFormFlag()) << linkedAtStart;
        EXPECT_EQ(sheetOf(w).box(1).text(), "") << linkedAtStart;

        fillForm(f.form, sheetOf(w), "Typed");
        saveForm(w);
        EXPECT_TRUE(f.messages.scriptDone()) << linkedAtStart;
        EXPECT_EQ(storedNames(f), QStringList({"First", "Second", "Typed"})) << linkedAtStart;
    }
}

// An application chosen while a stored form is shown fills a new form, not
// the stored one; nothing of the stored form goes with it.
TEST_P(ShownForm, AnApplicationChosenOverAStoredFormFillsANewForm)
{
    WindowFixture f(*GetParam());
    QTemporaryDir kestmore;
    ASSERT_TRUE(writeKestmore(kestmore.filePath("Kestmore.MDB"), {{"Doe, John", "1"}}));
    linkTo(f, kestmore.path(), true);
    storeForm(f, "First", "1001");
    storeForm(f, "Second", "1002");
    MainWindow& w = f.start();
    showTheLastStoredForm(f, w);
    ASSERT_EQ(sheetOf(w).box(3).text().toUpper(), "V3");

    choose(w, 0);
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_EQ(sheetOf(w).box(1).text(), "JOHN DOE");
    EXPECT_EQ(sheetOf(w).box(3).text(), ""); // the application has no city

    fillForm(f.form, sheetOf(w), sheetOf(w).box(1).text());
    saveForm(w);
    EXPECT_TRUE(f.messages.scriptDone());
    EXPECT_EQ(storedNames(f), QStringList({"First", "Second", "JOHN DOE"}));
    EXPECT_EQ(storedValue(f, "Second", "AppAddress"), "v2");
}

// A move that lands on a form that cannot be read (a damaged page of the
// file, or one another desk is rewriting) leaves the form the boxes show as it was: a stored form
// stays the current record, a new form stays new. Another desk then repairs the file, and the user
// saves what the boxes show: it goes where it belongs.
TEST_P(ShownForm, AFormThatCannotBeReadAfterAMoveLeavesTheShownFormWhereItIs)
{
    const FormDefinition& form = *GetParam();
    struct Move {
        const char* what;
        bool fromANewForm;
        const char* target; // the form the move lands on, unreadable
        std::function<void(WindowFixture&, MainWindow&)> run;
    };
    const auto command = [](const char* name) {
        return [name](WindowFixture&, MainWindow& w) { runCommand(w, name); };
    };
    std::vector<Move> moves = {
        {"First Form", false, "A", command("FirstForm")},
        {"Last Form", false, "E", command("LastForm")},
        {"Next", false, "D", command("NextForm")},
        {"Previous", false, "B", command("PreviousForm")},
        {"a line of the list", false, "A", [](WindowFixture&, MainWindow& w) { choose(w, 0); }},
        {"First Form from a new form", true, "A", command("FirstForm")},
    };
    if (form.menu.hasSearchByCertificate)
        moves.push_back({"By Certificate #", false, "A", [](WindowFixture&, MainWindow& w) {
                             runCommand(w, "SSN");
                             w.findChild<QLineEdit*>("Text2")->setText("1001");
                             clickButton(w, "Command3D1_0");
                         }});
    for (const Move& move : moves) {
        WindowFixture f(form);
        const QStringList names{"A", "B", "C", "D", "E"};
        for (int i = 0; i < names.size(); ++i)
            storeForm(f, names[i], QString::number(1001 + i));
        MainWindow& w = f.start();
        const QString shown = move.fromANewForm ? "Typed" : "C";
        if (move.fromANewForm) {
            fillForm(form, sheetOf(w), shown);
        } else {
            f.messages.expect({kAbandonFirst.text, kAbandonFirst.title, kAbandonFirst.buttons,
                               kAbandonFirst.icon, Answer::Ok});
            runCommand(w, "FirstForm");
            runCommand(w, "NextForm");
            runCommand(w, "NextForm");
        }
        ASSERT_EQ(sheetOf(w).box(1).text(), shown) << move.what;

        const QString file = f.folder.file(form.formsDatabase);
        const QByteArray sound = readBytes(file);
        const qint64 target =
            f.folder
                .scalar(form.formsDatabase, QString("SELECT RowKey FROM Certificates WHERE AppName "
                                                    "= '%1'")
                                                .arg(move.target))
                .toLongLong();
        ASSERT_GT(damageOverflowOfRow(file, "Certificates", target), 1) << move.what;
        if (move.fromANewForm)
            f.messages.expect({kAbandonFirst.text, kAbandonFirst.title, kAbandonFirst.buttons,
                               kAbandonFirst.icon, Answer::Ok});
        f.messages.expect({{}, form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
        move.run(f, w);
        QApplication::processEvents();
        ASSERT_TRUE(f.messages.scriptDone()) << move.what;
        EXPECT_TRUE(f.messages.asked().back().text.contains(form.formsDatabase)) << move.what;
        EXPECT_EQ(sheetOf(w).box(1).text(), shown) << move.what;
        EXPECT_EQ(workflowOf(w).newFormFlag(), move.fromANewForm) << move.what;

        writeBytes(file, sound);
        sheetOf(w).box(2).setText("Changed address");
        saveForm(w);
        EXPECT_TRUE(f.messages.scriptDone()) << move.what;
        QStringList expected = names;
        if (move.fromANewForm)
            expected << shown;
        EXPECT_EQ(storedNames(f), expected) << move.what;
        EXPECT_EQ(storedValue(f, move.target, "AppAddress"), "v2") << move.what;
        EXPECT_EQ(storedValue(f, shown, "AppAddress"), "Changed address") << move.what;
    }
}

FORMDESK_FOR_BOTH_FORMS(ShownForm);

} // namespace
} // namespace formdesk::test
