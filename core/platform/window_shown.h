#pragma once

#include <stop_token>

namespace formdesk {

// Work behind the window that reads the office's files (the list, the
// whole-file check) starts once the window has been painted, so that the
// window's start has the machine to itself. A window not painted a short
// while after its load lets it start all the same. The work runs at the
// program's own priority: a thread that reads a shared file holds the
// file's read lock, and a starved one would keep another desk's save
// waiting.
namespace windowShown {

// The window's thread, as the window loads.
void holdBackgroundWork();
// The window's thread, when the window has been painted.
void releaseBackgroundWork();
// A thread behind the window, before it reads: returns when the window has
// been painted, when it was not held, after the short while, or when
// `stop` is asked.
void waitBeforeReading(const std::stop_token& stop);

} // namespace windowShown

} // namespace formdesk
