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

void setIcon(QMessageBox& box, Icon icon)
{
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
}

} // namespace

int MessageBoxes::choose(const QString&, const QString&, const QStringList& buttons, Icon)
{
    return static_cast<int>(buttons.size()) - 1;
}

int MessageBoxes::chooseOrLeave(const QString& text, const QString& title,
                                const QStringList& buttons, Icon icon)
{
    return choose(text, title, buttons, icon);
}

Answer QtMessageBoxes::ask(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    PlacedMessageBox box(parent_);
    box.setText(text);
    box.setWindowTitle(title);
    setIcon(box, icon);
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

int QtMessageBoxes::choose(const QString& text, const QString& title, const QStringList& buttons,
                           Icon icon)
{
    return runChoice(text, title, buttons, icon, Leaving::NotByEscape);
}

int QtMessageBoxes::chooseOrLeave(const QString& text, const QString& title,
                                  const QStringList& buttons, Icon icon)
{
    return runChoice(text, title, buttons, icon, Leaving::ByEscape);
}

// Buttons in the action role give the box no escape button of its own:
// unless the last one is made it, neither Escape nor the title bar's close
// button answers for the user.
int QtMessageBoxes::runChoice(const QString& text, const QString& title, const QStringList& buttons,
                              Icon icon, Leaving leaving)
{
    PlacedMessageBox box(parent_);
    box.setText(text);
    box.setWindowTitle(title);
    setIcon(box, icon);
    QList<QAbstractButton*> shown;
    for (const QString& caption : buttons)
        shown.append(box.addButton(caption, QMessageBox::ActionRole));
    if (!shown.isEmpty()) {
        const bool leavesByDefault = leaving == Leaving::ByEscape;
        box.setDefaultButton(
            static_cast<QPushButton*>(leavesByDefault ? shown.back() : shown.front()));
        if (leavesByDefault)
            box.setEscapeButton(shown.back());
    }
    box.exec();
    const auto chosen = shown.indexOf(box.clickedButton());
    return chosen < 0 ? static_cast<int>(buttons.size()) - 1 : static_cast<int>(chosen);
}

} // namespace formdesk
