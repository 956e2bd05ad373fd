/*
 * Implements the frame pool. A producer takes a node with GetFreeNode, fills it with SetNodeHeader
 * and SetNodePayload, and hands it over with PushReady. The consumer takes nodes in arrival order
 * with PopReady and returns them with ReleaseNode. The mutex guards only the list links and the
 * ready count; a node's buffers are touched by whichever thread holds the node. Payload capacity
 * is totalled in m_payloadBytes, which ShedPayload compares against the cap. A push wakes the
 * consumer through the doorbell when one is set, else through the ready signal.
 */
#include "dvr/frame_queue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Accepts null, since a node's header or payload buffer exists only after its first copy.
void FreeBuffer(FrameBuffer* buffer) {
    if (buffer == nullptr)
        return;
    std::free(buffer->data);
    std::free(buffer);
}

void FreeList(FrameNode* node) {
    while (node != nullptr) {
        FrameNode* next = node->next;
        FreeBuffer(node->header);
        FreeBuffer(node->payload);
        std::free(node);
        node = next;
    }
}

void Append(FrameNode** head, FrameNode** tail, FrameNode* node) {
    // Clearing next matters because the node may come from the other list still linked to its old
    // successor.
    node->next = nullptr;
    if (*tail != nullptr) {
        (*tail)->next = node;
    } else {
        *head = node;
    }
    *tail = node;
}

FrameNode* TakeHead(FrameNode** head, FrameNode** tail) {
    FrameNode* node = *head;
    if (node == nullptr)
        return nullptr;
    *head = node->next;
    // The last node taken leaves tail null too, so Append starts the list again from head.
    if (*head == nullptr)
        *tail = nullptr;
    node->next = nullptr;
    return node;
}

}  // namespace

FrameQueue* FrameQueue::Init(int count) {
    // Init frees any earlier nodes first, so it can be called again. nodeCount counts only the
    // nodes actually allocated.
    Destroy();
    for (int i = 0; i < count; ++i) {
        // calloc leaves header and payload null; CopyInto makes each buffer the first time it is
        // used.
        auto* node = static_cast<FrameNode*>(std::calloc(1, sizeof(FrameNode)));
        if (node == nullptr)
            continue;
        Append(&freeHead, &freeTail, node);
        ++nodeCount;
    }
    return this;
}

void FrameQueue::Destroy() {
    FreeList(freeHead);
    FreeList(readyHead);
    freeHead = freeTail = readyHead = readyTail = nullptr;
    nodeCount = 0;
    m_readyCount = 0;
    m_payloadBytes.store(0);
}

int FrameQueue::GetFreeNode(FrameNode** node) {
    if (node == nullptr)
        return -1;
    FrameNode* taken = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        taken = TakeHead(&freeHead, &freeTail);
    }
    if (taken == nullptr)
        return -1;
    // Lengths are zeroed so no bytes of the previous frame show, but the capacity is kept for the
    // next copy.
    if (taken->header != nullptr)
        taken->header->length = 0;
    if (taken->payload != nullptr)
        taken->payload->length = 0;
    taken->keyFrame = false;
    taken->arrivalMs = 0;
    *node = taken;
    return 0;
}

FrameNode* FrameQueue::FreeHeadUnderLock() {
    // The lock covers only this read: the node stays on the free list and is not taken.
    std::lock_guard<std::mutex> guard(lock);
    return freeHead;
}

void FrameQueue::NotePayloadLength(uint32_t length) {
    if (length > m_recentLargest.load(std::memory_order_relaxed))
        m_recentLargest.store(length, std::memory_order_relaxed);
    // Every kRecentWindow (256) payloads, the window's largest moves to m_previousLargest and the
    // count starts again. Together the two windows cover the last 256 to 511 frames.
    if (m_recentCount.fetch_add(1, std::memory_order_relaxed) + 1 < kRecentWindow)
        return;
    m_recentCount.store(0, std::memory_order_relaxed);
    m_previousLargest.store(m_recentLargest.exchange(0, std::memory_order_relaxed),
                            std::memory_order_relaxed);
}

int FrameQueue::CopyInto(FrameBuffer** slot, uint32_t length, const void* bytes, bool payload) {
    if (*slot == nullptr) {
        *slot = static_cast<FrameBuffer*>(std::calloc(1, sizeof(FrameBuffer)));
        if (*slot == nullptr)
            return -1;
    }
    FrameBuffer* buffer = *slot;
    if (payload)
        NotePayloadLength(length);
    // Buffers grow to exactly length and never shrink here.
    if (buffer->capacity < length) {
        const uint32_t before = buffer->capacity;
        // Example: growing from 1000 to 3000 bytes adds 2000 to m_payloadBytes. If realloc fails,
        // the old data is freed and capacity becomes 0. The unsigned 0 - 1000 then wraps, so the
        // fetch_add subtracts 1000.
        void* grown = std::realloc(buffer->data, length);
        if (grown == nullptr) {
            std::free(buffer->data);
            buffer->data = nullptr;
            buffer->capacity = 0;
            buffer->length = 0;
        } else {
            buffer->data = static_cast<uint8_t*>(grown);
            buffer->capacity = length;
        }
        if (payload)
            m_payloadBytes.fetch_add(buffer->capacity - uint64_t{before});
    }
    // Also covers length 0 on a buffer that never held data: its capacity of 0 does not grow, so
    // data stays null.
    if (buffer->data == nullptr)
        return -1;
    buffer->length = length;
    if (length > 0 && bytes != nullptr)
        std::memcpy(buffer->data, bytes, length);
    return 0;
}

