#pragma once

// How a live decode thread stays live when it cannot decode every picture in time. Plain logic over what
// the thread sees of its queue (ReadyView) and of each picture it takes (key frame or not), with the time
// given by the caller:
// - Behind (the oldest queued picture more than LIVE_BEHIND_MS old, or the queue three quarters full), the
//   thread skips to the newest key frame in its queue; with no key frame queued it drops the queue and
//   decodes nothing until the next key frame arrives. Skipped pictures are not decoded (their stream
//   headers are still taken), so no picture refers to one the decoder never saw.
// - Behind again before it reached the key frame after the one it landed on (not even one whole group of
//   pictures decoded in time), it decodes key frames only. After a while it tries whole groups again; a
//   try that fails doubles the wait before the next (up to LIVE_KEY_ONLY_MAX_MS), one that holds resets it.
// - A key frame awaited for KEY_FRAME_WAIT_MS (a stream whose key frames are not recognised) is awaited no
//   longer: the pictures are decoded as they come.

#include <cstdint>

#include "dvr/frame_queue.h"
#include "dvr/key_frame.h"

constexpr uint64_t LIVE_BEHIND_MS = 500;
constexpr uint64_t LIVE_KEY_ONLY_FIRST_MS = 2000;
constexpr uint64_t LIVE_KEY_ONLY_MAX_MS = 8000;

class LivePacer {
public:
    // How many of the oldest queued pictures to drop without decoding before the next is taken, for a queue
    // of nodeCount nodes that holds view (the oldest first) at nowMs.
    int Skip(const ReadyView& view, int nodeCount, uint64_t nowMs);
    // Whether the picture taken next is decoded (false: it is dropped, its stream header kept).
    bool Decode(bool keyFrame, uint64_t nowMs);

    // Nothing is decoded until the next key frame (a fresh decoder).
    void AwaitKeyFrame(uint64_t nowMs) {
        m_awaitKey = true;
        m_awaitSinceMs = nowMs;
    }

    // One turn on the node the thread took from queue (the oldest): decode(node) for each picture to decode,
    // skip(node) for each one dropped (it takes the node's header). A node without marks (arrivalMs 0: its
    // producer is not the live stream parser) is decoded at once. Nodes popped here are released here;
    // the one given stays the caller's.
    template <typename OnDecode, typename OnSkip>
    void Turn(FrameQueue& queue, const FrameNode* node, uint64_t nowMs, OnDecode decode, OnSkip skip);

    bool KeyOnly() const { return m_keyOnly; }
    bool AwaitingKey() const { return m_awaitKey; }

private:
    bool m_keyOnly = false;
    bool m_awaitKey = false;
    uint64_t m_awaitSinceMs = 0;
    bool m_skipped = false;    // a skip happened; cleared once whole groups held again
    int m_keysSinceSkip = 0;   // key frames decoded since the last skip
    uint64_t m_retryAtMs = 0;  // in key-only mode: when whole groups are tried again
    uint64_t m_keyOnlyMs = LIVE_KEY_ONLY_FIRST_MS;
    bool m_trying = false;  // whole groups are being tried after key-only mode
};

template <typename OnDecode, typename OnSkip>
void LivePacer::Turn(FrameQueue& queue, const FrameNode* node, uint64_t nowMs, OnDecode decode, OnSkip skip) {
    // A node its producer did not mark (no arrival time) is decoded as it comes: nothing is known of it.
    if (node->arrivalMs == 0) {
        decode(node);
        return;
    }
    const ReadyView rest = queue.ViewReady();
    // The node in hand is the oldest of all.
    const ReadyView all{rest.count + 1, node->arrivalMs,
                        rest.beforeNewestKey >= 0 ? rest.beforeNewestKey + 1 : (node->keyFrame ? 0 : -1)};
    const int dropped = Skip(all, queue.nodeCount, nowMs);
    FrameNode* next = nullptr;
    if (dropped > 0) {
        skip(node);
        for (int i = 1; i < dropped && queue.PopReady(&next) == 0; ++i) {
            skip(next);
            queue.ReleaseNode(next);
        }
        if (dropped >= all.count || queue.PopReady(&next) != 0)
            return;
        node = next;
    }
    if (Decode(node->keyFrame, nowMs))
        decode(node);
    else
        skip(node);
    if (dropped > 0)
        queue.ReleaseNode(next);
}
