#pragma once

#include "core/printing/recording_surface.h"

#include <QPoint>
#include <QRectF>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace formdesk::test {

// Where a form's front page puts its two copies on a letter page at 600
// dots per inch: a copy is 3333 x 2458 pixels, 884 from the left; the sheets'
// pictures are 1092 x 847 pixels, 16380 x 12705 twips.
constexpr double kCopyLeft = 884;
constexpr double kCopyWidth = 3333;
constexpr double kCopyHeight = 2458;
inline const QRectF kFirstCopy(884, 300, 3333, 2458);
inline const QRectF kSecondCopy(884, 2758, 3333, 2458);

// The printed place of a sheet place (twips) on the first copy.
inline QPointF onFirstCopy(QPoint twips)
{
    return {kCopyLeft + kCopyWidth * (twips.x() / 16380.0),
            300 + kCopyHeight * (twips.y() / 12705.0)};
}

inline std::vector<RecordedItem> textsOf(const RecordingSurface& surface)
{
    return surface.itemsOf(RecordedItem::Kind::Text);
}

inline std::optional<RecordedItem> textAt(const RecordingSurface& surface, const QString& text,
                                          QPointF place)
{
    for (const RecordedItem& item : surface.itemsOf(RecordedItem::Kind::Text))
        if (item.text == text && std::abs(item.place.x() - place.x()) < 1e-3 &&
            std::abs(item.place.y() - place.y()) < 1e-3)
            return item;
    return std::nullopt;
}

// The text printed at `place` in Arial of `points`, not bold.
inline ::testing::AssertionResult printedAt(const RecordingSurface& surface, const QString& text,
                                            QPointF place, double points)
{
    const std::optional<RecordedItem> item = textAt(surface, text, place);
    if (!item)
        return ::testing::AssertionFailure()
               << '"' << text.toStdString() << "\" not at " << place.x() << ", " << place.y();
    if (item->fontName != "Arial" || item->fontPoints != points || item->bold)
        return ::testing::AssertionFailure()
               << text.toStdString() << " in " << item->fontName.toStdString() << ' '
               << item->fontPoints << (item->bold ? " bold" : "");
    return ::testing::AssertionSuccess();
}

} // namespace formdesk::test
