#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace formdesk::bench {

inline double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds `work` takes.
inline double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return msSince(timer);
}

// The fastest of `runs` runs: the figure least touched by other load.
inline double bestOf(int runs, const std::function<void()>& work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i)
        best = std::min(best, timed(work));
    return best;
}

// The value below which the share `q` (0 to 1) of the values lie.
inline double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at =
        static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)));
    return values[at];
}

inline double median(const std::vector<double>& values)
{
    return quantile(values, 0.5);
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

// Median and the whole range of a few turns.
inline Spread spreadOf(const std::vector<double>& values)
{
    return {quantile(values, 0.5), quantile(values, 0), quantile(values, 1)};
}

// A figure timed in turns with its floor, the same work done by SQLite or Qt
// alone, so that a spell of load on a shared machine falls on both; each turn
// gives one ratio.
struct PairedTurns {
    std::vector<double> measured;
    std::vector<double> floor;
    std::vector<double> ratios;

    void add(double figureMs, double floorMs)
    {
        measured.push_back(figureMs);
        floor.push_back(floorMs);
        ratios.push_back(figureMs / floorMs);
    }
};

// `operation` and `floor` timed in `turns` turns.
inline PairedTurns inTurns(int turns, const std::function<void()>& operation,
                           const std::function<void()>& floor)
{
    PairedTurns paired;
    for (int turn = 0; turn < turns; ++turn) {
        const double operationMs = timed(operation);
        paired.add(operationMs, timed(floor));
    }
    return paired;
}

} // namespace formdesk::bench
