/*
 * Shared steps of the slot threads that turn queue nodes into pictures and sound. A video node
 * first passes its header block through TakeVideoHeader, which tracks the size and codec and
 * reopens the slot's decoder when the codec changed or the decoder is closed. DecodeVideoNode then
 * decodes, and the decoder's reported size overrides the header's. Sizes are published on the
 * slot, and they resize the thread's contiguous PictureBuffer only within kMaxHeaderSide. Audio is
 * passed on only after its first header. RefreshLastFrame keeps a per-slot copy of the latest
 * picture under that slot's lock.
 */
#include "media/decode_steps.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdlib>
#include <mutex>

#include "media/pixel_routines.h"
#include "media/screen_slot.h"
#include "media/video_decoder.h"
#include "platform/system/thread_queue.h"

namespace {

// Header sizes beyond this are not used to size the picture buffer; the decoder's own size still is.
constexpr int kMaxHeaderSide = 8192;

bool SaneSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxHeaderSide && height <= kMaxHeaderSide;
}

void SetDecodedSize(ScreenSlot& slot, VideoState& state, int width, int height) {
    // The size is published even when out of range; only the resize is skipped, and the buffer
    // keeps its previous size.
    slot.decodedWidth.store(width);
    slot.decodedHeight.store(height);
    if (SaneSize(width, height))
        state.picture.Resize(width, height);
}

void TakeVideoHeader(ScreenSlot& slot, VideoState& state, const FrameBuffer* block) {
    VideoStreamHeader next = state.header;
    ApplyStreamHeaderBlock(&next, block->data, block->length);
    if (next.width != state.header.width || next.height != state.header.height)
        SetDecodedSize(slot, state, next.width, next.height);
    // A codec change forces the reopen below, while a size change alone does not.
    if (next.codecType != state.header.codecType)
        state.decoderOpen = false;
    state.header = next;
    // While an earlier open failed, every header block retries the open.
    if (!state.decoderOpen) {
        slot.decoder->Close();
        state.decoderOpen = slot.decoder->Open(DecoderCodecId(state.header.codecType)) == 0;
    }
}

}  // namespace

void PictureBuffer::Resize(int width, int height) {
    // A width or height of 0 or less sizes the buffer to 0.
    m_buffer.Resize(width > 0 && height > 0 ? I420Size(width, height) : 0);
}

uint8_t* PictureBuffer::Holding(int width, int height) const {
    // Uses >=, so a buffer larger than the picture also serves.
    return m_buffer.data() != nullptr && m_buffer.size() >= I420Size(width, height) ? m_buffer.data()
                                                                                    : nullptr;
}

void TakeVideoNodeHeader(ScreenSlot& slot, VideoState& state, const FrameNode* node) {
    if (node->header != nullptr && node->header->length > 0)
        TakeVideoHeader(slot, state, node->header);
}

bool DecodeVideoNode(ScreenSlot& slot, VideoState& state, const FrameNode* node, AVFrame** frame, int* width,
                     int* height, bool showNow) {
    TakeVideoNodeHeader(slot, state, node);
    if (!state.decoderOpen || node->payload == nullptr)
        return false;
    const auto* data = node->payload->data;
    const auto length = static_cast<int>(node->payload->length);
    // Any nonzero return from the decoder drops the node with no picture.
    if ((showNow ? slot.decoder->DecodeNow(data, length, frame, width, height)
                 : slot.decoder->Decode(data, length, frame, width, height)) != 0)
        return false;
    // The decoder's size wins. For example, if the header says 704x576 and the decoder gives
    // 704x480, both the header and the slot take 704x480.
    if (*width != state.header.width || *height != state.header.height) {
        state.header.width = *width;
        state.header.height = *height;
        SetDecodedSize(slot, state, *width, *height);
    }
    // An out-of-range picture still updates the size but is not reported as usable.
    return SaneSize(*width, *height);
}

bool TakeAudioNode(AudioState& state, const FrameNode* node, AudioPacket* packet) {
    if (node->header != nullptr && node->header->length > 0) {
        ApplyStreamHeaderBlock(&state.header, node->header->data, node->header->length);
        state.haveHeader = true;
    }
    // Audio before its first header is dropped.
    if (!state.haveHeader)
        return false;
    packet->data = node->payload != nullptr ? node->payload->data : nullptr;
    packet->length = node->payload != nullptr ? node->payload->length : 0;
    return true;
}

void RefreshLastFrame(ScreenSlot& slot, const I420Source& source, int width, int height, bool everyPicture) {
    int32_t now = static_cast<int32_t>(LastFrameClockNow());
    std::lock_guard<std::mutex> guard(slot.lastFrameLock);
    // When the clock value equals the time of the last copy, the copy is skipped unless
    // everyPicture is set.
    if (!everyPicture && now == slot.lastFrameTime)
        return;
    uint32_t bytes = I420Size(width, height);
    if (slot.lastFrameCapacity < bytes) {
        // The block only grows, so a smaller picture reuses the larger block.
        void* grown = std::realloc(slot.lastFrame, bytes);
        if (grown == nullptr) {
            // On failure the old block is freed too, so no copy of a different size is left
            // behind.
            std::free(slot.lastFrame);
            slot.lastFrame = nullptr;
            slot.lastFrameCapacity = 0;
            slot.lastFrameWidth = slot.lastFrameHeight = 0;
            return;
        }
        slot.lastFrame = static_cast<uint8_t*>(grown);
        slot.lastFrameCapacity = bytes;
    }
    // A single copy when the planes are already contiguous, otherwise a copy row by row using the
    // strides.
    if (const uint8_t* picture = ContiguousBuffer(source, width, height)) {
        ImgCopyMem(slot.lastFrame, picture, bytes);
    } else {
        ImgCopyStridedI420(slot.lastFrame, source.plane[0], source.stride[0], source.plane[1],
                           source.stride[1], source.plane[2], source.stride[2], width, height);
    }
    slot.lastFrameWidth = width;
    slot.lastFrameHeight = height;
    slot.lastFrameTime = now;
}
