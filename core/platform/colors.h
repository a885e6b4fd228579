#pragma once

#include <QColor>

namespace formdesk {

// The light cyan behind entry boxes that stand out on the sheet.
inline const QColor kLightCyan{192, 255, 255};

} // namespace formdesk
