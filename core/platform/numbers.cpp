#include "core/platform/numbers.h"

namespace formdesk {

double numericValue(const QString&) {
    return 0;
}
bool readsAsNumber(const QString&) {
    return false;
}
QString formatOneDecimal(double value) {
    return QString::number(value, 'f', 1);
}
int roundHalfEven(double value) {
    return static_cast<int>(value);
}

} // namespace formdesk
