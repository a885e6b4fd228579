/*
 * Collects each form's position table name and first places, 8060-4's before 8060-5's, as
 * FORMPOS.MDB rows.
 */
#include "data/delivered_positions.h"

#include "forms/forms.h"

namespace formdesk {

std::vector<PositionRows> deliveredPositions()
{
    std::vector<PositionRows> rows;
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()})
        rows.push_back({form->positionTable, form->firstPositions});
    return rows;
}

} // namespace formdesk
