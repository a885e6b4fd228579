#include "apps/office/office_tool.h"

#include "apps/office/command_line.h"
#include "apps/office/desk_command.h"
#include "apps/office/export_command.h"
#include "apps/office/import_command.h"
#include "apps/office/init_command.h"
#include "apps/office/server_address.h"
#include "apps/office/tool_failure.h"
#include "core/db/db_error.h"

#include <QCoreApplication>
#include <QTextStream>
#include <vector>

namespace formdesk::office {

namespace {

const std::vector<Command>& commands()
{
    static const std::vector<Command> all = {
        {QStringLiteral("init"),
         {QStringLiteral("URI")},
         {QStringLiteral("--role")},
         {},
         QStringLiteral("[--role NAME]"),
         QStringLiteral("lay out the office on the server and the desks' group role"),
         QStringLiteral(
             "Makes the office's schemas, tables and indexes on the server URI names, and a\n"
             "group role (NOLOGIN) that may read, add, change and delete the office's rows\n"
             "but never change a table. A desk's login role is made a member of it:\n"
             "  CREATE ROLE desk1 LOGIN IN ROLE formdesk_desk;\n"
             "Sets the database's defaults, which every session starts with: search_path =\n"
             "pg_catalog, pg_temp, at most 10 seconds idle in a transaction and 5 waiting\n"
             "for a lock; and takes CREATE on the schema public back from every role.\n"
             "All in one transaction. Running it again changes nothing and says so.\n"
             "\n"
             "  --role NAME   the group role (default formdesk_desk)\n"),
         [](const Arguments& arguments, QTextStream& out) {
             requireServerUri(arguments.operands.at(0));
             initOffice(arguments.operands.at(0),
                        arguments.value(QStringLiteral("--role"), kDefaultDeskRole), out);
         }},
        {QStringLiteral("import"),
         {QStringLiteral("URI"), QStringLiteral("FOLDER")},
         {},
         {QStringLiteral("--replace")},
         QStringLiteral("[--replace]"),
         QStringLiteral("bring a data folder's office files onto the server"),
         QStringLiteral(
             "Brings the office files of the data folder FOLDER (Varnick.MDB, Solbray.MDB,\n"
             "8060Sum.MDB, SETUPTAC.MDB, those it holds) onto the server in one transaction,\n"
             "and compares the rows of every table afterwards. An Access file of the old\n"
             "programs is converted from a copy; the folder's files are only read. The\n"
             "office's tables are locked first: the desks' saves wait for the import.\n"
             "A server that already holds forms or log rows is refused.\n"
             "\n"
             "  --replace     empty every office table first, in the same transaction\n"),
         [](const Arguments& arguments, QTextStream& out) {
             requireServerUri(arguments.operands.at(0));
             importOffice(arguments.operands.at(0), arguments.operands.at(1),
                          arguments.has(QStringLiteral("--replace")), out);
         }},
        {QStringLiteral("export"),
         {QStringLiteral("URI"), QStringLiteral("FOLDER")},
         {},
         {},
         {},
         QStringLiteral("write the server's office into a data folder"),
         QStringLiteral(
             "Writes the office on the server as data files into FOLDER (made when missing),\n"
             "with every row: a data folder the programs open, for a laptop or as a way back.\n"
             "FOLDER must not hold the office files already. For regular backups use\n"
             "pg_dump.\n"),
         [](const Arguments& arguments, QTextStream& out) {
             requireServerUri(arguments.operands.at(0));
             exportOffice(arguments.operands.at(0), arguments.operands.at(1), out);
         }},
        {QStringLiteral("desk"),
         {QStringLiteral("URI"), QStringLiteral("PROGRAM_FOLDER")},
         {},
         {},
         {},
         QStringLiteral("point a desk's program folder at the server"),
         QStringLiteral(
             "Writes URI as the data path into the set-up row of PROGRAM_FOLDER's\n"
             "SETUPTAC.MDB (making the row when there is none), so that Varnick and Solbray\n"
             "started with that program folder keep their office on the server. For a\n"
             "Solbray-only desk and for scripted installs.\n"),
         [](const Arguments& arguments, QTextStream& out) {
             requireServerUri(arguments.operands.at(0));
             pointDeskAtServer(arguments.operands.at(0), arguments.operands.at(1), out);
         }},
    };
    return all;
}

const QString kAddressHelp = QStringLiteral(
    "URI is a libpq connection URI: postgresql://admin@office-server/examiner_office\n"
    "?sslmode=verify-full, or postgresql:///?service=office for a libpq service file.\n"
    "A password is never taken in it: put it in ~/.pgpass or a service file.\n");

QString toolHelp()
{
    QString help = QStringLiteral("Usage: formdesk-office COMMAND ARGUMENTS...\n"
                                  "Sets up and fills the office server of Varnick and Solbray.\n"
                                  "\nCommands:\n");
    for (const Command& command : commands())
        help += QStringLiteral("  %1\n      %2\n").arg(usageLine(command), command.summary);
    help += QStringLiteral("\n") + kAddressHelp +
            QStringLiteral("\n'formdesk-office COMMAND --help' tells more of one command.\n"
                           "Exit status: 0 done, 1 failed, 2 a command line it cannot take.\n");
    return help;
}

QString commandHelp(const Command& command)
{
    return QStringLiteral("Usage: %1\n\n%2\n%3")
        .arg(usageLine(command), command.help, kAddressHelp);
}

const Command* commandNamed(const QString& name)
{
    for (const Command& command : commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

} // namespace

int runOfficeTool(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Before any message could repeat an argument.
    try {
        requireNoPassword(arguments);
    } catch (const ToolFailure& failure) {
        err << QStringLiteral("formdesk-office: %1\n").arg(failure.message());
        return failure.exitCode();
    }
    const QString first = arguments.value(0);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        out << toolHelp();
        return 0;
    }
    if (first == QLatin1String("--version")) {
        out << QStringLiteral("formdesk-office %1\n").arg(QCoreApplication::applicationVersion());
        return 0;
    }
    const Command* command = commandNamed(first);
    if (!command) {
        err << (first.isEmpty() ? QStringLiteral("formdesk-office: no command given.\n")
                                : QStringLiteral("formdesk-office: no command %1.\n").arg(first))
            << toolHelp();
        return 2;
    }
    const QStringList rest = arguments.mid(1);
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        out << commandHelp(*command);
        return 0;
    }
    try {
        command->run(readArguments(*command, rest), out);
        return 0;
    } catch (const ToolFailure& failure) {
        err << QStringLiteral("formdesk-office %1: %2\n").arg(command->name, failure.message());
        if (failure.exitCode() == 2)
            err << QStringLiteral("Usage: %1\n").arg(usageLine(*command));
        return failure.exitCode();
    } catch (const DbError& error) {
        err << QStringLiteral("formdesk-office %1: %2\n").arg(command->name, error.description());
        return 1;
    }
}

} // namespace formdesk::office
