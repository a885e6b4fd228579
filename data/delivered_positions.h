#pragma once

#include "data/datafiles.h"

#include <vector>

namespace formdesk {

// The first content of FORMPOS.MDB: the delivered places of both forms, taken
// from their definitions so that the file and the forms never disagree.
std::vector<PositionRows> deliveredPositions();

} // namespace formdesk
