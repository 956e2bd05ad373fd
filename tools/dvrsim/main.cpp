// dvrsim: a simulated DVR on a loopback port, for the demo and for trying the client by hand. It holds
// recordings of today and the two days before.
//   dvrsim [--port N] [--user name:password[:rights]]... [--channels N] [--codec CH=mpeg4|h264|h263]...
//          [--size CH=352x288|704x576]... [--keepalive S] [--fps N] [--b-frames N] [--numbered N]
//          [--bitrate BPS]
// --fps: pictures a second of each open channel (25 unless given, as cameras send them). --b-frames: B-
// pictures between the reference pictures of the H.264 and MPEG-4 recordings (0, every recorded picture a
// key picture, unless given). --numbered: live pictures from a loop of N numbered pictures (their number
// drawn as a mark, read back off a screen); --bitrate: bits a second of those pictures. --help prints the
// usage.

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "tools/dvrsim/dvr_sim.h"
#include "tools/dvrsim/video_source.h"
#include "tools/simkit/tool_options.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

int CodecByName(const std::string& name) {
    if (name == "h264")
        return dvrsim::kCodecH264;
    if (name == "h263")
        return dvrsim::kCodecH263;
    if (name == "mpeg4")
        return dvrsim::kCodecMpeg4;
    return -1;
}

// "CH=rest" with CH a channel number: 0 with *channel and *rest set, -1 when the text is not of that form.
int SplitChannelValue(const std::string& value, int* channel, std::string* rest) {
    const size_t eq = value.find('=');
    if (eq == std::string::npos || ParseToolNumber(value.substr(0, eq).c_str(), 0, 255, channel) != 0)
        return -1;
    *rest = value.substr(eq + 1);
    return 0;
}

// "WxH" with both sides even numbers from 16 to 4096 (the encoders take no odd or empty picture).
int ParsePictureSize(const std::string& text, int* width, int* height) {
    const size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || ParseToolNumber(text.substr(0, x).c_str(), 16, 4096, &w) != 0 ||
        ParseToolNumber(text.substr(x + 1).c_str(), 16, 4096, &h) != 0 || w % 2 != 0 || h % 2 != 0)
        return -1;
    *width = w;
    *height = h;
    return 0;
}

// "name[:password[:rights]]": a name that is not empty, rights as a whole decimal or 0x hexadecimal number.
int ParseSimUser(const std::string& value, dvrsim::SimUser* user) {
    const size_t colon = value.find(':');
    user->name = value.substr(0, colon);
    if (user->name.empty())
        return -1;
    if (colon == std::string::npos)
        return 0;
    const std::string rest = value.substr(colon + 1);
    const size_t second = rest.find(':');
    user->password = rest.substr(0, second);
    if (second == std::string::npos)
        return 0;
    const std::string rights = rest.substr(second + 1);
    const bool hex = rights.size() > 2 && rights[0] == '0' && (rights[1] == 'x' || rights[1] == 'X');
    const std::string digits = hex ? rights.substr(2) : rights;
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return -1;
    user->rights = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
    return 0;
}

const char kUsage[] =
    "usage: dvrsim [--port N] [--user name:password[:rights]]... [--channels N]\n"
    "              [--codec CH=mpeg4|h264|h263]... [--size CH=WxH]... [--keepalive S] [--fps N]\n"
    "              [--b-frames N] [--numbered N] [--bitrate BPS]\n"
    "A simulated DVR on 127.0.0.1 (port 0 or none: a free one, printed). Users: admin with no password\n"
    "unless given; 4 channels of 352x288 MPEG-4 at 25 pictures a second unless given. Runs until SIGINT\n"
    "or SIGTERM.\n"
    "--b-frames N (0-4): the recordings of H.264 and MPEG-4 channels are played back as groups of one\n"
    "second with N B-pictures between their reference pictures, sent in decode order; 0 (the default):\n"
    "every recorded picture is a key picture.\n";

}  // namespace

