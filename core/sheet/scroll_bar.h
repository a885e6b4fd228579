#pragma once

#include "core/platform/units.h"

#include <QObject>

class QScrollBar;
class QWidget;

namespace formdesk {

// A scroll bar whose range may run either way (minimum above maximum), as the
// sheet's layout sets it; the value always lies between the two ends. Values
// are twips. The bar shown is a QScrollBar.
class ScrollBar : public QObject {
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, const QString& name, QWidget* parent);

    QScrollBar* widget() const { return bar_; }

    // Place and size on the window, in twips.
    int left() const { return rect_.left; }
    int top() const { return rect_.top; }
    int width() const { return rect_.width; }
    int height() const { return rect_.height; }
    void setRect(const TwipsRect& rect);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int value() const { return value_; }
    void setMinimum(int value);
    void setMaximum(int value);
    // Sets the value, kept between the ends; emits changed() when it moves.
    void setValue(int value);
    void setSmallChange(int step);
    void setLargeChange(int step);
    int smallChange() const { return smallChange_; }
    int largeChange() const { return largeChange_; }

signals:
    void changed(int value);

private:
    void clampAndShow();
    void fromWidget(int shown);

    QScrollBar* bar_;
    int minimum_ = 0;
    int maximum_ = 32767;
    int value_ = 0;
    int smallChange_ = 1;
    int largeChange_ = 1;
    bool updatingWidget_ = false;
    TwipsRect rect_;
};

} // namespace formdesk
