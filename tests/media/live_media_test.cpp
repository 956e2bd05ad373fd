// The live pipeline end to end inside the client: packets pushed into the slots' real frame queues are
// decoded by the slots' decode threads and drawn into registered window canvases (the video window and
// the preview windows); the selected screen's audio plays on the live player (capture backend).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "dvr/dvr_device.h"
#include "dvr/dvr_session.h"
#include "dvr/stream_headers.h"
#include "media/audio_output.h"
#include "media/main_window_state.h"
#include "media/media_system.h"
#include "media/pixel_routines.h"
#include "media/video_renderer.h"
#include "platform/audio/sound_buffer.h"
#include "platform/audio/sound_capture.h"
#include "tests/bounded_wait.h"
#include "tests/context_switches.h"
#include "tests/media/test_streams.h"

namespace {

using harness::MeasureIdle;

// Drives the media system end to end. SetUp marks four grid screens as shown, gives them 176 x 144
// rectangles, starts the media system and its threads, and assigns device channels 0-3 to slots
// 0-3. Tests then push encoded packets into slot queues and make bounded waits, either for decode
// threads to draw registered window canvases or for the capture sound backend to play samples.
// WatchedCanvas registers one canvas per window and wakes waiters at each repaint. TearDown stops
// the threads before the device and canvases are freed. The last two tests run without the fixture
// on the null backend to check thread start and stop and the initial slot state.
HWND Handle(uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}
const HWND kVideoWindow = Handle(0x91);
const HWND kMainWindow = Handle(0x95);
// A preview's handle is 0x92 plus its index.
HWND PreviewWindow(int i) {
    return Handle(0x92 + i);
}

// A canvas whose repaints a test can wait for.
struct WatchedCanvas {
    std::shared_ptr<VideoCanvas> canvas = std::make_shared<VideoCanvas>();
    std::mutex lock;
    // lock and painted let WaitUntil sleep until the repaint hook signals.
    std::condition_variable painted;

    WatchedCanvas(HWND window, int width, int height) {
        canvas->Resize(width, height);
        // Runs at each repaint: it discards TakeDrawn's result, calls RepaintDone, then wakes
        // every waiter. The hook captures this, so the WatchedCanvas must outlive its
        // registration; the fixture keeps it until after the threads stop.
        canvas->SetRepaintHook([this] {
            (void)canvas->TakeDrawn();
            canvas->RepaintDone();
            std::lock_guard<std::mutex> guard(lock);
            painted.notify_all();
        });
        RegisterWindowCanvas(window, canvas);
    }
    // Reads one pixel under the canvas lock and drops the top byte so results compare with
    // 0xRRGGBB constants. The tests read 0 as never drawn.
    QRgb At(int x, int y) {
        std::lock_guard<VideoCanvas::WholeLock> guard(canvas->Lock());
        return canvas->Image().pixel(x, y) & 0xFFFFFF;
    }
    // Waits (bounded) until the canvas satisfies a condition, re-checking at every repaint.
    bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
        // Re-checks the condition after each repaint signal or every 20 ms at most, so a signal
        // sent before the wait costs only one slice.
        return harness::WaitUntil(condition, timeoutMs, [this] {
            std::unique_lock<std::mutex> guard(lock);
            painted.wait_for(guard, std::chrono::milliseconds(20));
        });
    }
};

// Per-channel tolerance, 14 by default, because the decoded colour after lossy encoding and
// YUV-to-RGB conversion is not exact.
bool Near(QRgb rgb, int r, int g, int b, int tolerance = 14) {
    return std::abs(qRed(rgb) - r) <= tolerance && std::abs(qGreen(rgb) - g) <= tolerance &&
           std::abs(qBlue(rgb) - b) <= tolerance;
}

// Waits (bounded) for a condition that no repaint announces.
bool Eventually(const std::function<bool()>& condition, int timeoutMs = 5000) {
    // Polls through harness::WaitUntil with no wake-up signal.
    return harness::WaitUntil(condition, timeoutMs);
}

