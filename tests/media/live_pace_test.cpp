// How a live decode thread stays live: a stream of key and other pictures arriving at their times into a
// real frame queue, a decoder of given costs on a simulated clock, and what was decoded when.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dvr/frame_queue.h"
#include "media/live_pace.h"

namespace {

struct Scenario {
    const char* name;
    int gop;    // a key frame every gop pictures
    int keyMs;  // decoding cost of a key frame and of another picture
    int otherMs;
    int stallAtMs;  // the decoder stops for stallMs from then (0: never)
    int stallMs;
    int seconds;
};

constexpr int kIntervalMs = 40;  // 25 pictures a second
constexpr uint64_t kStart = 100000;

struct Decoded {
    int index;
    uint64_t shownMs;
};

struct Outcome {
    std::vector<Decoded> decoded;
    int broken = 0;  // pictures decoded after one they refer to was not
    bool keyOnly = false;
    uint64_t ArrivalOf(int index) const { return kStart + static_cast<uint64_t>(index) * kIntervalMs; }
    // The worst camera-to-screen time of the pictures shown from..to (ms after the start).
    uint64_t WorstLatency(uint64_t from, uint64_t to) const {
        uint64_t worst = 0;
        for (const Decoded& d : decoded) {
            if (d.shownMs >= kStart + from && d.shownMs < kStart + to)
                worst = std::max(worst, d.shownMs - ArrivalOf(d.index));
        }
        return worst;
    }
    double PicturesPerSecond(uint64_t from, uint64_t to) const {
        auto n = std::count_if(decoded.begin(), decoded.end(), [&](const Decoded& d) {
            return d.shownMs >= kStart + from && d.shownMs < kStart + to;
        });
        return n * 1000.0 / static_cast<double>(to - from);
    }
};

int IndexOf(const FrameNode* node) {
    int index = 0;
    std::memcpy(&index, node->payload->data, sizeof index);
    return index;
}

Outcome Simulate(const Scenario& s) {
    FrameQueue queue;
    queue.Init(LIVE_VIDEO_QUEUE_NODES);
    LivePacer pacer;
    Outcome out;
    uint64_t now = kStart;
    const uint64_t end = kStart + static_cast<uint64_t>(s.seconds) * 1000;
    const uint64_t stallAt = kStart + static_cast<uint64_t>(s.stallAtMs);
    bool stalled = false;
    int next = 0;
    int last = -1;  // the last picture decoded
    // The stream parser's side: each picture that has arrived by `upto`, dropped when the queue is full.
    auto produce = [&](uint64_t upto) {
        for (; out.ArrivalOf(next) <= upto; ++next) {
            const bool key = next % s.gop == 0;
            const uint64_t at = out.ArrivalOf(next);
            FrameNode* node = nullptr;
            if (!queue.TakesLivePicture(key, at))
                continue;
            if (queue.GetFreeNode(&node) != 0) {
                queue.LivePictureDropped(at);
                continue;
            }
            queue.LivePictureQueued();
            EXPECT_EQ(queue.SetNodePayload(node, sizeof next, &next), 0);
            node->keyFrame = key;
            node->arrivalMs = at;
            queue.PushReady(node);
        }
    };
    while (now < end) {
        produce(now);
        FrameNode* node = nullptr;
        if (queue.PopReady(&node) != 0) {
            now = out.ArrivalOf(next);
            continue;
        }
        pacer.Turn(
            queue, node, now,
            [&](const FrameNode* n) {
                const int index = IndexOf(n);
                if (!n->keyFrame && index != last + 1)
                    ++out.broken;
                last = index;
                if (s.stallMs > 0 && !stalled && now >= stallAt) {
                    stalled = true;
                    now += static_cast<uint64_t>(s.stallMs);
                }
                now += static_cast<uint64_t>(n->keyFrame ? s.keyMs : s.otherMs);
                out.decoded.push_back({index, now});
            },
            [](const FrameNode*) {});
        queue.ReleaseNode(node);
        out.keyOnly = out.keyOnly || pacer.KeyOnly();
    }
    return out;
}

// A decoder that keeps up decodes every picture as it comes; one that cannot skips to key frames, and one
// that cannot even decode whole groups in time shows key frames only; none draws a broken picture, and the
// pictures shown stay within a second of the camera.
TEST(LivePacer, StaysLiveAndWholeAtEveryDecodingCost) {
    struct Case {
        Scenario scenario;
        bool everyPicture;
        bool keyOnly;
        double leastPerSecond;
        uint64_t worstLatencyMs;  // after the first 2 s
    } cases[] = {
        {{"keeps up", 10, 15, 10, 0, 0, 20}, true, false, 24.0, 60},
        {{"a little too slow: skips to key frames", 10, 60, 45, 0, 0, 30}, false, false, 15.0, 1000},
        {{"whole groups too slow: key frames only", 10, 150, 100, 0, 0, 30}, false, true, 1.0, 1000},
        {{"long groups at half speed: key frames only", 50, 120, 80, 0, 0, 30}, false, true, 0.4, 1000},
    };
    for (const Case& c : cases) {
        const Outcome out = Simulate(c.scenario);
        const uint64_t end = static_cast<uint64_t>(c.scenario.seconds) * 1000;
        EXPECT_EQ(out.broken, 0) << c.scenario.name;
        EXPECT_EQ(out.keyOnly, c.keyOnly) << c.scenario.name;
        if (c.everyPicture) {
            EXPECT_EQ(out.decoded.size(), static_cast<size_t>(end / kIntervalMs)) << c.scenario.name;
        }
        EXPECT_GE(out.PicturesPerSecond(2000, end - 1000), c.leastPerSecond) << c.scenario.name;
        EXPECT_LE(out.WorstLatency(2000, end), c.worstLatencyMs) << c.scenario.name;
    }
}

// A decoder that stopped for a while lands on the newest key frame of its queue when it comes back, and is
// live again at once; a stop longer than the queue (pictures dropped) brings no broken picture either.
TEST(LivePacer, LandsOnTheNewestKeyFrameAfterAStall) {
    struct Case {
        Scenario scenario;
        int firstAfterStall;  // the picture decoded first when the decoder came back
    } cases[] = {
        // Back at 5,000 ms: pictures 0-125 have come, 120 is the newest key frame.
        {{"3 s stall, queue not full", 10, 10, 5, 2000, 3000, 10}, 120},
        // Back at 7,010 ms: the queue took pictures 51-140; 141 found it full, and the key frames after it
        // found it full too (the pictures between them were not taken): 140 is the newest key frame queued.
        {{"5 s stall, queue overflows", 10, 10, 5, 2000, 5000, 12}, 140},
    };
    for (const Case& c : cases) {
        const Outcome out = Simulate(c.scenario);
        EXPECT_EQ(out.broken, 0) << c.scenario.name;
        const uint64_t back = static_cast<uint64_t>(c.scenario.stallAtMs + c.scenario.stallMs);
        auto first = std::find_if(out.decoded.begin(), out.decoded.end(), [&](const Decoded& d) {
            return d.shownMs > kStart + back + c.scenario.keyMs;
        });
        ASSERT_NE(first, out.decoded.end()) << c.scenario.name;
        EXPECT_EQ(first->index, c.firstAfterStall) << c.scenario.name;
        const uint64_t end = static_cast<uint64_t>(c.scenario.seconds) * 1000;
        EXPECT_LE(out.WorstLatency(back + 1000, end), 60u) << c.scenario.name;
    }
}

}  // namespace
