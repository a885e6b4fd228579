/*
 * Runs a user command so that a DbError ending it becomes a warning box titled with the guard's
 * title and a false result; any other exception passes through uncaught.
 */
#include "core/db/command_guard.h"

#include "core/db/db_error.h"
#include "core/db/error_texts.h"

namespace formdesk {

// Only a pointer to messages is kept: the MessageBoxes must outlive this guard and every copy that
// connect makes.
CommandGuard::CommandGuard(MessageBoxes& messages, QString title)
    : messages_(&messages), title_(std::move(title))
{
}

bool CommandGuard::run(const std::function<void()>& command) const
{
    try {
        command();
        return true;
    } catch (const DbError& error) {
        tell(error);
        return false;
    }
}

void CommandGuard::tell(const DbError& error) const
{
    messages_->ask(toldText(error), title_, Buttons::Ok, Icon::Warning);
}

QString CommandGuard::toldText(const DbError& error)
{
    return QStringLiteral("The command could not be completed:\n%1\n\nThe boxes still show what "
                          "they showed before; try the command again once the problem is put "
                          "right.")
        .arg(toldProblem(error));
}

} // namespace formdesk
