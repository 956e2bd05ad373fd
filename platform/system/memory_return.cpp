#include "platform/system/memory_return.h"

#include <malloc.h>

namespace {
constexpr int kThresholdBytes = 128 * 1024;
}

void FixAllocatorThresholds() {
    mallopt(M_MMAP_THRESHOLD, kThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kThresholdBytes);
}

void ReturnFreeMemory() {
    malloc_trim(0);
}