// Queues one frame the way the stream parser does: a free node, an optional 16-byte header, the payload.
bool PushFrame(FrameQueue* queue, const void* header, const uint8_t* payload, uint32_t length) {
    // Waits up to 2 s for a free node and returns false if none appears; otherwise the result is
    // whether PushReady succeeded.
    FrameNode* node = nullptr;
    if (!Eventually([&] { return queue->GetFreeNode(&node) == 0; }, 2000))
        return false;
    // Without a header, the node carries only the payload.
    if (header != nullptr)
        queue->SetNodeHeader(node, 16, header);
    queue->SetNodePayload(node, length, payload);
    return queue->PushReady(node) == 0;
}

void PushStream(int slot, const EncodedStream& stream, int dvrCodec, bool withHeader = true) {
    // The header holds the stream's size, 2500 and the given codec number. Only the first packet
    // carries it, and with withHeader false no packet does.
    VideoStreamHeader header{stream.width, stream.height, 2500, dvrCodec};
    for (size_t i = 0; i < stream.packets.size(); ++i) {
        const auto& p = stream.packets[i];
        // ASSERT_TRUE in this void helper returns from PushStream only, not from the calling test.
        ASSERT_TRUE(PushFrame(g_screenSlots[slot].videoQueue.get(), withHeader && i == 0 ? &header : nullptr,
                              p.data(), static_cast<uint32_t>(p.size())));
    }
}

bool QueueDrained(FrameQueue* queue) {
    // Reads readyHead under the queue's own lock. A null head means no pushed node is still
    // waiting.
    std::lock_guard<std::mutex> guard(queue->lock);
    return queue->readyHead == nullptr;
}

// A clock for SetLastFrameClock that never advances, so every frame is stamped with the same
// second.
int64_t FrozenSecond() {
    return 1000;
}

class LiveMedia : public ::testing::Test {
protected:
    void SetUp() override {
        // The capture backend records what is played, so the audio tests can read samples back
        // with sound_capture::Played.
        SetSoundBackend(SOUND_BACKEND_CAPTURE);
        sound_capture::Reset();
        ImgInitDispatch();
        MainWindowState& w = g_mainWindowState;
        w.m_bPlaybackOpen = 0;
        // Screen 1 is selected: the tests expect its border to be green and only its audio to
        // play.
        w.m_nCurScreen = 1;
        w.m_hWnd = kMainWindow;
        w.m_nVolumePos = 50;
        w.m_bMute = 0;
        // Only screens 0-3 are shown. Screen k occupies column k % 2 and row k / 2 of the 352 x
        // 288 video window, so screen 3 spans (176, 144) to (352, 288).
        for (int i = 0; i < MAIN_SCREEN_COUNT; ++i)
            w.m_bScreenShown[i] = i < 4;
        for (int k = 0; k < 4; ++k)
            w.SetScreenRect(
                k, VideoRect{(k % 2) * 176, (k / 2) * 144, (k % 2) * 176 + 176, (k / 2) * 144 + 144});
        ASSERT_EQ(InitMediaSystem(), 0);
        // Renderer 0 draws into whatever canvas a test registers for kVideoWindow.
        g_renderers[0]->SetWindow(kVideoWindow);
        device = new DVRDevice();
        // Four channels, one for each grid slot assigned below.
        ASSERT_EQ(AllocDeviceChannels(device, 4), 0);
        for (int k = 0; k < 4; ++k)
            Assign(k, k);
        ASSERT_EQ(StartMediaThreads(&threads), 0);
    }
    void TearDown() override {
        // Threads stop first, so no decode thread draws into a canvas or reads the device after
        // those are freed.
        StopMediaThreads(&threads);
        FreeMediaSystem();
        UnregisterWindowCanvas(kVideoWindow);
        for (int i = 0; i < PREVIEW_WINDOW_COUNT; ++i) {
            UnregisterWindowCanvas(PreviewWindow(i));
            g_previewWindows[i] = nullptr;
        }
        delete device;
        // Puts the clock and backend back so later tests do not inherit this fixture's settings.
        SetLastFrameClock(nullptr);
        SetSoundBackend(SOUND_BACKEND_AUTO);
    }
    void Assign(int slot, int channel) { ASSERT_EQ(AssignSlotChannel(slot, device, channel), 0); }
    // Uses EXPECT_TRUE because ASSERT cannot be used in a function returning a value. A failed
    // encode is reported and the stream is returned anyway.
    static EncodedStream Stream(const char* encoder, int w, int h, int frames = 8) {
        EncodedStream s;
        EXPECT_TRUE(EncodeTestStream(encoder, w, h, frames, &s, 4));
        return s;
    }
    // A watched canvas registered for a window; it lives until the decode threads have stopped.
    WatchedCanvas& Canvas(HWND window, int width, int height) {
        // unique_ptr keeps each WatchedCanvas at a fixed address as the vector grows, which the
        // hook's captured this relies on.
        canvases.push_back(std::make_unique<WatchedCanvas>(window, width, height));
        return *canvases.back();
    }
    std::vector<std::unique_ptr<WatchedCanvas>> canvases;
    DVRDevice* device = nullptr;
    MediaThreadTable threads;
};

