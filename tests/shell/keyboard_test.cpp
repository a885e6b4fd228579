// The keyboard in the real main window: each common command's key runs it
// from wherever the user types, and no command takes a key an entry box
// needs; every menu and item has a mnemonic of its own.
#include "core/sheet/entry_box.h"
#include "support/both_forms.h"
#include "support/saveable_form.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace formdesk::test {
namespace {

struct CommandKey {
    const char* command;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const CommandKey kCommandKeys[] = {
    {"New", Qt::Key_N, Qt::ControlModifier},
    {"Save", Qt::Key_S, Qt::ControlModifier},
    {"PrintForm", Qt::Key_P, Qt::ControlModifier},
    {"ExportPdf", Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier},
    {"ExitProg", Qt::Key_Q, Qt::ControlModifier},
    {"FirstForm", Qt::Key_Home, Qt::AltModifier},
    {"LastForm", Qt::Key_End, Qt::AltModifier},
    {"PreviousForm", Qt::Key_PageUp, Qt::ControlModifier},
    {"NextForm", Qt::Key_PageDown, Qt::ControlModifier},
    {"FindForm", Qt::Key_F, Qt::ControlModifier},
};

// The window shown, active and with the keyboard, as the user has it.
MainWindow& activeWindow(WindowFixture& f)
{
    MainWindow& w = f.start();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
}

// The first entry box of the sheet that is a line, or a block of lines.
QWidget* firstBox(MainWindow& w, bool block)
{
    for (EntryBox* box : sheetOf(w).boxes())
        if (box->widget()->isVisible() &&
            (block ? box->textEdit() != nullptr : box->lineEdit() != nullptr))
            return box->widget();
    return nullptr;
}

// Counts how often each command of the menus runs; the commands themselves
// are let go of, so that only the key's way to them is seen.
struct CommandCounts {
    explicit CommandCounts(MainWindow& w)
    {
        for (QAction* action : w.findChildren<QAction*>()) {
            if (action->objectName().isEmpty())
                continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            spies.emplace(action->objectName(),
                          std::make_unique<QSignalSpy>(action, &QAction::triggered));
        }
    }
    int of(const QString& command) const { return int(spies.at(command)->count()); }
    int all() const
    {
        int count = 0;
        for (const auto& [name, spy] : spies)
            count += int(spy->count());
        return count;
    }
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
};

class Keyboard : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(Keyboard, EachCommandsKeyRunsItFromALineAndFromABlockOfLines)
{
    WindowFixture f(*GetParam());
    MainWindow& w = activeWindow(f);
    CommandCounts counts(w);
    for (const bool block : {false, true}) {
        QWidget* box = firstBox(w, block);
        ASSERT_NE(box, nullptr) << block;
        box->setFocus();
        for (const CommandKey& key : kCommandKeys) {
            const int before = counts.of(key.command);
            QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
            EXPECT_EQ(counts.of(key.command), before + 1)
                << key.command << (block ? " from a block of lines" : " from a line");
        }
    }
    EXPECT_EQ(counts.all(), 2 * int(std::size(kCommandKeys)));
}

// The keys that move in a box (to its start and end, by line and by page)
// stay the box's: no command runs, and the cursor moves.
TEST_P(Keyboard, TheKeysThatMoveInABoxRunNoCommand)
{
    WindowFixture f(*GetParam());
    MainWindow& w = activeWindow(f);
    CommandCounts counts(w);

    auto* line = qobject_cast<QLineEdit*>(firstBox(w, false));
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->setText(QStringLiteral("ABC"));
    QTest::keyClick(line, Qt::Key_Home);
    EXPECT_EQ(line->cursorPosition(), 0);
    QTest::keyClick(line, Qt::Key_End);
    EXPECT_EQ(line->cursorPosition(), 3);
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End})
        QTest::keyClick(line, key, Qt::ControlModifier);

    auto* block = qobject_cast<QPlainTextEdit*>(firstBox(w, true));
    ASSERT_NE(block, nullptr);
    block->setFocus();
    block->setPlainText(QStringLiteral("ONE\nTWO\nTHREE"));
    QTest::keyClick(block, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(block->textCursor().position(), 0);
    QTest::keyClick(block, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(block->textCursor().position(), block->toPlainText().size());
    for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
        QTest::keyClick(block, key);
    EXPECT_EQ(counts.all(), 0);
}

// The keys run the real commands: Ctrl+S on a filled form opens the
// details panel, as the Save command does.
TEST_P(Keyboard, CtrlSSavesAsTheSaveCommandDoes)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = activeWindow(f);
    fillSaveableForm(form, sheetOf(w), {.examDate = "12-12-2026"});
    sheetOf(w).box(1).widget()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(partOf<QWidget>(w, "Command3D1_3").isVisible());

    // Ctrl+S again while typing in the panel keeps what was typed there;
    // the panel's Save stores the form.
    setDetailsText(w, 2, "N123AB");
    partOf<QWidget>(w, "Text3_2").setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(partOf<QWidget>(w, "Command3D1_3").isVisible());
    EXPECT_EQ(detailsText(w, 2), "N123AB");
    clickButton(w, "Command3D1_3");
    EXPECT_FALSE(workflowOf(w).newFormFlag());
    EXPECT_TRUE(f.messages.asked().empty());
}

// Each menu of the bar and each item of a menu has its own mnemonic; what a
// screen reader says is the caption without the mnemonic's mark.
TEST_P(Keyboard, MenusAndTheirItemsHaveMnemonicsOfTheirOwnAndSpokenCaptions)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    const auto expectMnemonics = [](const QList<QAction*>& actions, const QString& where) {
        std::set<QString> keys;
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            EXPECT_FALSE(key.isEmpty()) << qPrintable(where + ": " + action->text());
            EXPECT_TRUE(keys.insert(key.toString()).second)
                << qPrintable(where + ": " + action->text());
        }
    };
    expectMnemonics(w.menuBar()->actions(), QStringLiteral("menu bar"));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.menuBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->childCount(), w.menuBar()->actions().size());
    for (int i = 0; i < bar->childCount(); ++i) {
        QAction* top = w.menuBar()->actions()[i];
        // The menus' captions keep the blanks that space them on the bar.
        EXPECT_EQ(bar->child(i)->text(QAccessible::Name), QString(top->text()).remove('&'));
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        EXPECT_FALSE(menu->accessibleName().contains('&')) << qPrintable(menu->accessibleName());
        expectMnemonics(menu->actions(), menu->objectName());
        QAccessibleInterface* items = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(items, nullptr);
        for (int k = 0; k < items->childCount(); ++k)
            EXPECT_EQ(items->child(k)->text(QAccessible::Name),
                      QString(menu->actions()[k]->text()).remove('&'));
    }
}

FORMDESK_FOR_BOTH_FORMS(Keyboard);

} // namespace
} // namespace formdesk::test
