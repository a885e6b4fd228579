#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace formdesk::test {

namespace {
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
    EXPECT_TRUE(script_.empty()) << script_.size() << " expected message(s) never asked, first: \""
                                 << script_.front().text.toStdString() << "\"";
}

Answer ScriptedMessages::ask(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    asked_.push_back({text, title, buttons, icon});
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected message: \"" << text.toStdString() << "\" titled \""
                      << title.toStdString() << "\"";
        return buttons == Buttons::YesNo
                   ? Answer::No
                   : (buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok);
    }
    const ExpectedMessage expected = script_.front();
    script_.pop_front();
    if (expected.checkText) {
        EXPECT_EQ(expected.text.toStdString(), text.toStdString());
    }
    EXPECT_EQ(expected.title.toStdString(), title.toStdString());
    EXPECT_STREQ(name(expected.buttons), name(buttons));
    EXPECT_STREQ(name(expected.icon), name(icon));
    return expected.answer;
}

} // namespace formdesk::test
