/*
 * Builds controls that stand at fixed places given in twips. Each builder sets the object name and
 * the frame or caption, then positions the widget through placeWidget, which converts with
 * pixelRect. The labels instead get a position from pixelPoint and a size from their text. Widgets
 * created here are given the parent passed in, which owns them in Qt's usual way.
 */
#include "core/platform/placed_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace formdesk {

void placeWidget(QWidget& widget, const TwipsRect& rect)
{
    widget.setGeometry(pixelRect(rect));
}

void makeRaisedPanel(QFrame& panel, const QString& objectName, const TwipsRect& at)
{
    panel.setObjectName(objectName);
    panel.setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel.setLineWidth(2);
    placeWidget(panel, at);
}

QFrame* sunkenWell(QWidget* parent, const QString& objectName, const TwipsRect& at)
{
    auto* well = new QFrame(parent);
    well->setObjectName(objectName);
    well->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    placeWidget(*well, at);
    return well;
}

QPushButton* placedButton(QWidget* parent, const QString& objectName, const QString& caption,
                          const TwipsRect& at)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Unlike namedButton, any ampersand in the caption stays in the accessible name.
    button->setAccessibleName(caption);
    placeWidget(*button, at);
    return button;
}

QPushButton* namedButton(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return button;
}

QLabel* placedLabel(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->move(pixelPoint(left, top));
    // adjustSize runs after the text is set, so the label's size comes from its text and only its
    // corner comes from twips.
    label->adjustSize();
    return label;
}

} // namespace formdesk
