#pragma once

#include "core/platform/text_width.h"

#include <QFont>
#include <QHash>
#include <QString>

namespace formdesk {

// The blanks put between the first column of a list line and its second, so
// that the second columns stand about level in the list's font. Each thread
// that makes lines keeps one of its own: the measure fills its caches as it
// goes.
class LinePadding {
public:
    explicit LinePadding(const QFont& font);

    // The width of `blanks` blanks less the text's width, in twips of the
    // font, divided by 60, halves to even; never fewer than none.
    int blanksAfter(const QString& first, int blanks) const;

    // A line of two columns: the first text, the blanks, the second text.
    QString padded(const QString& first, int blanks, const QString& second) const;

private:
    double widthInTwips(QStringView text) const;
    double blanksWidth(int blanks) const;

    TextWidth width_;
    mutable QHash<int, double> blanksWidths_; // in twips, by the number of blanks
};

} // namespace formdesk
