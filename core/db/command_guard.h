#pragma once

#include "core/platform/message_box.h"

#include <QObject>
#include <QString>
#include <functional>

namespace formdesk {

class DbError;

// The way every command a user starts (a menu item, a button, a double
// click) runs: an engine error that leaves the command (an office server out
// of reach, a file another program took away) is told in a message box, and
// the program goes on. What the command had not stored stays as it was.
class CommandGuard {
public:
    CommandGuard(MessageBoxes& messages, QString title);

    // Runs `command`; false when an engine error ended it, which was told.
    bool run(const std::function<void()>& command) const;

    // Tells an engine error that ended a command.
    void tell(const DbError& error) const;

    // Connects `signal` of `sender` to `command` (which takes no arguments),
    // run as above while `context` lives.
    template <typename Sender, typename Signal, typename Command>
    QMetaObject::Connection connect(const Sender* sender, Signal signal, const QObject* context,
                                    Command command) const
    {
        return QObject::connect(sender, signal, context,
                                [guard = *this, command] { guard.run(command); });
    }

    // The text an engine error that ended a command is told with.
    static QString toldText(const DbError& error);

private:
    MessageBoxes* messages_;
    QString title_;
};

} // namespace formdesk
