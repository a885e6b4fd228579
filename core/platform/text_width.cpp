/*
 * Measures text width as the sum of per-character advances from a copy of the font with kerning
 * turned off, caching each advance: codes below 256 in a fixed array, all other single code units
 * in a hash. Surrogate pairs skip both caches and are measured whole every time.
 */
#include "core/platform/text_width.h"

namespace formdesk {

namespace {

QFont withoutKerning(QFont font)
{
    font.setKerning(false);
    return font;
}

} // namespace

TextWidth::TextWidth(const QFont& font) : metrics_(withoutKerning(font))
{
    // A negative slot means not yet measured; advance() fills it on first use.
    latin1_.fill(-1);
}

double TextWidth::advance(char16_t code) const
{
    if (code < latin1_.size()) {
        double& known = latin1_[code];
        if (known < 0)
            known = metrics_.horizontalAdvance(QChar(code));
        return known;
    }
    auto known = others_.constFind(code);
    if (known == others_.constEnd())
        known = others_.insert(code, metrics_.horizontalAdvance(QChar(code)));
    return *known;
}

double TextWidth::pixels(QStringView text) const
{
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the basic plane is a pair of code units that is
        // measured as one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // The pair goes to the font as one string, so it gets the single advance of the
            // character it forms.
            width += metrics_.horizontalAdvance(text.mid(i, 2).toString());
            ++i;
            continue;
        }
        width += advance(c.unicode());
    }
    return width;
}

} // namespace formdesk
