#pragma once

// What the tests of sessions under a low descriptor limit share: a child process that runs the sessions
// under the limit (the limit is the process's) while the simulators run in the parent, so that their own
// descriptors do not count against it; the sessions' set-up in the child; samples of the free descriptors.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include "dvr/device_tree.h"
#include "dvr/dvr_session.h"
#include "dvr/session_hooks.h"
#include "platform/system/descriptor_account.h"
#include "platform/system/descriptor_limit.h"
#include "platform/system/window_post.h"
#include "tests/dvr/memory_tree_view.h"
#include "tools/dvrsim/dvr_sim.h"

namespace session_child {

inline constexpr uint32_t kOnline = DEVICE_FLAG_HELLO | DEVICE_FLAG_LOGGED_IN | DEVICE_FLAG_LIVE_BOUND |
                                    DEVICE_FLAG_PLAYBACK_BOUND | DEVICE_FLAG_CHANNELS |
                                    DEVICE_FLAG_SYSTEM_PARAMS;

inline BOOL DropPost(HWND, UINT, WPARAM, LPARAM lParam, PostPayloadDeleter deleter) {
    if (deleter != nullptr)
        deleter(lParam);
    return TRUE;
}

// Reads exactly size bytes from fd within timeoutMs.
inline bool ReadAll(int fd, void* data, size_t size, int timeoutMs) {
    auto* bytes = static_cast<char*>(data);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (size > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        struct pollfd p = {fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        ssize_t n = read(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// True when the hard limit of open files is below limit (the child could not lower its own to it).
inline bool HardLimitBelow(rlim_t limit) {
    struct rlimit own;
    return getrlimit(RLIMIT_NOFILE, &own) != 0 || (own.rlim_max != RLIM_INFINITY && own.rlim_max < limit);
}

// A child process that runs the sessions under a descriptor limit. It is made before any thread of this
// process (the simulators start after it): it waits for the parent's Ports, runs body with them and
// sends back its Figures.
template <typename Ports, typename Figures>
class SessionChild {
public:
    // False when the child could not be made.
    bool Fork(Figures (*body)(const Ports&)) {
        if (pipe(m_ports) != 0 || pipe(m_figures) != 0)
            return false;
        m_child = fork();
        if (m_child < 0)
            return false;
        if (m_child == 0) {
            Ports ports{};
            Figures figures{};
            if (ReadAll(m_ports[0], &ports, sizeof ports, 10000))
                figures = body(ports);
            ssize_t written = write(m_figures[1], &figures, sizeof figures);
            _exit(written == static_cast<ssize_t>(sizeof figures) ? 0 : 1);
        }
        close(m_ports[0]);
        close(m_figures[1]);
        return true;
    }
    void Send(const Ports& ports) {
        EXPECT_EQ(write(m_ports[1], &ports, sizeof ports), static_cast<ssize_t>(sizeof ports));
        close(m_ports[1]);
    }
    // The child's figures within timeoutMs (false: it is killed); the child is reaped either way.
    bool Wait(Figures* figures, int timeoutMs) {
        const bool reported = ReadAll(m_figures[0], figures, sizeof *figures, timeoutMs);
        close(m_figures[0]);
        if (!reported)
            kill(m_child, SIGKILL);
        int status = 0;
        EXPECT_EQ(waitpid(m_child, &status, 0), m_child);
        return reported;
    }

private:
    int m_ports[2] = {-1, -1};
    int m_figures[2] = {-1, -1};
    pid_t m_child = -1;
};

// The child's side: the sessions with a hook that drops their posts, and the supervisor.
inline bool StartSessions(rlim_t limit) {
    struct rlimit lowered = {limit, limit};
    if (setrlimit(RLIMIT_NOFILE, &lowered) != 0)
        return false;
    SetWindowPostHandler(DropPost);
    static DvrSessionHooks hooks;
    hooks.mainWindow = reinterpret_cast<HWND>(uintptr_t{1});
    SetDvrSessionHooks(&hooks);
    InitDeviceList();
    return StartSupervisorThread() == 0;
}

// The least of the free descriptors over the samples taken so far.
struct FreeSamples {
    long least = -1;
    int count = 0;
    void Take() {
        const long free = FreeDescriptors();
        least = count == 0 ? free : std::min(least, free);
        ++count;
    }
};

// What a child finds at its end.
struct EndFigures {
    long leastFree = -1;      // the least of the free descriptors sampled
    int samples = 0;          // how many samples
    long reservedAtEnd = -1;  // descriptors still reserved once every session is freed
};

// Stops the supervisor and every session and clears the tree.
inline EndFigures StopSessions(MemoryTreeView* tree, const FreeSamples& free) {
    StopSupervisorThread();
    FreeDeviceList();
    ClearDeviceTree(tree);
    EndFigures end;
    end.leastFree = free.least;
    end.samples = free.count;
    end.reservedAtEnd = ReservedDescriptors();
    return end;
}

inline dvrsim::SimConfig LiveDvrConfig() {
    dvrsim::SimConfig config;
    config.users.push_back(dvrsim::SimUser{"admin", "", 0x3F});
    config.channels.push_back(dvrsim::SimChannel{"Camera", 16, 352, 288});
    config.stream = false;
    return config;
}

}  // namespace session_child
