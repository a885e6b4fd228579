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
// The session looks up names in the server's own catalog only, from its
// first command on and again after any reconnection: a function planted in
// a schema others may create in never runs as the administrator. The
// server's notices ("already exists, skipping") are not the tool's output:
// only its warnings and errors are passed on. Its EXCLUSIVE locks wait longer
// for the desks' short transactions than a desk's save waits, and a slow step
// of the tool (a large file written) is not taken for a desk gone silent.
std::shared_ptr<PgConnection> connectToServer(const QString& uri);

// The first column of each row of a query, as text ("" for Null). Values are
// bound as $1, $2, ...
QStringList firstColumn(const PgConnection& server, const QString& sql,
                        const std::vector<QVariant>& values = {});

// The number a query such as SELECT count(*) gives.
qint64 numberOf(const PgConnection& server, const QString& sql,
                const std::vector<QVariant>& values = {});

} // namespace formdesk::office
