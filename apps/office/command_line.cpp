/*
 * Builds usage lines for subcommands and splits a command's raw arguments into switches, option
 * values and operands, throwing a usage error for anything the Command does not declare or an
 * operand count that does not match.
 */
#include "apps/office/command_line.h"

#include "apps/office/tool_failure.h"

namespace formdesk::office {

QString usageLine(const Command& command)
{
    QString line =
        QStringLiteral("formdesk-office %1 %2").arg(command.name, command.operands.join(' '));
    if (!command.synopsis.isEmpty())
        line += QLatin1Char(' ') + command.synopsis;
    return line;
}

Arguments readArguments(const Command& command, const QStringList& arguments)
{
    Arguments read;
    // Each word is matched in order: a declared switch, then a declared value option, then any
    // other word starting with -- is refused, and everything else becomes an operand, so an
    // operand can never begin with --.
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const QString& argument = arguments.at(at);
        if (command.switchOptions.contains(argument)) {
            read.switches << argument;
        } else if (command.valueOptions.contains(argument)) {
            if (at + 1 >= arguments.size())
                throw ToolFailure::usage(QStringLiteral("%1 needs a value").arg(argument));
            // The pre-increment consumes the value, so it is never read as an operand or option,
            // even if it starts with --.
            read.values.insert(argument, arguments.at(++at));
        } else if (argument.startsWith(QLatin1String("--"))) {
            throw ToolFailure::usage(
                QStringLiteral("%1 takes no option %2").arg(command.name, argument));
        } else {
            read.operands << argument;
        }
    }
    // The count must match exactly; for example, a command declaring two operands and given one
    // reports "given 1".
    if (read.operands.size() != command.operands.size())
        throw ToolFailure::usage(
            QStringLiteral("%1 takes %2, given %3")
                .arg(command.name, command.operands.join(QLatin1String(" and ")))
                .arg(read.operands.size()));
    return read;
}

} // namespace formdesk::office
