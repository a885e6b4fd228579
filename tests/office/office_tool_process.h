#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

namespace formdesk::test {

// One run of the built office tool as a process of its own.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};
ToolRun runOfficeTool(const QStringList& arguments);

// The tool started and left running, for a test that acts on the server
// while the tool works; finishedRun waits for its end.
std::unique_ptr<QProcess> startOfficeTool(const QStringList& arguments);
ToolRun finishedRun(QProcess& process);

// Runs `sql` on the server `uri` names as `role` (SET ROLE); the server's
// message when it refuses, or an empty text.
QString refusalAs(const QString& uri, const QString& role, const QString& sql);

} // namespace formdesk::test
