#include "core/sheet/entry_rules.h"

#include <QComboBox>

namespace formdesk {

EntryRules::EntryRules(const FormDefinition& form, Sheet& sheet, QComboBox& picker,
                       RecordStore& store, const Clock& clock, MessageBoxes& messages)
    : QObject(&picker), form_(form), sheet_(sheet), picker_(picker), store_(store), clock_(clock),
      messages_(messages)
{
}

bool EntryRules::eventFilter(QObject* watched, QEvent* event)
{
    return QObject::eventFilter(watched, event);
}

} // namespace formdesk
