// The playback decode path with B-pictures, as the simulated DVR serves its recordings with B-pictures:
// one closed group of pictures a second, in decode order. The pictures each case gives out are compared
// byte for byte with the group decoded alone by a fresh decoder and drained (viewing order).

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "media/video_decoder.h"
#include "tools/dvrsim/video_source.h"

namespace {

constexpr int kWidth = 176;
constexpr int kHeight = 144;
constexpr int kPictures = 10;  // a group: one second at 10 pictures a second
constexpr int kGroups = 3;
// Steps after a paused seek that may show nothing new while the decoder fills its reordering delay.
constexpr int kMaxSilentSteps = 3;

using Packets = std::vector<std::string>;
using Picture = std::string;  // the Y, U and V planes, rows without padding

Picture Planes(const AVFrame* frame, int width, int height) {
    Picture picture;
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane == 0 ? width : width / 2, h = plane == 0 ? height : height / 2;
        for (int y = 0; y < h; ++y)
            picture.append(reinterpret_cast<const char*>(frame->data[plane] + y * frame->linesize[plane]),
                           static_cast<size_t>(w));
    }
    return picture;
}

struct Stream {
    std::vector<Packets> groups;              // decode order
    std::vector<std::vector<Picture>> shown;  // each group alone, viewing order
};

// The group decoded alone and drained with bare libavcodec: the pictures in viewing order.
std::vector<Picture> Reference(AVCodecID id, const Packets& packets) {
    std::vector<Picture> pictures;
    const AVCodec* codec = avcodec_find_decoder(id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_count = 1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_open2(context, codec, nullptr) == 0) {
        auto take = [&] {
            while (avcodec_receive_frame(context, frame) == 0)
                pictures.push_back(Planes(frame, kWidth, kHeight));
        };
        for (const std::string& bytes : packets) {
            av_new_packet(packet, static_cast<int>(bytes.size()));
            std::copy(bytes.begin(), bytes.end(), packet->data);
            avcodec_send_packet(context, packet);
            av_packet_unref(packet);
            take();
        }
        avcodec_send_packet(context, nullptr);
        take();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return pictures;
}

struct CodecCase {
    const char* name;
    int dvrCodec;
    AVCodecID id;
};
void PrintTo(const CodecCase& c, std::ostream* os) {
    *os << c.name;
}

class PlaybackDecode : public ::testing::TestWithParam<CodecCase> {
protected:
    void SetUp() override {
        const CodecCase& c = GetParam();
        if (!dvrsim::HasBFrameEncoder(c.dvrCodec))
            GTEST_SKIP() << c.name << " encoder not in this libavcodec";
        for (int g = 0; g < kGroups; ++g) {
            Packets packets;
            ASSERT_TRUE(dvrsim::EncodeRecordedGop(c.dvrCodec, kWidth, kHeight, kPictures, 2, g * kPictures,
                                                  1700000000u + static_cast<uint32_t>(g), &packets));
            ASSERT_EQ(packets.size(), static_cast<size_t>(kPictures));
            stream.groups.push_back(packets);
            stream.shown.push_back(Reference(c.id, packets));
            ASSERT_EQ(stream.shown.back().size(), static_cast<size_t>(kPictures));
        }
        ASSERT_EQ(decoder.Open(c.id), 0);
    }
    // Decodes one packet; the picture that came out is appended to *out.
    bool Feed(const std::string& bytes, std::vector<Picture>* out, bool now = false) {
        return FeedTo(decoder, bytes, out, now);
    }
    static bool FeedTo(VideoDecoder& decoder, const std::string& bytes, std::vector<Picture>* out,
                       bool now = false) {
        AVFrame* frame = nullptr;
        int width = 0, height = 0;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        const int length = static_cast<int>(bytes.size());
        const int r = now ? decoder.DecodeNow(data, length, &frame, &width, &height)
                          : decoder.Decode(data, length, &frame, &width, &height);
        if (r != 0)
            return false;
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        out->push_back(Planes(frame, kWidth, kHeight));
        return true;
    }
    // Plays the first group up to its seventh packet, pictures that come out are dropped.
    void PlayIntoFirstGroup(VideoDecoder& into) {
        std::vector<Picture> ignored;
        for (int k = 0; k < 7; ++k)
            FeedTo(into, stream.groups[0][static_cast<size_t>(k)], &ignored);
    }
    void PlayIntoFirstGroup() { PlayIntoFirstGroup(decoder); }
    // Where the picture stands among the group's pictures in viewing order, or -1.
    int IndexIn(int group, const Picture& picture) const {
        const auto& shown = stream.shown[static_cast<size_t>(group)];
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == picture)
                return static_cast<int>(i);
        }
        return -1;
    }

    Stream stream;
    VideoDecoder decoder;
};

