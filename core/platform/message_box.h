#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace formdesk {

// RepairNowNotNow: "Repair now" answers Yes, "Not now" No.
enum class Buttons { Ok, OkCancel, YesNo, RepairNowNotNow };
enum class Icon { None, Critical, Question, Warning, Information };
enum class Answer { Ok, Cancel, Yes, No };

// Every modal message of the programs goes through this one interface, so the
// texts, titles, buttons and icons are the same on screen and in tests.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) = 0;
    // A choice between buttons with captions of their own; answers the index
    // of the one chosen. The box cannot be closed without a choice. Where no
    // one is asked, the last button, the one that leaves, is the answer.
    virtual int choose(const QString& text, const QString& title, const QStringList& buttons,
                       Icon icon);
    // A choice as `choose` whose last button, the one that leaves and does
    // nothing, is the default and answers Escape and the close button: the
    // question of a command the user may well not want to go on with.
    virtual int chooseOrLeave(const QString& text, const QString& title, const QStringList& buttons,
                              Icon icon);
};

// Shows a QMessageBox with exactly the texts given.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    int choose(const QString& text, const QString& title, const QStringList& buttons,
               Icon icon) override;
    int chooseOrLeave(const QString& text, const QString& title, const QStringList& buttons,
                      Icon icon) override;

private:
    enum class Leaving { NotByEscape, ByEscape };
    int runChoice(const QString& text, const QString& title, const QStringList& buttons, Icon icon,
                  Leaving leaving);

    QWidget* parent_;
};

} // namespace formdesk