// The left half of the test picture (Y 60, Cb 100, Cr 160) in RGB.
constexpr int kLeftR = 105, kLeftG = 46, kLeftB = 10;

TEST_F(LiveMedia, GridScreensShowEachFrameInItsRectangleWithItsBorder) {
    WatchedCanvas& video = Canvas(kVideoWindow, 352, 288);
    EncodedStream stream = Stream("mpeg4", 176, 144);
    for (int slot = 0; slot < 4; ++slot)
        PushStream(slot, stream, 16);
    auto drawn = [&](int k) {
        // The top-left of screen k's rectangle; x + 175, y + 143 is its bottom-right pixel.
        int x = (k % 2) * 176, y = (k / 2) * 144;
        // Only screen 1, the selected one, expects a green border.
        QRgb border = k == 1 ? 0x00FF00u : 0xFFFFFFu;
        return video.At(x, y) == border && video.At(x + 175, y + 143) == border &&
               Near(video.At(x + 44, y + 72), kLeftR, kLeftG, kLeftB);
    };
    EXPECT_TRUE(video.WaitUntil([&] { return drawn(0) && drawn(1) && drawn(2) && drawn(3); }));
    // The decoded width shows the decoder ran at the stream's own 176.
    EXPECT_EQ(g_screenSlots[2].decodedWidth.load(), 176);
}

