#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QTextStream;

namespace formdesk::office {

// What a command was given: its operands in order and the options it takes.
struct Arguments {
    QStringList operands;
    QMap<QString, QString> values; // "--role" -> "desk"
    QStringList switches;          // "--replace"

    bool has(const QString& option) const { return switches.contains(option); }
    QString value(const QString& option, const QString& otherwise) const
    {
        return values.value(option, otherwise);
    }
};

// One subcommand: how it is called, its help text, and what it does.
struct Command {
    QString name;
    QStringList operands;      // "URI", "FOLDER"
    QStringList valueOptions;  // options followed by a value: "--role"
    QStringList switchOptions; // options alone: "--replace"
    QString synopsis;          // the options part of the usage line
    QString summary;           // one line for the tool's --help
    QString help;              // the command's --help, after its usage line
    std::function<void(const Arguments&, QTextStream& out)> run;
};

// The command's usage line: "formdesk-office init URI [--role NAME]".
QString usageLine(const Command& command);

// Reads the command's arguments (after its name); throws ToolFailure::usage
// for an unknown option, a missing value or the wrong number of operands.
Arguments readArguments(const Command& command, const QStringList& arguments);

} // namespace formdesk::office
