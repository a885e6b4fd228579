#pragma once

#include <QString>
#include <optional>

namespace formdesk {

// A mount whose file locks stay on this computer: other computers that use
// the same files do not see them, so the databases' locking cannot keep two
// desks apart.
struct UnsharedLocks {
    QString mountPoint;
    QString fileSystem; // as the kernel names it: nfs, nfs4, cifs, smb3, fuse.sshfs
    QString option;     // the mount option that keeps the locks here; empty for FUSE
};

// Looks up the mount that holds `folder` (an absolute path, links resolved)
// in `mountInfo`, the text of /proc/self/mountinfo: the longest mount point
// that contains the folder, the later of two on the same point. Answers it
// when its locks stay here: NFS mounted with "nolock", "local_lock=posix" or
// "local_lock=all" (the other values leave the byte-range locks alone); CIFS
// or SMB3 with "nobrl"; any FUSE file system ("fuse", "fuse.*"), which passes
// no locks on.
std::optional<UnsharedLocks> unsharedLocks(const QString& mountInfo, const QString& folder);

} // namespace formdesk
