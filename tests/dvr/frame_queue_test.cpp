// The frame queue: a fixed pool of nodes between a free and a ready list.

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "dvr/frame_doorbell.h"
#include "dvr/frame_queue.h"

namespace {

int Push(FrameQueue& queue, const std::string& payload, const std::string& header = {}) {
    FrameNode* node = nullptr;
    if (queue.GetFreeNode(&node) != 0)
        return -1;
    if (!header.empty())
        queue.SetNodeHeader(node, static_cast<uint32_t>(header.size()), header.data());
    queue.SetNodePayload(node, static_cast<uint32_t>(payload.size()), payload.data());
    return queue.PushReady(node);
}

TEST(FrameQueue, HoldsAtMostItsNodesInOrder) {
    FrameQueue queue;
    queue.Init(3);
    EXPECT_EQ(queue.nodeCount, 3);
    for (const char* payload : {"a", "bb", "ccc"})
        EXPECT_EQ(Push(queue, payload), 0);
    EXPECT_EQ(Push(queue, "dropped"), -1);
    FrameNode* node = nullptr;
    ASSERT_EQ(queue.PopReady(&node), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(node->payload->data), node->payload->length), "a");
    queue.ReleaseNode(node);
    EXPECT_EQ(Push(queue, "d"), 0);
    std::string order;
    while (queue.PopReady(&node) == 0) {
        order.append(reinterpret_cast<char*>(node->payload->data), node->payload->length);
        order += ',';
        queue.ReleaseNode(node);
    }
    EXPECT_EQ(order, "bb,ccc,d,");
    EXPECT_EQ(queue.readyHead, nullptr);
    EXPECT_EQ(queue.readyTail, nullptr);
}

TEST(FrameQueue, EmptyListsGiveMinusOneAndChangeNothing) {
    FrameQueue queue;
    queue.Init(1);
    FrameNode* node = nullptr;
    EXPECT_EQ(queue.PopReady(&node), -1);
    ASSERT_EQ(queue.GetFreeNode(&node), 0);
    FrameNode* other = nullptr;
    EXPECT_EQ(queue.GetFreeNode(&other), -1);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(queue.SetNodePayload(nullptr, 1, "x"), -1);  // null node: the free head, which is empty
    queue.ReleaseNode(node);
    EXPECT_EQ(queue.freeHead, node);
    EXPECT_EQ(queue.freeTail, node);
}

TEST(FrameQueue, BuffersGrowAndAreReusedWithFreshLengths) {
    FrameQueue queue;
    queue.Init(1);
    ASSERT_EQ(Push(queue, std::string(1000, 'x'), "HEADER0123456789"), 0);
    FrameNode* node = nullptr;
    ASSERT_EQ(queue.PopReady(&node), 0);
    EXPECT_EQ(node->header->length, 16u);
    queue.ReleaseNode(node);
    // Reused for a smaller frame without a header: capacity kept, lengths new.
    ASSERT_EQ(Push(queue, "tiny"), 0);
    ASSERT_EQ(queue.PopReady(&node), 0);
    EXPECT_EQ(node->payload->capacity, 1000u);
    EXPECT_EQ(node->payload->length, 4u);
    EXPECT_EQ(node->header->length, 0u);
    queue.ReleaseNode(node);
}

TEST(FrameQueue, EndMarkerOnAFreshNode) {
    FrameQueue queue;
    queue.Init(1);
    FrameNode* node = nullptr;
    ASSERT_EQ(queue.GetFreeNode(&node), 0);
    EXPECT_EQ(queue.SetNodePayload(node, 0, nullptr), -1);
    ASSERT_NE(node->payload, nullptr);
    EXPECT_EQ(node->payload->length, 0u);
    queue.PushReady(node);
    ASSERT_EQ(queue.PopReady(&node), 0);
    EXPECT_EQ(node->payload->length, 0u);
    queue.ReleaseNode(node);
}

