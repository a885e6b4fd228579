/*
 * One process-wide gate, guarded by its mutex, lets the window's thread hold background readers
 * and then release them. A reader waits on the condition variable until it is released, the
 * deadline set at hold time passes, or its stop token is asked to stop.
 */
#include "core/platform/window_shown.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace formdesk::windowShown {

namespace {

// Longer than a window takes to appear, short enough not to be waited for.
constexpr std::chrono::milliseconds kMostWait{250};

struct Gate {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool held = false;
    std::chrono::steady_clock::time_point until;
};

Gate& gate()
{
    static Gate theGate;
    return theGate;
}

} // namespace

void holdBackgroundWork()
{
    Gate& g = gate();
    const std::lock_guard lock(g.mutex);
    g.held = true;
    g.until = std::chrono::steady_clock::now() + kMostWait;
}

void releaseBackgroundWork()
{
    Gate& g = gate();
    {
        const std::lock_guard lock(g.mutex);
        if (!g.held)
            return;
        g.held = false;
    }
    g.changed.notify_all();
}

void waitBeforeReading(const std::stop_token& stop)
{
    Gate& g = gate();
    std::unique_lock lock(g.mutex);
    // The predicate is tested first, so a gate never held or already released returns at once;
    // condition_variable_any also wakes on a stop request.
    g.changed.wait_until(lock, stop, g.until, [&g] { return !g.held; });
}

} // namespace formdesk::windowShown
