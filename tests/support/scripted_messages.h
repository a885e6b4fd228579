#pragma once

#include "core/platform/message_box.h"

#include <QString>
#include <deque>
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
};

struct AskedMessage {
    QString text;
    QString title;
    Buttons buttons;
    Icon icon;
};

// Answers message boxes from a script and checks each one's text, title,
// buttons and icon. A message that no script expected fails the test.
class ScriptedMessages final : public MessageBoxes {
public:
    ~ScriptedMessages() override;

    void expect(ExpectedMessage message) { script_.push_back(std::move(message)); }
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override;

    const std::vector<AskedMessage>& asked() const { return asked_; }
    bool scriptDone() const { return script_.empty(); }

private:
    std::deque<ExpectedMessage> script_;
    std::vector<AskedMessage> asked_;
};

} // namespace formdesk::test
