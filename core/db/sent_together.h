#pragma once

#include "core/db/database.h"

namespace formdesk {

// What an engine that sends its commands to a server together offers a
// writer, so that a transaction waits for few answers. A file's engine has
// none of it: the functions below then do nothing.
class SendsTogether {
public:
    // Lets the open transaction's edits go to the server with its commit,
    // where nothing waits for their answer: an edit the server refuses, or
    // whose row another program deleted meanwhile (RecordDeleted), is then
    // told by the commit, which keeps nothing. Lasts until the transaction
    // ends; call inside one.
    virtual void sendEditsWithCommit() = 0;

protected:
    ~SendsTogether() = default;
};

// A record set whose edit inside a transaction can read its row with the
// commands that go out before it.
class ReadsAhead {
public:
    // Edit follows inside the open transaction: the current row is read with
    // the next command that goes out, so that edit waits for no answer of its
    // own.
    virtual void readAheadForEdit() = 0;

protected:
    ~ReadsAhead() = default;
};

inline void sendEditsWithCommit(Database& database)
{
    if (auto* engine = dynamic_cast<SendsTogether*>(&database))
        engine->sendEditsWithCommit();
}

inline void readAheadForEdit(Recordset& records)
{
    if (auto* engine = dynamic_cast<ReadsAhead*>(&records))
        engine->readAheadForEdit();
}

} // namespace formdesk
