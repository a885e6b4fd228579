/*
 * Sets the calling thread's own nice value to 10 on Linux, through its thread id; elsewhere the
 * call does nothing.
 */
#include "core/platform/thread_priority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace formdesk {

void standBackFromTheWindow()
{
#ifdef __linux__
    constexpr int kNiceness = 10; // for this thread alone
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceness);
#endif
}

} // namespace formdesk
