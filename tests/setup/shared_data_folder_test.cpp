/*
 * Checks that warnOfUnsharedLocks shows one warning when the stored data folder sits on a mount
 * whose file locks stay on this machine, and stays silent otherwise. The warning names the folder,
 * the reason and what to do. MountedOffice builds each scene: it stores a fresh temporary data
 * folder in the set-up table of a temporary program folder, then opens that table through a
 * ConfigStore and moves to its row. It also writes a mount table file whose second entry mounts
 * that folder. Each test passes the config, a ScriptedMessages and the table's path to the
 * function and reads back what was asked.
 */
#include "core/platform/mount_locks.h"
#include "core/setup/config_store.h"
#include "core/setup/shared_data_folder.h"
#include "forms/forms.h"
#include "support/program_folder.h"
#include "support/scripted_messages.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// A set-up table naming a data folder of its own, and a mount table that puts
// that folder on a mount of the given kind.
struct MountedOffice {
    MountedOffice()
    {
        // The row goes in before the set-up table is opened so that moveToSetupRow finds it. The
        // stored path ends in a slash, which the warning text later shows.
        program.exec("SETUPTAC.MDB",
                     QString("INSERT INTO Setup (DataPath) VALUES ('%1/')").arg(data.path()));
        config.openSetupTable();
        config.moveToSetupRow();
    }

    QString mountTable(const QString& type, const QString& superOptions) const
    {
        // The mount point is written with links resolved, the form in which a real mount table
        // lists it.
        const QString point = QFileInfo(data.path()).canonicalFilePath();
        QString escaped = point;
        // Mount tables write a space in a path as the octal escape \040, so a temporary path with
        // spaces still matches its entry.
        escaped.replace(" ", "\\040");
        // Two entries in the mountinfo layout: the root file system, then the data folder's mount.
        // That mount's file system type follows the '-' separator, then comes a source whose host
        // part is 'server', then the super options, where lock options such as nolock or nobrl
        // appear.
        writeBytes(mountInfo.filePath("mountinfo"),
                   QString("21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                           "40 21 0:50 / %1 rw,relatime shared:7 - %2 server:/office %3\n")
                       .arg(escaped, type, superOptions)
                       .toUtf8());
        return mountInfo.filePath("mountinfo");
    }

    TemporaryProgramFolder program;
    QTemporaryDir data;
    QTemporaryDir mountInfo;
    // Declared after program, so the program folder exists when the store is built; members are
    // constructed in declaration order.
    ConfigStore config{form8060_4(), ProgramFolder(program.path())};
};

TEST(SharedDataFolder, ADataFolderWhoseLocksStayHereIsWarnedOfWithWhatToDo)
{
    struct Case {
        const char* type;
        const char* options;
        QString reason;
    };
    // Each case is a mount whose locks do not reach other machines: NFS with nolock, CIFS with
    // nobrl, and a FUSE file system. reason is the part of the text that must say why.
    const Case cases[] = {
        {"nfs", "rw,vers=3,nolock,addr=10.0.0.2", "mounted with the option \"nolock\""},
        {"cifs", "rw,vers=3.1.1,nobrl", "mounted with the option \"nobrl\""},
        {"fuse.sshfs", "rw,user_id=1000", "FUSE file system (fuse.sshfs"},
    };
    for (const Case& c : cases) {
        MountedOffice office;
        ScriptedMessages messages;
        messages.expect({QString(), "Data folder without shared file locks", Buttons::Ok,
                         Icon::Warning, Answer::Ok, false});
        warnOfUnsharedLocks(office.config, messages, office.mountTable(c.type, c.options));

        ASSERT_EQ(messages.asked().size(), 1u) << c.type;
        const std::string text = messages.asked().front().text.toStdString();
        // The message names the data folder as stored, trailing slash included.
        EXPECT_NE(text.find(office.data.path().toStdString() + "/"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason.toStdString()), std::string::npos) << text;
        EXPECT_NE(text.find("do not reach the other desks"), std::string::npos) << text;
        EXPECT_NE(text.find("What to do: have the share mounted with locking"), std::string::npos)
            << text;
        // 'server' is the host in the mount's source field, so the message names where the share
        // comes from.
        EXPECT_NE(text.find("server"), std::string::npos) << text;
    }
}

TEST(SharedDataFolder, ADataFolderWithWorkingLocksIsNotWarnedOf)
{
    // An NFS version 4 mount that only says local_lock=none, and a local ext4 mount, both count as
    // having working locks.
    for (const char* type : {"nfs4", "ext4"}) {
        MountedOffice office;
        ScriptedMessages messages; // any message fails the test
        warnOfUnsharedLocks(office.config, messages,
                            office.mountTable(type, "rw,vers=4.2,local_lock=none"));
        EXPECT_TRUE(messages.asked().empty()) << type;
    }
    MountedOffice office;
    ScriptedMessages messages;
    // A mount table file that does not exist yields no warning either.
    warnOfUnsharedLocks(office.config, messages, office.mountInfo.filePath("no-such-file"));
    EXPECT_TRUE(messages.asked().empty());
}

} // namespace
} // namespace formdesk::test
