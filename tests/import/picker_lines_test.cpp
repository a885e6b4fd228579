#include "core/import/picker_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace formdesk {
namespace {

// A whole list sorted at once must give the order of comparing each pair of
// texts without regard to case, equal texts in the order they came: a short
// list, and an office's long one, which is sorted in two halves at once.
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
    for (const int copies : {1, 1200}) {
        SCOPED_TRACE(copies);
        std::vector<PickerLine> lines;
        for (int copy = 0; copy < copies; ++copy)
            for (qsizetype i = 0; i < texts.size(); ++i) {
                // Copies after the first vary their ends, in an order unlike theirs.
                const QString text =
                    copy == 0 ? texts[i] : texts[i] + QString::number((copy * 7919) % copies);
                lines.push_back({text, static_cast<qint32>(lines.size())});
            }
        std::vector<PickerLine> expected = lines;
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
        });

        PickerLines model;
        model.setLines(lines);
        ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
        int wrong = 0;
        for (int row = 0; row < model.rowCount() && wrong < 5; ++row) {
            const PickerLine& want = expected[static_cast<size_t>(row)];
            if (model.line(row).text != want.text ||
                model.line(row).itemNumber != want.itemNumber) {
                ++wrong;
                ADD_FAILURE() << "row " << row << ": " << model.line(row).text.toStdString()
                              << " instead of " << want.text.toStdString();
            }
        }
    }
}

} // namespace
} // namespace formdesk
