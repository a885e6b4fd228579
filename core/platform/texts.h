#pragma once

#include <QString>

namespace formdesk {

// Binary comparison text > " ": false for "" and " ", true otherwise.
bool sortsAfterOneBlank(const QString& text);

// Letters to upper case; other characters unchanged.
QString toCapitals(const QString& text);

// The first n characters; a shorter text whole.
QString firstChars(const QString& text, int n);

} // namespace formdesk
