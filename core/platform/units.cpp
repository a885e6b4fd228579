#include "core/platform/units.h"

#include <cmath>

namespace formdesk {

int twipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

} // namespace formdesk
