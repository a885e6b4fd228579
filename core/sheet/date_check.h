#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace formdesk {

// What a date box does with its text on Enter: a text that reads as a date is
// rewritten "MM-DD-YYYY"; failing that, digits typed without separators
// ("010203", "12303") are read by inserting two dashes, trying the splits
// (2,2), (2,1), (1,2), (1,1). std::nullopt when nothing reads as a date.
std::optional<QString> checkDateText(const QString& text, const QDate& today);

} // namespace formdesk