TEST(FrameQueue, ReleasedNodesAreTakenNextSoOnlyTheNodesInUseGrow) {
    FrameQueue queue;
    queue.Init(4);
    // A consumer that keeps up: each frame is released before the next one comes.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(Push(queue, std::string(100 + i, 'x')), 0);
        FrameNode* node = nullptr;
        ASSERT_EQ(queue.PopReady(&node), 0);
        queue.ReleaseNode(node);
    }
    int grown = 0;
    for (FrameNode* n = queue.freeHead; n != nullptr; n = n->next)
        grown += n->payload != nullptr;
    EXPECT_EQ(grown, 1);
    // Two held nodes released in turn: the last released is taken first, the list stays whole.
    FrameNode* a = nullptr;
    FrameNode* b = nullptr;
    ASSERT_EQ(queue.GetFreeNode(&a), 0);
    ASSERT_EQ(queue.GetFreeNode(&b), 0);
    queue.ReleaseNode(a);
    queue.ReleaseNode(b);
    FrameNode* next = nullptr;
    ASSERT_EQ(queue.GetFreeNode(&next), 0);
    EXPECT_EQ(next, b);
    queue.ReleaseNode(next);
    int free = 0;
    FrameNode* last = nullptr;
    for (FrameNode* n = queue.freeHead; n != nullptr; n = n->next, ++free)
        last = n;
    EXPECT_EQ(free, 4);
    EXPECT_EQ(queue.freeTail, last);
}

// A burst fills every node with large pictures; once the consumer has caught up, the payload buffers hold
// no more than the cap (or four of the largest recent pictures), and after the recent pictures are small
// again no more than the cap (or four of those); from then on every picture reuses the same buffer.
TEST(FrameQueue, PayloadBuffersComeBackAfterABurst) {
    struct Case {
        const char* name;
        uint32_t cap;
        uint64_t heldAfterBurst;  // at most, once the burst is worked off
        uint64_t heldWhenSteady;  // at most, after many small pictures
    } cases[] = {
        {"no cap: buffers stay as they grew", 0, 90 * 200000ull, 90 * 200000ull},
        {"cap above four burst pictures", 1 << 20, 1 << 20, 1 << 20},
        {"four large recent pictures above the cap", 100000, 4 * 200000, 100000},
    };
    const std::string burst(200000, 'b');
    const std::string steady(20000, 's');
    for (const Case& c : cases) {
        FrameQueue queue;
        queue.Init(LIVE_VIDEO_QUEUE_NODES);
        queue.SetPayloadCap(c.cap);
        while (Push(queue, burst) == 0) {
        }
        EXPECT_EQ(queue.PayloadBytes(), uint64_t{LIVE_VIDEO_QUEUE_NODES} * burst.size()) << c.name;
        FrameNode* node = nullptr;
        while (queue.PopReady(&node) == 0)
            queue.ReleaseNode(node);
        EXPECT_LE(queue.PayloadBytes(), c.heldAfterBurst) << c.name;
        auto one = [&] {
            EXPECT_EQ(Push(queue, steady), 0);
            EXPECT_EQ(queue.PopReady(&node), 0);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(node->payload->data), node->payload->length),
                      steady);
            const uint8_t* data = node->payload->data;
            queue.ReleaseNode(node);
            return data;
        };
        for (int i = 0; i < 1200; ++i)
            one();
        const uint64_t held = queue.PayloadBytes();
        EXPECT_LE(held, c.heldWhenSteady) << c.name;
        const uint8_t* reused = one();
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(one(), reused) << c.name;
        EXPECT_EQ(queue.PayloadBytes(), held) << c.name;
        // A consumer whose screen shows nothing gives every buffer back; the next picture still comes.
        queue.ShedFreePayloads();
        EXPECT_EQ(queue.PayloadBytes(), 0u) << c.name;
        one();
        EXPECT_EQ(queue.PayloadBytes(), steady.size()) << c.name;
    }
}

