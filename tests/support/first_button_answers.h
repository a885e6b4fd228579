#pragma once

#include "core/platform/message_box.h"

#include <QStringList>

namespace formdesk::test {

// Answers every message with its first button (Yes, or OK; a choice that
// cannot be left with its last) and keeps its text, for runs that go on whatever is asked. While
// telling, each message is also written to standard error, so that one the run did not expect shows
// in its output instead of stopping it.
class FirstButtonAnswers final : public MessageBoxes {
public:
    enum class Telling { Quietly, OnStandardError };

    explicit FirstButtonAnswers(Telling telling = Telling::Quietly) : telling_(telling) {}

    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    int choose(const QString& text, const QString& title, const QStringList& buttons,
               Icon icon) override;
    int chooseOrLeave(const QString& text, const QString& title, const QStringList& buttons,
                      Icon icon) override;

    // Messages a run expects (leaving a new form) are answered without a word.
    void setTelling(Telling telling) { telling_ = telling; }

    const QStringList& texts() const { return texts_; }
    int asked() const { return static_cast<int>(texts_.size()); }
    int told() const { return told_; }

private:
    void keep(const QString& text, const QString& title);

    Telling telling_;
    QStringList texts_;
    int told_ = 0;
};

} // namespace formdesk::test
