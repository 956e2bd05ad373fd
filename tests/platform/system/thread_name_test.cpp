// A thread's name: its kind, with the index where one is given, cut to what the kernel keeps.

#include "platform/system/thread_name.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/thread_names.h"

namespace {

TEST(ThreadName, KindAndIndexCutToFifteenCharacters) {
    struct Case {
        const char* kind;
        int index;
        const char* shown;
    };
    // An index of -1 adds nothing; a kept name is at most 15 characters, so "dvr-supervisor" with
    // "-12" (17 characters) ends as "dvr-supervisor-".
    const Case cases[] = {
        {"dvr-cmd", -1, "dvr-cmd"},
        {"decode", 3, "decode-3"},
        {"decode", 66, "decode-66"},
        {"record-cleanup-thread", -1, "record-cleanup-"},
        {"dvr-supervisor", 12, "dvr-supervisor-"},
    };
    for (const Case& c : cases) {
        std::string seen;
        // Each case names a new thread, so the test's own thread keeps its name.
        std::thread([&] {
            NameCurrentThread(c.kind, c.index);
            char name[32] = {};
            (void)pthread_getname_np(pthread_self(), name, sizeof name);
            seen = name;
            // While the thread still runs, its name appears exactly once among the process's
            // thread names.
            EXPECT_EQ(ThreadNamesOfThisProcess().count(c.shown), 1u) << c.shown;
        }).join();
        // Read after join, so the thread's write to seen is complete.
        EXPECT_EQ(seen, c.shown) << c.kind << " " << c.index;
    }
}

}  // namespace