// The ready list as its consumer sees it: the count, the oldest arrival and where the newest key frame is.
TEST(FrameQueue, ViewReadyFindsTheNewestKeyFrame) {
    FrameQueue queue;
    queue.Init(8);
    EXPECT_EQ(queue.ViewReady().count, 0);
    EXPECT_EQ(queue.ViewReady().beforeNewestKey, -1);
    const bool keys[] = {false, true, false, false, true, false};
    for (int i = 0; i < 6; ++i) {
        FrameNode* node = nullptr;
        ASSERT_EQ(queue.GetFreeNode(&node), 0);
        node->keyFrame = keys[i];
        node->arrivalMs = 1000 + static_cast<uint64_t>(i) * 40;
        queue.PushReady(node);
    }
    ReadyView view = queue.ViewReady();
    EXPECT_EQ(view.count, 6);
    EXPECT_EQ(view.oldestArrivalMs, 1000u);
    EXPECT_EQ(view.beforeNewestKey, 4);
    // A taken node starts unmarked.
    FrameNode* node = nullptr;
    ASSERT_EQ(queue.PopReady(&node), 0);
    queue.ReleaseNode(node);
    ASSERT_EQ(queue.GetFreeNode(&node), 0);
    EXPECT_FALSE(node->keyFrame);
    EXPECT_EQ(node->arrivalMs, 0u);
    queue.ReleaseNode(node);
    view = queue.ViewReady();
    EXPECT_EQ(view.count, 5);
    EXPECT_EQ(view.oldestArrivalMs, 1040u);
    EXPECT_EQ(view.beforeNewestKey, 3);
}

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

TEST(FrameQueue, APushIntoTheEmptyReadyListRaisesTheConsumersSignal) {
    FrameQueue queue;
    queue.Init(3);
    ASSERT_EQ(Push(queue, "before"), 0);  // before anyone waits: no signal, the consumer pops first
    int fd = queue.ReadyFd();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(queue.ReadyFd(), fd);
    EXPECT_FALSE(Readable(fd));
    FrameNode* node = nullptr;
    ASSERT_EQ(queue.PopReady(&node), 0);
    queue.ReleaseNode(node);
    // The steps of a consumer's turn: the state of the signal after each.
    struct Step {
        const char* what;
        bool readable;
    };
    const Step steps[] = {{"push into empty", true}, {"push behind it", true},
                          {"clear", false},          {"pop", false},
                          {"pop last", false},       {"push into empty", true}};
    for (const Step& step : steps) {
        std::string what = step.what;
        if (what.rfind("push", 0) == 0) {
            ASSERT_EQ(Push(queue, "x"), 0);
        } else if (what == "clear") {
            queue.ClearReadySignal();
        } else {
            ASSERT_EQ(queue.PopReady(&node), 0);
            queue.ReleaseNode(node);
        }
        EXPECT_EQ(Readable(fd), step.readable) << what;
    }
    // A consumer sleeping without a time-out is woken by the push.
    queue.ClearReadySignal();
    ASSERT_EQ(queue.PopReady(&node), 0);
    queue.ReleaseNode(node);
    std::thread producer([&] { Push(queue, "wake"); });
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 10000), 1);
    producer.join();
}

TEST(FrameDoorbell, ARingBeforeTheWaitEndsItAtOnce) {
    FrameDoorbell bell;
    bell.Ring();
    bell.Ring();
    bell.Wait();  // rung: returns at once, and clears the ring
    bell.Ring();
    bell.Wait();
}

