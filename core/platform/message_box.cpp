#include "core/platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace formdesk {

namespace {

// The box belongs to the window the user works in: the given one while it
// takes input, otherwise the active window (the set-up dialog while the main
// window is disabled or hidden behind it). A box owned by a disabled window
// could not be answered.
QWidget* ownerFor(QWidget* preferred)
{
    if (preferred && preferred->isVisible() && preferred->isEnabled())
        return preferred;
    QWidget* active = QApplication::activeWindow();
    return active && active->isEnabled() ? active : nullptr;
}

} // namespace

Answer QtMessageBoxes::ask(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    QMessageBox box(ownerFor(parent_));
    box.setText(text);
    box.setWindowTitle(title);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

} // namespace formdesk
