#include "core/platform/mount_locks.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

const QString kRoot = "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n";

QString mountAt(const QString& point, const QString& type, const QString& superOptions,
                const QString& options = "rw,relatime")
{
    return QString("40 21 0:50 / %1 %2 shared:7 - %3 server:/export %4\n")
        .arg(point, options, type, superOptions);
}

struct Case {
    const char* what;
    QString mounts; // after the root file system
    QString folder;
    QString mountPoint; // empty: the locks reach the other desks
    QString fileSystem = {};
    QString option = {};
};

TEST(UnsharedLocks, AreFoundForTheMountThatHoldsTheFolder)
{
    const QString nfs3 = "rw,vers=3,rsize=1048576,hard,proto=tcp,timeo=600,retrans=2,sec=sys,";
    const QString nfs4 = "rw,vers=4.2,rsize=1048576,hard,proto=tcp,timeo=600,sec=sys,";
    const QString cifs = "rw,vers=3.1.1,cache=strict,username=desk,uid=0,noforceuid,";
    const Case cases[] = {
        {"local disk", "", "/srv/office", ""},
        {"NFSv3 nolock",
         mountAt("/mnt/office", "nfs", nfs3 + "nolock,local_lock=all,addr=10.0.0.2"),
         "/mnt/office/data", "/mnt/office", "nfs", "nolock"},
        {"NFSv3 with locks", mountAt("/mnt/office", "nfs", nfs3 + "local_lock=none,addr=10.0.0.2"),
         "/mnt/office/data", ""},
        {"NFSv4 with locks", mountAt("/mnt/office", "nfs4", nfs4 + "local_lock=none,addr=10.0.0.2"),
         "/mnt/office", ""},
        {"NFSv4 local_lock=posix",
         mountAt("/mnt/office", "nfs4", nfs4 + "local_lock=posix,addr=10.0.0.2"), "/mnt/office",
         "/mnt/office", "nfs4", "local_lock=posix"},
        {"NFSv4 local_lock=all", mountAt("/mnt/office", "nfs4", nfs4 + "local_lock=all"),
         "/mnt/office/a/b", "/mnt/office", "nfs4", "local_lock=all"},
        {"NFSv4 local_lock=flock: byte-range locks still reach the server",
         mountAt("/mnt/office", "nfs4", nfs4 + "local_lock=flock"), "/mnt/office", ""},
        {"CIFS nobrl among the super options",
         mountAt("/mnt/office", "cifs", cifs + "nobrl,rsize=4194304,wsize=4194304"),
         "/mnt/office/data", "/mnt/office", "cifs", "nobrl"},
        {"CIFS with byte-range locks", mountAt("/mnt/office", "cifs", cifs + "rsize=4194304"),
         "/mnt/office/data", ""},
        {"SMB3 nobrl", mountAt("/mnt/office", "smb3", cifs + "nobrl"), "/mnt/office", "/mnt/office",
         "smb3", "nobrl"},
        {"nobrl on a file system that has no such option",
         mountAt("/mnt/office", "ext4", "rw,nobrl"), "/mnt/office", ""},
        {"sshfs", mountAt("/mnt/office", "fuse.sshfs", "rw,user_id=1000,group_id=1000"),
         "/mnt/office/data", "/mnt/office", "fuse.sshfs"},
        {"gvfs", mountAt("/run/user/1000/gvfs", "fuse.gvfsd-fuse", "rw,user_id=1000"),
         "/run/user/1000/gvfs/smb-share:server=nas,share=office", "/run/user/1000/gvfs",
         "fuse.gvfsd-fuse"},
        {"plain fuse", mountAt("/mnt/office", "fuse", "rw,user_id=0"), "/mnt/office", "/mnt/office",
         "fuse"},
        {"bindfs", mountAt("/mnt/office", "fuse.bindfs", "rw,user_id=0"), "/mnt/office/x",
         "/mnt/office", "fuse.bindfs"},
        {"fuseblk: a local disk through FUSE", mountAt("/media/disk", "fuseblk", "rw,user_id=0"),
         "/media/disk/office", ""},
        {"the longest mount point decides: a local disk inside an NFS share",
         mountAt("/mnt", "nfs", nfs3 + "nolock") + mountAt("/mnt/office", "ext4", "rw"),
         "/mnt/office/data", ""},
        {"the longest mount point decides: the share around it",
         mountAt("/mnt", "nfs", nfs3 + "nolock") + mountAt("/mnt/office", "ext4", "rw"),
         "/mnt/other", "/mnt", "nfs", "nolock"},
        {"a mount point that only begins like the folder", mountAt("/mnt/off", "fuse.sshfs", "rw"),
         "/mnt/office", ""},
        {"a blank in the mount point, written \\040",
         mountAt("/mnt/my\\040office", "fuse.sshfs", "rw"), "/mnt/my office/data", "/mnt/my office",
         "fuse.sshfs"},
        {"a backslash in the mount point, written \\134",
         mountAt("/mnt/a\\134b", "fuse.sshfs", "rw"), "/mnt/a\\b", "/mnt/a\\b", "fuse.sshfs"},
        {"the later of two mounts on one point is the one seen",
         mountAt("/mnt/office", "nfs", nfs3 + "nolock") +
             mountAt("/mnt/office", "nfs4", nfs4 + "local_lock=none"),
         "/mnt/office", ""},
        {"the later of two mounts on one point is the one seen, unsafe",
         mountAt("/mnt/office", "nfs4", nfs4 + "local_lock=none") +
             mountAt("/mnt/office", "fuse.sshfs", "rw"),
         "/mnt/office", "/mnt/office", "fuse.sshfs"},
        {"optional fields before the separator",
         "50 21 0:60 / /mnt/office rw shared:9 master:3 propagate_from:2 - nfs s:/e "
         "rw,vers=3,nolock\n",
         "/mnt/office", "/mnt/office", "nfs", "nolock"},
        {"a line that is cut short is passed over",
         mountAt("/mnt", "fuse.sshfs", "rw") + "50 21 0:60 / /mnt/office rw shared:9\n",
         "/mnt/office", "/mnt", "fuse.sshfs"},
    };
    for (const Case& c : cases) {
        const std::optional<UnsharedLocks> found = unsharedLocks(kRoot + c.mounts, c.folder);
        ASSERT_EQ(found.has_value(), !c.mountPoint.isEmpty()) << c.what;
        if (!found)
            continue;
        EXPECT_EQ(found->mountPoint, c.mountPoint) << c.what;
        EXPECT_EQ(found->fileSystem, c.fileSystem) << c.what;
        EXPECT_EQ(found->option, c.option) << c.what;
    }
}

TEST(UnsharedLocks, NoneWithoutAMountTable)
{
    EXPECT_FALSE(unsharedLocks("", "/srv/office").has_value());
}

} // namespace
} // namespace formdesk
