// Texts a user may type or paste, or an import may bring, into every entry
// box and every box of the panels: quotes, brackets, wildcards, line breaks,
// very long texts, right-to-left scripts and characters outside the Basic
// Multilingual Plane. Each is stored cut to its column, found again, shown
// and printed as stored, and nothing crashes.
#include "core/definition/form_definition.h"
#include "core/printing/recording_surface.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

struct Hostile {
    const char* name;
    QString text;
};

QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Two texts of characters outside the plane, one starting one unit later:
// between them, every column width but 1 falls in the middle of such a
// character. (A one-character column cannot hold one: it stays empty.)
const std::vector<Hostile>& hostileTexts()
{
    static const std::vector<Hostile> texts = {
        {"quotes", QString::fromUtf8("O'Brien \"Bud\" \u2018single\u2019 \u201cdouble\u201d `x`")},
        {"brackets and wildcards",
         QString::fromUtf8("[Jr.] (b) {c} <d> #1# 100% *all* why? _ \\ ; -- /* */ ' OR 1=1")},
        {"line breaks", QString::fromUtf8("first\nsecond\r\nthird\rfourth\n\nsixth")},
        {"ten thousand characters", repeated(QStringLiteral("Ab1 "), 2500)},
        {"right to left",
         QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u200f\u05e2\u05d5\u05dc\u05dd "
                           "\u0645\u0631\u062d\u0628\u0627 123 abc")},
        {"outside the plane, even",
         QStringLiteral("ab") + repeated(QString::fromUtf8("\U0001F600"), 200)},
        {"outside the plane, odd",
         QStringLiteral("a") + repeated(QString::fromUtf8("\U0001D518\U00020B9F"), 100)},
    };
    return texts;
}

