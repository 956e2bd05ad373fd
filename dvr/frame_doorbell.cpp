#include "dvr/frame_doorbell.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {
int64_t Nanoseconds(FrameDoorbell::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// Returns at once when the word no longer holds expected; a signal, a spurious wake or the deadline (when
// given: CLOCK_MONOTONIC, the steady clock's) only ends the wait early (the caller clears and looks at its
// queues either way).
void FutexWait(std::atomic<uint32_t>* word, uint32_t expected, const timespec* deadline) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_BITSET_PRIVATE, expected, deadline,
            nullptr, FUTEX_BITSET_MATCH_ANY);
}

void FutexWakeOne(std::atomic<uint32_t>* word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
}  // namespace

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);

void FrameDoorbell::Ring() {
    // Only the ring that finds the consumer asleep and not yet rung wakes it; a timed sleep that a frame's
    // ring left to its timer is woken too.
    const uint32_t before = m_word.fetch_or(kRung);
    if (before == kSleeping || (before & kSleepingTimed) != 0)
        FutexWakeOne(&m_word);
}

void FrameDoorbell::RingForFrame() {
    // The consumer's timer is due within kTimerSpan: it finds the frame then.
    const uint32_t before = m_word.fetch_or(kRung);
    if (before == kSleeping ||
        (before == kSleepingTimed && Nanoseconds(Clock::now() + kTimerSpan) < m_deadlineNs.load()))
        FutexWakeOne(&m_word);
}

void FrameDoorbell::Wait() {
    uint32_t expected = 0;
    if (m_word.compare_exchange_strong(expected, kSleeping))
        FutexWait(&m_word, kSleeping, nullptr);
    m_word.store(0);
}

void FrameDoorbell::WaitUntil(Clock::time_point deadline) {
    const Clock::time_point now = Clock::now();
    if (deadline <= now || deadline - now > kLongestTimedSleep) {
        Wait();
        return;
    }
    const int64_t ns = Nanoseconds(deadline);
    // Stored before the word says the sleep is timed: a producer that sees the state reads this deadline.
    m_deadlineNs.store(ns);
    uint32_t expected = 0;
    if (m_word.compare_exchange_strong(expected, kSleepingTimed)) {
        const timespec at{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        FutexWait(&m_word, kSleepingTimed, &at);
    }
    m_word.store(0);
}
