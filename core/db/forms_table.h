#pragma once

#include "core/db/database.h"

#include <memory>

namespace formdesk {

// The table of stored forms (`Certificates`) as the parts of the window reach
// it; the record workflow owns the table and its record set.
class FormsTable {
public:
    virtual ~FormsTable() = default;

    // A record set of its own over the whole table, so that the form shown in
    // the window does not move. nullptr without a forms database; the
    // engine's errors are thrown.
    virtual std::unique_ptr<Recordset> openSeparately() = 0;

    // Opens the forms record set anew over the whole table, in place of the
    // one in use, and returns it. nullptr without a forms database; the
    // engine's errors are thrown (there is then no forms record set).
    virtual Recordset* reopen() = 0;

    // The forms record set in use; nullptr when there is none.
    virtual Recordset* records() = 0;

    // The path the forms database was opened by, so that another connection
    // can open the same file; empty without a forms database.
    virtual QString databasePath() const = 0;
};

} // namespace formdesk
