/*
 * Holds the shared table of screen slots and the functions that put a DVR channel on a slot, free
 * it, or read what it shows. The device, channel and channel array are changed under the slot's
 * lock, and readers copy them (with a share of the array) under that same lock before using them.
 * Assigning or releasing a slot then wakes its record thread and posts WM_SLOTS_CHANGED, so
 * threads that sleep while nothing is shown notice the change. The latest-frame copy has its own
 * lock and is freed apart from the channel data.
 */
#include "media/screen_slot.h"

#include <cstdlib>

#include <cstring>
#include <ctime>

#include "core/window_messages.h"
#include "dvr/device_tree_node.h"
#include "dvr/dvr_device.h"
#include "media/main_window_state.h"
#include "media/video_decoder.h"
#include "media/video_renderer.h"
#include "platform/avi/avi_writer.h"
#include "platform/system/window_post.h"

ScreenSlot g_screenSlots[SCREEN_SLOT_COUNT];
std::atomic<HWND> g_previewWindows[PREVIEW_WINDOW_COUNT];
std::unique_ptr<VideoRenderer> g_renderers[LIVE_RENDERER_COUNT];

namespace {
// Null until a clock is installed; LastFrameClockNow then falls back to std::time.
std::atomic<WallSecondsFn> g_lastFrameClock{nullptr};
}

namespace {
// The record thread sleeps until a packet comes: a change of the slot's channel wakes it, so that it closes
// a file of the channel the slot no longer shows.
void WakeRecordThread(ScreenSlot& slot) {
    if (slot.recordVideoQueue)
        slot.recordVideoQueue->WakeConsumer();
}

// The main window's picture timers sleep while no slot shows a channel; a change of any slot wakes them.
void TellMainWindow() {
    HWND window = g_mainWindowState.m_hWnd.load();
    if (window != nullptr)
        PostMessage(window, WM_SLOTS_CHANGED, 0, 0);
}
}  // namespace

int AssignSlotChannel(int index, DVRDevice* device, int channel) {
    if (index < 0 || index >= SCREEN_SLOT_COUNT || device == nullptr || channel < 0)
        return -1;
    std::shared_ptr<DVRChannel[]> channels;
    int32_t count = 0;
    char16_t name[256] = {};
    // Copies all but the last char16_t, so the zeroed final element keeps the name terminated even
    // when the node's name fills the buffer.
    if (device->node != nullptr)
        std::memcpy(name, device->node->name, sizeof name - sizeof name[0]);
    {
        // The count and the array are read together under the device's lock, so the bound checked
        // below belongs to the array the slot keeps.
        std::lock_guard<std::mutex> guard(device->lock);
        count = device->channelCount.load(std::memory_order_acquire);
        channels = device->channels;
    }
    // Example: with 16 channels, channels 0 to 15 are accepted; channel 16 returns -1 and leaves
    // the slot untouched.
    if (channels == nullptr || channel >= count)
        return -1;
    ScreenSlot& slot = g_screenSlots[index];
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.device = device;
    slot.channel = channel;
    slot.channels = std::move(channels);
    slot.channelCount = count;
    std::memcpy(slot.dvrName, name, sizeof name);
    WakeRecordThread(slot);
    TellMainWindow();
    return 0;
}

void ResetSlotRecords(ScreenSlot& slot) {
    {
        std::lock_guard<std::mutex> guard(slot.lock);
        slot.device = nullptr;
        slot.channel = -1;
        slot.channels.reset();
        slot.channelCount = 0;
        slot.playBegin = slot.playDuration = slot.playState = slot.playSpeed = 0;
        slot.playPosition = slot.playDayStart = 0;
    }
    TellMainWindow();
    slot.decoder.reset();
    slot.decodedWidth.store(0);
    slot.decodedHeight.store(0);
    std::free(slot.osdImage);
    slot.osdImage = nullptr;
    slot.osdImageWidth = slot.osdImageHeight = 0;
    FreeLastFrame(slot);
}

void FreeLastFrame(ScreenSlot& slot) {
    std::lock_guard<std::mutex> guard(slot.lastFrameLock);
    std::free(slot.lastFrame);
    slot.lastFrame = nullptr;
    slot.lastFrameCapacity = 0;
    slot.lastFrameWidth = slot.lastFrameHeight = 0;
    slot.lastFrameTime = 0;
}

void ReleaseSlot(int index) {
    if (index < 0 || index >= SCREEN_SLOT_COUNT)
        return;
    std::shared_ptr<DVRChannel[]> dropped;
    ScreenSlot& slot = g_screenSlots[index];
    {
        std::lock_guard<std::mutex> guard(slot.lock);
        slot.device = nullptr;
        slot.channel = -1;
        dropped = std::move(slot.channels);
        slot.channelCount = 0;
        // Clearing the first character is enough, since the name is read only up to its first
        // zero.
        slot.dvrName[0] = 0;
    }
    WakeRecordThread(slot);
    TellMainWindow();
    // The decode thread gives its decoder's memory back while the slot shows nothing.
    slot.decodeDoorbell.Ring();
    // The array may be freed here, outside the slot lock.
}

bool AnySlotShowsChannel(int count) {
    for (int i = 0; i < count && i < SCREEN_SLOT_COUNT; ++i) {
        DVRDevice* device = nullptr;
        int channel = -1;
        if (SlotShows(g_screenSlots[i], &device, &channel))
            return true;
    }
    return false;
}

void ReleaseDeviceSlots(DVRDevice* device) {
    if (device == nullptr)
        return;
    for (int i = 0; i < SCREEN_SLOT_COUNT; ++i) {
        bool shows = false;
        {
            std::lock_guard<std::mutex> guard(g_screenSlots[i].lock);
            shows = g_screenSlots[i].device == device;
        }
        if (shows)
            ReleaseSlot(i);
    }
}

bool SlotShows(ScreenSlot& slot, DVRDevice** device, int* channel) {
    std::lock_guard<std::mutex> guard(slot.lock);
    *device = slot.device;
    *channel = slot.channel;
    // Example: channel 3 with channelCount 4 counts as shown; channel 4, or any channel without an
    // array, does not, though device and channel are still written out.
    return *device != nullptr && slot.channels != nullptr && *channel >= 0 && *channel < slot.channelCount;
}

bool SlotMotionMask(ScreenSlot& slot, MotionZoneMask* mask) {
    std::shared_ptr<DVRChannel[]> channels;
    int channel = -1;
    {
        std::lock_guard<std::mutex> guard(slot.lock);
        if (slot.channels == nullptr || slot.channel < 0 || slot.channel >= slot.channelCount)
            return false;
        // The copied share keeps the array alive after the slot lock is dropped, even if the slot
        // is released meanwhile.
        channels = slot.channels;
        channel = slot.channel;
    }
    // Only the channel's lock is held while copying the mask, never the slot's lock at the same
    // time.
    std::lock_guard<std::mutex> guard(channels[channel].lock);
    *mask = channels[channel].motionMask;
    return true;
}

void SetLastFrameClock(WallSecondsFn clock) {
    g_lastFrameClock.store(clock);
}

int64_t LastFrameClockNow() {
    WallSecondsFn clock = g_lastFrameClock.load();
    return clock != nullptr ? clock() : static_cast<int64_t>(std::time(nullptr));
}