int main(int argc, char** argv) {
    dvrsim::SimConfig config;
    int channels = 4;
    std::vector<std::pair<int, int>> codecs;
    std::vector<std::pair<int, std::pair<int, int>>> sizes;
    int port = 0;
    int exitCode = 0;
    auto take = [&](const char* name, const char* text) {
        const std::string option = name;
        const std::string value = text;
        if (option == "--port")
            return ParseToolNumber(text, 0, 65535, &port) == 0 ? kOptionTaken : kOptionBadValue;
        if (option == "--channels")
            return ParseToolNumber(text, 0, 256, &channels) == 0 ? kOptionTaken : kOptionBadValue;
        if (option == "--keepalive")
            return ParseToolNumber(text, 0, 3600, &config.keepAliveSeconds) == 0 ? kOptionTaken
                                                                                 : kOptionBadValue;
        if (option == "--numbered")
            return ParseToolNumber(text, 1, 100000, &config.liveNumberedLoop) == 0 ? kOptionTaken
                                                                                   : kOptionBadValue;
        if (option == "--bitrate") {
            int bitRate = 0;
            if (ParseToolNumber(text, 1, 100000000, &bitRate) != 0)
                return kOptionBadValue;
            config.liveBitRate = bitRate;
            return kOptionTaken;
        }
        if (option == "--fps")
            return ParseToolNumber(text, 1, 1000, &config.framesPerSecond) == 0 ? kOptionTaken
                                                                                : kOptionBadValue;
        if (option == "--b-frames")
            return ParseToolNumber(text, 0, 4, &config.bFrames) == 0 ? kOptionTaken : kOptionBadValue;
        if (option == "--user") {
            dvrsim::SimUser user;
            if (ParseSimUser(value, &user) != 0)
                return kOptionBadValue;
            config.users.push_back(user);
            return kOptionTaken;
        }
        int channel = -1;
        std::string rest;
        if (option == "--codec") {
            int codec = SplitChannelValue(value, &channel, &rest) == 0 ? CodecByName(rest) : -1;
            if (codec < 0)
                return kOptionBadValue;
            codecs.emplace_back(channel, codec);
            return kOptionTaken;
        }
        if (option == "--size") {
            int width = 0;
            int height = 0;
            if (SplitChannelValue(value, &channel, &rest) != 0 ||
                ParsePictureSize(rest, &width, &height) != 0)
                return kOptionBadValue;
            sizes.push_back({channel, {width, height}});
            return kOptionTaken;
        }
        return kOptionUnknown;
    };
    if (ReadToolOptions(argc, argv, kUsage, take, &exitCode) != 0)
        return exitCode;
    // A channel named by --codec or --size must be one of the channels (--channels may come after them).
    for (int named : [&] {
             std::vector<int> all;
             for (auto& c : codecs)
                 all.push_back(c.first);
             for (auto& s : sizes)
                 all.push_back(s.first);
             return all;
         }()) {
        if (named >= channels) {
            std::fprintf(stderr, "dvrsim: channel %d is not one of the %d channels\n", named, channels);
            return ToolUsageError(kUsage);
        }
    }
    config.port = static_cast<uint16_t>(port);
    if (config.users.empty())
        config.users.push_back(dvrsim::SimUser{"admin", "", 0x3F});
    for (int i = 0; i < channels; ++i)
        config.channels.push_back(
            dvrsim::SimChannel{"Camera " + std::to_string(i + 1), dvrsim::kCodecMpeg4, 352, 288});
    for (auto& [channel, codec] : codecs)
        config.channels[channel].codec = codec;
    for (auto& [channel, size] : sizes) {
        config.channels[channel].width = size.first;
        config.channels[channel].height = size.second;
    }
    // Recordings on today and the two days before (local midnights).
    std::time_t now = std::time(nullptr);
    for (int back = 2; back >= 0; --back) {
        std::tm local{};
        std::time_t day = now - back * 86400;
        localtime_r(&day, &local);
        local.tm_hour = local.tm_min = local.tm_sec = 0;
        local.tm_isdst = -1;
        config.recordingDays.push_back(static_cast<int32_t>(std::mktime(&local)));
    }
    for (const auto& channel : config.channels) {
        if (!dvrsim::HasEncoder(channel.codec))
            std::fprintf(stderr, "dvrsim: no encoder for codec %d here; that channel sends no video\n",
                         channel.codec);
    }
    config.logCameraControl = true;
    // The encoders' warnings and statistics ("clipping dct coefficients", x264's summary) would bury the
    // lines above in a terminal: only their errors are shown.
    av_log_set_level(AV_LOG_ERROR);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    dvrsim::DvrSim sim(config);
    if (sim.Start() != 0) {
        std::fprintf(stderr, "dvrsim: cannot listen on 127.0.0.1:%u\n", config.port);
        return 1;
    }
    std::printf("dvrsim listening on 127.0.0.1:%u\n", sim.Port());
    std::fflush(stdout);
    while (!g_stop)
        pause();
    sim.Stop();
    return 0;
}
