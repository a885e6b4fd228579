#include "core/platform/texts.h"

namespace formdesk {

bool sortsAfterOneBlank(const QString& text)
{
    // QString compares UTF-16 code units, the binary order.
    return text > QStringLiteral(" ");
}

// Character by character so the text keeps its length ("ß" stays one character).
QString toCapitals(const QString& text)
{
    QString capitals = text;
    for (QChar& c : capitals)
        c = c.toUpper();
    return capitals;
}

QString firstChars(const QString& text, int n)
{
    if (n <= 0)
        return QString();
    return text.left(n);
}

} // namespace formdesk
