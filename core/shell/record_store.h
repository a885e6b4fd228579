#pragma once

#include "core/db/database.h"

#include <memory>

namespace formdesk {

// The forms database and the forms record set over its `Certificates`, held
// by the main window for the life of the program.
struct RecordStore {
    std::unique_ptr<Database> formsDatabase;
    std::unique_ptr<Recordset> forms;

    // Replaces the forms record set by a new one over the whole table.
    void reopenForms()
    {
        forms.reset();
        if (formsDatabase)
            forms = formsDatabase->openTable(QStringLiteral("Certificates"));
    }
};

} // namespace formdesk
