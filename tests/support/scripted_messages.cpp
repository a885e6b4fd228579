/*
 * Plays back a script of expected message boxes. ask, choose and chooseOrLeave all go through
 * next. next records the message, takes the next expected entry and checks the message against it,
 * runs the entry's meanwhile action, then returns the answer. A message with no entry left fails
 * the test and gets a fallback answer. Entries never reached fail the test in the destructor.
 */
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace formdesk::test {

namespace {
// Gives the enum names to the EXPECT_STREQ checks so a mismatch prints readable names; any
// unlisted value prints "?".
const char* name(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return "Ok";
    case Buttons::OkCancel: return "OkCancel";
    case Buttons::YesNo: return "YesNo";
    case Buttons::RepairNowNotNow: return "RepairNowNotNow";
    }
    return "?";
}
const char* name(Icon i)
{
    switch (i) {
    case Icon::None: return "None";
    case Icon::Critical: return "Critical";
    case Icon::Question: return "Question";
    case Icon::Warning: return "Warning";
    case Icon::Information: return "Information";
    }
    return "?";
}
} // namespace

ScriptedMessages::~ScriptedMessages()
{
    // The streamed text is built only when the check fails, so front() is read only from a
    // non-empty script.
    EXPECT_TRUE(script_.empty()) << script_.size() << " expected message(s) never asked, first: \""
                                 << script_.front().text.toStdString() << "\"";
}

std::optional<ExpectedMessage> ScriptedMessages::next(const AskedMessage& asked)
{
    // The message is recorded before any check, so asked() also lists unexpected messages.
    asked_.push_back(asked);
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected message: \"" << asked.text.toStdString() << "\" titled \""
                      << asked.title.toStdString() << "\"";
        return std::nullopt;
    }
    const ExpectedMessage expected = script_.front();
    script_.pop_front();
    // checkText false skips only the text; title, icon, choices and leavesByDefault are still
    // checked.
    if (expected.checkText) {
        EXPECT_EQ(expected.text.toStdString(), asked.text.toStdString());
    }
    EXPECT_EQ(expected.title.toStdString(), asked.title.toStdString());
    EXPECT_STREQ(name(expected.icon), name(asked.icon));
    EXPECT_EQ(expected.choices.join(" | ").toStdString(), asked.choices.join(" | ").toStdString());
    EXPECT_EQ(expected.leavesByDefault, asked.leavesByDefault);
    // Runs after the checks and before the caller gets the answer.
    if (expected.meanwhile)
        expected.meanwhile();
    return expected;
}

Answer ScriptedMessages::ask(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    const std::optional<ExpectedMessage> expected = next({text, title, buttons, icon});
    // Fallback answer with no script left: No for YesNo, Cancel for OkCancel, and Ok for Ok and
    // RepairNowNotNow.
    if (!expected)
        return buttons == Buttons::YesNo
                   ? Answer::No
                   : (buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok);
    // Buttons are checked here rather than in next, because choices always pass Buttons::Ok.
    EXPECT_STREQ(name(expected->buttons), name(buttons));
    return expected->answer;
}

int ScriptedMessages::choose(const QString& text, const QString& title, const QStringList& buttons,
                             Icon icon)
{
    return chosen({text, title, Buttons::Ok, icon, buttons});
}

int ScriptedMessages::chooseOrLeave(const QString& text, const QString& title,
                                    const QStringList& buttons, Icon icon)
{
    return chosen({text, title, Buttons::Ok, icon, buttons, true});
}

int ScriptedMessages::chosen(const AskedMessage& asked)
{
    const std::optional<ExpectedMessage> expected = next(asked);
    // With no script left, the last button is chosen: three captions give 2, and an empty list
    // gives -1.
    const int last = static_cast<int>(asked.choices.size()) - 1;
    if (!expected)
        return last;
    // An index out of range is reported but still returned.
    EXPECT_TRUE(expected->chosen >= 0 && expected->chosen <= last) << expected->chosen;
    return expected->chosen;
}

} // namespace formdesk::test
