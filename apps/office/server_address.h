#pragma once

#include <QString>
#include <QStringList>

namespace formdesk::office {

// Whether an argument may hold a password: a URI with one (before the '@'
// or as its "password" parameter, percent-encoded or not), or libpq's
// key=value words with a password.
bool mayHoldPassword(const QString& argument);

// Refuses (ToolFailure::usage) a command line of which any argument may hold
// a password, pointing to where libpq finds a password instead. Nothing of
// the arguments is repeated: the message would show the password again.
void requireNoPassword(const QStringList& arguments);

// Refuses (ToolFailure::usage) what may hold a password, as
// requireNoPassword does, and what is not a server's URI (libpq's key=value
// words included).
void requireServerUri(const QString& uri);

} // namespace formdesk::office
