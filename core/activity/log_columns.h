#pragma once

#include "core/activity/log_entry.h"
#include "core/definition/form_definition.h"

#include <QDate>
#include <QVariant>
#include <vector>

namespace formdesk {

// A column of the form's row and the value a save writes into it (an
// invalid QVariant writes Null).
struct ColumnValue {
    QString column;
    QVariant value;
};

// The values a save writes into the form's row, in the order they are
// written. A column the form leaves as it is does not appear. Texts are cut
// to their columns; dates are written as dates, never as text; `today`
// completes a date typed without its year.
std::vector<ColumnValue> columnsToWrite(const LogEntry& entry, const LogRowRules& rules,
                                        const QString& result, const QDate& today);

} // namespace formdesk
