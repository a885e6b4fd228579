/*
 * Tests the folder list, the drive list and the lister they share, which reads subfolders on a
 * thread other than the caller's. GatedChoosers holds each subfolders call on a semaphore until
 * the test releases it, and counts the answers that got through. A test can therefore keep a
 * listing pending, change what the list shows, and then let the answer arrive. The lister is built
 * from the choosers and the lists from the lister, so they are destroyed in the reverse order. The
 * last two tests cover how a folder's drive is found and what the real system reports as mounts.
 */
#include "core/setup/drive_list.h"
#include "core/setup/folder_list.h"
#include "core/setup/folder_lister.h"
#include "support/scripted_choosers.h"
#include "support/setup_parts.h"

#include <QDir>
#include <QSemaphore>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace formdesk::test {
namespace {

// A file system whose folders answer only when the test lets them, as a
// network share that does not answer; each folder holds one folder named
// after it.
class GatedChoosers final : public FileChoosers {
public:
    // Two mounts, so that a folder under /mnt/share has a longer mount than the root to belong to.
    QStringList drives() const override { return {"/", "/mnt/share"}; }
    QStringList subfolders(const QString& folder) const override
    {
        // The semaphore starts with no permits, so each call blocks until the test releases one.
        // Each permit lets exactly one listing through, so release(2) lets two.
        gate.acquire();
        // Counted after the wait, so the count says how many listings got their answer, not how
        // many began.
        ++answered;
        // The one child is named from the folder's last part. For example, "/mnt/share/8710" gives
        // "8710-inside", so a test can tell whose answer is shown.
        return {QDir(folder).dirName() + "-inside"};
    }
    // Each chooser answers as if the user chose nothing.
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFile(const QString&, const QString&, const QString&) override
    {
        return {};
    }
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&,
                                          const QString&) override
    {
        return {};
    }

    // Both are mutable because the overrides are const. answered is atomic because it is raised on
    // the lister's thread and read on the test's.
    mutable QSemaphore gate;
    mutable std::atomic<int> answered{0};
};

// Finds the item named by the open folder's last part anywhere in the tree and returns its
// children's texts. If several items share that name, the last one found is used; no match gives
// an empty list.
QStringList childrenOfOpenFolder(const FolderList& list)
{
    QStringList names;
    const QList<QTreeWidgetItem*> found =
        list.findItems(QDir(list.openFolder()).dirName(), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return names;
    for (int i = 0; i < found.back()->childCount(); ++i)
        names << found.back()->child(i)->text(0);
    return names;
}

TEST(FolderList, AFolderThatDoesNotAnswerHoldsUpNothing)
{
    GatedChoosers files;
    {
        FolderLister lister(files);
        FolderList list(lister, nullptr);
        // The second argument is the drive, which becomes the tree's top-level item.
        list.open("/mnt/share/8710", "/mnt/share");
        // The window goes on: the open folder is shown and its contents are
        // being read.
        EXPECT_TRUE(list.isListing());
        EXPECT_EQ(list.path(), "/mnt/share/8710");
        // While the answer is pending, the open folder holds one placeholder child carrying the
        // reading text.
        EXPECT_EQ(childrenOfOpenFolder(list), QStringList{FolderList::readingText()});
        // A short wait with the gate shut does not end the listing; only the release does.
        QTest::qWait(20);
        EXPECT_TRUE(list.isListing());

        files.gate.release();
        ASSERT_TRUE(waitUntil([&] { return !list.isListing(); }));
        EXPECT_EQ(childrenOfOpenFolder(list), QStringList{"8710-inside"});
        EXPECT_EQ(list.topLevelItem(0)->text(0), "/mnt/share");
    }
    // Read after the block, once the lister has been destroyed; exactly one listing ran.
    EXPECT_EQ(files.answered, 1);
}

TEST(FolderList, AnAnswerForAFolderLeftMeanwhileIsDropped)
{
    GatedChoosers files;
    FolderLister lister(files);
    FolderList list(lister, nullptr);
    list.open("/slow", "/");
    list.open("/srv", "/");
    // Both listings are let through together, so their answers may arrive in either order.
    files.gate.release(2);
    ASSERT_TRUE(waitUntil([&] { return files.answered == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !list.isListing(); }));
    // The extra wait gives a late answer for /slow time to be delivered, so a stale answer that
    // replaced the list would be caught.
    QTest::qWait(20);
    EXPECT_EQ(list.openFolder(), "/srv");
    EXPECT_EQ(childrenOfOpenFolder(list), QStringList{"srv-inside"});
}

// The seam a listing uses may go once the window has gone (a test's does):
// a listing that ends soon after is waited for.
TEST(FolderLister, AListingStillRunningWhenTheListerGoesIsWaitedFor)
{
    GatedChoosers files;
    // Declared outside the block so it can be joined after the lister is gone.
    std::thread answering;
    {
        FolderLister lister(files);
        lister.listSubfolders("/srv");
        // The release comes from another thread after 100 ms, while the lister's destructor is
        // already waiting at the block's end. Without that wait, the count below could still be 0.
        answering = std::thread([&files] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            files.gate.release();
        });
    }
    EXPECT_EQ(files.answered, 1);
    // Joined last, so files outlives the thread that refers to it.
    answering.join();
}

