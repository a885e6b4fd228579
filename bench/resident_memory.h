#pragma once

#include <fstream>
#include <string>

namespace formdesk::bench {

// The process's memory as Linux counts it in /proc/self/status: resident now
// ("VmRSS:") or at its peak ("VmHWM:"), in megabytes; 0 where not told.
inline double residentMegabytes(const char* field = "VmRSS:")
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0; // kB
    return 0;
}

} // namespace formdesk::bench
