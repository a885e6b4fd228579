#include "core/import/line_padding.h"

#include "core/platform/numbers.h"
#include "core/platform/units.h"

namespace formdesk {

namespace {
constexpr int kPaddingDivisor = 60;
}

LinePadding::LinePadding(const QFont& font) : width_(font) {}

// Measured with the font's metrics alone: no widget is laid out.
double LinePadding::widthInTwips(QStringView text) const
{
    return width_.pixels(text) * kTwipsPerPixel;
}

// Every line is padded to the same number of blanks: their width is measured
// once.
double LinePadding::blanksWidth(int blanks) const
{
    auto known = blanksWidths_.constFind(blanks);
    if (known == blanksWidths_.constEnd())
        known = blanksWidths_.insert(blanks, widthInTwips(QString(blanks, QLatin1Char(' '))));
    return *known;
}

int LinePadding::blanksAfter(const QString& first, int blanks) const
{
    const double room = blanksWidth(blanks) - widthInTwips(first);
    return std::max(0, roundHalfEven(room / kPaddingDivisor));
}

QString LinePadding::padded(const QString& first, int blanks, const QString& second) const
{
    const int between = blanksAfter(first, blanks);
    QString text;
    text.reserve(first.size() + between + second.size());
    text += first;
    text.resize(first.size() + between, QLatin1Char(' '));
    text += second;
    return text;
}

} // namespace formdesk
