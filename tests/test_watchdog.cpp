// A time limit that says why a test program ended. CTest kills a test that outlives its TIMEOUT and says
// no more than that; every suite's program is given the same limit in VISTAL_TEST_TIMEOUT (seconds, set by
// the build), and shortly before it this watchdog prints the case under way, how long it has run and where
// the main thread (the one that runs the cases) stands, then ends the program with a failure. Linked into
// every test program; without the variable (a program started by hand) it does nothing.

#include <execinfo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/system/sanitizer_build.h"

// ThreadSanitizer refuses new threads in the child of a fork made while another thread runs, and several
// suites fork children that start sessions: under it the watchdog's thread stays off (CTest's own limit
// still ends a program that hangs).
constexpr bool kWatchdogThread = !VISTAL_THREAD_SANITIZER;

namespace {

constexpr int kStackSignal = SIGPROF;

void PrintMainStack(int) {
    static const char header[] =
        "test watchdog: the main thread stands at (addr2line -Cfe PROGRAM +OFFSET names each)\n";
    static_cast<void>(write(STDERR_FILENO, header, sizeof header - 1));
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
}

// The limit in seconds from the environment; 0 when there is none.
int LimitSeconds() {
    const char* value = std::getenv("VISTAL_TEST_TIMEOUT");
    if (value == nullptr)
        return 0;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    return *end == '\0' && seconds > 0 && seconds < 100000 ? static_cast<int>(seconds) : 0;
}

std::string CurrentCase() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info == nullptr ? std::string("(no case under way)")
                           : std::string(info->test_suite_name()) + "." + info->name();
}

struct Watchdog {
    Watchdog() {
        if (!kWatchdogThread)
            return;
        const int limit = LimitSeconds();
        if (limit == 0)
            return;
        // A tenth of the limit (at least 5 s) is left for the account and for CTest's own limit behind it.
        const int fireAfter = limit - std::max(5, limit / 10);
        if (fireAfter <= 0)
            return;
        // backtrace loads its unwinder on first use: loaded now, not in the signal handler.
        void* warm[1];
        static_cast<void>(backtrace(warm, 1));
        struct sigaction action = {};
        action.sa_handler = PrintMainStack;
        sigemptyset(&action.sa_mask);
        sigaction(kStackSignal, &action, nullptr);
        const pid_t mainThread = getpid();
        std::thread([fireAfter, limit, mainThread] {
            std::this_thread::sleep_for(std::chrono::seconds(fireAfter));
            std::fprintf(
                stderr,
                "test watchdog: %s still running after %d s; its limit is %d s (VISTAL_TEST_TIMEOUT): "
                "it is ended as timed out\n",
                CurrentCase().c_str(), fireAfter, limit);
            std::fflush(stderr);
            syscall(SYS_tgkill, mainThread, mainThread, kStackSignal);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            std::_Exit(124);
        }).detach();
    }
};

const Watchdog watchdog;

}  // namespace
