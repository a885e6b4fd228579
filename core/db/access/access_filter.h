#pragma once

#include "core/db/database.h"
#include "core/db/shared/column_values.h"

#include <vector>

namespace formdesk {

class AccessRow;
class AccessTable;

// Criteria tested on the rows of an Access table as the SQLite engine tests
// them in its queries: text without regard to case; a value for a Date/Time
// column taken as a date (the day counts: a time of day is passed over);
// numbers as numbers, where a text that reads as a number counts as that
// number and any other text sorts after every number; Null matches nothing.
class AccessFilter {
public:
    // Throws NoSuchField for an unknown column, TypeConversion for a value a Date/Time
    // column cannot compare with.
    AccessFilter(const AccessTable& table, const Criteria& criteria);

    bool empty() const { return tests_.empty(); }
    bool matches(const AccessRow& row) const;

private:
    struct Test {
        int column = 0;
        ColumnKind kind = ColumnKind::Other;
        Condition::Op op = Condition::Op::Equal;
        QVariant wanted; // as the SQLite engine would store it
    };

    std::vector<Test> tests_;
};

} // namespace formdesk
