#include "core/import/picker_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace formdesk {
namespace {

// A whole list sorted at once must give the order of comparing each pair of
// texts without regard to case, equal texts in the order they came.
TEST(PickerLines, AWholeListSortsAsComparingWithoutRegardToCase)
{
    const QStringList texts = {
        "Smith, James Robert    123", // alike in their first twelve characters and more
        "SMITH, JAMES ROBERT    122",
        "Smith, James Rob",
        "smith, james robert    123", // equal to the first: keeps its place after it
        "Smith, James",
        "Smith, James ",
        "Émile, Zoë",
        "émile, zoë",
        "Ørsted, Hans",
        "Zed, Al",
        "a",
        "",
        "Ab",
        "aB ",
        "Smith, James\u00A0Rob",
        "Smith, James\U0001F6E9 Rob", // beyond the basic plane
    };
    std::vector<PickerLine> lines;
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.push_back({texts[i], static_cast<qint32>(i)});
    std::vector<PickerLine> expected = lines;
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });

    PickerLines model;
    model.setLines(lines);
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_EQ(model.line(row).text, expected[static_cast<size_t>(row)].text) << row;
        EXPECT_EQ(model.line(row).itemNumber, expected[static_cast<size_t>(row)].itemNumber) << row;
    }
}

} // namespace
} // namespace formdesk
