#pragma once

#include "core/definition/form_definition.h"

namespace formdesk {

// Form 8060-4, Temporary Airman Certificate (Varnick).
const FormDefinition& form8060_4();
// Form 8060-5, Notice of Disapproval of Application (Solbray).
const FormDefinition& form8060_5();

// Makes the built-in form pictures available as Qt resources.
void initFormPictures();

} // namespace formdesk
