/*
 * Encodes synthetic test video with libavcodec as H.263, MPEG-4 or H.264 packets: a drawn moving
 * picture, optionally with camera-like grain and a time mark. GetEncodedGop and GetNumberedLoop
 * encode once per parameter set and cache the result, holding a static mutex while they encode.
 * RecordedPictureEncoder keeps one open encoder that makes key-frame pictures stamped with a
 * recorded time. EncodeRecordedGop encodes one second as a closed group with B-pictures, using a
 * new encoder for each call. Each of these paths uses OpenEncoder, PictureFrame and Drain, and any
 * failure to find, open or allocate shows up to the caller as null or false. PcmPacket makes a 440
 * Hz tone.
 */
#include "tools/dvrsim/video_source.h"

#include "tools/dvrsim/time_mark.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace dvrsim {

namespace {

// Length of the cached loop and its key frame interval.
constexpr int kGopLength = 10;
constexpr int64_t kGopBitRate = 400000;
// Pictures that are all key frames need more bits for the same look.
constexpr int64_t kKeyFramesBitRate = 1500000;

// Null for any other codec value, or when the linked libavcodec lacks that encoder.
const AVCodec* FindEncoder(int codec) {
    switch (codec) {
        case kCodecH263:
            return avcodec_find_encoder(AV_CODEC_ID_H263);
        case kCodecMpeg4:
            return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        case kCodecH264:
            return avcodec_find_encoder(AV_CODEC_ID_H264);
        default:
            return nullptr;
    }
}

// A moving picture: diagonal bands that shift with the frame index, a box that travels across.
void DrawPicture(AVFrame* frame, int index) {
    // Luma ((x + y + 8·index) & 63)·3 + 16 lies in 16..205, and the bands shift 8 pixels per
    // frame.
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x)
            row[x] = static_cast<uint8_t>(((x + y + index * 8) & 0x3F) * 3 + 16);
    }
    // A square a box wide (width / 8) at a third of the height moves 12 pixels per frame and wraps
    // over width − box. At width 352 the box is 44, and frame 30 sits at 360 % 308 = 52.
    int box = frame->width / 8;
    int left = (index * 12) % (frame->width - box);
    for (int y = frame->height / 3; y < frame->height / 3 + box; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = left; x < left + box; ++x)
            row[x] = 235;
    }
    // The 4:2:0 chroma planes are half size each way; U changes with x and the index, V with y.
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < frame->height / 2; ++y) {
            uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
            for (int x = 0; x < frame->width / 2; ++x)
                row[x] = static_cast<uint8_t>(plane == 1 ? 128 + ((x + index) & 0x1F) : 128 - (y & 0x1F));
        }
    }
}

// Takes every packet the encoder has ready, until receive reports that it needs more input or has
// finished; unref makes the packet reusable.
void Drain(AVCodecContext* context, AVPacket* packet, EncodedGop* gop) {
    while (avcodec_receive_packet(context, packet) == 0) {
        EncodedPicture picture;
        picture.bytes.assign(reinterpret_cast<const char*>(packet->data), packet->size);
        picture.key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        gop->pictures.push_back(std::move(picture));
        av_packet_unref(packet);
    }
}

// An encoder for the codec at that size and rate with a key frame every gop pictures and about that many
// bits a second; null when libavcodec has none here or it does not open.
AVCodecContext* OpenEncoder(int codec, int width, int height, int framesPerSecond, int gop, int64_t bitRate,
                            int bFrames = 0) {
    const AVCodec* encoder = FindEncoder(codec);
    if (encoder == nullptr)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(encoder);
    if (context == nullptr)
        return nullptr;
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, framesPerSecond};
    context->framerate = AVRational{framesPerSecond, 1};
    context->gop_size = gop;
    context->max_b_frames = bFrames;
    context->bit_rate = bitRate;
    context->thread_count = 1;
    if (bFrames > 0) {
        // Closed groups decode without pictures from a neighbouring group.
        context->flags |= AV_CODEC_FLAG_CLOSED_GOP;
        // MPEG-4 keeps its groups closed only without key pictures at scene changes.
        if (codec == kCodecMpeg4)
            av_opt_set_int(context->priv_data, "sc_threshold", 1000000000, 0);
    }
    if (codec == kCodecH264) {
        av_opt_set(context->priv_data, "preset", "ultrafast", 0);
        // Without delay, unless B-pictures are asked for (the encoder then holds pictures back).
        if (bFrames == 0)
            av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    }
    // On failure avcodec_free_context sets context to null, so null is returned.
    if (avcodec_open2(context, encoder, nullptr) != 0)
        avcodec_free_context(&context);
    return context;
}