TEST_F(LiveMedia, HeadersOpenTheDecoderAndFollowSizeAndCodecChanges) {
    SetLastFrameClock(FrozenSecond);
    WatchedCanvas& video = Canvas(kVideoWindow, 352, 288);
    EncodedStream h263 = Stream("h263", 176, 144);
    // Packets before the first header are dropped.
    PushStream(2, h263, 13, false);
    // Waits until the headerless packets are consumed before checking that nothing was decoded or
    // drawn.
    ASSERT_TRUE(Eventually([] { return QueueDrained(g_screenSlots[2].videoQueue.get()); }));
    EXPECT_EQ(g_screenSlots[2].decodedWidth.load(), 0);
    // (0, 144) is screen 2's top-left corner, still 0 because nothing was drawn.
    EXPECT_EQ(video.At(0, 144), 0u);
    // The same packets, now headed by a header, open the decoder.
    PushStream(2, h263, 13);
    EXPECT_TRUE(video.WaitUntil([&] { return Near(video.At(44, 144 + 72), kLeftR, kLeftG, kLeftB); }));
    // Another codec and size: the decoder is reopened and the larger picture is drawn into the same place.
    EncodedStream mpeg4 = Stream("mpeg4", 352, 288);
    PushStream(2, mpeg4, 16);
    EXPECT_TRUE(Eventually([] { return g_screenSlots[2].decodedWidth.load() == 352; }));
    EXPECT_TRUE(Eventually([] { return QueueDrained(g_screenSlots[2].videoQueue.get()); }));
    // Screen 2's rectangle is still 176 x 144, so the 352 x 288 picture is drawn reduced into it
    // and the left-half colour stays at the same point.
    EXPECT_TRUE(Near(video.At(44, 144 + 72), kLeftR, kLeftG, kLeftB));
    // The latest-frame copy was made in the frozen second from the first picture and keeps its own size.
    std::lock_guard<std::mutex> guard(g_screenSlots[2].lastFrameLock);
    // Read under lastFrameLock, which guards the copy's fields.
    EXPECT_EQ(g_screenSlots[2].lastFrameWidth, 176);
    EXPECT_EQ(g_screenSlots[2].lastFrameHeight, 144);
    // Capacity holds at least one 176 x 144 I420 picture; the buffer may be larger.
    EXPECT_GE(g_screenSlots[2].lastFrameCapacity, I420Size(176, 144));
}

TEST_F(LiveMedia, APictureLargerThanItsHeaderSaysIsResizedBeforeTheCopy) {
    WatchedCanvas& video = Canvas(kVideoWindow, 352, 288);
    EncodedStream stream = Stream("mpeg4", 176, 288);
    VideoStreamHeader header{176, 144, 2500, 16};  // announces half the real height
    for (size_t i = 0; i < stream.packets.size(); ++i) {
        const auto& p = stream.packets[i];
        // Only the first packet carries the header.
        ASSERT_TRUE(PushFrame(g_screenSlots[3].videoQueue.get(), i == 0 ? &header : nullptr, p.data(),
                              static_cast<uint32_t>(p.size())));
    }
    // Screen 3 starts at (176, 144). The colour there shows the taller picture was still drawn,
    // and decodedHeight records the real 288.
    EXPECT_TRUE(video.WaitUntil([&] { return Near(video.At(176 + 44, 144 + 72), kLeftR, kLeftG, kLeftB); }));
    EXPECT_EQ(g_screenSlots[3].decodedHeight.load(), 288);
}

TEST_F(LiveMedia, PreviewsDrawTheGridAndTheMotionZonesIntoTheirWindows) {
    WatchedCanvas& grid = Canvas(PreviewWindow(0), 176, 144);
    WatchedCanvas& zones = Canvas(PreviewWindow(2), 176, 144);
    // Slots 64 and 66 get channels 0 and 3, and the test expects their pictures in previews 0 and
    // 2.
    g_previewWindows[0] = PreviewWindow(0);
    g_previewWindows[2] = PreviewWindow(2);
    Assign(64, 0);
    Assign(66, 3);
    {
        std::lock_guard<std::mutex> guard(device->channels[3].lock);
        // Sets the first bit of channel 3's first motion-mask row under the channel's lock; the
        // test reads this as zone (0, 0).
        device->channels[3].motionMask.rows[0] = 0x01;
    }
    EncodedStream stream = Stream("mpeg4", 176, 144);
    PushStream(64, stream, 16);
    PushStream(66, stream, 16);
    // Slot 64: green grid line on luma row 18. Slot 66: the red cross of zone (0, 0) on luma row 9.
    EXPECT_TRUE(grid.WaitUntil([&] { return grid.At(50, 18) == 0x00FF00u && grid.At(0, 0) == 0xFFFFFFu; }));
    EXPECT_TRUE(zones.WaitUntil([&] { return Near(zones.At(10, 9), 254, 0, 0, 2); }));
    EXPECT_FALSE(Near(zones.At(30, 9), 254, 0, 0, 40));  // zone (0, 1) is not selected: no cross
}