bool hasHalfCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate()) {
            if (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (text.at(i).isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// What a column of `width` may hold of `typed`: the typed text with its line
// breaks as CR LF, cut to the width without splitting a character; a text
// that fits is stored whole.
void expectStoredCut(const QString& typed, const QString& stored, int width,
                     const std::string& where)
{
    QString breaks = typed;
    breaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    breaks.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    breaks.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_LE(stored.size(), width) << where;
    EXPECT_FALSE(hasHalfCharacter(stored)) << where;
    EXPECT_TRUE(breaks.startsWith(stored)) << where;
    if (breaks.size() <= width) {
        EXPECT_EQ(stored, breaks) << where;
    } else {
        EXPECT_GE(stored.size(), width - 1) << where; // less a split pair or CR LF
    }
}

QVariant stored(WindowFixture& f, const QString& column)
{
    return f.folder.scalar(f.form.formsDatabase,
                           QStringLiteral("SELECT \"%1\" FROM Certificates").arg(column));
}

QVariant logged(WindowFixture& f, const QString& column)
{
    return f.folder.scalar("8060Sum.MDB",
                           QStringLiteral("SELECT \"%1\" FROM Activity").arg(column));
}

int rows(WindowFixture& f, const QString& file, const QString& table)
{
    return f.folder.scalar(file, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Every box of the form gets the text; the date of the examination stays a
// date, so that the form's row of the log is written and looked up by it.
void fillEveryBox(const FormDefinition& form, Sheet& sheet, const QString& text)
{
    for (const EntryBoxDef& def : form.boxes)
        if (def.index != form.activityKey.examDateBox)
            sheet.box(def.index).setText(text);
    sheet.box(form.activityKey.examDateBox).setText(QStringLiteral("12-12-2026"));
}

constexpr int kTextPanelBoxes[] = {0, 2, 3};
constexpr int kOtherPanelBoxes[] = {5, 6, 7, 8};

class HostileInput : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(HostileInput, EveryBoxStoresFindsShowsAndPrintsIt)
{
    const FormDefinition& form = *GetParam();
    for (const Hostile& hostile : hostileTexts()) {
        SCOPED_TRACE(hostile.name);
        const QString& text = hostile.text;
        WindowFixture f(form);
        MainWindow& w = f.start();
        Sheet& sheet = sheetOf(w);
        fillEveryBox(form, sheet, text);
        runCommand(w, "Save");
        for (int box : kTextPanelBoxes)
            setDetailsText(w, box, text);
        for (int box : kOtherPanelBoxes)
            setDetailsText(w, box, text);
        clickButton(w, "Command3D1_3");
        ASSERT_FALSE(workflowOf(w).newFormFlag());

        // Stored, each text cut to its column.
        for (const EntryBoxDef& def : form.boxes)
            if (!def.column.isEmpty() && def.index != form.activityKey.examDateBox)
                expectStoredCut(text, stored(f, def.column).toString(), def.storedLength,
                                def.column.toStdString());
        ASSERT_EQ(rows(f, "8060Sum.MDB", "Activity"), 1);
        expectStoredCut(text, logged(f, "AppName").toString(), 45, "log AppName");
        expectStoredCut(text, logged(f, "AirType").toString(), 50, "log AirType");
        expectStoredCut(text, logged(f, "ExamKind").toString(), 60, "log ExamKind");

        // Found again: through the list of stored forms and by its number.
        if (form.menu.hasSearchByCertificate) {
            const QString number = stored(f, "Txt(1)").toString();
            runCommand(w, "New");
            waitForTheList(w);
            const int line = comboOf(w)->findText(number, Qt::MatchStartsWith);
            ASSERT_GE(line, 0);
            emit comboOf(w)->activated(line);
            QApplication::processEvents();
            EXPECT_EQ(sheet.box(1).text(), stored(f, "AppName").toString());
            sheet.box(0).setText(QString());
            runCommand(w, "SSN");
            w.findChild<QLineEdit*>("Text2")->setText(number);
            clickButton(w, "Command3D1_0");
            EXPECT_EQ(sheet.box(0).text(), number);
        }

        // Shown again as stored, from another form and back.
        runCommand(w, "New");
        f.messages.expect({"Press OK to abandon new form and move to first form",
                           "New form not saved", Buttons::OkCancel, Icon::Critical, Answer::Ok});
        runCommand(w, "FirstForm");
        for (const EntryBoxDef& def : form.boxes) {
            if (def.column.isEmpty())
                continue;
            QString expected = stored(f, def.column).toString();
            if (def.multiLine)
                expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (form.shownCapitals == ShownCapitals::Always)
                expected = expected.toUpper();
            // A single-line box cannot hold a line break: it shows the
            // stored text as one line.
            EXPECT_EQ(sheet.box(def.index).text(), expected) << def.column.toStdString();
        }

        // Saved again unchanged: the same texts, the same record and the
        // same row of the log, found by the key and shown in the panel.
        std::vector<QString> before;
        for (const EntryBoxDef& def : form.boxes)
            if (!def.column.isEmpty())
                before.push_back(stored(f, def.column).toString());
        runCommand(w, "Save");
        EXPECT_EQ(detailsText(w, 0), logged(f, "AirType").toString());
        clickButton(w, "Command3D1_3");
        EXPECT_EQ(rows(f, form.formsDatabase, "Certificates"), 1);
        EXPECT_EQ(rows(f, "8060Sum.MDB", "Activity"), 1);
        std::vector<QString> after;
        for (const EntryBoxDef& def : form.boxes)
            if (!def.column.isEmpty())
                after.push_back(stored(f, def.column).toString());
        // The other form shows (and so saves) its texts in capitals.
        if (form.shownCapitals == ShownCapitals::PerCapsFlag) {
            EXPECT_EQ(after, before);
        }

        // Printed as shown: a one-line box its whole text, every printed
        // text whole characters.
        for (const auto& question : {form.print.beforeFront, form.print.beforeBack})
            if (question)
                f.messages.expect(
                    {question->text, question->title, Buttons::OkCancel, Icon::None, Answer::Ok});
        runCommand(w, "PrintForm");
        ASSERT_FALSE(f.printers.jobs().empty());
        QStringList printed;
        for (const RecordedItem& item :
             f.printers.jobs().front().surface->itemsOf(RecordedItem::Kind::Text)) {
            EXPECT_FALSE(hasHalfCharacter(item.text)) << item.text.toStdString();
            printed << item.text;
        }
        for (const EntryBoxDef& def : form.boxes) {
            if (!def.multiLine && !sheet.box(def.index).text().isEmpty()) {
                EXPECT_TRUE(printed.contains(sheet.box(def.index).text()))
                    << def.column.toStdString();
            }
        }
    }
}

FORMDESK_FOR_BOTH_FORMS(HostileInput);

// The log may hold any text another program wrote; the summary panel's boxes
// may be given any text.
TEST(HostileSummary, AnyExaminerIsListedAndPrintedAndAnyDateBoxTextIsTold)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    for (const Hostile& hostile : hostileTexts())
        f.folder.exec("8060Sum.MDB",
                      QStringLiteral("INSERT INTO Activity (Examiner, ExamDate, AppName, AirType, "
                                     "ExamKind, Result) VALUES (?1, '2026-01-05', ?1, ?1, ?1, "
                                     "'Y')")
                          .replace(QStringLiteral("?1"),
                                   QLatin1Char('\'') + QString(hostile.text).replace("'", "''") +
                                       QLatin1Char('\'')));
    runCommand(w, "PrintSummary");
    auto* names = w.findChild<QComboBox*>("Combo2");
    auto* from = w.findChild<QLineEdit*>("Text4_0");
    auto* to = w.findChild<QLineEdit*>("Text4_1");
    for (const Hostile& hostile : hostileTexts()) {
        SCOPED_TRACE(hostile.name);
        ASSERT_GE(names->findText(hostile.text, Qt::MatchExactly), 0);
        const size_t jobs = f.printers.jobs().size();
        runCommand(w, "PrintSummary");
        names->setEditText(hostile.text);
        from->setText("1-1-2026");
        to->setText("12-31-2026");
        clickButton(w, "Command3D2_0");
        ASSERT_EQ(f.printers.jobs().size(), jobs + 1);
        for (const RecordedItem& item :
             f.printers.jobs().back().surface->itemsOf(RecordedItem::Kind::Text))
            EXPECT_FALSE(hasHalfCharacter(item.text)) << item.text.toStdString();

        runCommand(w, "PrintSummary");
        from->setText(hostile.text);
        f.messages.expect(
            {QString(), "Print Summary", Buttons::Ok, Icon::Warning, Answer::Ok, false});
        clickButton(w, "Command3D2_0");
        ASSERT_FALSE(f.messages.asked().empty());
        const QString told = f.messages.asked().back().text;
        EXPECT_LT(told.size(), 300) << "a box as tall as the text hides its button";
        EXPECT_FALSE(hasHalfCharacter(told));
        EXPECT_EQ(f.printers.jobs().size(), jobs + 1);
        clickButton(w, "Command3D2_1");
    }
}

} // namespace
} // namespace formdesk::test
