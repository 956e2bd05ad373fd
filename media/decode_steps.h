#pragma once

// The steps that the live decode threads and the playback threads share: the loop with its wait between
// turns (thread_wait), the video header and decoder reopen, the decoded-size bookkeeping, the audio header
// and the latest-frame copy of a slot.

#include <chrono>
#include <cstdint>

#include "dvr/frame_doorbell.h"
#include "dvr/frame_queue.h"
#include "dvr/stream_headers.h"
#include "media/arrival_forecast.h"
#include "media/heap_buffer.h"
#include "media/i420_source.h"
#include "media/thread_wait.h"

struct ScreenSlot;
struct AVFrame;

// A thread's contiguous I420 picture; resized with the picture size.
class PictureBuffer {
public:
    void Resize(int width, int height);
    // The buffer when it holds a width x height picture, else null.
    uint8_t* Holding(int width, int height) const;

private:
    HeapBuffer m_buffer;
};

// What a thread knows of its slot's video stream.
struct VideoState {
    VideoStreamHeader header{};
    bool decoderOpen = false;
    bool closedIdle = false;  // the live thread closed the decoder while its slot showed nothing
    bool yielded = false;     // the live thread lowered its priority for a stream it could not keep up with
    PictureBuffer picture;
};

// Takes a node's header block, when it has one (a picture that is not decoded still brings its header).
void TakeVideoNodeHeader(ScreenSlot& slot, VideoState& state, const FrameNode* node);
// Takes a node's header block (when it has one) and decodes its payload with the slot's decoder. True
// when a picture of a usable size came out: *frame, *width and *height describe it (the decoder's).
// showNow: the payload's picture must come out now, not after the packets that follow (VideoDecoder::
// DecodeNow).
bool DecodeVideoNode(ScreenSlot& slot, VideoState& state, const FrameNode* node, AVFrame** frame, int* width,
                     int* height, bool showNow = false);

// What a thread knows of its slot's audio stream: packets before the first header are dropped.
struct AudioState {
    AudioStreamHeader header{};
    bool haveHeader = false;
};
// A node's payload (null and 0 for an empty node: it stops the player).
struct AudioPacket {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};
// Takes a node's header block; true when the node's payload (into *packet) is to be played with
// state.header.
bool TakeAudioNode(AudioState& state, const FrameNode* node, AudioPacket* packet);

// Refreshes the slot's latest-frame copy once a wall-clock second, or with every picture when everyPicture
// is set (under its lastFrameLock). A copy that cannot grow leaves no copy.
void RefreshLastFrame(ScreenSlot& slot, const I420Source& source, int width, int height,
                      bool everyPicture = false);

// The loop of a slot's thread until WM_QUIT: a turn hands at most one video node to onVideo and one audio
// node to onAudio (audioQueue may be null: no audio); the thread sleeps only after a turn that found both
// queues empty, so a backlog is worked off without pauses. With a doorbell the thread sleeps on it (its
// stopper rings it after posting WM_QUIT), until its next picture is due at the latest (ArrivalForecast),
// else on the queues' descriptors and its message queue. onIdle (when given) runs before each sleep.
struct NoIdleStep {
    void operator()() const {}
};
template <typename OnVideo, typename OnAudio, typename OnIdle = NoIdleStep>
void RunSlotLoop(FrameQueue* videoQueue, FrameQueue* audioQueue, OnVideo onVideo, OnAudio onAudio,
                 FrameDoorbell* doorbell = nullptr, OnIdle onIdle = {}) {
    bool idle = false;
    ArrivalForecast forecast;
    if (doorbell != nullptr) {
        videoQueue->UseDoorbell(doorbell);
        if (audioQueue != nullptr)
            audioQueue->UseDoorbell(doorbell);
    } else {
        PrepareFrameWait(videoQueue, audioQueue);
    }
    for (;;) {
        if (idle)
            onIdle();
        uint64_t dueMs = 0;
        if (idle && doorbell != nullptr && forecast.Due(&dueMs))
            doorbell->WaitUntil(FrameDoorbell::Clock::time_point(std::chrono::milliseconds(dueMs)));
        else if (idle && doorbell != nullptr)
            doorbell->Wait();
        else if (idle)
            WaitForFrames(videoQueue, audioQueue, -1);
        if (QuitRequested(0))
            break;
        idle = true;
        FrameNode* node = nullptr;
        if (videoQueue->PopReady(&node) == 0) {
            idle = false;
            forecast.Saw(node->arrivalMs);
            onVideo(node);
            videoQueue->ReleaseNode(node);
        }
        if (audioQueue != nullptr && audioQueue->PopReady(&node) == 0) {
            idle = false;
            onAudio(node);
            audioQueue->ReleaseNode(node);
        }
    }
}