TEST(FolderList, OpeningAFolderListsWhatItHoldsAndChoosingOneMakesItThePath)
{
    QTemporaryDir root;
    // b is made before a, so the expected order a, b is not the order of creation.
    ASSERT_TRUE(QDir(root.path()).mkpath("b/inner"));
    ASSERT_TRUE(QDir(root.path()).mkpath("a"));
    ScriptedChoosers files;
    FolderLister lister(files);
    FolderList list(lister, nullptr);
    list.open(root.path(), "/");
    ASSERT_TRUE(waitUntil([&] { return !list.isListing(); }));
    EXPECT_EQ(childrenOfOpenFolder(list), (QStringList{"a", "b"}));

    QTreeWidgetItem* b = list.findItems("b", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(b, nullptr);
    // Selecting an item changes only path(); the open folder changes on activation.
    list.setCurrentItem(b);
    EXPECT_EQ(list.path(), root.path() + "/b");
    // Activation opens the chosen folder, which starts a new listing.
    emit list.itemActivated(b, 0);
    ASSERT_TRUE(waitUntil([&] { return !list.isListing(); }));
    EXPECT_EQ(list.openFolder(), root.path() + "/b");
    EXPECT_EQ(childrenOfOpenFolder(list), QStringList{"inner"});
}

TEST(DriveList, TheDriveOfAFolderIsTheLongestMountItLiesIn)
{
    struct Case {
        QString folder;
        QStringList drives;
        QString drive;
    };
    // The mount must match at a whole part, so /homework is not under /home. A trailing separator
    // is dropped from the result, and with no mounts the drive is the root.
    for (const Case& c :
         {Case{"/home/ann/8710", {"/", "/home"}, "/home"},
          Case{"/homework/8710", {"/", "/home"}, "/"},
          Case{"/mnt/share/8710/", {"/", "/mnt/share/"}, "/mnt/share"},
          Case{"/mnt/share", {"/", "/mnt/share"}, "/mnt/share"}, Case{"/srv", {}, "/"}})
        EXPECT_EQ(DriveList::driveOf(c.folder, c.drives), c.drive) << c.folder.toStdString();
}

TEST(DriveList, ShowsTheMountsAndChoosingOneOpensItsRootInTheFolderList)
{
    GatedChoosers files;
    FolderLister lister(files);
    DriveList drives(lister, nullptr);
    FolderList folders(lister, nullptr);
    // Choosing a drive opens its root in the folder list through this connection.
    QObject::connect(&drives, &DriveList::driveChosen, &folders, &FolderList::openDrive);
    drives.showDriveOf("/mnt/share/8710");
    // The drive list fills only later, so the test waits for both mounts.
    ASSERT_TRUE(waitUntil([&] { return drives.count() == 2; }));
    // /mnt/share/8710 lies under the longer mount, which is shown as current.
    EXPECT_EQ(drives.drive(), "/mnt/share");
    // The folder list opens "/" at once, even though its listing is still held at the gate.
    emit drives.activated(drives.findData("/"));
    EXPECT_EQ(folders.openFolder(), "/");
    // The gate is opened so the pending listing can end before the objects go.
    files.gate.release();
    ASSERT_TRUE(waitUntil([&] { return files.answered == 1; }));
}

TEST(DriveList, TheSystemsDrivesAreTheMountedFileSystems)
{
    // Runs against the real system: the root comes first and every mount reported exists.
    const QStringList drives = QtFileChoosers().drives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives.front(), "/");
    for (const QString& drive : drives)
        EXPECT_TRUE(QDir(drive).exists()) << drive.toStdString();
}

} // namespace
} // namespace formdesk::test