TEST_F(LiveMedia, APreviewWhoseWindowIsHiddenIsNotDrawn) {
    WatchedCanvas& hidden = Canvas(PreviewWindow(0), 176, 144);
    WatchedCanvas& shown = Canvas(PreviewWindow(1), 176, 144);
    // The hidden preview stays registered with its window set, so only SetShown(false) separates
    // it from the shown one.
    hidden.canvas->SetShown(false);
    g_previewWindows[0] = PreviewWindow(0);
    g_previewWindows[1] = PreviewWindow(1);
    Assign(64, 0);
    Assign(65, 1);
    EncodedStream stream = Stream("mpeg4", 176, 144);
    PushStream(64, stream, 16);
    PushStream(65, stream, 16);
    EXPECT_TRUE(shown.WaitUntil([&] { return shown.At(88, 72) != 0u; }));
    // Drawing on the shown preview, then slot 64's drained queue, show that the hidden preview's
    // frames were processed before its pixels are checked for 0.
    EXPECT_TRUE(Eventually([] { return QueueDrained(g_screenSlots[64].videoQueue.get()); }));
    EXPECT_EQ(hidden.At(50, 18), 0u);
    EXPECT_EQ(hidden.At(88, 72), 0u);
}

TEST_F(LiveMedia, WhilePlaybackIsOpenNothingIsDrawnButTheCopyGoesOn) {
    WatchedCanvas& video = Canvas(kVideoWindow, 352, 288);
    // With playback open, the test expects the latest-frame copy to be made but neither screen
    // pixel to be drawn.
    g_mainWindowState.m_bPlaybackOpen = 1;
    PushStream(0, Stream("mpeg4", 176, 144), 16);
    EXPECT_TRUE(Eventually([] {
        std::lock_guard<std::mutex> guard(g_screenSlots[0].lastFrameLock);
        return g_screenSlots[0].lastFrameWidth == 176;
    }));
    EXPECT_TRUE(Eventually([] { return QueueDrained(g_screenSlots[0].videoQueue.get()); }));
    EXPECT_EQ(video.At(0, 0), 0u);
    EXPECT_EQ(video.At(44, 72), 0u);
}

// --- live audio ---

void PushAudio(int slot, const AudioStreamHeader* header, int16_t value, uint32_t bytes) {
    // bytes / 2 sixteen-bit samples all equal to value; 320 bytes gives 160 mono samples.
    std::vector<int16_t> samples(bytes / 2, value);
    ASSERT_TRUE(PushFrame(g_screenSlots[slot].audioQueue.get(), header,
                          reinterpret_cast<const uint8_t*>(samples.data()), bytes));
}

// memcpy reads a sample at any byte offset with no alignment requirement.
int16_t Sample(const std::vector<uint8_t>& played, size_t at) {
    int16_t s = 0;
    std::memcpy(&s, played.data() + at, 2);
    return s;
}

bool LiveFormatIs(uint16_t channels, uint32_t rate) {
    std::lock_guard<std::mutex> guard(g_liveAudio.lock);
    return g_liveAudio.format.channels == channels && g_liveAudio.format.sampleRate == rate;
}

