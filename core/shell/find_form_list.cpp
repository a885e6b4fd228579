/*
 * Shows Find Form's results as a Qt table model. setCopy installs a shared copy of the stored
 * forms and clears the rows, and find fills found_ with the indexes that formsFound returns. Each
 * row maps through found_ to a form in the copy. Both calls reset the whole model, so views fetch
 * everything again.
 */
#include "core/shell/find_form_list.h"

namespace formdesk {

FoundFormsList::FoundFormsList(QStringList headings, bool hasNumber, QObject* parent)
    : QAbstractTableModel(parent), headings_(std::move(headings)), hasNumber_(hasNumber)
{
}

void FoundFormsList::setCopy(std::shared_ptr<const FormsCopy> copy)
{
    beginResetModel();
    copy_ = std::move(copy);
    found_.clear();
    endResetModel();
}

void FoundFormsList::find(const QString& typed)
{
    beginResetModel();
    found_ = copy_ ? formsFound(*copy_, typed) : std::vector<int>{};
    endResetModel();
}

const StoredFormEntry& FoundFormsList::formAt(int row) const
{
    // There is no bounds check, so row must be below rowCount. found_ only ever holds indexes into
    // the current copy, because setCopy clears it and find leaves it empty while there is no copy.
    return copy_->forms[static_cast<std::size_t>(found_[static_cast<std::size_t>(row)])];
}

qint64 FoundFormsList::keyAt(int row) const
{
    return formAt(row).key;
}

int FoundFormsList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(found_.size());
}

int FoundFormsList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant FoundFormsList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const StoredFormEntry& form = formAt(index.row());
    // Without a number the date moves left: headings (Name, Date) put the date at 1, and (Name,
    // Number, Date) put it at 2. Any other column shows the number.
    const int dateColumn = hasNumber_ ? 2 : 1;
    if (index.column() == 0)
        return form.name;
    if (index.column() == dateColumn)
        return form.dateText;
    return form.number;
}

QVariant FoundFormsList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= headings_.size())
        return {};
    return headings_.at(section);
}

} // namespace formdesk
