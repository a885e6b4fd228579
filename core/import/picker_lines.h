#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace formdesk {

// One line of the certificate picker's list and the item number it carries.
struct PickerLine {
    QString text;
    qint32 itemNumber = 0;
};

// The picker's list: its lines in alphabetical order without regard to case.
// A whole list is sorted once and handed to the view in one reset, so that a
// list of many thousand lines fills quickly.
class PickerLines : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the list; lines that compare equal keep their order.
    void setLines(std::vector<PickerLine> lines);
    // Adds one line at its alphabetical place.
    void addLine(PickerLine line);
    void clear() { setLines({}); }

    const PickerLine& line(int row) const { return lines_.at(static_cast<size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<PickerLine> lines_;
};

} // namespace formdesk
