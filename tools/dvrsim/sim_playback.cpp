/*
 * Simulates a DVR's recordings and its remote playback. The constructor builds a fixed recording
 * list for each channel and recording day. Answer routes each request by fields[0] to the file
 * search, the month map, the day map, or to opening, controlling or closing a window; windows are
 * kept per session and window index, and every command ends with a State report. Tick must be
 * called repeatedly: on the clock from Now, it sends each playing window the frames that are due,
 * paced by Interval, and stops the window at the end of its duration. SendFrame takes its pictures
 * from NextPicture, which either encodes a whole second with B-pictures for the window or uses a
 * key-frame encoder shared by codec and size.
 */
#include "tools/dvrsim/sim_playback.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "tools/dvrsim/sim_settings.h"
#include "tools/dvrsim/video_source.h"

namespace dvrsim {

namespace {

// Request ids that Answer handles; the Reply ids start the text of the answers.
constexpr int kPlaybackOpen = 0x1000B;
constexpr int kPlaybackClose = 0x1000C;
constexpr int kSearch = 0x1000D;
constexpr int kMonth = 0x1002C;
constexpr int kControl = 0x1002D;
constexpr int kDay = 0x1002E;
constexpr int kFileListReply = 0x2000D;
constexpr int kMonthReply = 0x2002C;
constexpr int kDayReply = 0x2002E;
constexpr int kStateReply = 0x2002F;
// Every text reply ends with this terminator.
constexpr char kTerminator[] = " \r\n\r\n";

// Window states as sent in State; kSpeed is playing at any speed other than kNormalSpeed.
constexpr int kPlaying = 1;
constexpr int kPaused = 2;
constexpr int kStopped = 3;
constexpr int kStepping = 4;
constexpr int kSpeed = 5;
constexpr int kNormalSpeed = 6;
// Tick sends at most this many frames per window per call.
constexpr int kMaxFramesPerTick = 256;
// A playing window reports its position this often.
constexpr int64_t kPositionReportMs = 1000;

// Local calendar fields in the process's time zone, used for the recording paths and the month
// map.
std::tm LocalTime(int32_t t) {
    time_t value = t;
    std::tm out{};
    localtime_r(&value, &out);
    return out;
}

// Turns each 0x08 byte back into a space, so that a path field from a request can equal a
// recording's path, whose folder name contains a space.
std::string RestoreSpaces(std::string text) {
    for (char& c : text) {
        if (c == 0x08)
            c = ' ';
    }
    return text;
}

}  // namespace

// Least significant byte first: 0x01020304 gives the bytes 04 03 02 01.
std::string SimLe32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// For every channel and recording day there are filesPerDay recordings, starting 8 hours after the
// day value and 2 hours apart, each 1800 seconds long. For example, k = 2 starts at day + 28800 +
// 14400. Paths number channels from 1, while SimRecording.channel counts from 0.
SimPlayback::SimPlayback(const SimConfig& config) : config_(config) {
    for (size_t c = 0; c < config.channels.size(); ++c) {
        for (int32_t day : config.recordingDays) {
            for (int k = 0; k < config.filesPerDay; ++k) {
                int32_t start = day + 8 * 3600 + k * 7200;
                std::tm local = LocalTime(start);
                char path[96];
                // The DVR's own path form: a folder with a space, the day, then CH<channel>_<time>.
                std::snprintf(path, sizeof path, "D:\\rec files\\%04d-%02d-%02d\\CH%03d_%02d%02d.avi",
                              local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, static_cast<int>(c) + 1,
                              local.tm_hour, local.tm_min);
                recordings_.push_back(SimRecording{static_cast<int>(c), start, 1800, path});
            }
        }
    }
}

// Milliseconds; when config_.playbackClock is set, it supplies the time in place of the steady
// clock.
int64_t SimPlayback::Now() const {
    if (config_.playbackClock)
        return config_.playbackClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The next count file search replies carry fault; Answer counts faultCount_ down.
void SimPlayback::SetFault(SimReplyFault fault, int count) {
    fault_ = fault;
    faultCount_ = count;
}

// Only playing windows count; paused, stepping and stopped windows do not.
bool SimPlayback::Playing() const {
    for (const auto& [key, window] : windows_) {
        if (window.state == kPlaying || window.state == kSpeed)
            return true;
    }
    return false;
}

void SimPlayback::EndSession(int session) {
    // erase returns the next iterator, so the walk stays valid while it removes every window whose
    // key has this session.
    for (auto it = windows_.begin(); it != windows_.end();)
        it = it->first.first == session ? windows_.erase(it) : std::next(it);
}

void SimPlayback::Clear() {
    windows_.clear();
}

// Milliseconds between frames. Speed is clamped to 2..10; each step above 6 doubles the rate and
// each step below halves it. At 25 fps: speed 6 gives 40 ms, speed 8 (factor 4) gives 10 ms, and
// speed 4 (factor 1/4) gives 160 ms.
double SimPlayback::Interval(const Window& window) const {
    // An fps of at least 1 keeps the division defined; the same guard recurs wherever fps is used.
    int fps = config_.framesPerSecond > 0 ? config_.framesPerSecond : 1;
    int speed = window.speed < 2 ? 2 : window.speed > 10 ? 10 : window.speed;
    double factor =
        speed >= kNormalSpeed ? double(1 << (speed - kNormalSpeed)) : 1.0 / (1 << (kNormalSpeed - speed));
    return 1000.0 / (fps * factor);
}

// The reply fields, in order: id, window index, change, state, speed, begin, duration, position in
// whole seconds played (frames / fps), and dayStart. Setting reportedAt makes Tick's once-a-second
// report count from this one.
void SimPlayback::State(const Key& key, Window& window, int change, std::vector<SimOutput>* out) const {
    int fps = config_.framesPerSecond > 0 ? config_.framesPerSecond : 1;
    int32_t position = static_cast<int32_t>(window.frames / fps);
    window.reportedAt = Now();
    std::string text = std::to_string(kStateReply) + " " + std::to_string(key.second) + " " +
                       std::to_string(change) + " " + std::to_string(window.state) + " " +
                       std::to_string(window.speed) + " " + std::to_string(window.begin) + " " +
                       std::to_string(window.duration) + " " + std::to_string(position) + " " +
                       std::to_string(window.dayStart) + kTerminator;
    out->push_back(SimOutput{key.first, SIM_COMMAND, text});
}

// The recorded time is begin plus the whole seconds played: with begin 1000, 25 fps and 60 frames,
// the picture is second 2 and its mark is 1002.
bool SimPlayback::NextPicture(Window& window, const SimChannel& channel, std::string* picture) {
    const int fps = config_.framesPerSecond > 0 ? config_.framesPerSecond : 1;
    const int64_t second = window.frames / fps;
    const auto recorded = static_cast<uint32_t>(int64_t{window.begin} + second);
    if (config_.bFrames > 0 && HasBFrameEncoder(channel.codec)) {
        // The second's group of pictures, in decode order; its packets go out one by one.
        if (window.gopSecond != second) {
            // Cleared before encoding, because EncodeRecordedGop empties gop first; after a
            // failure the next call encodes again instead of indexing an empty group.
            window.gopSecond = -1;
            if (!EncodeRecordedGop(channel.codec, channel.width, channel.height, fps, config_.bFrames,
                                   second * fps, recorded, &window.gop))
                return false;
            window.gopSecond = second;
        }
        *picture = window.gop[static_cast<size_t>(window.frames % fps)];
        return true;
    }
    std::unique_ptr<RecordedPictureEncoder>& encoder =
        encoders_[{channel.codec, channel.width << 16 | channel.height}];
    if (encoder == nullptr)
        encoder = std::make_unique<RecordedPictureEncoder>(channel.codec, channel.width, channel.height, fps);
    // Every picture is a key frame showing the second it was recorded at.
    return encoder->Encode(window.frames, recorded, picture);
}

// When no picture comes out, nothing is sent and frames does not advance, so the same frame is
// tried again next time. Otherwise the picture goes out as a playback frame, and frames and
// framesSent_ each go up by one.
void SimPlayback::SendFrame(const Key& key, Window& window, std::vector<SimOutput>* out) {
    const SimChannel& channel = config_.channels[static_cast<size_t>(window.channel)];
    const int fps = config_.framesPerSecond > 0 ? config_.framesPerSecond : 1;
    std::string picture;
    if (!NextPicture(window, channel, &picture))
        return;
    // The stream header goes before the first picture and then once a second, as before a DVR's key frames.
    if (!window.headersSent || window.frames % fps == 0) {
        // Width, height, fps × 100 (2500 at 25 fps) and codec, each four bytes little-endian, sent
        // in a frame with an empty picture.
        std::string header =
            SimLe32(static_cast<uint32_t>(channel.width)) + SimLe32(static_cast<uint32_t>(channel.height)) +
            SimLe32(static_cast<uint32_t>(fps * 100)) + SimLe32(static_cast<uint32_t>(channel.codec));
        out->push_back(
            SimOutput{key.first, SIM_PLAYBACK, DvrSim::Frame(0x1FE, key.second, header, std::string())});
        window.headersSent = true;
    }
    out->push_back(
        SimOutput{key.first, SIM_PLAYBACK, DvrSim::Frame(0x1FE, key.second, std::string(), picture)});
    ++window.frames;
    ++framesSent_;
}

// fields[1] is the mode and fields[2] the window index, which must be 0..15; anything else is
// ignored with no reply. Opening an existing key replaces that window, and every open ends with a
// change-3 report.
void SimPlayback::Open(int session, const std::vector<std::string>& fields, std::vector<SimOutput>* out) {
    int mode = SimFieldInt(fields, 1);
    int index = SimFieldInt(fields, 2);
    if (index < 0 || index >= 16)
        return;
    Window window;
    window.mode = mode;
    window.state = kStopped;
    // Time mode: fields[3] is the channel and fields[4] the day start; the window spans the
    // channel's recordings that start within the next 86400 seconds.
    if (mode == 0) {
        window.channel = SimFieldInt(fields, 3);
        window.dayStart = SimFieldInt(fields, 4);
        window.begin = window.dayStart;
        for (const SimRecording& r : recordings_) {
            if (r.channel == window.channel && r.start >= window.dayStart &&
                r.start < window.dayStart + 86400) {
                // A duration of 0 means this is the first match. With recordings at 08:00 and
                // 10:00 of 1800 s each, begin is 08:00 and duration is 10:00 + 1800 − 08:00 = 9000
                // s.
                if (window.duration == 0)
                    window.begin = r.start;
                window.duration = r.start + r.length - window.begin;
                window.state = kPlaying;
            }
        }
    } else if (mode == 1 && fields.size() > 3) {
        // File mode: fields[3] is a path, and the last recording with that path sets the window.
        std::string path = RestoreSpaces(fields[3]);
        for (const SimRecording& r : recordings_) {
            if (r.path == path) {
                window.channel = r.channel;
                window.begin = r.start;
                window.duration = r.length;
                // The recording's start rounded down to a multiple of 86400 seconds.
                window.dayStart = r.start - r.start % 86400;
                window.state = kPlaying;
            }
        }
    } else {
        return;
    }
    // A window with no valid channel is kept, stopped, on channel 0, so that SendFrame can index
    // channels.
    if (window.channel < 0 || window.channel >= static_cast<int>(config_.channels.size()))
        window.state = kStopped, window.channel = 0;
    // nextAt set to now makes the first Tick send a playing window's first frame at once.
    window.nextAt = static_cast<double>(Now());
    Key key{session, index};
    windows_[key] = window;
    State(key, windows_[key], 3, out);
}

// fields[1] is the window index, fields[2] the command and fields[3] its parameter. An unknown
// window or command gets no reply; every other command ends with a change-3 report.
void SimPlayback::Control(int session, const std::vector<std::string>& fields, std::vector<SimOutput>* out) {
    Key key{session, SimFieldInt(fields, 1)};
    auto found = windows_.find(key);
    if (found == windows_.end())
        return;
    Window& window = found->second;
    int command = SimFieldInt(fields, 2);
    int parameter = SimFieldInt(fields, 3);
    int fps = config_.framesPerSecond > 0 ? config_.framesPerSecond : 1;
    switch (command) {
        case 1:  // play: the next picture one interval from now
            window.state = window.speed == kNormalSpeed ? kPlaying : kSpeed;
            window.nextAt = static_cast<double>(Now()) + Interval(window);
            break;
        case 2:
            window.state = kPaused;
            break;
        case 3:
            window.state = kStopped;
            // Stop also rewinds to the start.
            window.frames = 0;
            break;
        case 4:  // one frame, then hold
            window.state = kStepping;
            SendFrame(key, window, out);
            break;
        case 5:
            // A positive parameter goes up one step; zero or less goes down one. At 10, a further
            // step up stays at 10.
            window.speed += parameter > 0 ? 1 : -1;
            window.speed = window.speed < 2 ? 2 : window.speed > 10 ? 10 : window.speed;
            window.state = window.speed == kNormalSpeed ? kPlaying : kSpeed;
            window.nextAt = static_cast<double>(Now()) + Interval(window);
            break;
        case 6: {
            // Time mode: an absolute time; file mode: seconds from the file's start.
            int64_t seconds = window.mode == 0 ? int64_t{parameter} - window.begin : parameter;
            // With begin 1000, parameter 1030 and 25 fps, time mode gives 750 frames; a time
            // before begin gives 0.
            window.frames = seconds < 0 ? 0 : seconds * fps;
            // Paused or stepping, the one picture of the new position is sent and held.
            if (window.state == kPaused || window.state == kStepping)
                SendFrame(key, window, out);
            break;
        }
        default:
            return;
    }
    State(key, window, 3, out);
}

// Each playing window sends while nextAt ≤ now, and nextAt moves by one interval per frame, so the
// rate follows the clock however late Tick runs. With a 40 ms interval and a call 100 ms after
// nextAt, three frames go out: at nextAt, +40 and +80.
void SimPlayback::Tick(std::vector<SimOutput>* out) {
    double now = static_cast<double>(Now());
    int fps = config_.framesPerSecond > 0 ? config_.framesPerSecond : 1;
    for (auto& [key, window] : windows_) {
        if (window.state != kPlaying && window.state != kSpeed)
            continue;
        double interval = Interval(window);
        for (int sent = 0; window.nextAt <= now && sent < kMaxFramesPerTick; ++sent) {
            SendFrame(key, window, out);
            window.nextAt += interval;
        }
        // Still behind after kMaxFramesPerTick frames: the backlog is dropped.
        if (window.nextAt <= now)
            window.nextAt = now + interval;  // too far behind: skip rather than burst
        // A window with duration 0 never stops here. Otherwise it stops once the whole seconds
        // played reach the duration, with a change-3 report; until then it sends a change-1
        // position report at least kPositionReportMs after the last one.
        if (window.duration > 0 && window.frames / fps >= window.duration) {
            window.state = kStopped;
            State(key, window, 3, out);
        } else if (Now() - window.reportedAt >= kPositionReportMs) {
            State(key, window, 1, out);
        }
    }
}

bool SimPlayback::Answer(int session, const std::vector<std::string>& fields, std::vector<SimOutput>* out) {
    int id = SimFieldInt(fields, 0);
    switch (id) {
        // fields[1] is the channel (−1 for all), fields[2] begin and fields[3] end. A recording
        // matches if it overlaps the range: 1000..2800 overlaps 2000..3000.
        case kSearch: {
            int channel = SimFieldInt(fields, 1);
            int32_t begin = SimFieldInt(fields, 2);
            int32_t end = SimFieldInt(fields, 3);
            std::vector<const SimRecording*> found;
            for (const SimRecording& r : recordings_) {
                if ((channel == -1 || channel == r.channel) && r.start < end && r.start + r.length > begin)
                    found.push_back(&r);
            }
            SimReplyFault fault = SIM_FAULT_NONE;
            // A fault applies to one reply each while faultCount_ stays above 0.
            if (faultCount_ > 0) {
                --faultCount_;
                fault = fault_;
            }
            std::string head = std::to_string(kFileListReply) + " ";
            int count = static_cast<int>(found.size());
            // The first line holds 240 and the count, then one line per file with count, index,
            // path, start and length, then a closing line with 255. SIM_FAULT_COUNT_OUT_OF_RANGE
            // puts 100000 in the first line while the list keeps the real count.
            out->push_back(SimOutput{
                session, SIM_COMMAND,
                head + "240 " + std::to_string(fault == SIM_FAULT_COUNT_OUT_OF_RANGE ? 100000 : count) +
                    kTerminator});
            // SIM_FAULT_TRUNCATED_LIST leaves out the last file and the closing line.
            int sent = fault == SIM_FAULT_TRUNCATED_LIST && count > 0 ? count - 1 : count;
            for (int i = 0; i < sent; ++i) {
                out->push_back(SimOutput{session, SIM_COMMAND,
                                         head + std::to_string(count) + " " + std::to_string(i) + " " +
                                             SimTextField(found[i]->path) + " " +
                                             std::to_string(found[i]->start) + " " +
                                             std::to_string(found[i]->length) + kTerminator});
            }
            if (fault != SIM_FAULT_TRUNCATED_LIST)
                out->push_back(SimOutput{session, SIM_COMMAND, head + "255" + kTerminator});
            return true;
        }
        // Bit (day of month − 1) is set for each recording day in the same local year and month as
        // date, so the 3rd gives 4. No bits are set when there are no recordings; the cast to
        // int32 makes bit 31 appear as a negative number.
        case kMonth: {
            int32_t date = SimFieldInt(fields, 1);
            std::tm month = LocalTime(date);
            uint32_t days = 0;
            for (int32_t day : config_.recordingDays) {
                std::tm local = LocalTime(day);
                if (local.tm_year == month.tm_year && local.tm_mon == month.tm_mon && !recordings_.empty())
                    days |= 1u << (local.tm_mday - 1);
            }
            out->push_back(SimOutput{session, SIM_COMMAND,
                                     std::to_string(kMonthReply) + " " + std::to_string(date) + " " +
                                         std::to_string(static_cast<int32_t>(days)) + kTerminator});
            return true;
        }
        // The high 16 bits of word give the channel. The map has 1440 minutes at 2 bits each, 4
        // per byte, so 360 bytes; only the low bit of each pair is set. Minute 10 sets bit 4 of
        // byte 2, giving 0x10.
        case kDay: {
            int32_t word = SimFieldInt(fields, 1);
            int32_t dayStart = SimFieldInt(fields, 2);
            int channel = static_cast<int>(static_cast<uint32_t>(word) >> 16);
            uint8_t minutes[360] = {};
            for (const SimRecording& r : recordings_) {
                if (r.channel != channel)
                    continue;
                // Each recording is sampled once a minute from its start; minutes before dayStart
                // or 24 hours or more after it are skipped.
                for (int32_t t = r.start; t < r.start + r.length; t += 60) {
                    int64_t m = (int64_t{t} - dayStart) / 60;
                    if (m >= 0 && m < 1440)
                        minutes[m / 4] |= static_cast<uint8_t>(1u << (2 * (m % 4)));
                }
            }
            // value1 is the playback window the map is for (the low half of the request word).
            std::string text = std::to_string(kDayReply) + " " + std::to_string(word & 0xFFFF) + " " +
                               std::to_string(dayStart) + " 360";
            // Room for a space, at most two hex digits and the terminator.
            char hex[4];
            for (uint8_t byte : minutes) {
                std::snprintf(hex, sizeof hex, " %X", byte);
                text += hex;
            }
            out->push_back(SimOutput{session, SIM_COMMAND, text + kTerminator});
            return true;
        }
        case kPlaybackOpen:
            Open(session, fields, out);
            return true;
        case kPlaybackClose: {
            Key key{session, SimFieldInt(fields, 1)};
            auto found = windows_.find(key);
            if (found != windows_.end()) {
                // State 0 is reported with change 3 before the window is removed; an unknown
                // window gets no reply, but the request still counts as answered.
                found->second.state = 0;
                State(key, found->second, 3, out);
                windows_.erase(found);
            }
            return true;
        }
        case kControl:
            Control(session, fields, out);
            return true;
        default:
            // False lets the caller handle ids that are not playback requests.
            return false;
    }
}

}  // namespace dvrsim
