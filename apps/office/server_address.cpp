/*
 * Screens command-line arguments for passwords and checks server URIs before any argument is used
 * or repeated in a message. Each refusal throws a usage ToolFailure, which gives exit 2.
 */
#include "apps/office/server_address.h"

#include "apps/office/tool_failure.h"
#include "core/db/server_uri.h"

#include <QRegularExpression>
#include <QUrl>

namespace formdesk::office {

bool mayHoldPassword(const QString& argument)
{
    // "pass%77ord=" is "password=" to libpq.
    static const QRegularExpression passwordWord(QStringLiteral("password\\s*="),
                                                 QRegularExpression::CaseInsensitiveOption);
    // The argument is checked both as given and once percent-decoded, so an encoded user:password
    // or password parameter is caught too. The regular expression also matches libpq's key=value
    // form, in any letter case and with spaces before the '='.
    const QString decoded = QUrl::fromPercentEncoding(argument.toUtf8());
    return uriHasPassword(argument) || uriHasPassword(decoded) ||
           passwordWord.match(decoded).hasMatch();
}

void requireNoPassword(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (mayHoldPassword(argument))
            throw ToolFailure::usage(
                QStringLiteral("An argument carries a password. Passwords are never given on "
                               "the command line or stored by the programs: put it in ~/.pgpass "
                               "(one line host:port:database:user:password, readable by you "
                               "only) or use a libpq service file (pg_service.conf) and the "
                               "address postgresql:///?service=NAME."));
}

void requireServerUri(const QString& uri)
{
    requireNoPassword({uri});
    // Only this message repeats the argument: the password check just above has already passed, so
    // the argument holds no password.
    if (!isServerAddress(uri))
        throw ToolFailure::usage(
            QStringLiteral("%1 is not a server's address: it begins with postgresql:// or "
                           "postgres:// (for example postgresql://admin@office-server/"
                           "examiner_office?sslmode=verify-full).")
                .arg(uri));
}

} // namespace formdesk::office
