// The frame parser: checking frames and routing them to the queues of their consumers.

#include <gtest/gtest.h>

#include "dvr/dvr_protocol.h"
#include "dvr/session_hooks.h"
#include "dvr/stream_frame.h"
#include "tests/dvr/test_device.h"
#include "tests/dvr/test_slot_queues.h"
#include "tools/dvrsim/dvr_sim.h"

namespace {

using dvrsim::DvrSim;

// Returns the raw bytes of a VideoStreamHeader as they lie in memory, with only the width and
// height varying between calls, so tests can compare queued header blocks byte for byte.
std::string Header(int width, int height) {
    VideoStreamHeader header{width, height, 2500, 16};
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// Feeds one whole frame to the parser with no extra context and, by default, as a live connection;
// the tests treat 0 as accepted and -1 as rejected.
int Parse(TestDevice& t, const std::string& frame, int type = CONN_LIVE) {
    return ParseStreamFrame(static_cast<int>(frame.size()), t.device, nullptr, type,
                            reinterpret_cast<const uint8_t*>(frame.data()));
}

class StreamFrameTest : public ::testing::Test {
protected:
    // Slot 0 gets the grid's video, audio, record-video and record-audio queues, and slots 64 and
    // 65 get preview video. Video queues hold four nodes and audio queues three, which is the
    // capacity the drop tests count against.
    void SetUp() override {
        ASSERT_EQ(AllocDeviceChannels(t.device, 4), 0);
        grid = queues.Add(0, SLOT_QUEUE_VIDEO, 4);
        gridAudio = queues.Add(0, SLOT_QUEUE_AUDIO, 3);
        record = queues.Add(0, SLOT_QUEUE_RECORD_VIDEO, 4);
        recordAudio = queues.Add(0, SLOT_QUEUE_RECORD_AUDIO, 3);
        preview1 = queues.Add(64, SLOT_QUEUE_VIDEO, 4);
        preview2 = queues.Add(65, SLOT_QUEUE_VIDEO, 4);
    }
    DVRChannel& Channel(int i) { return t.device->channels[i]; }

    TestDevice t;
    TestSlotQueues queues;
    FrameQueue* grid;
    FrameQueue* gridAudio;
    FrameQueue* record;
    FrameQueue* recordAudio;
    FrameQueue* preview1;
    FrameQueue* preview2;
};

TEST_F(StreamFrameTest, FrameChecks) {
    Channel(2).viewSlots[0] = 0;
    std::string picture(1000, 'p');
    // The good frame is 1024 bytes with a 1000-byte picture, so the frame header takes the other
    // 24 bytes.
    std::string good = DvrSim::Frame(0x1FE, 2, "", picture);
    EXPECT_EQ(good.size(), 1024u);
    std::string shortLength = good;
    // Byte 12 carries the low byte of the payload length: 1000 is 0x3E8, and writing 999 & 0xFF
    // (0xE7) there makes it 0x3E7, so the stated length no longer matches the 1000 bytes that
    // follow.
    shortLength[12] = static_cast<char>(999 & 0xFF);  // payload length 999
    std::string badMagic = good;
    badMagic[0] = '\xFD';
    struct Case {
        const char* name;
        std::string frame;
        int result;
    } cases[] = {
        {"good", good, 0},
        {"length does not add up", shortLength, -1},
        {"no magic", badMagic, -1},
        {"shorter than a header", good.substr(0, 10), -1},
        {"extension longer than the frame", DvrSim::Frame(0x1FE, 2, std::string(200, 'e'), "").substr(0, 40),
         -1},
        {"channel not below the count", DvrSim::Frame(0x1FE, 4, "", "x"), -1},
        {"negative channel", DvrSim::Frame(0x1FE, -1, "", "x"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(t, c.frame), c.result) << c.name;
    // Channel 2 routes only to slot 0, and every rejected case queued nothing, so exactly the one
    // good frame reaches the grid.
    ASSERT_EQ(TestSlotQueues::Drain(grid).size(), 1u);
}

TEST_F(StreamFrameTest, LiveFramesBeforeTheChannelListAreDropped) {
    // This device never had AllocDeviceChannels called on it, so it has no channel list and the
    // live frame is refused.
    TestDevice fresh;
    std::string frame = DvrSim::Frame(0x1FE, 0, "", "x");
    EXPECT_EQ(Parse(fresh, frame), -1);
}

// A header-only frame is not queued on its own; it sets the flag, and the next picture carries the
// header to each consumer once.
TEST_F(StreamFrameTest, HeaderGoesOnceToEachConsumer) {
    Channel(1).viewSlots[0] = 0;
    Channel(1).viewSlots[1] = 64;
    Channel(1).viewSlots[2] = 65;
    ASSERT_EQ(Parse(t, DvrSim::Frame(0x1FE, 1, Header(352, 288), "")), 0);
    EXPECT_EQ(Channel(1).flags & CHANNEL_FLAG_VIDEO_HEADER_VIEW, CHANNEL_FLAG_VIDEO_HEADER_VIEW);
    Parse(t, DvrSim::Frame(0x1FE, 1, "", "pic1"));
    Parse(t, DvrSim::Frame(0x1FE, 1, "", "pic2"));
    auto gridFrames = TestSlotQueues::Drain(grid);
    ASSERT_EQ(gridFrames.size(), 2u);
    EXPECT_EQ(gridFrames[0], std::make_pair(Header(352, 288), std::string("pic1")));
    EXPECT_EQ(gridFrames[1].first, "");
    // Only the first preview in slot order gets the new header.
    EXPECT_EQ(TestSlotQueues::Drain(preview1)[0].first, Header(352, 288));
    // The first preview in slot order has already taken the header, so preview2 receives an empty
    // header block.
    EXPECT_EQ(TestSlotQueues::Drain(preview2)[0].first, "");
    EXPECT_EQ(Channel(1).frameAge, 0);
}

TEST_F(StreamFrameTest, ShortAndLongHeaderBlocks) {
    Channel(0).viewSlots[0] = 0;
    // The long block keeps its first 16 bytes (704x576) and drops "EXTRA"; the 4-byte block then
    // overwrites only the width with little-endian 0x0160 = 352, so the height of 576 survives.
    Parse(t, DvrSim::Frame(0x1FE, 0, Header(704, 576) + "EXTRA", ""));
    Parse(t, DvrSim::Frame(0x1FE, 0, std::string("\x60\x01\x00\x00", 4), ""));  // width 352 only
    std::string expected = Header(352, 576);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Channel(0).videoHeader), 16), expected);
}

TEST_F(StreamFrameTest, FullQueueDropsForThatConsumerOnly) {
    Channel(0).viewSlots[0] = 0;
    Channel(0).viewSlots[1] = 64;
    // Six pictures against four-node queues: pictures 4 and 5 find both queues full, and each
    // queue still keeps its own first four.
    for (int i = 0; i < 6; ++i)
        Parse(t, DvrSim::Frame(0x1FE, 0, "", "p" + std::to_string(i)));
    EXPECT_EQ(TestSlotQueues::Drain(grid).size(), 4u);
    EXPECT_EQ(TestSlotQueues::Drain(preview1).size(), 4u);
}

// After a screen's queue had no room for a picture, the pictures that refer to it are not queued for that
// screen until a key frame (its decoder would draw them broken); the recorder keeps every picture it has
// room for. Pictures are MPEG-4 VOPs: I (key) or P.
TEST_F(StreamFrameTest, AfterADropAScreenWaitsForTheNextKeyFrame) {
    Channel(0).viewSlots[0] = 0;
    Channel(0).flags.fetch_or(CHANNEL_FLAG_RECORD_WANTED);
    Parse(t, DvrSim::Frame(0x1FE, 0, Header(352, 288), ""));
    // Builds an MPEG-4 VOP: a start code, then a byte whose top two bits give the coding type
    // (0x10 gives 00, an I-VOP; 0x50 gives 01, a P-VOP), then n to keep the pictures distinct.
    auto vop = [](bool key, int n) {
        return std::string("\0\0\1\xB6", 4) + (key ? '\x10' : '\x50') + std::to_string(n);
    };
    // I P P P fill the grid's four nodes; P4 is dropped, P5 refers to it; I6 and P7 are whole again.
    const bool keys[] = {true, false, false, false, false, false, true, false};
    for (int i = 0; i < 8; ++i) {
        Parse(t, DvrSim::Frame(0x1FE, 0, "", vop(keys[i], i)));
        // At this point pictures 0 to 3 fill both queues. The grid loses 4 because it is full and
        // skips 5 because 5 refers to 4; the recorder loses both because it is full.
        if (i == 5) {
            EXPECT_EQ(TestSlotQueues::Drain(grid).size(), 4u);  // the decoder catches up
            EXPECT_EQ(TestSlotQueues::Drain(record).size(), 4u);
        }
    }
    auto shown = TestSlotQueues::Drain(grid);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].second, vop(true, 6));
    EXPECT_EQ(shown[1].second, vop(false, 7));
    // The recorder lost only what found its queue full (4 and 5), as before.
    auto recorded = TestSlotQueues::Drain(record);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].second, vop(true, 6));
}

