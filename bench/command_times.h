#pragma once

// Commands timed as a user meets them: from the click (the menu item
// triggered, the button clicked) until the window's thread is idle again,
// the repaint the command asked for included. The time SQLite waited for
// the disk during the command is counted apart (see timed_sync.h): the goal
// of one frame leaves the disk's sync out.
#include "figures.h"
#include "timed_sync.h"
#include "timing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace formdesk::bench {

// Handles the thread's events until a zero timer posted now has fired, so
// that what the command left queued before it has run, then what that work
// queued in turn (a repaint).
inline void untilIdle()
{
    bool idle = false;
    QTimer::singleShot(0, [&idle] { idle = true; });
    while (!idle)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// Handles the thread's events for a while, so that what an earlier command
// left for later (a list filled in slices) is done before the next is timed.
inline void settle()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

class CommandTimes {
public:
    static constexpr double kFrameMs = 16;

    // Times `click` and the work it leaves, under `command`'s name; returns
    // the time without the disk's sync.
    double time(const QString& command, const std::function<void()>& click)
    {
        settle();
        const double flushedBefore = TimedSync::flushedMs();
        const double wholeMs = timed([&] {
            click();
            untilIdle();
        });
        const double flushedMs = TimedSync::flushedMs() - flushedBefore;
        Turns& turns = turnsOf(command);
        turns.whole.push_back(wholeMs);
        turns.flushed.push_back(flushedMs);
        turns.withoutSync.push_back(wholeMs - flushedMs);
        return wholeMs - flushedMs;
    }

    // One row a command, in the order first timed.
    Table table() const
    {
        Table table(QStringLiteral(
            "| Command, from the click to the window's thread idle | Without the disk's sync: "
            "median (range) | The disk's sync: median | Whole: median | Goal | |\n"
            "|---|---|---|---|---|---|"));
        for (const QString& command : order_) {
            const Turns& turns = turns_.at(command);
            const Spread without = spreadOf(turns.withoutSync);
            const double flushed = median(turns.flushed);
            table.add(
                {QStringLiteral("%1 (%2 turns)").arg(command).arg(turns.whole.size()),
                 spreadText(without, ms), flushed > 0 ? ms(flushed) : QStringLiteral("none"),
                 ms(median(turns.whole)), QStringLiteral("at most 16 ms"),
                 without.median <= kFrameMs ? QStringLiteral("met") : QStringLiteral("MISSED")});
        }
        return table;
    }

private:
    struct Turns {
        std::vector<double> whole;
        std::vector<double> flushed;
        std::vector<double> withoutSync;
    };

    Turns& turnsOf(const QString& command)
    {
        if (!turns_.count(command))
            order_.push_back(command);
        return turns_[command];
    }

    std::vector<QString> order_;
    std::map<QString, Turns> turns_;
};

} // namespace formdesk::bench
