#include "core/utils/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace freed_memory {

void giveBack()
{
#if defined(__GLIBC__)
    // Every arena, the whole free pages inside them too, not only the top.
    malloc_trim(0);
#endif
}

} // namespace freed_memory
