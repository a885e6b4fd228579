#include "core/platform/texts.h"

namespace formdesk {

bool sortsAfterOneBlank(const QString& text) {
    return text > QStringLiteral(" ");
}
QString toCapitals(const QString& text) {
    return text.toUpper();
}
QString firstChars(const QString& text, int n) {
    return text.left(n);
}

} // namespace formdesk
