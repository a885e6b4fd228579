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

// The first n characters; a shorter text whole.
QString firstChars(const QString& text, int n);

} // namespace formdesk
