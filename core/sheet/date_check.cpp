#include "core/sheet/date_check.h"

#include "core/platform/dates.h"

#include <array>
#include <utility>

namespace formdesk {
namespace {

// Lengths of the first and second part, in the order they are tried.
constexpr std::array<std::pair<int, int>, 4> kDashSplits{{{2, 2}, {2, 1}, {1, 2}, {1, 1}}};

QString withTwoDashes(const QString& text, int first, int second)
{
    return text.left(first) + u'-' + text.mid(first, second) + u'-' + text.mid(first + second);
}

} // namespace

std::optional<QString> checkDateText(const QString& text, const QDate& today)
{
    if (auto formatted = reformatDate(text, today))
        return formatted;
    // Blanks around the digits would land inside the split parts.
    const QString trimmed = text.trimmed();
    for (const auto& [first, second] : kDashSplits)
        if (auto formatted = reformatDate(withTwoDashes(trimmed, first, second), today))
            return formatted;
    return std::nullopt;
}

} // namespace formdesk
