// Key frames read from the bitstream: real pictures of each codec from libavcodec's encoders, and the
// bit patterns that decide each case.

#include <gtest/gtest.h>

#include <string>

#include "dvr/key_frame.h"
#include "tools/dvrsim/video_source.h"

namespace {

bool Key(int codec, const std::string& bytes) {
    return IsKeyFrame(codec, reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<uint32_t>(bytes.size()));
}

// Every picture of an encoded group is told apart as the encoder marked it: the first is a key frame, the
// others are not.
TEST(KeyFrame, TellsTheEncodersKeyFramesInEveryCodec) {
    for (int codec : {dvrsim::kCodecH264, dvrsim::kCodecMpeg4, dvrsim::kCodecH263}) {
        if (!dvrsim::HasEncoder(codec))
            continue;
        auto gop = dvrsim::GetEncodedGop(codec, 352, 288, 25);
        ASSERT_NE(gop, nullptr) << codec;
        ASSERT_GE(gop->pictures.size(), 3u) << codec;
        int keys = 0;
        for (size_t i = 0; i < gop->pictures.size(); ++i) {
            EXPECT_EQ(Key(codec, gop->pictures[i].bytes), gop->pictures[i].key)
                << "codec " << codec << " picture " << i;
            keys += gop->pictures[i].key ? 1 : 0;
        }
        EXPECT_GE(keys, 1) << codec;
        EXPECT_LT(keys, static_cast<int>(gop->pictures.size())) << codec;
    }
}

TEST(KeyFrame, BitPatterns) {
    using std::string;
    struct Case {
        const char* name;
        int codec;
        string bytes;
        bool key;
    } cases[] = {
        {"H.264 parameter sets then an IDR slice", 17,
         string("\0\0\0\1\x67\x42\0\0\1\x68\x00\0\0\1\x65\x88", 16), true},
        {"H.264 non-IDR slice", 17, string("\0\0\0\1\x41\x9a", 6), false},
        {"H.264 IDR type behind an emulation of no start", 17, string("\0\0\3\x65\0\0\1\x41", 8), false},
        {"MPEG-4 VOL then an I-VOP", 16, string("\0\0\1\x20\x08\0\0\1\xB6\x10", 10), true},
        {"MPEG-4 P-VOP", 16, string("\0\0\1\xB6\x50", 5), false},
        {"MPEG-4 I-VOP under codec number 0", 0, string("\0\0\1\xB6\x3F", 5), true},
        {"MPEG-4 start code cut before its type", 16, string("\0\0\1\xB6", 4), false},
        // H.263: start code, temporal reference 0, PTYPE 10 0 0 0 010 (QCIF) then the coding type bit.
        {"H.263 QCIF intra", 13, string("\x00\x00\x80\x02\x08\x00", 6), true},
        {"H.263 QCIF inter", 13, string("\x00\x00\x80\x02\x0A\x00", 6), false},
        // PLUSPTYPE: format 111, UFEP 001, 18 option bits, then the picture type 000 (intra) or 001.
        {"H.263 PLUSPTYPE intra", 13, string("\x00\x00\x80\x02\x1C\x80\x00\x00\x00", 9), true},
        {"H.263 PLUSPTYPE inter", 13, string("\x00\x00\x80\x02\x1C\x80\x00\x04\x00", 9), false},
        {"H.263 without a picture start code", 13, string("\x00\x01\x80\x02\x08\x00", 6), false},
        {"empty picture", 17, string(), false},
        {"a codec not read here counts as a key frame", 99, string("xyz"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Key(c.codec, c.bytes), c.key) << c.name;
}

}  // namespace
