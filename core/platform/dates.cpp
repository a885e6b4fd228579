#include "core/platform/dates.h"

namespace formdesk {

std::optional<QDate> readDate(const QString&, const QDate&) {
    return std::nullopt;
}

bool readsAsDate(const QString& text, const QDate& today) {
    return readDate(text, today).has_value();
}

QString formatDate(const QDate& date) {
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

std::optional<QString> reformatDate(const QString& text, const QDate& today) {
    if (const auto date = readDate(text, today))
        return formatDate(*date);
    return std::nullopt;
}

} // namespace formdesk
