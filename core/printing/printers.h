#pragma once

namespace formdesk {

// Forms print at this resolution: the copies' top margin of 300 printer
// pixels is then half an inch.
inline constexpr int kFormPrintDotsPerInch = 600;

} // namespace formdesk
