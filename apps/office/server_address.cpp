#include "apps/office/server_address.h"

#include "apps/office/tool_failure.h"
#include "core/db/office_server.h"

namespace formdesk::office {

void requireServerUri(const QString& uri)
{
    // The URI is not repeated: it would show the password again.
    if (uriHasPassword(uri))
        throw ToolFailure::usage(
            QStringLiteral("The server's address carries a password. Passwords are never "
                           "given on the command line or stored by the programs: put it in "
                           "~/.pgpass (one line host:port:database:user:password, readable by "
                           "you only) or use a libpq service file (pg_service.conf) and the "
                           "address postgresql:///?service=NAME."));
    if (!isServerAddress(uri))
        throw ToolFailure::usage(
            QStringLiteral("%1 is not a server's address: it begins with postgresql:// or "
                           "postgres:// (for example postgresql://admin@office-server/"
                           "examiner_office?sslmode=verify-full).")
                .arg(uri));
}

} // namespace formdesk::office
