#pragma once

#include "core/shell/find_form_copy.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

namespace formdesk {

// The forms Find Form lists: the rows of the copy that the typed text found,
// in the copy's order. The copy is shared, never copied; a new search only
// replaces the row numbers.
class FoundFormsList : public QAbstractTableModel {
    Q_OBJECT
public:
    FoundFormsList(QStringList headings, bool hasNumber, QObject* parent);

    // The copy the rows are taken from; none are listed until found.
    void setCopy(std::shared_ptr<const FormsCopy> copy);
    bool hasCopy() const { return copy_ != nullptr; }
    // Lists the forms the typed text finds.
    void find(const QString& typed);
    // The key of the form listed at `row`.
    qint64 keyAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const StoredFormEntry& formAt(int row) const;

    QStringList headings_;
    bool hasNumber_;
    std::shared_ptr<const FormsCopy> copy_;
    std::vector<int> found_;
};

} // namespace formdesk
