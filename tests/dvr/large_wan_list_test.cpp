// A WAN list of 4,096 DVRs, most of them dead (refusing, or never answering), under a limit of 4,096
// descriptors: the sessions take turns, so every DVR of the list gets one and each live DVR, at the
// start, in the middle and at the end of the list, comes online within the deadline, while the free
// descriptors, sampled all the while, never fall under the reserve. The sessions run in a child process;
// the simulated WAN server, the live DVR and the dead ones are in the parent.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "core/tarvik_app.h"
#include "dvr/device_list_refresh.h"
#include "dvr/device_tree.h"
#include "dvr/dvr_session.h"
#include "dvr/wan_client.h"
#include "platform/system/descriptor_account.h"
#include "tests/dvr/memory_tree_view.h"
#include "tests/dvr/session_child.h"
#include "tests/loopback_socket.h"
#include "tools/wansim/wan_server.h"

namespace {

using namespace session_child;

constexpr rlim_t kWanLimit = 4096;
constexpr int kWanDvrs = 4096;
// Live DVRs at the start, in the middle and at the end of the list (positions from 0).
constexpr int kLivePositions[] = {0, 1, kWanDvrs / 2, kWanDvrs - 2, kWanDvrs - 1};
constexpr int kLiveCount = sizeof kLivePositions / sizeof kLivePositions[0];
// Each live DVR must be online this long after the load.
constexpr int kConnectDeadlineMs = 30000;

// Every fourth dead DVR never answers; the others refuse.
constexpr int kNeverAnsweringEvery = 4;

struct WanPorts {
    char wanServer[32];  // host:port
    uint16_t live[kLiveCount];
};

struct WanFigures {
    int listed = 0;
    int onlineMs[kLiveCount] = {};  // from the load; -1: not within the deadline
    int hadTurn = 0;                // sessions that ran at least once
    EndFigures end;
};

bool IsLive(int position) {
    return std::find(std::begin(kLivePositions), std::end(kLivePositions), position) !=
           std::end(kLivePositions);
}

// Positions of the list whose session is online (a bit per live DVR), and how many sessions ran.
int LookAtSessions(const std::vector<DVRDevice*>& live, int* hadTurn) {
    int online = 0;
    for (size_t i = 0; i < live.size(); ++i)
        online |= (live[i]->flags.load() & kOnline) == kOnline ? 1 << i : 0;
    *hadTurn = 0;
    std::lock_guard<std::mutex> guard(g_deviceListLock);
    for (DVRDevice* device = g_deviceList; device != nullptr; device = device->next)
        *hadTurn += device->reservedDescriptors.load() > 0 || device->generation.load() > 0 ? 1 : 0;
    return online;
}

// Logs in to the WAN server, takes its list into treew.dat, loads it and samples the free descriptors
// until every live DVR is online and every session has run, or the deadline passes.
WanFigures RunWanList(const WanPorts& ports) {
    WanFigures figures;
    for (int& ms : figures.onlineMs)
        ms = -1;
    if (!StartSessions(kWanLimit) || InitRelaySession() != 0)
        return figures;
    QTemporaryDir dir;
    setenv("VISTAL_WAN_SERVER", ports.wanServer, 1);
    theApp.m_bLanMode = 0;
    theApp.m_strDataDir = dir.path() + QStringLiteral("/");
    if (CheckLogin(QStringLiteral("admin"), QStringLiteral("admin")) != LOGIN_OK)
        return figures;
    RefreshDeviceList();
    FreeRelaySession();
    MemoryTreeView tree;
    FreeSamples free;
    free.Take();
    const auto start = std::chrono::steady_clock::now();
    LoadDeviceTree(&tree, DeviceTreeFilePath(theApp.m_strDataDir, false));
    std::vector<DVRDevice*> live;
    {
        std::lock_guard<std::mutex> guard(g_deviceListLock);
        int position = 0;
        for (DVRDevice* device = g_deviceList; device != nullptr; device = device->next, ++position) {
            ++figures.listed;
            if (IsLive(position) && device->node->port == ports.live[live.size()])
                live.push_back(device);
        }
    }
    if (live.size() != static_cast<size_t>(kLiveCount))
        return figures;
    constexpr int kAllOnline = (1 << kLiveCount) - 1;
    int online = 0;
    int sinceLook = 0;
    for (;;) {
        free.Take();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const int ms =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        if (++sinceLook == 10 || ms > kConnectDeadlineMs) {
            sinceLook = 0;
            const int now = LookAtSessions(live, &figures.hadTurn);
            for (int i = 0; i < kLiveCount; ++i) {
                if ((now & ~online & (1 << i)) != 0)
                    figures.onlineMs[i] = ms;
            }
            online |= now;
            if ((online == kAllOnline && figures.hadTurn == figures.listed) || ms > kConnectDeadlineMs)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    figures.end = StopSessions(&tree, free);
    return figures;
}

// The dead DVRs, each at its own host and port (the list keeps one DVR per host and port). Refusing: the
// loopback hosts 127.1.x.y at a port that is bound on 127.0.0.1 and does not listen, so nothing listens
// there. Never answering: listeners on 127.0.0.1 that accept nothing, each with its backlog filled by one
// connection of its own, so the kernel drops every further connection request and connects time out.
class DeadDvrs {
public:
    ~DeadDvrs() {
        for (int sock : m_sockets)
            close(sock);
    }
    bool Refusing(int position, WanDevice* device) {
        if (m_closedPort == 0 && !Keep(LoopbackTcpSocket(-1, &m_closedPort)))
            return false;
        device->host = QStringLiteral("127.1.%1.%2").arg(position >> 8).arg(position & 0xFF);
        device->port = m_closedPort;
        return true;
    }
    bool NeverAnswering(WanDevice* device) {
        uint16_t port = 0;
        if (!Keep(LoopbackTcpSocket(0, &port)))
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (!Keep(filler))
            return false;
        static_cast<void>(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address));
        device->host = QStringLiteral("127.0.0.1");
        device->port = port;
        return true;
    }

private:
    bool Keep(int sock) {
        if (sock < 0)
            return false;
        m_sockets.push_back(sock);
        return true;
    }
    std::vector<int> m_sockets;
    uint16_t m_closedPort = 0;
};

TEST(SessionTurns, EveryDvrOfALargeWanListGetsItsTurn) {
    if (HardLimitBelow(kWanLimit))
        GTEST_SKIP() << "the hard limit of open files is below " << kWanLimit;
    SessionChild<WanPorts, WanFigures> child;
    ASSERT_TRUE(child.Fork(RunWanList));
    WanPorts ports{};
    std::vector<std::unique_ptr<dvrsim::DvrSim>> sims;
    DeadDvrs dead;
    WanServer wan;
    bool started = wan.Start() == 0;
    QList<WanDevice> devices;
    for (int i = 0; i < kWanDvrs && started; ++i) {
        WanDevice device;
        device.name = QStringLiteral("DVR-%1").arg(i + 1);
        device.host = QStringLiteral("127.0.0.1");
        if (IsLive(i)) {
            sims.push_back(std::make_unique<dvrsim::DvrSim>(LiveDvrConfig()));
            started = sims.back()->Start() == 0;
            device.port = sims.back()->Port();
            ports.live[sims.size() - 1] = sims.back()->Port();
        } else if (i % kNeverAnsweringEvery == 0) {
            started = dead.NeverAnswering(&device);
        } else {
            started = dead.Refusing(i, &device);
        }
        devices.append(device);
    }
    if (started) {
        wan.AddUser(QStringLiteral("admin"), QStringLiteral("admin"));
        wan.SetDevices(devices);
        std::snprintf(ports.wanServer, sizeof ports.wanServer, "%s", wan.HostPort().constData());
    }
    child.Send(ports);
    WanFigures figures;
    const bool reported = child.Wait(&figures, kConnectDeadlineMs + 60000);
    ASSERT_TRUE(started);
    ASSERT_TRUE(reported) << "the child did not report";
    ASSERT_EQ(figures.listed, kWanDvrs) << "the WAN list did not arrive whole";
    ASSERT_GT(figures.end.samples, 0);
    for (int i = 0; i < kLiveCount; ++i) {
        EXPECT_GE(figures.onlineMs[i], 0) << "the live DVR at position " << kLivePositions[i] + 1
                                          << " was not online within " << kConnectDeadlineMs << " ms";
    }
    EXPECT_EQ(figures.hadTurn, kWanDvrs);
    EXPECT_GE(figures.end.leastFree, SESSION_DESCRIPTOR_RESERVE)
        << "over " << figures.end.samples << " samples";
    EXPECT_EQ(figures.end.reservedAtEnd, 0);
    std::printf("limit %d, %d DVRs: live online after", static_cast<int>(kWanLimit), kWanDvrs);
    for (int i = 0; i < kLiveCount; ++i)
        std::printf(" %d ms (#%d)", figures.onlineMs[i], kLivePositions[i] + 1);
    std::printf("; %d ran; least free %ld of %d samples\n", figures.hadTurn, figures.end.leastFree,
                figures.end.samples);
}

}  // namespace
