/*
 * Parses one frame received from a DVR connection and routes it by type. ParseStreamFrame checks
 * the fixed header against the frame length, then sends text payloads to DispatchDvrMessage, live
 * frames to per-channel handling, and playback frames to a slot's playback queue. For a live
 * channel, a frame with an ext block only stores that block as the channel's video or audio header
 * and raises per-consumer flags. Later frames carry the stored header to each consumer whose flag
 * is still set, so each queue gets a new header once, ahead of the next payload it accepts.
 */
#include "dvr/stream_frame.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "dvr/dvr_device.h"
#include "dvr/dvr_parsers.h"
#include "dvr/dvr_protocol.h"
#include "dvr/key_frame.h"
#include "dvr/session_hooks.h"
#include "dvr/slot_queues.h"
#include "dvr/stream_headers.h"
#include "platform/system/clock.h"

namespace {

// Upper bound on the channel field of a playback frame, which is used directly as the slot index
// of the playback queues.
constexpr int kPlaybackWindows = 16;

// Pointers into the received frame, not copies: ext is the header block and payload follows it,
// valid only while the frame buffer is.
struct FramePart {
    const uint8_t* ext;
    uint32_t extLength;
    const uint8_t* payload;
    uint32_t payloadLength;
};

// Slot index the channel is shown in at view position k, or -1. Position 0 is the grid slot, which
// also owns the audio and record queues. Read through atomic_ref so a concurrent reassignment is
// seen whole.
int32_t ViewSlot(DVRChannel& channel, int k) {
    return std::atomic_ref<int32_t>(channel.viewSlots[k]).load(std::memory_order_relaxed);
}

// True when flag was set; it is cleared in the same atomic step.
bool TakeFlag(DVRChannel& channel, uint32_t flag) {
    return (channel.flags.fetch_and(~flag) & flag) != 0;
}

// Copies one frame into a free node of queue and pushes it; header (16 bytes) only when given. False when
// there is no queue or no free node.
bool QueueFrame(FrameQueue* queue, const uint8_t* header, uint32_t headerLength, const FramePart& part) {
    FrameNode* node = nullptr;
    // A full queue drops the frame silently, and the caller still reports success.
    if (queue == nullptr || queue->GetFreeNode(&node) != 0)
        return false;
    if (header != nullptr)
        queue->SetNodeHeader(node, headerLength, header);
    queue->SetNodePayload(node, part.payloadLength, part.payload);
    queue->PushReady(node);
    return true;
}

// Takes a node for a consumer that may be owed a header: the header goes along only when the flag was
// set, and the flag is cleared only when the node was had.
void QueueWithPendingHeader(FrameQueue* queue, DVRChannel& channel, uint32_t flag, const uint8_t* header,
                            const FramePart& part) {
    FrameNode* node = nullptr;
    if (queue == nullptr || queue->GetFreeNode(&node) != 0)
        return;
    // The flag is taken only after a node is in hand, so a frame dropped for lack of room leaves
    // the header owed to the next frame.
    if (TakeFlag(channel, flag))
        queue->SetNodeHeader(node, STREAM_HEADER_MAX, header);
    queue->SetNodePayload(node, part.payloadLength, part.payload);
    queue->PushReady(node);
}

// A picture for a screen's decoder, marked with whether it is a key frame and when it came. After the
// queue had no room for a picture, the pictures that refer to it are not queued (the decoder would draw
// them broken) until the next key frame, or for KEY_FRAME_WAIT_MS when none is recognised.
void QueueLivePicture(FrameQueue* queue, DVRChannel& channel, uint32_t flag, const FramePart& part, bool key,
                      uint64_t now) {
    FrameNode* node = nullptr;
    // TakesLivePicture decides from key and now whether this picture is skipped after an earlier
    // drop; skipped pictures neither take the header flag nor count as drops.
    if (queue == nullptr || !queue->TakesLivePicture(key, now))
        return;
    if (queue->GetFreeNode(&node) != 0) {
        // Recording the drop starts the skip of the following pictures that depend on this one.
        queue->LivePictureDropped(now);
        return;
    }
    queue->LivePictureQueued();
    if (TakeFlag(channel, flag))
        queue->SetNodeHeader(node, STREAM_HEADER_MAX, channel.videoHeader);
    queue->SetNodePayload(node, part.payloadLength, part.payload);
    // keyFrame and arrivalMs go with the node for the consumer's pacing; RunSlotLoop feeds
    // arrivalMs to ArrivalForecast.
    node->keyFrame = key;
    node->arrivalMs = now;
    queue->PushReady(node);
}

void LiveVideo(DVRChannel& channel, const FramePart& part) {
    {
        std::lock_guard<std::mutex> guard(channel.lock);
        // Reset on every live video frame, before any queueing that could drop it.
        channel.frameAge = 0;
    }
    VideoStreamHeader header{};
    // The codec is read from the stored video header block on each frame, so key-frame detection
    // follows the latest stored header.
    ApplyStreamHeaderBlock(&header, channel.videoHeader, STREAM_HEADER_MAX);
    const bool key = IsKeyFrame(header.codecType, part.payload, part.payloadLength);
    const uint64_t now = MonotonicMs();
    // Position 0 owes its header through the VIEW flag, while positions 1 to 3 share the PREVIEW
    // flag, which is cleared by whichever of them queues a node first.
    for (int k = 0; k < 4; ++k) {
        int32_t slot = ViewSlot(channel, k);
        if (slot == -1)
            continue;
        QueueLivePicture(GetSlotQueue(slot, SLOT_QUEUE_VIDEO), channel,
                         k == 0 ? CHANNEL_FLAG_VIDEO_HEADER_VIEW : CHANNEL_FLAG_VIDEO_HEADER_PREVIEW, part,
                         key, now);
    }
    uint32_t flags;
    {
        std::lock_guard<std::mutex> guard(channel.lock);
        flags = channel.flags.load();
    }
    int32_t gridSlot = ViewSlot(channel, 0);
    FrameQueue* recordQueue = gridSlot != -1 ? GetSlotQueue(gridSlot, SLOT_QUEUE_RECORD_VIDEO) : nullptr;
    // While recording is wanted, every video frame goes to the grid slot's record queue. RECORDING
    // is set only once a node was had, so a full queue at the start delays it. The early return
    // skips the end-marker step below.
    if ((flags & CHANNEL_FLAG_RECORD_WANTED) != 0) {
        FrameNode* node = nullptr;
        if (recordQueue == nullptr || recordQueue->GetFreeNode(&node) != 0)
            return;
        channel.flags.fetch_or(CHANNEL_FLAG_RECORDING);
        if (TakeFlag(channel, CHANNEL_FLAG_VIDEO_HEADER_RECORD))
            recordQueue->SetNodeHeader(node, STREAM_HEADER_MAX, channel.videoHeader);
        recordQueue->SetNodePayload(node, part.payloadLength, part.payload);
        recordQueue->PushReady(node);
        return;
    }
    // RECORDING is cleared before the node is sought, so the empty end node (no header, no
    // payload) is pushed at most once, on the first video frame after recording stops being
    // wanted.
    if (TakeFlag(channel, CHANNEL_FLAG_RECORDING) && recordQueue != nullptr) {
        // The end marker that closes the record file.
        FrameNode* node = nullptr;
        if (recordQueue->GetFreeNode(&node) == 0)
            recordQueue->PushReady(node);
    }
}

void LiveAudio(DVRChannel& channel, const FramePart& part) {
    // Without a grid slot, live audio is dropped entirely, including for recording.
    int32_t gridSlot = ViewSlot(channel, 0);
    if (gridSlot == -1)
        return;
    QueueWithPendingHeader(GetSlotQueue(gridSlot, SLOT_QUEUE_AUDIO), channel, CHANNEL_FLAG_AUDIO_HEADER_VIEW,
                           channel.audioHeader, part);
    bool recording;
    {
        std::lock_guard<std::mutex> guard(channel.lock);
        // Audio follows RECORDING, which only the video path sets, not RECORD_WANTED, so no audio
        // reaches the record queue before its first video node.
        recording = (channel.flags.load() & CHANNEL_FLAG_RECORDING) != 0;
    }
    if (recording)
        QueueWithPendingHeader(GetSlotQueue(gridSlot, SLOT_QUEUE_RECORD_AUDIO), channel,
                               CHANNEL_FLAG_AUDIO_HEADER_RECORD, channel.audioHeader, part);
}

void StoreHeader(DVRChannel& channel, bool video, const FramePart& part) {
    // A block shorter than the array overwrites only its own length, and the tail keeps bytes of
    // the previous header.
    uint32_t length = part.extLength < STREAM_HEADER_MAX ? part.extLength : STREAM_HEADER_MAX;
    if (video) {
        std::memcpy(channel.videoHeader, part.ext, length);
        // Setting all three flags makes each consumer take the new header with its next accepted
        // node.
        channel.flags.fetch_or(CHANNEL_FLAG_VIDEO_HEADER_RECORD | CHANNEL_FLAG_VIDEO_HEADER_VIEW |
                               CHANNEL_FLAG_VIDEO_HEADER_PREVIEW);
    } else {
        std::memcpy(channel.audioHeader, part.ext, length);
        channel.flags.fetch_or(CHANNEL_FLAG_AUDIO_HEADER_RECORD | CHANNEL_FLAG_AUDIO_HEADER_VIEW |
                               CHANNEL_FLAG_AUDIO_HEADER_PREVIEW);
    }
}

}  // namespace

