#pragma once

#include <QString>
#include <QStringList>

namespace formdesk {

class DbError;
class MessageBoxes;

// An office whose data lies on a server has no office data on the desk: when
// the server cannot be reached there is nothing to fall back on (working on
// the desk's own files would split the office). The user is told which
// server and why, and chooses to try again or to quit. True for "Retry".
// `error` is what reaching the server at `uri` threw.
bool askToRetryUnreachableServer(const DbError& error, const QString& uri, MessageBoxes& messages);

// The question's title and buttons, in the order the user sees them.
QString unreachableServerTitle();
QStringList unreachableServerChoices();

// The programs never store a password: an address that carries one is
// refused with this text, which says where the password belongs instead.
QString serverPasswordRefusal();
// What went wrong with the server at `uri` when the set-up proved it: not
// reached, authentication, database or the office's tables missing.
QString serverProblem(const QString& uri, const DbError& error);
QString serverProblemTitle();

} // namespace formdesk
