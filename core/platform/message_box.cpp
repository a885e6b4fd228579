#include "core/platform/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace formdesk {

namespace {

// A box owned by a window that is not shown yet (start-up, before the main
// window appears) would stand over the hidden window's default place, near
// the corner of the screen: it goes to the middle of the screen instead.
class PlacedMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // gives the box its size
        const QWidget* owner = parentWidget();
        if (!owner || owner->isVisible())
            return;
        if (const QScreen* shown = owner->screen()) {
            QRect place = frameGeometry();
            place.moveCenter(shown->availableGeometry().center());
            move(place.topLeft());
        }
    }
};

} // namespace

Answer QtMessageBoxes::ask(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    PlacedMessageBox box(parent_);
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
    case Buttons::RepairNowNotNow:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Repair now"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Not now"));
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default:
        return buttons == Buttons::YesNo || buttons == Buttons::RepairNowNotNow ? Answer::No
                                                                                : Answer::Ok;
    }
}

} // namespace formdesk
