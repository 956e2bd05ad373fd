#pragma once

// A fixed pool of frame nodes moved between a free list and a ready list under one lock. Producers take a
// free node or drop the frame (the queue never blocks and never grows); consumers pop the oldest ready
// node and give it back. A node's buffers only grow, so no allocation happens per frame once they have
// reached the largest frame seen. A released node goes to the head of the free list (the next one taken),
// so the nodes in use stay few. A consumer that waits for frames polls ReadyFd(): it becomes readable when
// a node is pushed into the empty ready list.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "dvr/frame_doorbell.h"
#include "dvr/key_frame.h"
#include "platform/system/wake_signal.h"

constexpr int LIVE_VIDEO_QUEUE_NODES = 90;
constexpr int LIVE_AUDIO_QUEUE_NODES = 3;
constexpr int PLAYBACK_VIDEO_QUEUE_NODES = 180;
constexpr int PLAYBACK_AUDIO_QUEUE_NODES = 6;

struct FrameBuffer {
    uint32_t capacity;
    uint32_t length;
    uint8_t* data;
};

// A node whose payload length is 0 is an end marker (it ends the current record file). keyFrame and
// arrivalMs are set by a live producer before the push (keyFrame: the picture decodes on its own;
// arrivalMs: MonotonicMs when it came); they let a consumer that is behind skip to a key frame.
struct FrameNode {
    FrameBuffer* header;
    FrameBuffer* payload;
    FrameNode* next;
    bool keyFrame;
    uint64_t arrivalMs;
};

// What a consumer sees of its ready list: how many nodes, when the oldest came, and how many nodes come
// before the newest key frame (-1: no key frame among them).
struct ReadyView {
    int count = 0;
    uint64_t oldestArrivalMs = 0;
    int beforeNewestKey = -1;
};

class FrameQueue {
public:
    FrameQueue() = default;
    ~FrameQueue() { Destroy(); }
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // Empties both lists and creates count nodes on the free list (a node that cannot be allocated is
    // skipped). Returns this queue.
    FrameQueue* Init(int count);
    // Frees every node on both lists. Nodes held by a consumer are not freed: the queue's threads must have
    // ended.
    void Destroy();

    int GetFreeNode(FrameNode** node);
    // Copy length bytes into the node's header or payload buffer; a null node stands for the head of the
    // free list. -1 when no buffer could be had (also for length 0 on a buffer that never held data).
    int SetNodeHeader(FrameNode* node, uint32_t length, const void* bytes);
    int SetNodePayload(FrameNode* node, uint32_t length, const void* bytes);
    int PushReady(FrameNode* node);
    int PopReady(FrameNode** node);
    int ReleaseNode(FrameNode* node);

    // The ready list as the one consumer sees it; the nodes it counts stay until that consumer pops them.
    ReadyView ViewReady();

    // Gives memory back after a burst: once the nodes' payload buffers hold more than the cap (bytes, or
    // four times the largest payload of the recent frames when that is more), a released node frees its
    // payload buffer and goes to the end of the free list, so the nodes in ordinary use keep theirs and no
    // frame of the steady state costs an allocation. 0 (the default): buffers are kept as they grew.
    void SetPayloadCap(uint32_t bytes) { m_payloadCap.store(bytes); }
    // Frees the payload buffers of the nodes on the free list (a consumer whose screen shows nothing).
    void ShedFreePayloads();
    // Bytes held by the payload buffers of the nodes.
    uint64_t PayloadBytes() const { return m_payloadBytes.load(); }

    // For a live producer, whose pictures are decoded: after a picture was dropped for lack of a free node,
    // the next ones refer to one the consumer never got, so none is taken until a key frame comes (or
    // KEY_FRAME_WAIT_MS passed, for a stream whose key frames are not recognised). TakesLivePicture says
    // whether to try to queue a picture; LivePictureDropped is called when no free node was had.
    bool TakesLivePicture(bool keyFrame, uint64_t nowMs) const;
    void LivePictureDropped(uint64_t nowMs);
    void LivePictureQueued() { m_awaitingKeySinceMs.store(0, std::memory_order_relaxed); }

    // For the one consumer: the descriptor to wait on (made on the first call; -1 when none can be made).
    // The consumer clears the signal, then pops until the ready list is empty, and only then waits.
    int ReadyFd();
    void ClearReadySignal();
    // Wakes the consumer without a frame, to look at what it serves (it finds the ready list as it is).
    void WakeConsumer();
    // A consumer that waits on a doorbell instead of the descriptor: pushes ring it (null: the descriptor
    // again). Set before the first push the consumer waits for.
    void UseDoorbell(FrameDoorbell* doorbell) { m_doorbell.store(doorbell); }

    FrameNode* freeHead = nullptr;
    FrameNode* readyHead = nullptr;
    int32_t nodeCount = 0;
    std::mutex lock;
    FrameNode* freeTail = nullptr;
    FrameNode* readyTail = nullptr;

private:
    int CopyInto(FrameBuffer** slot, uint32_t length, const void* bytes, bool payload);
    FrameNode* FreeHeadUnderLock();

    // frame: for a pushed frame (a consumer whose timed sleep ends within the doorbell's timer span is left
    // to its timer).
    void Wake(bool frame);
    void NotePayloadLength(uint32_t length);
    bool ShedPayload(FrameNode* node);

    int m_readyCount = 0;
    WakeSignal m_readySignal;
    std::atomic<uint32_t> m_payloadCap{0};
    std::atomic<uint64_t> m_awaitingKeySinceMs{0};  // MonotonicMs of a drop; 0: no key frame awaited
    std::atomic<uint64_t> m_payloadBytes{0};
    // The largest payload of the frames of the current and the previous window of kRecentWindow frames.
    static constexpr int kRecentWindow = 256;
    std::atomic<int> m_recentCount{0};
    std::atomic<uint32_t> m_recentLargest{0};
    std::atomic<uint32_t> m_previousLargest{0};
    std::atomic<FrameDoorbell*> m_doorbell{nullptr};
};
