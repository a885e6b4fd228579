#pragma once

#include "data/datafiles.h"
#include "forms/definition/form_definition.h"

namespace formdesk {

// Form 8060-4, Temporary Airman Certificate (Varnick).
const FormDefinition& form8060_4();
// Form 8060-5, Notice of Disapproval of Application (Solbray).
const FormDefinition& form8060_5();

// The first content of FORMPOS.MDB: the delivered places of both forms.
std::vector<PositionRows> deliveredPositions();

// Makes the built-in form pictures available as Qt resources.
void initFormPictures();

} // namespace formdesk
