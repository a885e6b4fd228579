/*
 * Calls glibc's malloc_trim where glibc is present; elsewhere it does nothing.
 */
#include "core/platform/freed_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace formdesk {

void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace formdesk
