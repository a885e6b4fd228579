/*
 * Builds the texts the program shows about the office server and asks the retry-or-quit question
 * through MessageBoxes. serverTrouble leads each text with the failure, naming the server once
 * whether or not the engine's description already does.
 */
#include "core/setup/server_messages.h"

#include "core/db/db_error.h"
#include "core/db/server_uri.h"
#include "core/platform/message_box.h"

namespace formdesk {

namespace {

// What went wrong, naming the server: the engine's description names it
// already; any other failure is put after the server's name.
QString serverTrouble(const QString& uri, const DbError& error)
{
    const QString description = error.description().trimmed();
    // When the description already contains the server's name it stands alone; otherwise it
    // follows a sentence naming the server.
    if (description.contains(serverNameOf(uri)))
        return description;
    return QStringLiteral("The office server %1 cannot be used: %2")
        .arg(serverNameOf(uri), description);
}

} // namespace

QString unreachableServerTitle()
{
    return QStringLiteral("Office server not reached");
}

QStringList unreachableServerChoices()
{
    return {QStringLiteral("Retry"), QStringLiteral("Quit")};
}

bool askToRetryUnreachableServer(const DbError& error, const QString& uri, MessageBoxes& messages)
{
    const QString text =
        QStringLiteral("%1\n\nThe forms and the activity log of the office are kept there. If the "
                       "network or the server is down, ask the office's administrator.\n\n"
                       "Retry: try again, once the server can be reached.\n"
                       "Quit: end the program without saving anything.")
            .arg(serverTrouble(uri, error));
    // Index 0 is "Retry" in unreachableServerChoices, so any other answer, "Quit" included, counts
    // as quitting.
    return messages.choose(text, unreachableServerTitle(), unreachableServerChoices(),
                           Icon::Warning) == 0;
}

QString serverPasswordRefusal()
{
    return QStringLiteral(
        "The data path carries a password. The programs never store a password: keep it in "
        "the file .pgpass in your home folder (~/.pgpass), or name an entry of a libpq "
        "service file (postgresql:///?service=office) that holds it, and type the server's "
        "address without the password.");
}

QString serverProblemTitle()
{
    return QStringLiteral("Office server");
}

QString serverProblem(const QString& uri, const DbError& error)
{
    // Used when proving a new data path fails, so the text adds that nothing was stored.
    return QStringLiteral("%1\n\nThe data path was not stored.").arg(serverTrouble(uri, error));
}

} // namespace formdesk
