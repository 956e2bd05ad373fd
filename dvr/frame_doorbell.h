#pragma once

// The wake of a thread that consumes frame queues, over one futex word: a producer rings it, the consumer
// waits on it. A ring costs a system call only when the consumer sleeps (the first ring after it went to
// sleep); a wait costs one, which also clears the ring, and none when a ring came since the last wait. So a
// frame handed to a sleeping consumer costs one system call on each side.
//
// A consumer that knows when its next frame is due sleeps until then at the latest (WaitUntil). A frame
// that comes in the last kTimerSpan before that deadline does not wake it: its own timer does, a few
// milliseconds later at most. Waking a thread that sleeps on another processor makes the producer send that
// processor an interrupt, which on a virtual machine costs it several microseconds a frame; the consumer's
// timer wakes it on its own processor.

#include <atomic>
#include <chrono>
#include <cstdint>

class FrameDoorbell {
public:
    using Clock = std::chrono::steady_clock;
    // How long before its deadline a timed sleep is left to its timer.
    static constexpr Clock::duration kTimerSpan = std::chrono::milliseconds(5);
    // A deadline further ahead than this is not used: the consumer sleeps until rung.
    static constexpr Clock::duration kLongestTimedSleep = std::chrono::seconds(2);

    // Marks the bell rung and wakes the consumer when it sleeps.
    void Ring();
    // As Ring, for a frame: a consumer in the last kTimerSpan of a timed sleep is left to its timer.
    void RingForFrame();
    // Returns at once when the bell was rung since the last wait, else sleeps until it is; the ring is
    // cleared either way. The consumer then looks at every queue it serves before it waits again, so a
    // ring that comes while it looks is not lost: the next wait returns at once.
    void Wait();
    // As Wait, but the sleep ends at deadline at the latest (a deadline past, or further ahead than
    // kLongestTimedSleep: Wait).
    void WaitUntil(Clock::time_point deadline);

private:
    static constexpr uint32_t kRung = 1;
    static constexpr uint32_t kSleeping = 2;
    static constexpr uint32_t kSleepingTimed = 4;
    std::atomic<uint32_t> m_word{0};
    // The deadline of the current timed sleep (steady clock, nanoseconds), set before the sleep begins.
    std::atomic<int64_t> m_deadlineNs{0};
};
