/*
 * Checks that the main window's menu bar matches an exact layout for each of the two form
 * programs. menuBarOf reads each top-level action and the items of its menu as object name plus
 * caption. expectBar then compares that against a literal table in order. Captions are compared as
 * written, with the '&' mnemonic marks and the padding blanks, so any change to a name, caption,
 * spacing or order fails the test. fileItems holds the File menu the two programs share, and
 * withOfficeBackup adds the one item only the certificate program has.
 */
#include "core/shell/menus.h"
#include "forms/forms.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// The name is the action's object name, which the other tests use to run commands; the caption is
// the text as set, with its '&' mark.
struct Entry {
    QString name;
    QString caption;
};

// The menu bar as a user reads it: each top-level entry with its items,
// each caption with its mnemonic's mark.
std::vector<std::pair<Entry, std::vector<Entry>>> menuBarOf(MainWindow& w)
{
    std::vector<std::pair<Entry, std::vector<Entry>>> bar;
    for (QAction* top : w.menuBar()->actions()) {
        std::vector<Entry> items;
        // A top-level action with no menu, such as Setup, gives an empty item list, which the
        // tables write as {}.
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                items.push_back({item->objectName(), item->text()});
        bar.push_back({{top->objectName(), top->text()}, items});
    }
    return bar;
}

void expectBar(MainWindow& w, const std::vector<std::pair<Entry, std::vector<Entry>>>& expected)
{
    const auto actual = menuBarOf(w);
    // Assertions stop at a count mismatch, so the indexing below stays in range; the << i names
    // the menu whose items differ.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first.name, expected[i].first.name);
        EXPECT_EQ(actual[i].first.caption.toStdString(), expected[i].first.caption.toStdString());
        ASSERT_EQ(actual[i].second.size(), expected[i].second.size()) << i;
        for (size_t k = 0; k < expected[i].second.size(); ++k) {
            EXPECT_EQ(actual[i].second[k].name, expected[i].second[k].name);
            EXPECT_EQ(actual[i].second[k].caption, expected[i].second[k].caption);
        }
    }
}

// Exit stays last here, because withOfficeBackup inserts its item just before the last entry.
const std::vector<Entry> fileItems = {{"New", "&New Form"},
                                      {"Save", "&Save Form"},
                                      {"DeleteForm", "&Delete Form"},
                                      {"ExportPdf", "&Export as PDF..."},
                                      {"PrintPreview", "Print Pre&view"},
                                      {"ChoosePrinter", "C&hoose Printer..."},
                                      {"CheckForm", "&Check Form"},
                                      {"CheckBeforePrinting", "Check &Before Printing"},
                                      {"ExitProg", "E&xit"}};

// Varnick's File menu backs up the office before Exit.
std::vector<Entry> withOfficeBackup(std::vector<Entry> items)
{
    // With fileItems the result ends ..., CheckBeforePrinting, BackUpOffice, ExitProg.
    items.insert(items.end() - 1, {"BackUpOffice", "Back &Up Office..."});
    return items;
}

// The certificate program has a Print menu with two items and a By Certificate # lookup in Show.
TEST(MenuBar, CertificateProgram)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    expectBar(w, {
                     {{"FileMenu", "&File           "}, withOfficeBackup(fileItems)},
                     {{"PrintMenu", "&Print           "},
                      {{"PrintForm", "&Print Form 8060-4"}, {"PrintSummary", "Print &Summary"}}},
                     {{"ShowForms", "&Show             "},
                      {{"LastForm", "&Last Form"},
                       {"PreviousForm", "&Previous"},
                       {"NextForm", "&Next"},
                       {"FirstForm", "&First Form"},
                       {"SSN", "By &Certificate #"},
                       {"FindForm", "F&ind Form..."}}},
                     {{"Setup", "Set-&up"}, {}},
                     {{"HelpMenu", "&Help"},
                      {{"Guide", "&Examiner's Guide"}, {"About", "&About Varnick"}}},
                 });
}

// Here Print is a plain top-level action named PrintForm with no items, there is no office backup,
// Show has no number lookup, and Setup's caption marks a different letter.
TEST(MenuBar, DisapprovalProgram)
{
    WindowFixture f(form8060_5());
    MainWindow& w = f.start();
    expectBar(w, {
                     {{"FileMenu", "&File           "}, fileItems},
                     {{"PrintForm", "&Print           "}, {}},
                     {{"ShowForms", "&Show             "},
                      {{"LastForm", "&Last Form"},
                       {"PreviousForm", "&Previous"},
                       {"NextForm", "&Next"},
                       {"FirstForm", "&First Form"},
                       {"FindForm", "F&ind Form..."}}},
                     {{"Setup", "Set&up"}, {}},
                     {{"HelpMenu", "&Help"},
                      {{"Guide", "&Examiner's Guide"}, {"About", "&About Solbray"}}},
                 });
}

} // namespace
} // namespace formdesk::test
