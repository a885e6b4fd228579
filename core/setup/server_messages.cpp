#include "core/setup/server_messages.h"

#include "core/db/db_error.h"
#include "core/db/office_server.h"
#include "core/platform/message_box.h"

namespace formdesk {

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
        QStringLiteral("The office server %1 could not be reached:\n%2\n\nThe forms and the "
                       "activity log of the office are kept there. If the network or the server "
                       "is down, ask the office's administrator.\n\n"
                       "Retry: try again, once the server can be reached.\n"
                       "Quit: end the program without saving anything.")
            .arg(serverNameOf(uri), error.description().trimmed());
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
    QString advice;
    if (error.number() == dberr::FileNotFound || error.number() == dberr::NoSuchTable)
        advice = QStringLiteral("\n\nThe office's tables are made on the server with "
                                "\"formdesk-office init\", and its data brought there with "
                                "\"formdesk-office import\".");
    return QStringLiteral("The office server %1 cannot be used:\n%2%3\n\nThe data path was "
                          "not stored.")
        .arg(serverNameOf(uri), error.description().trimmed(), advice);
}

} // namespace formdesk
