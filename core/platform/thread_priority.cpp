#include "core/platform/thread_priority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace formdesk {

void standBackFromTheWindow(BackgroundWork work)
{
#ifdef __linux__
    // Nice values, for this thread alone.
    const int niceness = work == BackgroundWork::ReadingAList ? 15 : 19;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
#else
    (void)work;
#endif
}

} // namespace formdesk
