/*
 * Builds the sheet from the form definition and keeps it in place as the user scrolls. The picture
 * label sits at the window's origin, and every entry box and check box is created as a child of
 * it, so moving the picture carries all of them along. The scroll bars' changed signals feed
 * setLeft and followVertical, which move the picture. Each control is registered with events_,
 * which passes its events to the listeners given through listen(). Places are kept in twips, and
 * pixels are derived from them only when widgets are moved.
 */
#include "core/sheet/sheet.h"

#include "core/definition/form_definition.h"
#include "core/platform/fonts.h"
#include "core/platform/placed_widgets.h"
#include "core/platform/units.h"
#include "core/sheet/sheet_picker.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace formdesk {

namespace {

// Text colour for every entry box; the background comes from each box's definition.
const QColor kEntryBlue(0, 0, 255);

QFont boxFont(const FormDefinition& form, const EntryBoxDef& def)
{
    // A box's own point size wins when positive; zero or less falls back to the window font's
    // size.
    return formFont(def.fontPoints > 0 ? def.fontPoints : form.windowFontPoints);
}

} // namespace

Sheet::Sheet(const FormDefinition& form, const QPixmap& face, QWidget* window)
    : QObject(window), form_(form), picture_(new QLabel(window)),
      horizontal_(Qt::Horizontal, QStringLiteral("HScroll1"), window),
      vertical_(Qt::Vertical, QStringLiteral("VScroll1"), window)
{
    setObjectName(QStringLiteral("Sheet"));
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setAccessibleName(form.caption);
    picture_->setPixmap(face);
    picture_->setFixedSize(face.size());
    picture_->move(0, 0);
    // Lowered behind its siblings in the window, so the scroll bars stay drawn over the sheet.
    picture_->lower();
    createBoxes();
    createCheckBoxes();
    // The value is negated: a horizontal value of 300 puts the picture's left at -300, showing the
    // sheet 300 twips further right.
    connect(&horizontal_, &ScrollBar::changed, this, [this](int value) { setLeft(-value); });
    connect(&vertical_, &ScrollBar::changed, this, &Sheet::followVertical);
}

// The certificate form snaps the sheet to an end for the values 0, 1 and -1:
// with small and large change at the maximum, one click goes end to end.
void Sheet::followVertical(int value)
{
    const bool snaps = form_.snapsVerticalScroll;
    // With a vertical maximum of 4000, a value of 1 sets the top to -4000, which brings the bottom
    // into view, and 0 sets it to 0; other values move the sheet by their own amount.
    if (snaps && value >= -1 && value <= 1)
        setTop(-(value * vertical_.maximum()));
    else
        setTop(-value);
}

void Sheet::createBoxes()
{
    for (const EntryBoxDef& def : form_.boxes) {
        // Parented to the picture, so the box scrolls with the sheet.
        auto* box = new EntryBox(def.index, def.multiLine, picture_);
        box->widget()->setAccessibleName(form_.accessibleNameOf(def));
        box->widget()->setAccessibleDescription(def.area.caption);
        box->setBoxFont(boxFont(form_, def));
        box->setColors(kEntryBlue, def.background);
        box->setBorder(def.border);
        box->setRect(
            {def.builtIn.left(), def.builtIn.top(), def.builtIn.width(), def.builtIn.height()});
        box->setMaxLength(def.maxLength);
        // A box is shown only when its definition marks it neither hidden nor hidden at start.
        box->setVisible(!def.hidden && !def.startsHidden);
        // Keyed by the definition's index; a second definition with the same index replaces the
        // first in the map.
        boxes_[def.index] = box;
        const Control control{Control::Kind::EntryBox, def.index, box->widget()};
        events_.watch(control, box->widget());
        // The mouse of a multi-line box acts on its viewport.
        if (QPlainTextEdit* lines = box->textEdit())
            events_.watch(control, lines->viewport());
    }
}

void Sheet::createCheckBoxes()
{
    for (const CheckBoxDef& def : form_.checkBoxes) {
        auto* check = new QCheckBox(picture_);
        check->setObjectName(def.name);
        check->setAccessibleName(def.label);
        check->setAccessibleDescription(def.area.caption);
        placeWidget(*check, {def.builtIn.left(), def.builtIn.top(), def.builtIn.width(),
                             def.builtIn.height()});
        // The system's window background, white like the paper around it.
        QPalette palette = check->palette();
        palette.setColor(check->backgroundRole(), palette.color(QPalette::Base));
        check->setPalette(palette);
        check->setAutoFillBackground(true);
        // The control's index is the vector's size before the push, so it equals the number that
        // checkBox() takes.
        events_.watch({Control::Kind::CheckBox, static_cast<int>(checkBoxes_.size()), check},
                      check);
        checkBoxes_.push_back(check);
        // Stored in twips, kept parallel to checkBoxes_.
        checkBoxPlaces_.push_back(def.builtIn.topLeft());
    }
}

int Sheet::widthTwips() const
{
    // Derived from the picture's pixel size, so the result is rounded to whole pixels.
    return pixelsToTwips(picture_->width());
}
int Sheet::heightTwips() const
{
    return pixelsToTwips(picture_->height());
}

void Sheet::setLeft(int twips)
{
    left_ = twips;
    // Both moves use both stored coordinates, so either setter keeps the other axis where it was.
    picture_->move(pixelPoint(left_, top_));
}

void Sheet::setTop(int twips)
{
    top_ = twips;
    picture_->move(pixelPoint(left_, top_));
}

std::vector<EntryBox*> Sheet::boxes() const
{
    std::vector<EntryBox*> all;
    // Collected in map order, so ascending by box index.
    for (const auto& [index, box] : boxes_)
        all.push_back(box);
    return all;
}

void Sheet::placeCheckBox(int which, int left, int top)
{
    QCheckBox* check = checkBox(which);
    check->move(pixelPoint(left, top));
    // checkBox() already uses at(), so an index out of range throws before anything moves.
    checkBoxPlaces_.at(static_cast<size_t>(which)) = QPoint(left, top);
}

void Sheet::setPicker(SheetPicker& picker)
{
    picker_ = &picker;
    events_.watch({Control::Kind::Picker, -1, picker.widget()}, picker.widget());
    // An editable picker keeps the focus itself and hands keys to its text box.
    if (QWidget* text = picker.textBox())
        events_.watch({Control::Kind::PickerText, -1, text}, text);
}

void Sheet::placePicker(int left, int top, int width)
{
    // Stored even while no picker is set; the geometry is applied only once one exists.
    pickerLeft_ = left;
    pickerTop_ = top;
    pickerWidth_ = width;
    if (!picker_)
        return;
    // The width comes from the caller, the height from the picker's own size hint.
    picker_->widget()->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                                   picker_->widget()->sizeHint().height());
}

void Sheet::emptyBoxes()
{
    // Covers every box in the map, hidden ones included.
    for (const auto& [index, box] : boxes_)
        box->setText(QString());
}

} // namespace formdesk
