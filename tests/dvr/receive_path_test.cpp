// Cutting received bytes into messages and frames, whatever the receives look like.

#include <gtest/gtest.h>

#include <QString>

#include "dvr/dvr_protocol.h"
#include "dvr/receive_path.h"
#include "dvr/stream_frame.h"
#include "tests/dvr/test_device.h"
#include "tests/dvr/test_slot_queues.h"
#include "tools/dvrsim/dvr_sim.h"

namespace {

using dvrsim::DvrSim;

const std::string kCommandStream =
    "131077 240 3 \r\n\r\n"
    "131077 3 0 North\x08gate \r\n\r\n"
    "131077 3 1 (NULL) \r\n\r\n"
    "131075 7 \r\n\r\n"
    "131077 3 2 Yard \r\n\r\n"
    "131077 255 \r\n\r\n"
    "131126 0 65536 \r\n\r\n";

// What the command messages left in the device.
std::string CommandOutcome(DVRDevice* device) {
    // Joins the keep-alive seconds, the device flags and then each channel's name followed
    // directly by its flags, all separated by '|'; "7|16|North gate64" thus reads keep-alive 7,
    // flags 16 and channel 0 named "North gate" with flags 64.
    std::string out =
        std::to_string(device->keepAliveSeconds.load()) + "|" + std::to_string(device->flags.load());
    for (int i = 0; i < device->channelCount.load(); ++i) {
        out += "|" + QString::fromUtf16(device->channels[i].name).toStdString();
        out += std::to_string(device->channels[i].flags.load());
    }
    return out;
}

// Passes only the bytes in [from, to) to SplitReceivedData; an empty range makes no call, so a cut
// at either end of a stream gives a single feed.
void Feed(TestDevice& t, int type, const std::string& bytes, size_t from, size_t to) {
    if (to > from)
        SplitReceivedData(type, static_cast<int>(to - from), bytes.data() + from, t.device, nullptr);
}

// The whole stream is fed once to get the expected outcome, which is also pinned to a literal, and
// the byte inside "North\x08gate" is expected to come out as a space.
TEST(ReceivePath, CommandStreamSplitAnywhereGivesTheSameMessages) {
    TestDevice whole;
    Feed(whole, CONN_COMMAND, kCommandStream, 0, kCommandStream.size());
    std::string expected = CommandOutcome(whole.device);
    EXPECT_EQ(expected, "7|16|North gate64|2112|Yard64");
    // Each cut gets a fresh TestDevice, so no partial message carries over from an earlier
    // iteration; a cut can fall inside a number, a name or a terminator.
    for (size_t cut = 1; cut < kCommandStream.size(); ++cut) {
        TestDevice t;
        Feed(t, CONN_COMMAND, kCommandStream, 0, cut);
        Feed(t, CONN_COMMAND, kCommandStream, cut, kCommandStream.size());
        ASSERT_EQ(CommandOutcome(t.device), expected) << "cut at " << cut;
    }
    // Feeding one byte at a time is the extreme of the split test: every message must be rebuilt
    // from single-byte receives.
    TestDevice bytewise;
    for (size_t i = 0; i < kCommandStream.size(); ++i)
        Feed(bytewise, CONN_COMMAND, kCommandStream, i, i + 1);
    EXPECT_EQ(CommandOutcome(bytewise.device), expected);
}

// The first message ends at its terminator and has no argument, so parsing must stop there;
// reading on into the next message would take its number as an argument, and the test expects the
// hello flag to stay clear.
TEST(ReceivePath, MessageIsParsedWithinItsOwnLength) {
    TestDevice t;
    std::string bytes = "131073\r\n\r\n67108864 \r\n\r\n";
    Feed(t, CONN_COMMAND, bytes, 0, bytes.size());
    EXPECT_EQ(t.device->flags & DEVICE_FLAG_HELLO, 0u);
}

// 9000 bytes with no terminator come before a real message; the test expects that message to be
// parsed anyway, with the command buffer empty afterwards.
TEST(ReceivePath, FullCommandBufferResynchronises) {
    TestDevice t;
    std::string bytes(9000, 'x');
    bytes += "\r\n\r\n131075 9 \r\n\r\n";
    Feed(t, CONN_COMMAND, bytes, 0, bytes.size());
    EXPECT_EQ(t.device->keepAliveSeconds.load(), 9);
    EXPECT_EQ(t.device->commandFill, 0);
}

class StreamReceiveTest : public ::testing::Test {
protected:
    // Channel 0 is mapped to view slot 0, and the two queues of 64 nodes serve that slot, so
    // frames on channel 0 land in them.
    void SetUp() override {
        ASSERT_EQ(AllocDeviceChannels(t.device, 2), 0);
        t.device->channels[0].viewSlots[0] = 0;
        video = queues.Add(0, SLOT_QUEUE_VIDEO, 64);
        audio = queues.Add(0, SLOT_QUEUE_AUDIO, 64);
    }
    TestDevice t;
    TestSlotQueues queues;
    FrameQueue* video;
    FrameQueue* audio;
};

TEST_F(StreamReceiveTest, StreamSplitAnywhereGivesTheSameFrames) {
    std::string header(16, 'h');
    std::string stream = DvrSim::Frame(0x1FE, 0, header, "") + DvrSim::Frame(0x1FE, 0, "", "picture one") +
                         DvrSim::Frame(0x0FE, 0, "", "pcm") +
                         DvrSim::Frame(0x2FE, 0, "", "131075 4 \r\n\r\n") +
                         DvrSim::Frame(0x1FE, 0, "", "picture two");
    using Frames = std::vector<std::pair<std::string, std::string>>;
    // The header-only first frame has no entry of its own: its header is expected to arrive
    // together with "picture one".
    const Frames expected = {{header, "picture one"}, {"", "picture two"}};
    // Cut 0 feeds the whole stream in one call. The fixture's queues are drained on every
    // iteration, so each cut sees only its own frames, while the text frame sets keep-alive to 4.
    for (size_t cut = 0; cut < stream.size(); ++cut) {
        TestDevice local;
        ASSERT_EQ(AllocDeviceChannels(local.device, 2), 0);
        local.device->channels[0].viewSlots[0] = 0;
        Feed(local, CONN_LIVE, stream, 0, cut);
        Feed(local, CONN_LIVE, stream, cut, stream.size());
        ASSERT_EQ(TestSlotQueues::Drain(video), expected) << "cut at " << cut;
        ASSERT_EQ(TestSlotQueues::Drain(audio).size(), 1u) << "cut at " << cut;
        ASSERT_EQ(local.device->keepAliveSeconds.load(), 4);
    }
}

TEST_F(StreamReceiveTest, BadFramesAreDroppedAndTheNextOnesParsed) {
    std::string good = DvrSim::Frame(0x1FE, 0, "", "good");
    std::string badMagic = DvrSim::Frame(0x1FD, 0, "", "bad");
    std::string noTrailer = DvrSim::Frame(0x1FE, 0, "", "lost", false);
    // A frame larger than the whole stream buffer.
    std::string oversized = DvrSim::Frame(0x1FE, 0, "", std::string(STREAM_BUFFER_SIZE + 1000, 'o'));
    // The frame with no trailer is expected to take the frame after it down too, so only the three
    // "good" frames come through, and the live buffer is left empty.
    std::string stream =
        badMagic + good + noTrailer + DvrSim::Frame(0x1FE, 0, "", "swallowed") + good + oversized + good;
    Feed(t, CONN_LIVE, stream, 0, stream.size());
    auto frames = TestSlotQueues::Drain(video);
    ASSERT_EQ(frames.size(), 3u);
    for (const auto& frame : frames)
        EXPECT_EQ(frame.second, "good");
    EXPECT_EQ(t.device->liveFill, 0);
}

TEST_F(StreamReceiveTest, PayloadHoldingTheTrailerIsCutThereAndDropped) {
    // The trailer inside the payload ends the frame early, so that frame is dropped and only
    // "next" is delivered.
    std::string payload = std::string("abc") + STREAM_TRAILER + "def";
    std::string stream = DvrSim::Frame(0x1FE, 0, "", payload) + DvrSim::Frame(0x1FE, 0, "", "next");
    Feed(t, CONN_LIVE, stream, 0, stream.size());
    auto frames = TestSlotQueues::Drain(video);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].second, "next");
}

}  // namespace