int FrameQueue::SetNodeHeader(FrameNode* node, uint32_t length, const void* bytes) {
    if (node == nullptr)
        node = FreeHeadUnderLock();
    if (node == nullptr)
        return -1;
    return CopyInto(&node->header, length, bytes, false);
}

int FrameQueue::SetNodePayload(FrameNode* node, uint32_t length, const void* bytes) {
    if (node == nullptr)
        node = FreeHeadUnderLock();
    if (node == nullptr)
        return -1;
    return CopyInto(&node->payload, length, bytes, true);
}

int FrameQueue::PushReady(FrameNode* node) {
    if (node == nullptr)
        return -1;
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        wasEmpty = readyHead == nullptr;
        Append(&readyHead, &readyTail, node);
        ++m_readyCount;
    }
    // The consumer empties the ready list before it waits, so only a push into an empty list must wake it.
    if (wasEmpty)
        Wake(true);
    return 0;
}

void FrameQueue::Wake(bool frame) {
    // Without a doorbell, the WakeSignal's descriptor is raised for a consumer that polls ReadyFd.
    if (FrameDoorbell* doorbell = m_doorbell.load())
        frame ? doorbell->RingForFrame() : doorbell->Ring();
    else
        m_readySignal.Raise();
}

int FrameQueue::ReadyFd() {
    return m_readySignal.Fd();
}

void FrameQueue::ClearReadySignal() {
    m_readySignal.Clear();
}

void FrameQueue::WakeConsumer() {
    Wake(false);
}

int FrameQueue::PopReady(FrameNode** node) {
    if (node == nullptr)
        return -1;
    std::lock_guard<std::mutex> guard(lock);
    FrameNode* taken = TakeHead(&readyHead, &readyTail);
    if (taken == nullptr)
        return -1;
    --m_readyCount;
    *node = taken;
    return 0;
}

bool FrameQueue::TakesLivePicture(bool keyFrame, uint64_t nowMs) const {
    const uint64_t since = m_awaitingKeySinceMs.load(std::memory_order_relaxed);
    // A since of 0 means no key frame is awaited. Otherwise a picture is refused until a key frame
    // comes or nowMs - since reaches KEY_FRAME_WAIT_MS.
    return keyFrame || since == 0 || nowMs - since >= KEY_FRAME_WAIT_MS;
}

void FrameQueue::LivePictureDropped(uint64_t nowMs) {
    // 0 means nothing is awaited, so a drop at time 0 is stored as 1.
    m_awaitingKeySinceMs.store(nowMs != 0 ? nowMs : 1, std::memory_order_relaxed);
}

ReadyView FrameQueue::ViewReady() {
    ReadyView view;
    std::lock_guard<std::mutex> guard(lock);
    view.count = m_readyCount;
    if (readyHead != nullptr)
        view.oldestArrivalMs = readyHead->arrivalMs;
    int index = 0;
    // The last key frame's index is the number of nodes before it. Example: ready list P K P K P
    // gives 3.
    for (const FrameNode* node = readyHead; node != nullptr; node = node->next, ++index) {
        if (node->keyFrame)
            view.beforeNewestKey = index;
    }
    return view;
}

void FrameQueue::ShedFreePayloads() {
    // The producer touches a node's buffers only once it took the node from the free list, under the lock.
    std::lock_guard<std::mutex> guard(lock);
    for (FrameNode* node = freeHead; node != nullptr; node = node->next) {
        FrameBuffer* buffer = node->payload;
        if (buffer == nullptr || buffer->data == nullptr)
            continue;
        // The total is lowered by the capacity, not the length, since m_payloadBytes counts
        // capacity.
        m_payloadBytes.fetch_sub(buffer->capacity);
        std::free(buffer->data);
        buffer->data = nullptr;
        buffer->capacity = buffer->length = 0;
    }
}

// Frees the node's payload buffer when the payload buffers hold more than the cap. True when it did.
bool FrameQueue::ShedPayload(FrameNode* node) {
    const uint32_t cap = m_payloadCap.load(std::memory_order_relaxed);
    FrameBuffer* buffer = node->payload;
    if (cap == 0 || buffer == nullptr || buffer->data == nullptr)
        return false;
    const uint64_t recent = std::max(m_recentLargest.load(std::memory_order_relaxed),
                                     m_previousLargest.load(std::memory_order_relaxed));
    // Example: with a cap of 1000000 and a largest recent payload of 400000, the threshold is
    // 1600000. Below that the buffer is kept.
    if (m_payloadBytes.load() <= std::max<uint64_t>(cap, 4 * recent))
        return false;
    // This runs outside the lock in ReleaseNode; the caller still holds the node, so no other
    // thread reaches its buffer.
    m_payloadBytes.fetch_sub(buffer->capacity);
    std::free(buffer->data);
    buffer->data = nullptr;
    buffer->capacity = 0;
    buffer->length = 0;
    return true;
}

int FrameQueue::ReleaseNode(FrameNode* node) {
    if (node == nullptr)
        return -1;
    // A released node goes to the head of the free list, so the producer takes it next: the few nodes in
    // use keep their buffers warm, and the others never grow. One that gave its buffer back goes to the end.
    const bool shed = ShedPayload(node);
    std::lock_guard<std::mutex> guard(lock);
    if (shed) {
        Append(&freeHead, &freeTail, node);
        return 0;
    }
    node->next = freeHead;
    freeHead = node;
    // An empty free list gets its tail here, or a later Append would miss this node.
    if (freeTail == nullptr)
        freeTail = node;
    return 0;
}
