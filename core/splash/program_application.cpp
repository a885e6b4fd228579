/*
 * Keeps a failure thrown while an event is delivered from ending the program. notify wraps Qt's
 * own delivery in deliverTellingFailures. That function catches a DbError, any other standard
 * exception and anything else, and tells each one. It uses the message boxes once
 * tellEscapedFailuresIn has set them, and the standard error before that. The event is then
 * reported as not handled.
 */
#include "core/splash/program_application.h"

#include "core/db/command_guard.h"
#include "core/db/db_error.h"
#include "core/platform/message_box.h"

#include <cstdio>
#include <exception>

namespace formdesk {

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    // Every event of both programs passes through here, so a command that throws while handling a
    // click or a key ends in a told failure rather than in the end of the program.
    return deliverTellingFailures([&] { return QApplication::notify(receiver, event); }, messages_,
                                  applicationName());
}

QString escapedFailureText(const QString& what)
{
    return QStringLiteral("A command ended with a failure the program did not expect:\n%1\n\nThe "
                          "program goes on. The boxes still show what they showed; save the "
                          "form again to be sure it is stored.")
        .arg(what);
}

namespace {

void tellFailure(const QString& text, MessageBoxes* messages, const QString& title)
{
    if (messages)
        messages->ask(text, title, Buttons::Ok, Icon::Critical);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

bool deliverTellingFailures(const std::function<bool()>& deliver, MessageBoxes* messages,
                            const QString& title)
{
    try {
        return deliver();
    } catch (const DbError& error) {
        if (messages)
            CommandGuard(*messages, title).tell(error);
        else
            tellFailure(CommandGuard::toldText(error), nullptr, title);
    } catch (const std::exception& error) {
        tellFailure(escapedFailureText(QString::fromLocal8Bit(error.what())), messages, title);
    } catch (...) {
        tellFailure(escapedFailureText(QStringLiteral("an unknown failure")), messages, title);
    }
    // Reached only after one of the catches, so an event whose delivery failed counts as not
    // handled.
    return false;
}

} // namespace formdesk
