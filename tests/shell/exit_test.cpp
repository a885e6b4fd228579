/*
 * Drives the ways the main window ends, once for each form definition the suite is instantiated
 * with. Each test starts a MainWindow through a WindowFixture and queues each expected message box
 * before the action that raises it. It then checks hasEnded, visibility and the workflow's flags.
 * Covered are the exit command, close requests, the missing title-bar buttons, endProgram with
 * saved or discarded box places, and unload while a set-up dialog is showing.
 */
#include "core/shell/menus.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QAction>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

const ExpectedMessage exitQuestion(Answer answer)
{
    // The trailing blanks belong to the expected text and caption.
    return {"OK to exit program?         ", "Unsaved data will be lost      ", Buttons::YesNo,
            Icon::None, answer};
}

class ExitCommand : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(ExitCommand, RightAfterStartAsksAndYesEnds)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    // Right after start the question is asked without any flag being set by the test. The NoLeaves
    // test then finds newFormFlag true, so a fresh start has that flag set.
    f.messages.expect(exitQuestion(Answer::Yes));
    actionOf(w, "ExitProg")->trigger();
    EXPECT_TRUE(w.hasEnded());
    EXPECT_FALSE(w.isVisible());
}

TEST_P(ExitCommand, NoLeavesFormFlagsAndWindowAsTheyWere)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    workflowOf(w).setEditedFlag(true);
    f.messages.expect(exitQuestion(Answer::No));
    actionOf(w, "ExitProg")->trigger();
    EXPECT_FALSE(w.hasEnded());
    EXPECT_TRUE(w.isVisible());
    // Answering No must leave both flags untouched, not just the window.
    EXPECT_TRUE(workflowOf(w).newFormFlag());
    EXPECT_TRUE(workflowOf(w).editedFlag());
}

TEST_P(ExitCommand, AsksWhileEitherFlagIsSetAndNotAfterASave)
{
    struct Case {
        bool newForm;
        bool edited;
        bool asks;
    };
    // The question comes when either flag is set. With both flags clear, exitProgram ends the
    // program without showing any message.
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{true, true, true},
                         Case{false, false, false}}) {
        WindowFixture f(*GetParam());
        MainWindow& w = f.start();
        workflowOf(w).setNewFormFlag(c.newForm);
        workflowOf(w).setEditedFlag(c.edited);
        if (c.asks)
            f.messages.expect(exitQuestion(Answer::Yes));
        w.exitProgram();
        EXPECT_EQ(f.messages.asked().size(), c.asks ? 1u : 0u) << c.newForm << c.edited;
        EXPECT_TRUE(w.hasEnded());
    }
}

TEST_P(ExitCommand, CloseRequestFromOutsideAsksLikeExit)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    f.messages.expect(exitQuestion(Answer::No));
    // close from outside goes through the same question. No keeps the window open, and the second
    // close with Yes ends it.
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.hasEnded());
    f.messages.expect(exitQuestion(Answer::Yes));
    w.close();
    EXPECT_TRUE(w.hasEnded());
    EXPECT_FALSE(w.isVisible());
}

TEST_P(ExitCommand, WindowHasNoControlBox)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    for (const Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                      Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
        EXPECT_FALSE(w.windowFlags() & hint) << hint;
}

// The set-up dialog ends the program itself, with or without the places of
// the boxes, and asks nothing.
TEST_P(ExitCommand, EndWithoutTheQuestionSavesThePlacesOnlyWhenAsked)
{
    const FormDefinition& form = *GetParam();
    for (const auto positions : {MainWindow::Positions::Save, MainWindow::Positions::Discard}) {
        WindowFixture f(form);
        MainWindow& w = f.start();
        // Reads inileft of the third row of this form's position table, before and after the key
        // press.
        const QVariant before = f.folder.scalar(
            "FORMPOS.MDB", QString("SELECT inileft FROM %1 ORDER BY rowid LIMIT 1 OFFSET 2")
                               .arg(form.positionTable));
        layoutOf(w).setAdjustmentMode(true);
        // In adjustment mode, the Right key on box 2 moves it. After a save, that one press raises
        // the stored inileft by 5.
        QTest::keyClick(sheetOf(w).box(2).widget(), Qt::Key_Right);
        // Only Save asks whether to keep the text position. Discard ends without any message.
        if (positions == MainWindow::Positions::Save)
            f.messages.expect({"Do you want to save Text position?", "Text Position",
                               Buttons::YesNo, Icon::None, Answer::Yes});
        w.endProgram(positions);
        EXPECT_TRUE(w.hasEnded());
        EXPECT_FALSE(w.isVisible());
        const QVariant after = f.folder.scalar(
            "FORMPOS.MDB", QString("SELECT inileft FROM %1 ORDER BY rowid LIMIT 1 OFFSET 2")
                               .arg(form.positionTable));
        EXPECT_EQ(after.toInt() - before.toInt(), positions == MainWindow::Positions::Save ? 5 : 0);
    }
}

TEST_P(ExitCommand, UnloadWaitsWhileTheSetupDialogIsShowingWhereTheFormSaysSo)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = f.start();
    QDialog setup(&w);
    setup.show();
    w.setSetupDialog(&setup);
    w.unload();
    // With the set-up dialog showing and registered, unload ends the program only when the form
    // does not wait for that dialog. Once the dialog is hidden, unload ends it in every case.
    EXPECT_EQ(w.hasEnded(), !form.unloadWaitsForSetupDialog);
    setup.hide();
    w.unload();
    EXPECT_TRUE(w.hasEnded());
}

FORMDESK_FOR_BOTH_FORMS(ExitCommand);

} // namespace
} // namespace formdesk::test
