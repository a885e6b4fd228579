#pragma once

#include "core/sheet/control_events.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/scroll_bar.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QWidget;

namespace formdesk {

class SheetPicker;
struct FormDefinition;

// The sheet: the picture of the paper form (`Picture1`) with the entry boxes,
// the check boxes and the certificate picker on it, and the two scroll bars
// that move it under the window. Places are twips on the sheet.
class Sheet : public QObject {
    Q_OBJECT
public:
    Sheet(const FormDefinition& form, const QPixmap& face, QWidget* window);

    QLabel* picture() const { return picture_; }

    // The sheet's size in twips: the size of its picture.
    int widthTwips() const;
    int heightTwips() const;
    int left() const { return left_; }
    int top() const { return top_; }
    void setLeft(int twips);
    void setTop(int twips);

    bool hasBox(int index) const { return boxes_.count(index) != 0; }
    EntryBox& box(int index) const { return *boxes_.at(index); }
    std::vector<EntryBox*> boxes() const;

    int checkBoxCount() const { return static_cast<int>(checkBoxes_.size()); }
    QCheckBox* checkBox(int which) const { return checkBoxes_.at(static_cast<size_t>(which)); }
    void placeCheckBox(int which, int left, int top);
    // The check box's place (left, top) in twips on the sheet.
    QPoint checkBoxPlace(int which) const { return checkBoxPlaces_.at(static_cast<size_t>(which)); }

    // The certificate picker lies on the sheet too; the sheet places it and
    // hands its events to the listeners.
    void setPicker(SheetPicker& picker);
    SheetPicker* picker() const { return picker_; }
    void placePicker(int left, int top, int width);
    void movePicker(int left, int top) { placePicker(left, top, pickerWidth_); }
    int pickerLeft() const { return pickerLeft_; }
    int pickerTop() const { return pickerTop_; }

    ScrollBar& horizontal() { return horizontal_; }
    ScrollBar& vertical() { return vertical_; }

    // Empties every entry box of the form.
    void emptyBoxes();

    // The parts that handle the events of the sheet's controls.
    void listen(ControlListener& listener) { events_.listen(listener); }

private:
    void createBoxes();
    void createCheckBoxes();
    void followVertical(int value);

    const FormDefinition& form_;
    QLabel* picture_;
    std::map<int, EntryBox*> boxes_;
    std::vector<QCheckBox*> checkBoxes_;
    std::vector<QPoint> checkBoxPlaces_; // twips: a pixel place would lose the remainder
    SheetPicker* picker_ = nullptr;
    ControlEvents events_;
    int pickerLeft_ = 0;
    int pickerTop_ = 0;
    int pickerWidth_ = 0;
    ScrollBar horizontal_;
    ScrollBar vertical_;
    int left_ = 0;
    int top_ = 0;
};

} // namespace formdesk
