#pragma once

// Whether an encoded picture can be decoded on its own, read from the bitstream: an H.264 access unit
// with an IDR slice, an MPEG-4 Part 2 intra VOP, an H.263 intra picture. A consumer that lost a picture
// waits for one of these, since the pictures that follow refer to the one it never saw.

#include <cstdint>

// DVR codec numbers whose pictures are read here (the rest count as key frames: nothing is skipped).
constexpr int KEY_FRAME_CODEC_MPEG4_DEFAULT = 0;
constexpr int KEY_FRAME_CODEC_H263 = 13;
constexpr int KEY_FRAME_CODEC_MPEG4 = 16;
constexpr int KEY_FRAME_CODEC_H264 = 17;

// How long a consumer waits for a key frame after a lost picture before it takes the stream's pictures
// again: a stream whose key frames are not recognised (or come less often) is then shown as before.
constexpr uint64_t KEY_FRAME_WAIT_MS = 10000;

// True when the picture of that DVR codec number is a key frame, or when its codec is not one read here.
// False for an empty picture and for one of a known codec without the start of an intra picture.
bool IsKeyFrame(int dvrCodec, const uint8_t* data, uint32_t length);