TEST_F(LiveMedia, OnlyTheSelectedScreenPlaysAndMuteSurvivesANewPlayer) {
    AudioStreamHeader header{};
    header.channels = 1;
    header.sampleRate = 8000;
    header.bitsPerSample = 16;
    PushAudio(0, &header, 1111, 320);  // screen 0 is not selected
    // Slot 0's audio is consumed before screen 1's is queued, so any 1111 played would have to
    // come from the unselected screen.
    ASSERT_TRUE(Eventually([] { return QueueDrained(g_screenSlots[0].audioQueue.get()); }));
    PushAudio(1, nullptr, 3333, 320);  // before its first header: dropped
    PushAudio(1, &header, 2222, 320);
    // Grant lets the backend take 640 bytes, but only 320 bytes of screen 1's samples were queued.
    // Byte 318 holds the last 2222 sample and byte 320 must be silence.
    sound_capture::Grant(640);
    ASSERT_TRUE(sound_capture::WaitPlayed(640, 5000));
    std::vector<uint8_t> played = sound_capture::Played();
    EXPECT_EQ(Sample(played, 0), 2222);
    EXPECT_EQ(Sample(played, 318), 2222);
    EXPECT_EQ(Sample(played, 320), 0);

    // Muted, then another sample rate: the new player starts silent.
    g_mainWindowState.m_bMute = 1;
    header.sampleRate = 16000;
    PushAudio(1, &header, 2222, 640);
    // Waiting for the 16000 format shows the new header was taken before the capture is reset and
    // read.
    ASSERT_TRUE(Eventually([] { return LiveFormatIs(1, 16000); }));
    sound_capture::Reset();
    sound_capture::Grant(1280);
    ASSERT_TRUE(sound_capture::WaitPlayed(1280, 5000));
    played = sound_capture::Played();
    for (size_t i = 0; i < played.size(); i += 2)
        ASSERT_EQ(Sample(played, i), 0) << "byte " << i;
}

TEST_F(LiveMedia, AnAbsurdAudioHeaderLeavesTheScreenSilent) {
    struct Case {
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
    };
    // Zero channels, 4 bits per sample, a rate of four billion, and 65535 channels.
    const Case cases[] = {{0, 8000, 16}, {1, 8000, 4}, {1, 4000000000u, 16}, {65535, 8000, 16}};
    for (const Case& c : cases) {
        AudioStreamHeader header{};
        header.channels = c.channels;
        header.sampleRate = c.rate;
        header.bitsPerSample = c.bits;
        PushAudio(1, &header, 500, 320);
        // The format is recorded as given even when no player is made, so this wait shows the
        // header was processed before player is checked for null.
        ASSERT_TRUE(Eventually([&] { return LiveFormatIs(c.channels, c.rate); }));
        std::lock_guard<std::mutex> guard(g_liveAudio.lock);
        EXPECT_EQ(g_liveAudio.player, nullptr);
    }
}

// --- threads ---

std::atomic<int> g_standInsRunning{0};

// Counts itself running, then blocks on its message queue until WM_QUIT arrives or a get fails, so
// it sleeps while idle.
unsigned StandInThread(void*) {
    g_standInsRunning.fetch_add(1);
    ThreadMessage msg;
    while (GetThreadMessage(&msg, -1) == 1 && msg.message != WM_QUIT) {
    }
    g_standInsRunning.fetch_sub(1);
    return 0;
}

TEST(MediaThreads, AllStartAndStopWithinTheirBoundAndSleepWhileIdle) {
    SetSoundBackend(SOUND_BACKEND_NULL);
    ASSERT_EQ(InitMediaSystem(), 0);
    MediaThreadTable threads;
    // Record and supervisor threads run StandInThread; decode threads keep their own routine.
    threads.recordRoutine = StandInThread;
    threads.supervisorRoutine = StandInThread;
    ASSERT_EQ(StartMediaThreads(&threads), 0);
    int started = 0;
    for (const auto& t : threads.recordThreads)
        started += t.handle != nullptr;
    for (const auto& t : threads.decodeThreads)
        started += t.handle != nullptr;
    started += threads.supervisorThread.handle != nullptr;
    // 132 handles in all: the record, decode and supervisor threads together.
    EXPECT_EQ(started, 132);
    // 65 is the record threads plus the supervisor, the only threads running StandInThread.
    EXPECT_TRUE(Eventually([] { return g_standInsRunning.load() == 65; }));
    // No slot shows a channel. 67 decode threads that looked at their queues every few milliseconds would
    // switch well over a thousand times in this interval; sleeping ones hardly at all.
    EXPECT_LT(MeasureIdle(50, 20, 300).switches, 250);
    // Each thread stops within its own bound: one that outlived it is reported on stderr by the stop. (The
    // stop's total for all of them is no bound: a loaded machine runs the many ends one after another.)
    testing::internal::CaptureStderr();
    StopMediaThreads(&threads);
    const std::string stopReport = testing::internal::GetCapturedStderr();
    // Any thread that outlives its bound is reported on stderr with this phrase.
    EXPECT_EQ(stopReport.find("did not stop within"), std::string::npos) << stopReport;
    EXPECT_EQ(g_standInsRunning.load(), 0);
    // Stopping clears each decode thread's handle.
    for (const auto& t : threads.decodeThreads)
        EXPECT_EQ(t.handle, nullptr);
    FreeMediaSystem();
    SetSoundBackend(SOUND_BACKEND_AUTO);
}