// Null when either the frame or its buffer cannot be allocated.
AVFrame* PictureFrame(int width, int height) {
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr)
        return nullptr;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) != 0)
        av_frame_free(&frame);
    return frame;
}

// The mark (time_mark.h) with value drawn over the picture, its chroma neutral under the band so that it
// shows black and white.
void MarkPicture(AVFrame* frame, uint32_t value) {
    DrawTimeMark(frame->data[0], frame->linesize[0], frame->width, frame->height, value);
    // Rows of chroma under the luma mark band, half as many because chroma is half height.
    const int band = static_cast<int>(frame->height * kTimeMarkHeight) / 2;
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < band; ++y)
            std::memset(frame->data[plane] + y * frame->linesize[plane], 128,
                        static_cast<size_t>(frame->width / 2));
    }
}

// Grain over the picture below the mark band, different in every picture, so that the encoder spends the
// bits it is given (a camera's noise).
void AddGrain(AVFrame* frame, int index) {
    // A linear congruential sequence seeded from the index; seed >> 27 lies in 0..31, so each
    // pixel changes by −16..15, clamped to 16..235. Rows start 2 below the mark band, which stays
    // untouched.
    uint32_t seed = 2166136261u ^ static_cast<uint32_t>(index) * 16777619u;
    const int top = static_cast<int>(frame->height * kTimeMarkHeight) + 2;
    for (int y = top; y < frame->height; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = static_cast<uint8_t>(std::clamp(row[x] + static_cast<int>(seed >> 27) - 16, 16, 235));
        }
    }
}

// pictures pictures with a key frame every kGopLength; numbered: each carries its index as a mark and grain.
std::shared_ptr<EncodedGop> Encode(int codec, int width, int height, int framesPerSecond,
                                   int pictures = kGopLength, int64_t bitRate = kGopBitRate,
                                   bool numbered = false) {
    // A key frame every kGopLength pictures. After the last picture a null frame flushes the
    // encoder; the result is dropped if it is empty or its first packet is not a key frame.
    AVCodecContext* context = OpenEncoder(codec, width, height, framesPerSecond, kGopLength, bitRate);
    AVFrame* frame = PictureFrame(width, height);
    AVPacket* packet = av_packet_alloc();
    std::shared_ptr<EncodedGop> gop;
    if (context != nullptr && frame != nullptr && packet != nullptr) {
        gop = std::make_shared<EncodedGop>();
        gop->codec = codec;
        gop->width = width;
        gop->height = height;
        gop->framesPerSecond = framesPerSecond;
        for (int i = 0; i < pictures; ++i) {
            // The encoder may still hold the frame's buffer, so it must be writable before
            // drawing.
            if (av_frame_make_writable(frame) != 0)
                break;
            DrawPicture(frame, i);
            if (numbered) {
                AddGrain(frame, i);
                MarkPicture(frame, static_cast<uint32_t>(i));
            }
            frame->pts = i;
            if (avcodec_send_frame(context, frame) != 0)
                break;
            Drain(context, packet, gop.get());
        }
        avcodec_send_frame(context, nullptr);
        Drain(context, packet, gop.get());
        if (gop->pictures.empty() || !gop->pictures.front().key)
            gop.reset();
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return gop;
}

// The recorded picture of a frame index: the moving test picture with the time mark of its second.
void DrawRecordedPicture(AVFrame* frame, int64_t index, uint32_t recordedTime) {
    // The index modulo 1000000 keeps the int conversion in range.
    DrawPicture(frame, static_cast<int>(index % 1000000));
    MarkPicture(frame, recordedTime);
}

}  // namespace

bool HasEncoder(int codec) {
    return FindEncoder(codec) != nullptr;
}

// One encoding per codec, size and rate. A failed encoding is cached as null as well, so it is not
// tried again.
std::shared_ptr<const EncodedGop> GetEncodedGop(int codec, int width, int height, int framesPerSecond) {
    static std::mutex lock;
    static std::map<std::tuple<int, int, int, int>, std::shared_ptr<const EncodedGop>> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_tuple(codec, width, height, framesPerSecond);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    std::shared_ptr<const EncodedGop> gop = Encode(codec, width, height, framesPerSecond);
    cache[key] = gop;
    return gop;
}

