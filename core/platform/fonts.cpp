/*
 * Registers fixed substitutes for the forms' two font families and builds the bold form font,
 * whose family resolves through the first substitute.
 */
#include "core/platform/fonts.h"

#include <QFont>

namespace formdesk {

void pinFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

QFont formFont(double points)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

} // namespace formdesk
