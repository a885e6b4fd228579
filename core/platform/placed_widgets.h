#pragma once

#include "core/platform/units.h"

class QFrame;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace formdesk {

// Small builders for the controls of the sheet, the panels and the dialogs,
// which stand at fixed places given in twips, as the window design has them.

// Shows the widget at the place and size, in whole pixels.
void placeWidget(QWidget& widget, const TwipsRect& rect);

// Makes the frame a raised 3D panel at its place.
void makeRaisedPanel(QFrame& panel, const QString& objectName, const TwipsRect& at);

// A sunken 3D frame: the well a box without border of its own stands in.
QFrame* sunkenWell(QWidget* parent, const QString& objectName, const TwipsRect& at);

// A push button whose caption is its accessible name.
QPushButton* placedButton(QWidget* parent, const QString& objectName, const QString& caption,
                          const TwipsRect& at);

// A push button for a dialog's layout. An ampersand in the caption marks its
// mnemonic; the accessible name is the caption without it.
QPushButton* namedButton(QWidget* parent, const QString& objectName, const QString& caption);

// A label sized to its text, its top left corner at (left, top) in twips.
QLabel* placedLabel(QWidget* parent, const QString& text, int left, int top);

} // namespace formdesk
