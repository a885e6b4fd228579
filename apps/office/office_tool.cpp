/*
 * Dispatches the administrator tool's command line. A static table pairs each command name with
 * its operands, options, help texts and the function that runs it. runOfficeTool first refuses any
 * argument that may carry a password, then answers --help, -h and --version. Next it looks up the
 * command named by the first argument, and readArguments turns the remaining arguments into
 * Arguments for that command's function. Failures come back as exceptions: a ToolFailure supplies
 * its own exit code, a DbError gives 1, and each is written to err with the command's name.
 */
#include "apps/office/office_tool.h"

#include "apps/office/backup_command.h"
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

// Built once, on the first call, as a function-local static, so the pointers commandNamed returns
// into it stay valid for the whole run. Each entry holds, in this order: the name, the operand
// names, options that take a value (read with arguments.value), flags (read with arguments.has),
// the usage suffix, the one-line summary, the long help, and the function that runs the command.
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
             // Each command whose first operand must be a server URI checks it here, not in
             // runOfficeTool. backup's first operand and restore's second may be a data folder, so
             // those two commands do not call requireServerUri.
             requireServerUri(arguments.operands.at(0));
             // kDefaultDeskRole is used when --role is not given.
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
             // --replace is a flag: whether it is present, not a value, is passed on.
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
             "the backup command.\n"),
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
        {QStringLiteral("backup"),
         {QStringLiteral("DATA_FOLDER_OR_URI"), QStringLiteral("DEST_FOLDER")},
         {},
         {},
         {},
         QStringLiteral("back up an office while the desks work"),
         QStringLiteral(
             "Makes a new folder under DEST_FOLDER (best on another disk), named by the date\n"
             "and time, readable by its owner only, and writes the backup into it:\n"
             "- of a data folder: its office files (Varnick.MDB, Solbray.MDB, 8060Sum.MDB,\n"
             "  SETUPTAC.MDB, FORMPOS.MDB, those it holds), all copied as one moment of the\n"
             "  office while the programs go on saving, each checked by SQLite's integrity\n"
             "  check once written;\n"
             "- of an office on the server: pg_dump's custom format of the office's schemas\n"
             "  (office.dump), read in the snapshot in which the rows were counted. A pg_dump\n"
             "  older than the server is refused.\n"
             "The folder's manifest.json, written last, names every file with its size, its\n"
             "SHA-256 and the rows of each table: a folder without it is no whole backup.\n"),
         [](const Arguments& arguments, QTextStream& out) {
             backUpOffice(arguments.operands.at(0), arguments.operands.at(1), out);
         }},
        {QStringLiteral("restore"),
         {QStringLiteral("BACKUP_FOLDER"), QStringLiteral("DATA_FOLDER_OR_URI")},
         {},
         {QStringLiteral("--force")},
         QStringLiteral("[--force]"),
         QStringLiteral("put a backup back into a data folder or onto the server"),
         QStringLiteral(
             "Checks every file of BACKUP_FOLDER against its manifest first (size and\n"
             "SHA-256): a backup of which a byte changed is refused, naming the file.\n"
             "Into a data folder (made when missing): refused while Varnick or Solbray has\n"
             "the office open on any desk; each file replaced is kept beside it as\n"
             "<name>.before-restore-<yyyyMMdd-hhmmss>, and each restored file takes its\n"
             "place in one rename, with the replaced file's mode and group. When one cannot\n"
             "be put in place, those put before it go back.\n"
             "Onto the server: pg_restore of the backup's office.dump in one transaction,\n"
             "the office's schemas made again as the dump holds them.\n"
             "\n"
             "  --force       restore into a data folder the programs have open (they must\n"
             "                be started again afterwards)\n"),
         [](const Arguments& arguments, QTextStream& out) {
             // Here the target is the second operand, unlike in the other commands; --force is
             // passed on as a flag.
             restoreOffice(arguments.operands.at(0), arguments.operands.at(1),
                           arguments.has(QStringLiteral("--force")), out);
         }},
    };
    return all;
}

// Shown under the tool's help and under every command's help.
const QString kAddressHelp = QStringLiteral(
    "URI is a libpq connection URI: postgresql://admin@office-server/examiner_office\n"
    "?sslmode=verify-full, or postgresql:///?service=office for a libpq service file.\n"
    "A password is never taken in it: put it in ~/.pgpass or a service file.\n");

// Lists each command's usage line and summary in table order, then the address help and the exit
// codes. The same text goes to err when no command or an unknown command is given.
QString toolHelp()
{
    QString help = QStringLiteral("Usage: formdesk-office COMMAND ARGUMENTS...\n"
                                  "Sets up, fills and backs up the office of Varnick and Solbray.\n"
                                  "\nCommands:\n");
    for (const Command& command : commands())
        help += QStringLiteral("  %1\n      %2\n").arg(usageLine(command), command.summary);
    help += QStringLiteral("\n") + kAddressHelp +
            QStringLiteral("\n'formdesk-office COMMAND --help' tells more of one command.\n"
                           "Exit status: 0 done, 1 failed, 2 a command line it cannot take.\n");
    return help;
}

// The usage line, then the command's long help, then the address help.
QString commandHelp(const Command& command)
{
    return QStringLiteral("Usage: %1\n\n%2\n%3")
        .arg(usageLine(command), command.help, kAddressHelp);
}

// A linear search of the table. It returns nullptr when the name matches no command, including the
// empty name given when there were no arguments.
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
        // A failure here is a usage failure (exit 2). It is written without a command's name,
        // because no command has been looked up yet.
        requireNoPassword(arguments);
    } catch (const ToolFailure& failure) {
        err << QStringLiteral("formdesk-office: %1\n").arg(failure.message());
        return failure.exitCode();
    }
    // value(0) gives an empty string when there are no arguments, and an empty string matches no
    // command below.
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
    // For a missing or unknown command the whole tool help goes to err, not out, and the exit code
    // is 2.
    if (!command) {
        err << (first.isEmpty() ? QStringLiteral("formdesk-office: no command given.\n")
                                : QStringLiteral("formdesk-office: no command %1.\n").arg(first))
            << toolHelp();
        return 2;
    }
    const QStringList rest = arguments.mid(1);
    // --help or -h anywhere after the command is answered before the operands are read, so init
    // --help needs no URI.
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        out << commandHelp(*command);
        return 0;
    }
    try {
        // A ToolFailure thrown while readArguments reads the command line is handled below in the
        // same way as one thrown by the command itself.
        command->run(readArguments(*command, rest), out);
        return 0;
    } catch (const ToolFailure& failure) {
        err << QStringLiteral("formdesk-office %1: %2\n").arg(command->name, failure.message());
        // Only a usage failure repeats the usage line, for example a URI that requireServerUri
        // refused.
        if (failure.exitCode() == 2)
            err << QStringLiteral("Usage: %1\n").arg(usageLine(*command));
        return failure.exitCode();
    } catch (const DbError& error) {
        err << QStringLiteral("formdesk-office %1: %2\n").arg(command->name, error.description());
        return 1;
    }
}

} // namespace formdesk::office
