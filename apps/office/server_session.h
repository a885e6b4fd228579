#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace formdesk {
class PgConnection;
}

namespace formdesk::office {

// Connects to the server `uri` names (throws the engine's ServerNotReached).
// The server's notices ("already exists, skipping") are not the tool's
// output: only its warnings and errors are passed on.
std::shared_ptr<PgConnection> connectToServer(const QString& uri);

// The first column of each row of a query, as text ("" for Null). Values are
// bound as $1, $2, ...
QStringList firstColumn(const PgConnection& server, const QString& sql,
                        const std::vector<QVariant>& values = {});

// The number a query such as SELECT count(*) gives.
qint64 numberOf(const PgConnection& server, const QString& sql,
                const std::vector<QVariant>& values = {});

} // namespace formdesk::office