int ParseStreamFrame(int frameLength, DVRDevice* device, HWND mainWindow, int connectionType,
                     const uint8_t* frame) {
    // The frame must hold at least STREAM_FRAME_OVERHEAD bytes before the fixed header is copied
    // out of it.
    if (device == nullptr || frame == nullptr || frameLength < STREAM_FRAME_OVERHEAD)
        return -1;
    StreamFrameHeader header;
    std::memcpy(&header, frame, sizeof header);
    // Only the low byte counts, so an ext block is at most 255 bytes.
    uint32_t ext = header.extLength & 0xFF;
    // The length must match exactly, computed in 64 bits so a large payloadLength cannot wrap. For
    // example, with an ext of 8 and a payload of 1000, frameLength must be STREAM_FRAME_OVERHEAD +
    // 1008.
    if ((header.flags & 0xFF) != STREAM_MAGIC ||
        frameLength < STREAM_FRAME_OVERHEAD + static_cast<int>(ext) ||
        static_cast<int64_t>(frameLength) - ext - STREAM_FRAME_OVERHEAD != header.payloadLength)
        return -1;
    // The ext block starts right after the 16-byte fixed header, and the payload starts right
    // after ext.
    FramePart part{frame + 16, ext, frame + 16 + ext, header.payloadLength};
    bool video = (header.flags & STREAM_FLAG_VIDEO) != 0;

    // Text frames are handled before the connection type is looked at, so live and playback
    // connections both deliver them.
    if ((header.flags & STREAM_FLAG_TEXT) != 0) {
        DispatchDvrMessage(reinterpret_cast<const char*>(part.payload), device, mainWindow,
                           static_cast<int>(part.payloadLength));
        return 0;
    }
    if (connectionType == CONN_LIVE) {
        if (header.channel < 0 || header.channel >= device->channelCount.load(std::memory_order_acquire))
            return -1;
        DVRChannel& channel = device->channels[header.channel];
        // On a live connection, a frame with an ext block is header-only: its payload is not
        // queued.
        if (ext != 0) {
            StoreHeader(channel, video, part);
        } else if (video) {
            LiveVideo(channel, part);
        } else {
            LiveAudio(channel, part);
        }
        return 0;
    }
    if (connectionType == CONN_PLAYBACK) {
        const DvrSessionHooks& hooks = GetDvrSessionHooks();
        // Playback frames are refused while the hook is unset or reports no playback open.
        if (hooks.playbackOpen == nullptr || !hooks.playbackOpen() || header.channel < 0 ||
            header.channel >= kPlaybackWindows)
            return -1;
        FrameQueue* queue =
            GetSlotQueue(header.channel, video ? SLOT_QUEUE_PLAYBACK_VIDEO : SLOT_QUEUE_PLAYBACK_AUDIO);
        // Playback passes the ext block straight into the node as its header, clipped to
        // STREAM_HEADER_MAX; nothing is stored on the channel.
        uint32_t headerLength = ext < STREAM_HEADER_MAX ? ext : STREAM_HEADER_MAX;
        QueueFrame(queue, ext != 0 ? part.ext : nullptr, headerLength, part);
        return 0;
    }
    // Other connection types are accepted and ignored.
    return 0;
}
