#pragma once

#include <QString>

namespace formdesk::office {

// Refuses (ToolFailure::usage) what is not a server's URI and a URI that
// carries a password, pointing to where libpq finds a password instead.
void requireServerUri(const QString& uri);

} // namespace formdesk::office
