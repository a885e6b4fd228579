#pragma once

#include "core/platform/message_box.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace formdesk::test {

// One message the test expects, and the answer to give it.
struct ExpectedMessage {
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Answer answer = Answer::Ok;
    bool checkText = true; // false: any text; the test looks at asked() itself
    // A choice between buttons of their own captions (`choose`): the
    // captions expected and the index of the one to choose.
    QStringList choices = {};
    int chosen = 0;
    // A choice whose last button is the default and answers Escape
    // (`chooseOrLeave`).
    bool leavesByDefault = false;
    // What happens meanwhile, while the user reads the message (a folder
    // appears), before the answer is given.
    std::function<void()> meanwhile = {};
};

struct AskedMessage {
    QString text;
    QString title;
    Buttons buttons;
    Icon icon;
    QStringList choices = {}; // the buttons of a choice
    bool leavesByDefault = false;
};

// Answers message boxes from a script and checks each one's text, title,
// buttons and icon. A message that no script expected fails the test.
class ScriptedMessages final : public MessageBoxes {
public:
    ~ScriptedMessages() override;

    void expect(ExpectedMessage message) { script_.push_back(std::move(message)); }
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    int choose(const QString& text, const QString& title, const QStringList& buttons,
               Icon icon) override;
    int chooseOrLeave(const QString& text, const QString& title, const QStringList& buttons,
                      Icon icon) override;

    const std::vector<AskedMessage>& asked() const { return asked_; }
    bool scriptDone() const { return script_.empty(); }

private:
    // The next expected message, checked against what was asked; empty when
    // none was expected.
    std::optional<ExpectedMessage> next(const AskedMessage& asked);
    int chosen(const AskedMessage& asked);

    std::deque<ExpectedMessage> script_;
    std::vector<AskedMessage> asked_;
};

} // namespace formdesk::test