// Each picture for a screen is marked as key frame or not and stamped with its arrival.
TEST_F(StreamFrameTest, ScreenPicturesCarryKeyFrameAndArrival) {
    Channel(0).viewSlots[0] = 0;
    Parse(t, DvrSim::Frame(0x1FE, 0, Header(352, 288), ""));
    Parse(t, DvrSim::Frame(0x1FE, 0, "", std::string("\0\0\1\xB6\x10", 5)));
    Parse(t, DvrSim::Frame(0x1FE, 0, "", std::string("\0\0\1\xB6\x50", 5)));
    FrameNode* node = nullptr;
    // PopReady returns 0 when it hands out the oldest node, and each node is given back with
    // ReleaseNode before the next pop.
    ASSERT_EQ(grid->PopReady(&node), 0);
    EXPECT_TRUE(node->keyFrame);
    EXPECT_GT(node->arrivalMs, 0u);
    grid->ReleaseNode(node);
    ASSERT_EQ(grid->PopReady(&node), 0);
    EXPECT_FALSE(node->keyFrame);
    grid->ReleaseNode(node);
}

TEST_F(StreamFrameTest, RecordingStartsAndEndsWithAMarker) {
    Channel(0).viewSlots[0] = 0;
    Parse(t, DvrSim::Frame(0x1FE, 0, Header(352, 288), ""));
    // Frames of type 0x0FE are audio and 0x1FE video; this 16-byte audio header is stored for the
    // channel before any recording is wanted.
    Parse(t, DvrSim::Frame(0x0FE, 0, std::string(16, 'a'), ""));
    Channel(0).flags.fetch_or(CHANNEL_FLAG_RECORD_WANTED);
    // The first video picture after the record flag is set starts the recording and carries the
    // stored video header.
    Parse(t, DvrSim::Frame(0x1FE, 0, "", "v1"));
    EXPECT_NE(Channel(0).flags & CHANNEL_FLAG_RECORDING, 0u);
    Parse(t, DvrSim::Frame(0x0FE, 0, "", "a1"));
    Channel(0).flags.fetch_and(~CHANNEL_FLAG_RECORD_WANTED);
    // With the flag cleared, v2 becomes a single end marker with both blocks empty, and v3 adds
    // nothing.
    Parse(t, DvrSim::Frame(0x1FE, 0, "", "v2"));
    Parse(t, DvrSim::Frame(0x1FE, 0, "", "v3"));
    Parse(t, DvrSim::Frame(0x0FE, 0, "", "a2"));
    auto recorded = TestSlotQueues::Drain(record);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], std::make_pair(Header(352, 288), std::string("v1")));
    EXPECT_EQ(recorded[1], std::make_pair(std::string(), std::string()));  // the end marker, once
    auto audio = TestSlotQueues::Drain(recordAudio);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0], std::make_pair(std::string(16, 'a'), std::string("a1")));
    // The grid gets two audio entries from three audio frames (a1 and a2), while the recorder got
    // only a1, which came while recording was on.
    EXPECT_EQ(TestSlotQueues::Drain(gridAudio).size(), 2u);
}

