/*
 * Tunes the glibc allocator by fixing its mmap and trim thresholds at 128 KiB. It trims the arenas
 * on request and merges many asks into one trim through an atomic flag.
 */
#include "platform/system/memory_return.h"

#include <malloc.h>

#include <atomic>

namespace {
constexpr int kThresholdBytes = 128 * 1024;
std::atomic<bool> g_asked{false};
}  // namespace

void FixAllocatorThresholds() {
    mallopt(M_MMAP_THRESHOLD, kThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kThresholdBytes);
}

void ReturnFreeMemory() {
    malloc_trim(0);
}

void AskMemoryReturn() {
    g_asked.store(true, std::memory_order_relaxed);
}

void ReturnFreeMemoryWhenAsked() {
    // exchange clears the flag, so all asks since the last call lead to a single trim.
    if (g_asked.exchange(false, std::memory_order_relaxed))
        ReturnFreeMemory();
}
