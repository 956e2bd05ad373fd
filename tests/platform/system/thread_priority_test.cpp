// A worker's lower priority: only the calling thread becomes a batch thread with the higher nice value,
// and a thread already lower than asked stays as it is.

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "platform/system/thread_priority.h"

namespace {

struct Priority {
    int policy;
    int nice;
};

Priority Own() {
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    return {sched_getscheduler(0), getpriority(PRIO_PROCESS, thread)};
}

TEST(ThreadPriority, LowersOnlyTheCallingThread) {
    const Priority before = Own();
    Priority worker{}, again{};
    int result = -1;
    std::thread([&] {
        result = LowerThreadPriority(DECODE_THREAD_NICE);
        worker = Own();
        // Asking for less than it has changes nothing (an unprivileged thread could not come back).
        EXPECT_EQ(LowerThreadPriority(STREAM_THREAD_NICE), 0);
        again = Own();
    }).join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(worker.policy, SCHED_BATCH);
    EXPECT_EQ(worker.nice, std::max(DECODE_THREAD_NICE, before.nice));
    EXPECT_EQ(again.nice, worker.nice);
    const Priority after = Own();
    EXPECT_EQ(after.policy, before.policy);
    EXPECT_EQ(after.nice, before.nice);
}

}  // namespace
