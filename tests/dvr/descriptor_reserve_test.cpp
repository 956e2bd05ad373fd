// The descriptors the DVR sessions leave free: under a hard limit far too small for every DVR of a loaded
// device tree, the sessions that fit come online and the others wait, and the free descriptors, sampled
// all the while, never fall under the reserve.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "dvr/device_tree.h"
#include "dvr/dvr_session.h"
#include "platform/system/descriptor_account.h"
#include "tests/dvr/memory_tree_view.h"
#include "tests/dvr/session_child.h"
#include "tests/dvr/tree_file_fixture.h"

namespace {

using namespace session_child;

// --- A list of one live DVR repeated: far more sessions than the limit holds ---

constexpr rlim_t kSmallLimit = 320;
constexpr int kSameDvrs = 100;  // about 6 descriptors each: far more than the limit holds
constexpr int kSampleMs = 6000;

struct SameDvrPorts {
    uint16_t dvr;
};

struct SameDvrFigures {
    int online = 0;
    int listed = 0;
    EndFigures end;
};

// Loads the tree under the limit and samples the free descriptors while the sessions start, come online
// and wait.
SameDvrFigures RunSameDvrs(const SameDvrPorts& ports) {
    SameDvrFigures figures;
    if (!StartSessions(kSmallLimit))
        return figures;
    QTemporaryDir dir;
    std::vector<DeviceTreeNode> records;
    for (int i = 1; i <= kSameDvrs; ++i)
        records.push_back(DvrRecord(i, QStringLiteral("DVR"), QStringLiteral("127.0.0.1"), ports.dvr));
    const QString path = dir.path() + QStringLiteral("/tree.dat");
    if (!WriteBytes(path, TreeFileBytes(records)))
        return figures;
    MemoryTreeView tree;
    LoadDeviceTree(&tree, path);
    FreeSamples free;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSampleMs);
    while (std::chrono::steady_clock::now() < end) {
        free.Take();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    {
        std::lock_guard<std::mutex> guard(g_deviceListLock);
        for (DVRDevice* device = g_deviceList; device != nullptr; device = device->next) {
            ++figures.listed;
            figures.online += (device->flags.load() & kOnline) == kOnline ? 1 : 0;
        }
    }
    figures.end = StopSessions(&tree, free);
    return figures;
}

TEST(DescriptorReserve, SessionsOfALargeListNeverTakeTheReserve) {
    if (HardLimitBelow(kSmallLimit))
        GTEST_SKIP() << "the hard limit of open files is below " << kSmallLimit;
    SessionChild<SameDvrPorts, SameDvrFigures> child;
    ASSERT_TRUE(child.Fork(RunSameDvrs));
    dvrsim::DvrSim sim(LiveDvrConfig());
    const bool started = sim.Start() == 0;
    child.Send(SameDvrPorts{started ? sim.Port() : uint16_t{0}});
    SameDvrFigures figures;
    const bool reported = child.Wait(&figures, kSampleMs + 30000);
    ASSERT_TRUE(started);
    ASSERT_TRUE(reported) << "the child did not report";
    ASSERT_GT(figures.end.samples, 0) << "the child could not set up its sessions";
    EXPECT_EQ(figures.listed, kSameDvrs);
    EXPECT_GE(figures.end.leastFree, SESSION_DESCRIPTOR_RESERVE)
        << "over " << figures.end.samples << " samples";
    // The sessions that fit came online; the others waited for descriptors.
    EXPECT_GE(figures.online, 10);
    EXPECT_LT(figures.online, kSameDvrs);
    // Every reservation went back with its session.
    EXPECT_EQ(figures.end.reservedAtEnd, 0);
    std::printf("limit %d, %d DVRs: %d online, least free %ld of %d samples\n", static_cast<int>(kSmallLimit),
                kSameDvrs, figures.online, figures.end.leastFree, figures.end.samples);
}

}  // namespace
