/*
 * Wraps a QScrollBar and keeps its own minimum, maximum and value; the minimum may be larger than
 * the maximum. Each setter clamps the value into the range and pushes the range, direction and
 * value to the widget, and changed is emitted only when the value really moves. Moves made by the
 * user come back through fromWidget. updatingWidget_ stops the widget's own valueChanged from
 * re-entering setValue while the wrapper pushes its state.
 */
#include "core/sheet/scroll_bar.h"

#include "core/platform/placed_widgets.h"

#include <QScrollBar>
#include <algorithm>

namespace formdesk {

ScrollBar::ScrollBar(Qt::Orientation orientation, const QString& name, QWidget* parent)
    : QObject(parent), bar_(new QScrollBar(orientation, parent))
{
    bar_->setObjectName(name);
    bar_->setAccessibleName(orientation == Qt::Horizontal ? QStringLiteral("Scroll sideways")
                                                          : QStringLiteral("Scroll up and down"));
    // Drags and clicks on the bar come back here and go through the same clamping as values set by
    // the program.
    connect(bar_, &QScrollBar::valueChanged, this, &ScrollBar::fromWidget);
    // A bar's thickness as the window design has it: 255 twips.
    const int thickness = 255;
    if (orientation == Qt::Horizontal)
        setRect({0, 0, 0, thickness});
    else
        setRect({0, 0, thickness, 0});
    // Pushes the starting range and value to the widget before any setter is called.
    clampAndShow();
}

void ScrollBar::setRect(const TwipsRect& rect)
{
    rect_ = rect;
    placeWidget(*bar_, rect_);
    bar_->raise();
}

void ScrollBar::setMinimum(int value)
{
    minimum_ = value;
    clampAndShow();
}

void ScrollBar::setMaximum(int value)
{
    maximum_ = value;
    clampAndShow();
}

void ScrollBar::setValue(int value)
{
    const int low = std::min(minimum_, maximum_);
    const int high = std::max(minimum_, maximum_);
    // With minimum 100 and maximum 0, a value of 150 becomes 100.
    const int clamped = std::clamp(value, low, high);
    if (clamped == value_)
        return;
    value_ = clamped;
    clampAndShow();
    emit changed(value_);
}

void ScrollBar::setSmallChange(int step)
{
    smallChange_ = step;
    // A step of 0 or less is kept as given, but the widget gets at least 1.
    bar_->setSingleStep(std::max(1, step));
}

void ScrollBar::setLargeChange(int step)
{
    largeChange_ = step;
    bar_->setPageStep(std::max(1, step));
}

// A range that runs from a higher minimum to a lower maximum is shown inverted.
void ScrollBar::clampAndShow()
{
    const int low = std::min(minimum_, maximum_);
    const int high = std::max(minimum_, maximum_);
    const int clamped = std::clamp(value_, low, high);
    const bool moved = clamped != value_;
    value_ = clamped;
    // Set while the widget is being updated, so that its valueChanged is ignored in fromWidget.
    updatingWidget_ = true;
    bar_->setRange(low, high);
    bar_->setInvertedAppearance(minimum_ > maximum_);
    bar_->setValue(value_);
    updatingWidget_ = false;
    // A new range can move the value: with value 50, setMaximum(20) clamps it to 20 and emits
    // changed(20).
    if (moved)
        emit changed(value_);
}

void ScrollBar::fromWidget(int shown)
{
    if (!updatingWidget_)
        setValue(shown);
}

} // namespace formdesk