std::shared_ptr<const EncodedGop> GetNumberedLoop(int codec, int width, int height, int framesPerSecond,
                                                  int pictures, int64_t bitRate) {
    static std::mutex lock;
    static std::map<std::tuple<int, int, int, int, int, int64_t>, std::shared_ptr<const EncodedGop>> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_tuple(codec, width, height, framesPerSecond, pictures, bitRate);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    std::shared_ptr<const EncodedGop> loop =
        Encode(codec, width, height, framesPerSecond, pictures, bitRate > 0 ? bitRate : kGopBitRate, true);
    cache[key] = loop;
    return loop;
}

// A group length of 1 makes every picture a key frame, at the higher kKeyFramesBitRate.
RecordedPictureEncoder::RecordedPictureEncoder(int codec, int width, int height, int framesPerSecond)
    : context_(
          OpenEncoder(codec, width, height, framesPerSecond > 0 ? framesPerSecond : 1, 1, kKeyFramesBitRate)),
      frame_(PictureFrame(width, height)),
      packet_(av_packet_alloc()) {}

RecordedPictureEncoder::~RecordedPictureEncoder() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&context_);
}

// False when any member failed to open or the frame cannot be made writable. If more than one
// packet comes out, the last one is kept; if none comes out, the result is false.
bool RecordedPictureEncoder::Encode(int64_t index, uint32_t recordedTime, std::string* bytes) {
    if (context_ == nullptr || frame_ == nullptr || packet_ == nullptr || av_frame_make_writable(frame_) != 0)
        return false;
    DrawRecordedPicture(frame_, index, recordedTime);
    // The encoder wants rising times whatever picture of whichever window it encodes.
    frame_->pts = nextPts_++;
    if (avcodec_send_frame(context_, frame_) != 0)
        return false;
    bool got = false;
    while (avcodec_receive_packet(context_, packet_) == 0) {
        bytes->assign(reinterpret_cast<const char*>(packet_->data), static_cast<size_t>(packet_->size));
        got = true;
        av_packet_unref(packet_);
    }
    return got;
}

bool HasBFrameEncoder(int codec) {
    return (codec == kCodecH264 || codec == kCodecMpeg4) && HasEncoder(codec);
}

// Encodes framesPerSecond pictures, indexes first.., all with the same recorded time; the group
// length equals the rate, so only the first is a key frame. At 25 fps with first 50, that is
// pictures 50..74. Succeeds only with exactly that many packets, the first a key frame, returned
// in decode order.
bool EncodeRecordedGop(int codec, int width, int height, int framesPerSecond, int bFrames, int64_t first,
                       uint32_t recordedTime, std::vector<std::string>* packets) {
    packets->clear();
    if (!HasBFrameEncoder(codec) || framesPerSecond < 1)
        return false;
    // A new encoder for each group: the group ends with the encoder's flush.
    AVCodecContext* context =
        OpenEncoder(codec, width, height, framesPerSecond, framesPerSecond, kGopBitRate, bFrames);
    AVFrame* frame = PictureFrame(width, height);
    AVPacket* packet = av_packet_alloc();
    EncodedGop gop;
    bool ok = context != nullptr && frame != nullptr && packet != nullptr;
    for (int i = 0; ok && i < framesPerSecond; ++i) {
        ok = av_frame_make_writable(frame) == 0;
        if (ok) {
            DrawRecordedPicture(frame, first + i, recordedTime);
            frame->pts = i;
            ok = avcodec_send_frame(context, frame) == 0;
        }
        if (ok)
            Drain(context, packet, &gop);
    }
    if (ok && avcodec_send_frame(context, nullptr) == 0)
        Drain(context, packet, &gop);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    if (!ok || gop.pictures.size() != static_cast<size_t>(framesPerSecond) || !gop.pictures.front().key)
        return false;
    for (EncodedPicture& picture : gop.pictures)
        packets->push_back(std::move(picture.bytes));
    return true;
}

// sampleRate / fps samples of 16-bit little-endian sine at amplitude 8000; t continues from
// index·samples, so consecutive packets join without a jump. 8000 Hz at 25 fps gives 320 samples,
// 640 bytes.
std::string PcmPacket(int sampleRate, int framesPerSecond, int index) {
    int samples = sampleRate / (framesPerSecond > 0 ? framesPerSecond : 1);
    std::string bytes(static_cast<size_t>(samples) * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        double t = static_cast<double>(index * samples + i) / sampleRate;
        auto value = static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * t)));
        bytes[2 * i] = static_cast<char>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
    return bytes;
}

}  // namespace dvrsim