TEST(MediaSystem, SlotsStartFreeWithTheirQueuesAndTheParserFindsThem) {
    SetSoundBackend(SOUND_BACKEND_NULL);
    ASSERT_EQ(InitMediaSystem(), 0);
    for (int i = 0; i < SCREEN_SLOT_COUNT; ++i) {
        ScreenSlot& s = g_screenSlots[i];
        EXPECT_EQ(s.device, nullptr);
        // A free slot has no device and channel -1.
        EXPECT_EQ(s.channel, -1);
        ASSERT_NE(s.videoQueue, nullptr);
        EXPECT_EQ(s.videoQueue->nodeCount, LIVE_VIDEO_QUEUE_NODES);
        // Every slot has a video queue and a decoder, but only the first GRID_SCREEN_COUNT slots
        // have audio and record queues.
        bool grid = i < GRID_SCREEN_COUNT;
        EXPECT_EQ(s.audioQueue != nullptr, grid);
        EXPECT_EQ(s.recordVideoQueue != nullptr, grid);
        EXPECT_EQ(s.recordAudioQueue != nullptr, grid);
        EXPECT_NE(s.decoder, nullptr);
        EXPECT_EQ(GetSlotQueue(i, SLOT_QUEUE_VIDEO), s.videoQueue.get());
        EXPECT_EQ(GetSlotQueue(i, SLOT_QUEUE_RECORD_AUDIO), s.recordAudioQueue.get());
    }
    EXPECT_EQ(g_screenSlots[0].audioQueue->nodeCount, LIVE_AUDIO_QUEUE_NODES);
    // Index 67 yields no queue, and slot 0 has no playback video queue.
    EXPECT_EQ(GetSlotQueue(67, SLOT_QUEUE_VIDEO), nullptr);
    EXPECT_EQ(GetSlotQueue(0, SLOT_QUEUE_PLAYBACK_VIDEO), nullptr);
    {
        std::lock_guard<std::mutex> guard(g_liveAudio.lock);
        ASSERT_NE(g_liveAudio.player, nullptr);
        // The live player starts with a 32000-byte buffer.
        EXPECT_EQ(g_liveAudio.player->BufferSize(), 32000u);
    }
    // The built-in pictures are 352 x 288 when their bitmaps exist, else empty; either way the start holds.
    for (const I420Picture* p : {&g_noVideoImage, &g_idleImage})
        EXPECT_TRUE((p->width == 352 && p->data.size() == I420Size(352, 288)) || p->data.empty());
    FreeMediaSystem();
    // After FreeMediaSystem, the lookup returns null and the slot's queue is released.
    EXPECT_EQ(GetSlotQueue(0, SLOT_QUEUE_VIDEO), nullptr);
    EXPECT_EQ(g_screenSlots[0].videoQueue, nullptr);
    SetSoundBackend(SOUND_BACKEND_AUTO);
}

}  // namespace