// Playing: a seek to the third group flushes the decoder; every picture that comes out after it is one of
// that group's, whole and in viewing order from its key picture on, none from before the seek.
TEST_P(PlaybackDecode, AfterASeekOnlyPicturesOfTheNewPositionComeOut) {
    PlayIntoFirstGroup();
    decoder.Flush();
    std::vector<Picture> out;
    for (const std::string& bytes : stream.groups[2])
        Feed(bytes, &out);
    ASSERT_FALSE(out.empty());
    EXPECT_GE(out.size(), static_cast<size_t>(kPictures - kMaxSilentSteps));
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(IndexIn(2, out[i]), static_cast<int>(i)) << "picture " << i << " after the seek";
    // Without the flush the first picture out after the seek is not the key picture sought.
    VideoDecoder unflushed;
    ASSERT_EQ(unflushed.Open(GetParam().id), 0);
    PlayIntoFirstGroup(unflushed);
    std::vector<Picture> stale;
    for (size_t k = 0; k < stream.groups[2].size() && stale.empty(); ++k)
        FeedTo(unflushed, stream.groups[2][k], &stale);
    ASSERT_FALSE(stale.empty());
    EXPECT_NE(IndexIn(2, stale[0]), 0);
}

// Paused: the DVR sends the one key picture of the position sought, which shows at once; the steps that
// follow decode whole and advance one picture each in viewing order, with no picture shown twice.
TEST_P(PlaybackDecode, APausedSeekShowsItsKeyPictureAndStepsGoOnFromIt) {
    PlayIntoFirstGroup();
    decoder.Flush();
    std::vector<Picture> out;
    ASSERT_TRUE(Feed(stream.groups[2][0], &out, true)) << "the key picture of the seek did not show";
    EXPECT_EQ(IndexIn(2, out[0]), 0);
    int silent = 0;
    for (int k = 1; k < kPictures; ++k) {
        if (!Feed(stream.groups[2][static_cast<size_t>(k)], &out))
            ++silent;
    }
    EXPECT_LE(silent, kMaxSilentSteps);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(IndexIn(2, out[i]), static_cast<int>(i)) << "step picture " << i;
    // On into the next group: still one picture a step, in viewing order.
    const size_t before = out.size();
    for (const std::string& bytes : stream.groups[1])
        Feed(bytes, &out);
    EXPECT_GE(out.size() - before, static_cast<size_t>(kPictures - kMaxSilentSteps));
}

// The streams hold pictures back: with the plain decode the paused seek's single picture stays inside
// the decoder (what DecodeNow is for).
TEST_P(PlaybackDecode, WithoutDecodeNowThePausedSeeksPictureStaysInside) {
    PlayIntoFirstGroup();
    decoder.Flush();
    std::vector<Picture> out;
    EXPECT_FALSE(Feed(stream.groups[2][0], &out)) << "no reordering delay: the cases above prove less";
}

INSTANTIATE_TEST_SUITE_P(BPictures, PlaybackDecode,
                         ::testing::Values(CodecCase{"H.264", dvrsim::kCodecH264, AV_CODEC_ID_H264},
                                           CodecCase{"MPEG-4", dvrsim::kCodecMpeg4, AV_CODEC_ID_MPEG4}),
                         [](const ::testing::TestParamInfo<CodecCase>& info) {
                             return std::string(info.param.dvrCodec == dvrsim::kCodecH264 ? "H264" : "Mpeg4");
                         });

}  // namespace
