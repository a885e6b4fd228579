#include "office/office_tool_process.h"

#include <QProcess>
#include <libpq-fe.h>

namespace formdesk::test {

std::unique_ptr<QProcess> startOfficeTool(const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(FORMDESK_OFFICE_TOOL), arguments);
    return process;
}

ToolRun finishedRun(QProcess& process)
{
    ToolRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(10000);
        run.err = QStringLiteral("the tool did not run to its end: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ToolRun runOfficeTool(const QStringList& arguments)
{
    return finishedRun(*startOfficeTool(arguments));
}

QString refusalAs(const QString& uri, const QString& role, const QString& sql)
{
    PGconn* connection = PQconnectdb(uri.toUtf8().constData());
    QString refusal;
    for (const QString& statement : {QStringLiteral("SET ROLE \"%1\"").arg(role), sql}) {
        PGresult* result = PQexec(connection, statement.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            refusal = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        PQclear(result);
        if (!refusal.isEmpty())
            break;
    }
    PQfinish(connection);
    return refusal;
}

} // namespace formdesk::test
