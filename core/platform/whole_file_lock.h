#pragma once

namespace formdesk {

// An open-file-description lock on the whole of an open file, taken without
// waiting: NFS passes it on to the server (also with local_lock=flock, which
// keeps flock on each machine), and it belongs to this descriptor alone, so
// that no other descriptor of the file this process closes lets go of it.
// False, with errno set (EAGAIN or EACCES when another holds it), when not taken.
enum class WholeFileLock { Shared, Exclusive };
bool lockWholeFile(int descriptor, WholeFileLock kind);

// Whether the open file is a plain file (not a pipe, a device or a folder).
bool isPlainFile(int descriptor);

} // namespace formdesk
