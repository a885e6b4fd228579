#pragma once

#include <QString>

namespace formdesk {

// Binary comparison text > " ": false for "" and " ", true otherwise.
bool sortsAfterOneBlank(const QString& text);

// The digits 0 to 9 only (not other scripts' digits): what dates and numbers
// are read from.
inline bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Letters to upper case; other characters unchanged.
QString toCapitals(const QString& text);

// The first n characters (UTF-16 units, as the column widths count them); a
// shorter text whole. A character of two units that the cut would split is
// left out whole, so the result may be one shorter.
QString firstChars(const QString& text, int n);

// Every line break (CR LF, CR alone, LF alone) as CR LF, the way stored texts
// break their lines.
QString withCrLfLineBreaks(const QString& text);

// firstChars of a text whose line breaks are CR LF; a cut that would keep the
// CR of a CR LF leaves it out as well.
QString firstCharsOfLines(const QString& text, int n);

// The text as searches compare it, without regard to case or accents: each
// character decomposed (NFD), its combining marks dropped, then case folded,
// so that "MÜLLER" and "muller" fold alike.
QString foldedForSearch(const QString& text);

} // namespace formdesk
