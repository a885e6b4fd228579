#pragma once

namespace formdesk {

// What a thread of its own does behind the window: the window's thread
// goes first, the lists the user waits for next (the picker's lines, the
// keys of a record set), and the check of a whole file, which only a write
// waits for, last.
enum class BackgroundWork { ReadingAList, CheckingAFile };

// Lowers this thread's priority below the window's thread (on Linux the
// thread's own nice value), so that the window stays quick while the
// thread works.
void standBackFromTheWindow(BackgroundWork work);

} // namespace formdesk
