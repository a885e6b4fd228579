#pragma once

namespace formdesk {

// Lowers this thread's priority a little below the window's thread (on
// Linux the thread's own nice value), for work nothing waits for at once.
// Not so far that another program's load starves it: a thread reading a
// shared file holds its read lock while it runs.
void standBackFromTheWindow();

} // namespace formdesk
