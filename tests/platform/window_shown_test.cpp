// Work behind the window waits for the window's first paint, but never for
// long, and never when no window holds it.
#include "core/platform/window_shown.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace formdesk {
namespace {

using namespace std::chrono_literals;

// How long a thread behind the window waited before it read.
std::future<std::chrono::milliseconds> readerStarting(std::stop_token stop = {})
{
    return std::async(std::launch::async, [stop] {
        const auto from = std::chrono::steady_clock::now();
        windowShown::waitBeforeReading(stop);
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - from);
    });
}

TEST(WindowShown, AReaderWaitsForThePaintButNotForLong)
{
    // Not held: at once.
    windowShown::releaseBackgroundWork();
    EXPECT_LT(readerStarting().get(), 100ms);

    // Held, then painted: when painted.
    windowShown::holdBackgroundWork();
    auto waiting = readerStarting();
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout) << "it waits while held";
    windowShown::releaseBackgroundWork();
    EXPECT_LT(waiting.get(), 200ms);

    // Held and never painted: a short while.
    windowShown::holdBackgroundWork();
    const auto waited = readerStarting().get();
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 2000ms);

    // A read no longer wanted stops waiting.
    windowShown::holdBackgroundWork();
    std::stop_source stop;
    auto stopped = readerStarting(stop.get_token());
    std::this_thread::sleep_for(20ms);
    stop.request_stop();
    EXPECT_LT(stopped.get(), 200ms);
    windowShown::releaseBackgroundWork();
}

} // namespace
} // namespace formdesk
