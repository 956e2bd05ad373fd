#pragma once

// The thin wrapper over libavcodec with which a screen slot turns the compressed video packets of one
// channel into planar YUV 4:2:0 pictures: one packet in, at most one picture out. Used by one thread.
// A playback screen also flushes it at a seek and has a paused seek's single picture shown at once.

#include <cstdint>

struct AVCodecContext;
struct AVCodec;
struct AVFrame;
struct AVPacket;
struct AVBufferRef;

// The libavcodec codec id for a DVR codec number: 0 is MPEG-4 Part 2, the rest go through the codec map.
// 0 (no codec) for a number the map does not know.
int DecoderCodecId(int dvrCodec);

class VideoDecoder {
public:
    VideoDecoder() = default;
    ~VideoDecoder() { Close(); }
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the decoder of a libavcodec codec id, on one thread; pictures over 16 megapixels are refused. 0,
    // or -1 (what was made is freed by the next Close; callers always Close before Open).
    int Open(int codecId);
    void Close();
    // Decodes one packet. 0 when a picture came out: *frame holds its planes (owned by the decoder, valid
    // until the next call) and *width / *height its size, made even. -1 for no picture, a decoding
    // error, an empty packet (never sent: it would end the stream) or a picture that is not 4:2:0 planar
    // (dropped). The size is given out in every case.
    int Decode(const uint8_t* data, int length, AVFrame** frame, int* width, int* height);

    // Drops the pictures the decoder holds and what it knows of the packets sent so far. Until a key
    // picture comes out again no picture is given out: what follows a seek is never drawn on the
    // references of what came before it.
    void Flush();
    // Decode for a packet whose picture must show now (the single picture a paused DVR sends at a seek):
    // when the decoder keeps the picture back for reordering, it is drained out and given out, and the
    // decoder is primed again with the same packet, whose picture it then keeps as a reference for the
    // packets that follow without giving it out a second time. Results as Decode.
    int DecodeNow(const uint8_t* data, int length, AVFrame** frame, int* width, int* height);

    bool IsOpen() const { return context != nullptr; }

private:
    AVCodecContext* context = nullptr;
    const AVCodec* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // The bytes of the packet being sent, in buffers libavcodec can hold a reference to: the decoder keeps
    // the last packet until the next one comes, so two take turns and no packet costs an allocation.
    AVBufferRef* packetBuffers[2] = {};
    // Each packet sent carries the next number as its time stamp, which libavcodec hands on to its
    // picture: the primed packet's picture is known by it when it comes out.
    int64_t nextStamp = 0;
    int64_t hiddenStamp = -1;
    // Pictures still to be dropped after a flush until a key picture (bounded, for streams without any).
    int keyWait = 0;

    // Sends a copy of the packet stamped with the next number; the stamp, or -1 when it was not taken
    // (*sent: avcodec_send_packet's result).
    int64_t Send(const uint8_t* data, int length, int* sent);
    // The next picture that may be given out (the primed one and those before the key picture after a
    // flush are dropped); avcodec_receive_frame's result.
    int ReceiveShown();
    // The frame's size and checks after a receive; Decode's result.
    int GiveOut(int received, AVFrame** out, int* width, int* height);
};
