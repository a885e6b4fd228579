#include "forms/forms.h"

#include <QtGlobal>

static void initPicturesResource()
{
    Q_INIT_RESOURCE(pictures);
}

namespace formdesk {

void initFormPictures()
{
    static const bool done = (initPicturesResource(), true);
    Q_UNUSED(done);
}

} // namespace formdesk

namespace formdesk {

std::vector<PositionRows> deliveredPositions()
{
    std::vector<PositionRows> rows;
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()})
        rows.push_back({form->positionTable, form->firstPositions});
    return rows;
}

} // namespace formdesk
