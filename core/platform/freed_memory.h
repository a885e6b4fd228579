#pragma once

namespace formdesk {

// Hands the memory freed on this thread's heap back to the system. A thread
// that read much and freed it (a connection's pages, a list's sort keys)
// otherwise keeps it resident for the rest of the run.
void giveBackFreedMemory();

} // namespace formdesk
