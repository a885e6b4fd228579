// No failure a command leaves uncaught ends the program: the engine's errors
// are told as a guarded command tells them, anything else in words of its
// own, and the program goes on.
#include "core/db/command_guard.h"
#include "core/db/db_error.h"
#include "core/splash/program_application.h"
#include "support/scripted_messages.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace formdesk::test {
namespace {

const QString kTitle = QStringLiteral("Form 8060-4");

DbError serverGone()
{
    return DbError(dberr::ConnectionLost,
                   "The connection to the office server postgresql://office/forms broke off: "
                   "Connection refused",
                   "postgresql://office/forms");
}

TEST(EscapedFailures, AnEngineErrorIsToldAsAGuardedCommandTellsIt)
{
    ScriptedMessages messages;
    messages.expect({CommandGuard::toldText(serverGone()), kTitle, Buttons::Ok, Icon::Warning});
    const bool handled =
        deliverTellingFailures([]() -> bool { throw serverGone(); }, &messages, kTitle);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(messages.scriptDone());
    EXPECT_TRUE(CommandGuard::toldText(serverGone()).contains("Connection refused"));
}

TEST(EscapedFailures, AnyOtherFailureIsToldInWordsOfItsOwn)
{
    ScriptedMessages messages;
    messages.expect({escapedFailureText("vector::at"), kTitle, Buttons::Ok, Icon::Critical});
    messages.expect(
        {escapedFailureText("an unknown failure"), kTitle, Buttons::Ok, Icon::Critical});
    deliverTellingFailures([]() -> bool { throw std::out_of_range("vector::at"); }, &messages,
                           kTitle);
    deliverTellingFailures([]() -> bool { throw 42; }, &messages, kTitle);
    EXPECT_TRUE(messages.scriptDone());
}

TEST(EscapedFailures, AnEventDeliveredWithoutFailureIsAnsweredAsItWas)
{
    ScriptedMessages messages;
    EXPECT_TRUE(deliverTellingFailures([] { return true; }, &messages, kTitle));
    EXPECT_FALSE(deliverTellingFailures([] { return false; }, &messages, kTitle));
    EXPECT_TRUE(messages.asked().empty());
}

// A button's command connected through the guard: its engine error is told
// and does not leave the click.
TEST(GuardedCommands, AnEngineErrorOfAClickedButtonIsToldAndTheButtonWorksOn)
{
    ScriptedMessages messages;
    QPushButton button(QStringLiteral("Save"));
    int runs = 0;
    CommandGuard(messages, kTitle).connect(&button, &QPushButton::clicked, &button, [&runs] {
        if (++runs == 1)
            throw serverGone();
    });
    messages.expect({CommandGuard::toldText(serverGone()), kTitle, Buttons::Ok, Icon::Warning});
    button.click();
    button.click();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(messages.scriptDone());
    EXPECT_EQ(messages.asked().size(), 1u);
}

} // namespace
} // namespace formdesk::test
