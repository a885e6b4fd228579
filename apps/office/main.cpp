#include "apps/office/office_tool.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

// The office's administrator's tool: lays out the office server, brings a
// data folder onto it and back, and points desks at it.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("formdesk-office"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FORMDESK_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return formdesk::office::runOfficeTool(QCoreApplication::arguments().mid(1), out, err);
}
