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

// A character outside the Basic Multilingual Plane is two UTF-16 units: a cut
// between them would leave half a character, which no file or screen can
// show. Such a character is left out whole.
QString firstChars(const QString& text, int n)
{
    if (n <= 0)
        return QString();
    if (n < text.size() && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        --n;
    return text.left(n);
}

// A one-line box keeps a CR LF it was given as it is: turning its LF into CR LF
// alone would add a CR at every save.
QString withCrLfLineBreaks(const QString& text)
{
    // Lookups compare every row's texts this way: most have no line break.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            result += QStringLiteral("\r\n");
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

// Half a line break would show as an empty line the user never typed.
QString firstCharsOfLines(const QString& text, int n)
{
    QString cut = firstChars(text, n);
    if (cut.size() < text.size() && cut.endsWith(QLatin1Char('\r')) &&
        text.at(cut.size()) == QLatin1Char('\n'))
        cut.chop(1);
    return cut;
}

QString foldedForSearch(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing &&
            c.category() != QChar::Mark_SpacingCombining && c.category() != QChar::Mark_Enclosing)
            bare.append(c);
    return bare.toCaseFolded();
}

} // namespace formdesk