TEST_F(StreamFrameTest, PreviewOnlyChannelIsNotRecorded) {
    // Only viewSlots[1] is set, routing this channel to preview slot 64. That is not enough to
    // start a recording or to feed the grid's audio queue.
    Channel(3).viewSlots[1] = 64;
    Channel(3).flags.fetch_or(CHANNEL_FLAG_RECORD_WANTED);
    Parse(t, DvrSim::Frame(0x1FE, 3, "", "v"));
    Parse(t, DvrSim::Frame(0x0FE, 3, "", "a"));
    EXPECT_TRUE(TestSlotQueues::Drain(record).empty());
    EXPECT_EQ(Channel(3).flags & CHANNEL_FLAG_RECORDING, 0u);
    EXPECT_TRUE(TestSlotQueues::Drain(gridAudio).empty());
    EXPECT_EQ(TestSlotQueues::Drain(preview1).size(), 1u);
}

// A global, because the captureless lambda given to the hooks cannot capture a local.
bool g_playbackOpen = false;

TEST_F(StreamFrameTest, PlaybackFramesOnlyWhileTheDialogIsOpen) {
    FrameQueue* playback = queues.Add(3, SLOT_QUEUE_PLAYBACK_VIDEO, 4);
    FrameQueue* playbackAudio = queues.Add(3, SLOT_QUEUE_PLAYBACK_AUDIO, 4);
    DvrSessionHooks hooks;
    hooks.playbackOpen = [] { return g_playbackOpen; };
    SetDvrSessionHooks(&hooks);
    std::string frame = DvrSim::Frame(0x1FE, 3, Header(352, 288), "key");
    g_playbackOpen = false;
    // While the hook reports the dialog closed, playback frames are refused.
    EXPECT_EQ(Parse(t, frame, CONN_PLAYBACK), -1);
    g_playbackOpen = true;
    EXPECT_EQ(Parse(t, frame, CONN_PLAYBACK), 0);
    EXPECT_EQ(Parse(t, DvrSim::Frame(0x0FE, 3, "", "pcm"), CONN_PLAYBACK), 0);
    // Channel 16 is refused on the playback connection.
    EXPECT_EQ(Parse(t, DvrSim::Frame(0x1FE, 16, "", "x"), CONN_PLAYBACK), -1);
    // Clears the installed hooks before the local hooks object goes out of scope.
    SetDvrSessionHooks(nullptr);
    auto frames = TestSlotQueues::Drain(playback);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], std::make_pair(Header(352, 288), std::string("key")));  // header on its own frame
    EXPECT_EQ(TestSlotQueues::Drain(playbackAudio).size(), 1u);
}

TEST_F(StreamFrameTest, TextFramesAreDispatched) {
    std::string text = "131075 17 \r\n\r\n";
    // Frames of type 0x2FE are text. This line sets keepAliveSeconds to 17.
    EXPECT_EQ(Parse(t, DvrSim::Frame(0x2FE, 0, "", text)), 0);
    EXPECT_EQ(t.device->keepAliveSeconds.load(), 17);
    // On the playback connection the text frame is accepted even on channel 99, unlike the video
    // frame on channel 16 above, and it updates the keep-alive to 18.
    EXPECT_EQ(Parse(t, DvrSim::Frame(0x2FE, 99, "", "131075 18 \r\n\r\n"), CONN_PLAYBACK), 0);
    EXPECT_EQ(t.device->keepAliveSeconds.load(), 18);
}

}  // namespace
