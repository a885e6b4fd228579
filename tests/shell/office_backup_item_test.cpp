// File > "Back Up Office..." in the real window.
#include "core/db/backup/backup_manifest.h"
#include "core/platform/office_presence.h"
#include "core/shell/office_backup_item.h"
#include "forms/forms.h"
#include "support/server_office.h"
#include "support/test_server.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Lets the window run until the backup has told its result.
void waitForTheResult(MainWindow& w)
{
    // The item is found by its object name; a failed assertion here ends only this helper, and the
    // calling test goes on.
    auto* item = w.findChild<OfficeBackupItem*>(QStringLiteral("OfficeBackupItem"));
    ASSERT_NE(item, nullptr);
    // Waits up to 50 ms at a time for events and looks again. It has no limit of its own, so it
    // ends only once running() turns false.
    while (item->running())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The item's one message, whose text the test reads with toldText.
ExpectedMessage told(Icon icon)
{
    // An empty text with checkText false lets the script accept whatever the item says; only the
    // title and icon are checked, and the test reads the text afterwards.
    return {.text = {}, .title = "Back Up Office", .icon = icon, .checkText = false};
}

std::string toldText(const WindowFixture& f)
{
    // Empty when nothing was asked, so a starts_with check then fails and shows an empty text.
    return f.messages.asked().empty() ? std::string()
                                      : f.messages.asked().front().text.toStdString();
}

TEST(OfficeBackupItem, BacksUpIntoTheChosenFolderAndNamesTheBackup)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    QTemporaryDir destination;
    // The file chooser answers with the temporary folder; the backup is made as a folder inside
    // it.
    f.files.answer(destination.path());
    f.messages.expect(told(Icon::Information));
    runCommand(w, "BackUpOffice");
    // The command is disabled while the backup runs and enabled again once its result is told.
    EXPECT_FALSE(w.findChild<QAction*>("BackUpOffice")->isEnabled());
    waitForTheResult(w);
    EXPECT_TRUE(w.findChild<QAction*>("BackUpOffice")->isEnabled());
    // Only folders are listed, so exactly one means one backup was made.
    const QStringList made = QDir(destination.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(made.size(), 1);
    const QString backup = QDir(destination.path()).filePath(made.front());
    EXPECT_TRUE(QFileInfo::exists(QDir(backup).filePath(kManifestName)));
    EXPECT_TRUE(toldText(f).starts_with(
        QStringLiteral("The office was backed up into %1\n").arg(backup).toStdString()))
        << toldText(f);
}

TEST(OfficeBackupItem, AFailedBackupNamesTheFileAndWhy)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    QTemporaryDir destination;
    // The chosen folder does not exist, so the message names that path and gives the reason.
    f.files.answer(destination.filePath("missing"));
    f.messages.expect(told(Icon::Warning));
    runCommand(w, "BackUpOffice");
    waitForTheResult(w);
    EXPECT_TRUE(toldText(f).starts_with(
        QStringLiteral("The office could not be backed up: %1: no folder can be made in it")
            .arg(destination.filePath("missing"))
            .toStdString()))
        << toldText(f);
}

TEST(OfficeBackupItem, CancelledChoiceBacksUpNothing)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    // The chooser answers with nothing, as when it is cancelled.
    f.files.answer(std::nullopt);
    runCommand(w, "BackUpOffice");
    // Checked right after the command, with no wait: nothing was started.
    EXPECT_FALSE(w.findChild<OfficeBackupItem*>()->running());
    EXPECT_TRUE(f.messages.asked().empty());
}

// A restore is refused while a program has the office open: the window holds
// the presence lock on its data folder until it is gone.
TEST(OfficeBackupItem, TheRunningWindowTellsARestoreThatItHasTheOfficeOpen)
{
    WindowFixture f(form8060_4());
    f.start();
    std::unique_ptr<OfficePresence> restore;
    // While the window holds the office, another exclusive take is refused as held by another.
    EXPECT_EQ(OfficePresence::take(f.folder.path(), OfficePresence::Kind::Exclusive, restore),
              OfficePresence::Outcome::HeldByAnother);
    // Destroying the window gives up its hold, so the same take then succeeds.
    f.window.reset();
    EXPECT_EQ(OfficePresence::take(f.folder.path(), OfficePresence::Kind::Exclusive, restore),
              OfficePresence::Outcome::Taken);
}

// An office on the server is backed up by its administrator, for all desks.
TEST(OfficeBackupItem, OnTheServerSaysThatTheAdministratorBacksItUp)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    WindowFixture f(form8060_4());
    ServerOffice office(f.folder.path());
    // The window's data path now names the test server, so the item meets a server office.
    office.becomeDataPathOf(f.folder.path());
    MainWindow& w = f.start();
    f.messages.expect(told(Icon::Information));
    runCommand(w, "BackUpOffice");
    EXPECT_NE(toldText(f).find("Its administrator backs up the server, for all desks at once"),
              std::string::npos)
        << toldText(f);
}

} // namespace
} // namespace formdesk::test
