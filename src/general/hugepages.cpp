#include "general/hugepages.h"

#include <sys/mman.h>

void adviseHugePages(void *data, qsizetype size)
{
    constexpr quintptr hugePage = 2 << 20;
    if (size < qsizetype(4 * hugePage))
        return;
    // Only the huge pages wholly inside: the memory around belongs to others.
    const quintptr start = (reinterpret_cast<quintptr>(data) + hugePage - 1) & ~(hugePage - 1);
    const quintptr end = (reinterpret_cast<quintptr>(data) + quintptr(size)) & ~(hugePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}
