#include "core/import/picker_lines.h"

#include <algorithm>

namespace formdesk {

namespace {

bool before(const PickerLine& a, const PickerLine& b)
{
    return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
}

} // namespace

void PickerLines::setLines(std::vector<PickerLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(), before);
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

void PickerLines::addLine(PickerLine line)
{
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), line, before);
    const int row = static_cast<int>(at - lines_.begin());
    beginInsertRows({}, row, row);
    lines_.insert(at, std::move(line));
    endInsertRows();
}

int PickerLines::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant PickerLines::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PickerLine& shown = line(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole: return shown.text;
    case Qt::UserRole: return shown.itemNumber;
    default: return {};
    }
}

} // namespace formdesk
