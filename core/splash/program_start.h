#pragma once

#include "core/definition/form_definition.h"

namespace formdesk {

// Runs one program on its form definition: wires the real seams (message
// boxes, clock, the program folder of the executable) and starts the windows.
int runProgram(int argc, char** argv, const FormDefinition& form);

} // namespace formdesk
