#pragma once

namespace formdesk {
class PgConnection;
}

namespace formdesk::office {

// Throws ToolFailure, pointing to init, when the server lacks the office's
// schemas.
void requireOfficeLaidOut(const PgConnection& server);

} // namespace formdesk::office
