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

// Sorts lines alphabetically without regard to case; lines that compare
// equal keep their order. Safe on any thread.
void sortWithoutRegardToCase(std::vector<PickerLine>& lines);

// The picker's list: its lines in alphabetical order without regard to case.
// A whole list is sorted once and handed to the view in one reset, so that a
// list of many thousand lines fills quickly. While the list is being read it
// shows one line that cannot be chosen, "Reading...", and has no lines.
class PickerLines : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    static QString readingText() { return QStringLiteral("Reading..."); }

    // Replaces the list; lines that compare equal keep their order.
    void setLines(std::vector<PickerLine> lines);
    // Replaces the list with lines sorted already (sortWithoutRegardToCase).
    void setSortedLines(std::vector<PickerLine> lines);
    // Adds one line at its alphabetical place.
    void addLine(PickerLine line);
    void clear() { setSortedLines({}); }
    // Empties the list and shows that it is being read, until lines are set;
    // returns the lines it held, so that they can be freed elsewhere.
    [[nodiscard]] std::vector<PickerLine> showReading();
    bool isReading() const { return reading_; }

    // The number of lines, none while reading.
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const PickerLine& line(int row) const { return lines_.at(static_cast<size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<PickerLine> lines_;
    bool reading_ = false;
};

} // namespace formdesk