// Whether the thread tid of this process sleeps (state S in its stat line).
bool Sleeps(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

// A consumer asleep until a deadline: a frame's ring wakes it at once unless the deadline is within the
// doorbell's timer span, then the deadline does; a deadline too far ahead is a sleep until rung.
TEST(FrameDoorbell, ATimedSleepEndsAtARingOrItsDeadline) {
    using Clock = FrameDoorbell::Clock;
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        milliseconds ahead;       // the deadline, from the start of the sleep
        bool ring;                // a frame's ring once the consumer sleeps
        milliseconds ringBefore;  // ... this long before the deadline at the latest (0: as soon as it sleeps)
        bool endsBeforeDeadline;
    };
    const Case cases[] = {
        {"no ring: the deadline ends it", milliseconds(200), false, milliseconds(0), false},
        {"a ring far from the deadline wakes at once", milliseconds(1900), true, milliseconds(0), true},
        {"a ring in the timer span is left to the timer", milliseconds(200), true, milliseconds(3), false},
        {"a deadline too far ahead: a ring wakes at once", milliseconds(10000), true, milliseconds(0), true},
    };
    for (const Case& c : cases) {
        FrameDoorbell bell;
        std::atomic<pid_t> tid{0};
        const Clock::time_point deadline = Clock::now() + c.ahead;
        Clock::time_point ended;
        std::thread consumer([&] {
            tid = gettid();
            bell.WaitUntil(deadline);
            ended = Clock::now();
        });
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
        while ((tid.load() == 0 || !Sleeps(tid.load())) && Clock::now() < limit)
            std::this_thread::yield();
        if (c.ring) {
            while (c.ringBefore.count() > 0 && Clock::now() < deadline - c.ringBefore)
                std::this_thread::yield();
            bell.RingForFrame();
        }
        consumer.join();
        EXPECT_EQ(ended < deadline, c.endsBeforeDeadline) << c.name;
    }
}

// Every frame is pushed into the empty list of a consumer that sleeps on the doorbell (or is on its way
// to): none is missed, each is taken before the next comes (a lost wake would leave it lying). A consumer
// left asleep by a fault is let go with what it uses (bounded: the test does not wait for it).
TEST(FrameQueue, AConsumerOnADoorbellMissesNoPush) {
    struct Shared {
        FrameQueue queue;
        FrameDoorbell bell;
        std::atomic<int> received{0};
        std::atomic<bool> done{false};
    };
    auto shared = std::make_shared<Shared>();
    shared->queue.Init(4);
    shared->queue.UseDoorbell(&shared->bell);
    constexpr int kFrames = 3000;
    std::thread consumer([shared] {
        while (!shared->done.load()) {
            FrameNode* node = nullptr;
            if (shared->queue.PopReady(&node) != 0) {
                shared->bell.Wait();
                continue;
            }
            ++shared->received;
            shared->queue.ReleaseNode(node);
        }
    });
    bool allTaken = true;
    for (int i = 0; i < kFrames && allTaken; ++i) {
        ASSERT_EQ(Push(shared->queue, "frame"), 0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (shared->received.load() <= i && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        allTaken = shared->received.load() > i;
    }
    EXPECT_TRUE(allTaken) << "frame " << shared->received.load() << " was not taken";
    shared->done = true;
    shared->queue.WakeConsumer();
    if (allTaken)
        consumer.join();
    else
        consumer.detach();
}

TEST(FrameQueue, OneProducerOneConsumer) {
    FrameQueue queue;
    queue.Init(8);
    constexpr int kFrames = 20000;
    std::atomic<bool> done{false};
    int received = 0;
    int last = -1;
    bool ordered = true;
    std::thread consumer([&] {
        for (;;) {
            // done is read before the pop: when it was set, every push came before it.
            bool finished = done.load();
            FrameNode* node = nullptr;
            if (queue.PopReady(&node) != 0) {
                if (finished)
                    break;
                std::this_thread::yield();
                continue;
            }
            int value = 0;
            std::memcpy(&value, node->payload->data, sizeof value);
            ordered = ordered && value > last;
            last = value;
            ++received;
            queue.ReleaseNode(node);
        }
    });
    int sent = 0;
    for (int i = 0; i < kFrames; ++i) {
        FrameNode* node = nullptr;
        if (queue.GetFreeNode(&node) != 0)
            continue;
        queue.SetNodePayload(node, sizeof i, &i);
        queue.PushReady(node);
        ++sent;
    }
    done = true;
    consumer.join();
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(ordered);
}

}  // namespace
