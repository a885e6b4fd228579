#pragma once

// The table of figures every benchmark prints: each figure with its floor,
// the ratio over the turns and the goal it is held to.
#include "timing.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace formdesk::bench {

inline QString ms(double value)
{
    return value < 10 ? QString::number(value, 'f', 2) + QStringLiteral(" ms")
                      : QString::number(value, 'f', 1) + QStringLiteral(" ms");
}

inline QString spreadText(const Spread& s, const std::function<QString(double)>& format)
{
    return QStringLiteral("%1 (%2 to %3)").arg(format(s.median), format(s.low), format(s.high));
}

inline QString ratioText(double value)
{
    return QString::number(value, 'f', 2);
}

struct Row {
    QString figure;
    QString measured;
    QString floor;
    QString ratio;
    QString goal;
    QString verdict; // "met", "MISSED" or empty for figures without a goal
};

class Table {
public:
    // The columns' headings, as Markdown's header line and the line below it.
    explicit Table(QString heading = QStringLiteral(
                       "| Figure | Measured: median (range) | Floor: median | Ratio: median "
                       "(range) | Goal | |\n|---|---|---|---|---|---|"))
        : heading_(std::move(heading))
    {
    }

    void add(Row row)
    {
        std::fprintf(stderr, "  %s: %s%s%s\n", qPrintable(row.figure), qPrintable(row.measured),
                     row.ratio.isEmpty() ? "" : ", ratio ", qPrintable(row.ratio));
        rows_.push_back(std::move(row));
    }
    void note(const QString& text) { notes_ << text; }

    void print() const
    {
        std::printf("\n%s\n", qPrintable(heading_));
        for (const Row& row : rows_)
            std::printf("| %s | %s | %s | %s | %s | %s |\n", qPrintable(row.figure),
                        qPrintable(row.measured), qPrintable(row.floor), qPrintable(row.ratio),
                        qPrintable(row.goal), qPrintable(row.verdict));
        std::printf("\n");
        for (const QString& note : notes_)
            std::printf("%s\n", qPrintable(note));
        std::fflush(stdout);
    }

private:
    QString heading_;
    std::vector<Row> rows_;
    QStringList notes_;
};

// The row of a figure timed in turns with its floor, held to a ratio.
inline Row rowOf(const PairedTurns& turns, const QString& figure, double goal,
                 const QString& goalText)
{
    const Spread ratio = spreadOf(turns.ratios);
    return {figure,
            spreadText(spreadOf(turns.measured), ms),
            ms(spreadOf(turns.floor).median),
            spreadText(ratio, ratioText),
            goalText,
            ratio.median <= goal ? QStringLiteral("met") : QStringLiteral("MISSED")};
}

// The row of Next as the menu runs it, held to a median of at most 1 ms;
// the spread from the tenth to the ninetieth percentile.
inline Row nextMoveRow(const std::vector<double>& moves, const QString& where)
{
    const Spread spread{quantile(moves, 0.5), quantile(moves, 0.1), quantile(moves, 0.9)};
    return {QStringLiteral("Next with ShowRecord%1, %2 moves (range: 10% to 90%)")
                .arg(where)
                .arg(moves.size()),
            spreadText(spread, ms),
            QString(),
            QString(),
            QStringLiteral("median at most 1 ms"),
            spread.median <= 1 ? QStringLiteral("met") : QStringLiteral("MISSED")};
}

} // namespace formdesk::bench
