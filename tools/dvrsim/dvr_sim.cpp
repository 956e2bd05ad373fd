/*
 * Runs a simulated DVR server on one background thread that polls a loopback listener, an eventfd
 * and each accepted connection. Incoming bytes are cut into messages at each blank-line terminator
 * and recorded under requestLock for the calling thread. They are then answered here, by
 * SimSettings or by SimPlayback. A timer tick streams video and PCM frames to live connections for
 * their session's open channels. The public setters do not touch simulator state themselves: they
 * Post closures that the loop thread runs once the eventfd wakes its poll.
 */
#include "tools/dvrsim/dvr_sim.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "tools/dvrsim/ptz_log.h"
#include "tools/dvrsim/sim_playback.h"
#include "tools/dvrsim/sim_settings.h"
#include "tools/dvrsim/video_source.h"

namespace dvrsim {

namespace {

// Ends every text message; Receive splits on it and keeps it in the message, which SplitFields
// then drops as whitespace.
constexpr char kTerminator[] = "\r\n\r\n";
// Appended to binary frames by Frame unless LoseTrailers is counting down; it is 8 bytes.
constexpr char kTrailer[] = "$ETX\r\n\r\n";
// 8 << 20 = 8 MiB of unsent bytes; past this, droppable stream frames are discarded but replies
// still queue.
constexpr size_t kMaxPendingOutput = 8u << 20;
constexpr int kHelloReply = 0x20001;
constexpr int kLoginReply = 0x20002;
constexpr int kKeepAliveReply = 0x20003;
constexpr int kChannelNamesReply = 0x20005;
constexpr int kAlarmEvent = 0x20036;

// Uses the steady clock, the same clock that LiveNumberSentAt reports in.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Splits on any whitespace, so "4097 2 1 \r\n\r\n" yields {"4097","2","1"} and runs of spaces give
// no empty fields.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    std::string field;
    while (in >> field)
        fields.push_back(field);
    return fields;
}

// Per-channel progress of one live connection; erasing it (RestartStreams) makes the next tick
// start at picture 0 with headers.
struct ChannelStream {
    int pictureIndex = 0;
    bool headersSent = false;
};

// One accepted socket, owned by the simulator thread; `in` holds bytes of a not yet complete
// message and `out` bytes the kernel has not taken yet.
struct Conn {
    int fd = -1;
    int id = 0;
    // Set from the first message received (see HandleMessage) and not changed afterwards except by
    // that rule.
    int kind = SIM_UNKNOWN;
    std::string in;
    std::string out;
    std::map<int, ChannelStream> streams;
    // Only marks the connection; RemoveClosed closes the fd and frees it at the end of the loop
    // pass, so indices into conns stay valid meanwhile.
    bool closed = false;
    int session = 0;  // the session the connection belongs to (0: none yet)
};

}  // namespace

struct DvrSim::Impl {
    SimConfig config;
    int listenFd = -1;
    int wakeFd = -1;
    std::thread thread;
    std::atomic<bool> running{false};

    // Guards requests, accepted, streamed and numberSent, the records the calling thread reads
    // back through the public getters.
    std::mutex requestLock;
    std::condition_variable requestChanged;
    std::vector<SimRequest> requests;
    int accepted = 0;
    std::map<int, SimStreamed> streamed;             // under requestLock
    // Indexed by the picture's number in the numbered loop; -1 marks a slot not sent yet.
    std::map<int, std::vector<int64_t>> numberSent;  // under requestLock: per channel, per numbered picture

    // Guards only the command queue; the commands themselves run on the simulator thread without
    // it.
    std::mutex commandLock;
    std::vector<std::function<void()>> commands;

    // Simulator-thread state.
    std::vector<std::unique_ptr<Conn>> conns;
    bool silent = false;
    int refuseLogins = 0;
    bool ignoreBinds = false;
    int loseTrailers = 0;
    // Login sessions are numbered from 1000 up and never reused, even across Restart.
    int nextSessionId = 1000;
    // Open live channels of each session: a session's live connection receives only its own.
    std::map<int, std::set<int>> openChannels;
    std::unique_ptr<SimSettings> settings;
    std::unique_ptr<SimPlayback> playback;
    // Copy of playback->FramesSent() updated in Route, so PlaybackFramesSent can read it from
    // another thread.
    std::atomic<int> playbackFrames{0};
    int64_t nextTick = 0;
    int audioIndex = 0;

    // Queues the closure, then bumps the eventfd so a blocked poll returns and RunCommands runs
    // it.
    void Post(std::function<void()> command) {
        {
            std::lock_guard<std::mutex> guard(commandLock);
            commands.push_back(std::move(command));
        }
        uint64_t one = 1;
        ssize_t r = write(wakeFd, &one, sizeof one);
        (void)r;
    }

    void RunCommands() {
        uint64_t value = 0;
        // Reading the eventfd resets its counter so poll stops reporting it readable.
        ssize_t r = read(wakeFd, &value, sizeof value);
        (void)r;
        std::vector<std::function<void()>> pending;
        {
            std::lock_guard<std::mutex> guard(commandLock);
            // Swapping out the queue lets closures run without commandLock held, so a caller
            // posting meanwhile is not blocked.
            pending.swap(commands);
        }
        for (auto& command : pending)
            command();
    }

    // Droppable writes are stream frames; they are skipped only while more than kMaxPendingOutput
    // is already queued, so a stalled reader loses frames instead of growing memory.
    void Write(Conn& conn, const std::string& bytes, bool droppable = false) {
        if (conn.closed || (droppable && conn.out.size() > kMaxPendingOutput))
            return;
        conn.out += bytes;
        Flush(conn);
    }

    // Sends as much as the socket takes; a partial send leaves the rest in out, and the loop asks
    // for POLLOUT until it drains.
    void Flush(Conn& conn) {
        while (!conn.out.empty() && !conn.closed) {
            ssize_t sent = send(conn.fd, conn.out.data(), conn.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                conn.out.erase(0, static_cast<size_t>(sent));
                continue;
            }
            // A would-block stops for now; a zero return or any other error marks the connection
            // closed.
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return;
            conn.closed = true;
        }
    }

    static void LogCameraControl(const std::vector<std::string>& fields) {
        std::string line = DescribeCameraControl(fields);
        if (line.empty())
            return;
        std::printf("dvrsim: %s\n", line.c_str());
        std::fflush(stdout);
    }

    void Reply(Conn& conn, const std::string& text) { Write(conn, text + " " + kTerminator); }

    // Notifies waiters in WaitForRequests, which recount on each wake.
    void Record(const Conn& conn, const std::string& bytes, int id) {
        std::lock_guard<std::mutex> guard(requestLock);
        requests.push_back(SimRequest{conn.kind, conn.id, bytes, id});
        requestChanged.notify_all();
    }

    void HandleMessage(Conn& conn, const std::string& bytes) {
        std::vector<std::string> fields = SplitFields(bytes);
        int id = SimFieldInt(fields, 0);
        // The first message decides the kind: a 0x10002 with field 2 equal to 1 or 2 makes it a
        // live or playback stream, anything else makes it a command connection.
        if (id == 0x10002 && conn.kind == SIM_UNKNOWN) {
            int type = SimFieldInt(fields, 2);
            conn.kind = (type == 1 || type == 2) ? type : SIM_COMMAND;
        } else if (conn.kind == SIM_UNKNOWN) {
            conn.kind = SIM_COMMAND;
        }
        // Recorded before the silent check, so requests still show up while the simulator answers
        // nothing.
        Record(conn, bytes, id);
        if (config.logCameraControl)
            LogCameraControl(fields);
        if (silent)
            return;
        switch (id) {
            case 0x10001:
                Reply(conn, std::to_string(kHelloReply) + " 67108864");
                break;
            case 0x10002:
                HandleLogin(conn, fields);
                break;
            case 0x10003:
                Reply(conn, std::to_string(kKeepAliveReply) + " " + std::to_string(config.keepAliveSeconds));
                break;
            // Reply sequence: a start line "240 n", one line per channel "n i name", then "255";
            // with two channels that is four replies.
            case 0x10005: {
                std::string head = std::to_string(kChannelNamesReply);
                int count = static_cast<int>(config.channels.size());
                Reply(conn, head + " 240 " + std::to_string(count));
                for (int i = 0; i < count; ++i) {
                    Reply(conn, head + " " + std::to_string(count) + " " + std::to_string(i) + " " +
                                    SimTextField(config.channels[i].name));
                }
                Reply(conn, head + " 255");
                break;
            }
            case 0x10006: {
                int channel = SimFieldInt(fields, 1);
                // Only the first open of a channel by the session resets its streams; a repeated
                // open keeps the current picture position.
                if (channel >= 0 && channel < static_cast<int>(config.channels.size()) &&
                    openChannels[conn.session].insert(channel).second)
                    RestartStreams(conn.session, channel);
                break;
            }
            case 0x10007:
                // Only the session's own stream stops; another session that opened the channel keeps it.
                openChannels[conn.session].erase(SimFieldInt(fields, 1));
                RestartStreams(conn.session, SimFieldInt(fields, 1));
                break;
            // Anything not handled above goes to the settings engine first, and only if it
            // declines to the playback engine.
            default: {
                std::vector<std::string> replies;
                if (settings->Answer(fields, &replies)) {
                    for (const std::string& reply : replies)
                        Reply(conn, reply);
                    break;
                }
                std::vector<SimOutput> outputs;
                if (playback->Answer(conn.session, fields, &outputs))
                    Route(outputs);
                break;
            }
        }
    }

    // The live connections of a session start a channel's stream over (headers first).
    void RestartStreams(int session, int channel) {
        // Covers every connection of the session, command ones included, though only live
        // connections are streamed from.
        for (auto& other : conns) {
            if (other->session == session)
                other->streams.erase(channel);
        }
    }

    // Bytes of the playback engine to the session's connections of their kind.
    void Route(const std::vector<SimOutput>& outputs) {
        // Each output goes to every connection matching both its session and its connection kind;
        // playback bytes may be dropped under backlog, others not.
        for (const SimOutput& output : outputs) {
            for (auto& conn : conns) {
                if (conn->session == output.session && conn->kind == output.connection)
                    Write(*conn, output.bytes, output.connection == SIM_PLAYBACK);
            }
        }
        playbackFrames.store(playback->FramesSent());
    }

    void HandleLogin(Conn& conn, const std::vector<std::string>& fields) {
        int type = SimFieldInt(fields, 2);
        // Types 1 and 2 are stream binds: the connection joins the session named in field 1 and
        // gets its reply wrapped in a 0x2FE frame instead of plain text.
        if (type == 1 || type == 2) {
            if (ignoreBinds)
                return;
            conn.session = SimFieldInt(fields, 1);
            std::string text = std::to_string(kLoginReply) + " " + std::to_string(SimFieldInt(fields, 1)) +
                               " " + std::to_string(type) + " 0 0 " + kTerminator;
            Write(conn, Frame(0x2FE, 0, std::string(), text));
            return;
        }
        std::string user = fields.size() > 3 ? SimDecodeCredential(fields[3]) : std::string();
        std::string password = fields.size() > 4 ? SimDecodeCredential(fields[4]) : std::string();
        const SimUserAccount* match = settings->Login(user, password);
        // refuseLogins > 0 refuses and counts down, so RefuseLogins(2) refuses two logins and then
        // accepts; a negative value refuses every login and never changes.
        bool refuse = match == nullptr || refuseLogins != 0;
        if (refuseLogins > 0)
            --refuseLogins;
        if (refuse) {
            Reply(conn, std::to_string(kLoginReply) + " 0 0 -1 0");
            return;
        }
        int sessionId = nextSessionId++;
        conn.session = sessionId;
        Reply(conn, std::to_string(kLoginReply) + " " + std::to_string(sessionId) + " 0 0 " +
                        std::to_string(match->rights));
    }

    void Receive(Conn& conn) {
        // Drains the socket until it would block, so one readiness event takes in everything
        // pending.
        char chunk[65536];
        for (;;) {
            ssize_t got = recv(conn.fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got > 0) {
                conn.in.append(chunk, static_cast<size_t>(got));
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                break;
            conn.closed = true;
            break;
        }
        size_t end;
        // Each complete message, terminator included, is handled in arrival order; "A\r\n\r\nB"
        // handles "A\r\n\r\n" and keeps "B". Once the connection is marked closed, buffered
        // messages are no longer handled.
        while (!conn.closed && (end = conn.in.find(kTerminator)) != std::string::npos) {
            std::string message = conn.in.substr(0, end + 4);
            conn.in.erase(0, end + 4);
            HandleMessage(conn, message);
        }
    }

    void StreamTick() {
        if (silent || !config.stream)
            return;
        for (auto& conn : conns) {
            if (conn->kind != SIM_LIVE || conn->closed)
                continue;
            // Streams only the channels opened by this connection's session, so two sessions on
            // the same channel each get their own frames.
            for (int channel : openChannels[conn->session])
                StreamChannel(*conn, channel);
        }
        // Advanced once per tick, not per channel, so every channel's PCM packet in a tick uses
        // the same index.
        ++audioIndex;
    }

    void SendFrame(Conn& conn, uint32_t flags, int channel, const std::string& ext,
                   const std::string& payload) {
        bool trailer = true;
        // Each frame sent while the count is positive loses its trailer, the header frames
        // included.
        if (loseTrailers > 0) {
            --loseTrailers;
            trailer = false;
        }
        Write(conn, Frame(flags, channel, ext, payload, trailer), true);
    }

    void StreamChannel(Conn& conn, int channel) {
        const SimChannel& config_channel = config.channels[channel];
        std::shared_ptr<const EncodedGop> gop =
            config.liveNumberedLoop > 0
                ? GetNumberedLoop(config_channel.codec, config_channel.width, config_channel.height,
                                  config.framesPerSecond, config.liveNumberedLoop, config.liveBitRate)
                : GetEncodedGop(config_channel.codec, config_channel.width, config_channel.height,
                                config.framesPerSecond);
        // A null group means no picture source for this codec, so the channel stays silent without
        // an error.
        if (gop == nullptr)
            return;
        ChannelStream& stream = conn.streams[channel];
        const EncodedPicture& picture = gop->pictures[stream.pictureIndex % gop->pictures.size()];
        // Stream headers go out before the first picture and again before every key picture.
        if (picture.key || !stream.headersSent) {
            // Video header: width, height, frames per second times 100 and codec, for example 352,
            // 288, 2500, codec for 25 fps.
            std::string video = SimLe32(gop->width) + SimLe32(gop->height) +
                                SimLe32(gop->framesPerSecond * 100) + SimLe32(gop->codec);
            std::string audio = SimLe32(1) + SimLe32(config.audioSampleRate) + SimLe32(16) + SimLe32(0);
            SendFrame(conn, 0x1FE, channel, video, std::string());
            SendFrame(conn, 0x0FE, channel, audio, std::string());
            stream.headersSent = true;
        }
        std::string pcm = PcmPacket(config.audioSampleRate, config.framesPerSecond, audioIndex);
        if (config.liveNumberedLoop > 0) {
            // Stamped before it goes: the client may show the picture before this thread runs again, and
            // a reader must never find the time its number was sent a loop earlier.
            std::lock_guard<std::mutex> guard(requestLock);
            std::vector<int64_t>& times = numberSent[channel];
            // The vector is sized to the loop length on first use, with unsent slots at -1.
            times.resize(gop->pictures.size(), -1);
            times[stream.pictureIndex % gop->pictures.size()] = NowMs();
        }
        SendFrame(conn, 0x1FE, channel, std::string(), picture.bytes);
        SendFrame(conn, 0x0FE, channel, std::string(), pcm);
        {
            std::lock_guard<std::mutex> guard(requestLock);
            // Totals are per channel across all live connections and exclude the header frames.
            SimStreamed& sent = streamed[channel];
            ++sent.pictures;
            sent.audioBytes += static_cast<int64_t>(pcm.size());
        }
        ++stream.pictureIndex;
    }

    void Loop() {
        // Tick period in whole milliseconds, for example 1000 / 25 = 40; a zero or negative rate
        // falls back to 1000.
        int period = 1000 / (config.framesPerSecond > 0 ? config.framesPerSecond : 1);
        nextTick = NowMs() + period;
        // Runs closures posted before Start, since the eventfd did not exist then to wake
        // anything.
        RunCommands();  // what was set before the start
        while (running.load()) {
            std::vector<pollfd> fds;
            fds.push_back(pollfd{listenFd, POLLIN, 0});
            fds.push_back(pollfd{wakeFd, POLLIN, 0});
            for (auto& conn : conns)
                fds.push_back(
                    pollfd{conn->fd, static_cast<short>(POLLIN | (conn->out.empty() ? 0 : POLLOUT)), 0});
            int64_t wait = nextTick - NowMs();
            int64_t longest = playback->Playing() ? 5 : 100;  // playing streams are paced finely
            // Waits until the next tick but at most 100 ms (5 ms while playback plays): a tick 30
            // ms away waits 30, one 200 ms away waits 100, an overdue one waits 0.
            poll(fds.data(), fds.size(), static_cast<int>(wait < 0 ? 0 : wait > longest ? longest : wait));
            if (fds[1].revents & POLLIN)
                RunCommands();
            if (fds[0].revents & POLLIN)
                Accept();
            // fds[i] matches conns[i - 2] because nothing is removed until RemoveClosed;
            // connections accepted during this pass have no pollfd yet, which the fds.size() bound
            // skips.
            for (size_t i = 2; i < fds.size() && i - 2 < conns.size(); ++i) {
                Conn& conn = *conns[i - 2];
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                    Receive(conn);
                if (fds[i].revents & POLLOUT)
                    Flush(conn);
            }
            if (!silent) {
                std::vector<SimOutput> outputs;
                playback->Tick(&outputs);
                if (!outputs.empty())
                    Route(outputs);
            }
            if (NowMs() >= nextTick) {
                StreamTick();
                // Normally keeps a steady cadence; if the loop fell a whole period behind, it
                // restarts from now instead of sending a burst of catch-up ticks.
                nextTick += period;
                if (nextTick < NowMs())
                    nextTick = NowMs() + period;
            }
            RemoveClosed();
        }
        for (auto& conn : conns)
            close(conn->fd);
        conns.clear();
    }

    void Accept() {
        for (;;) {
            // The listener is nonblocking, so this accepts every waiting connection and stops when
            // accept4 fails.
            int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // replies of several messages
            auto conn = std::make_unique<Conn>();
            conn->fd = fd;
            {
                std::lock_guard<std::mutex> guard(requestLock);
                // Numbered under requestLock because AcceptedConnections reads the counter from
                // another thread; ids start at 1.
                conn->id = ++accepted;
            }
            conns.push_back(std::move(conn));
        }
    }

    void RemoveClosed() {
        for (size_t i = 0; i < conns.size();) {
            if (conns[i]->closed) {
                close(conns[i]->fd);
                conns.erase(conns.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
};

// The settings and playback engines are built from the config once it is stored.
DvrSim::DvrSim(SimConfig config) : impl_(std::make_unique<Impl>()) {
    impl_->config = std::move(config);
    impl_->settings = std::make_unique<SimSettings>(impl_->config);
    impl_->playback = std::make_unique<SimPlayback>(impl_->config);
}

DvrSim::~DvrSim() {
    Stop();
}

int DvrSim::Start() {
    Impl& impl = *impl_;
    // Binds only the loopback address; port 0 lets the kernel choose, and getsockname reads back
    // the port actually bound.
    impl.listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (impl.listenFd < 0)
        return -1;
    int one = 1;
    setsockopt(impl.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(impl.config.port);
    socklen_t length = sizeof address;
    if (bind(impl.listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(impl.listenFd, 64) != 0 ||
        getsockname(impl.listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(impl.listenFd);
        impl.listenFd = -1;
        return -1;
    }
    port_ = ntohs(address.sin_port);
    impl.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    impl.running.store(true);
    // The thread uses Impl by reference; impl_ outlives it because Stop joins before the
    // destructor frees it.
    impl.thread = std::thread([&impl] { impl.Loop(); });
    return 0;
}

void DvrSim::Stop() {
    Impl& impl = *impl_;
    // exchange makes Stop a no-op when not running, so calling it again or from the destructor
    // after an explicit Stop is harmless.
    if (!impl.running.exchange(false))
        return;
    uint64_t one = 1;
    // Wakes poll at once so the loop sees running false without waiting out its timeout; the loop
    // closes the connections itself before the join returns.
    ssize_t r = write(impl.wakeFd, &one, sizeof one);
    (void)r;
    impl.thread.join();
    close(impl.listenFd);
    close(impl.wakeFd);
    impl.listenFd = impl.wakeFd = -1;
}

std::vector<SimRequest> DvrSim::Requests() {
    std::lock_guard<std::mutex> guard(impl_->requestLock);
    // Returns a copy, so the caller can inspect it while the simulator keeps appending.
    return impl_->requests;
}

void DvrSim::ClearRequests() {
    std::lock_guard<std::mutex> guard(impl_->requestLock);
    impl_->requests.clear();
}

int DvrSim::CountRequests(int id) {
    std::lock_guard<std::mutex> guard(impl_->requestLock);
    int count = 0;
    for (const SimRequest& request : impl_->requests)
        count += request.id == id ? 1 : 0;
    return count;
}

bool DvrSim::WaitForRequests(int id, int count, int timeoutMs) {
    std::unique_lock<std::mutex> guard(impl_->requestLock);
    // Returns false when the timeout expires with fewer than count matching requests; the count
    // covers requests already recorded before the call.
    return impl_->requestChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        int seen = 0;
        for (const SimRequest& request : impl_->requests)
            seen += request.id == id ? 1 : 0;
        return seen >= count;
    });
}

int DvrSim::AcceptedConnections() {
    std::lock_guard<std::mutex> guard(impl_->requestLock);
    return impl_->accepted;
}

int64_t DvrSim::LiveNumberSentAt(int channel, int number) {
    std::lock_guard<std::mutex> guard(impl_->requestLock);
    auto it = impl_->numberSent.find(channel);
    // Out-of-range numbers and unknown channels give -1, the same as a slot never sent.
    if (it == impl_->numberSent.end() || number < 0 || number >= static_cast<int>(it->second.size()))
        return -1;
    return it->second[static_cast<size_t>(number)];
}

SimStreamed DvrSim::Streamed(int channel) {
    std::lock_guard<std::mutex> guard(impl_->requestLock);
    auto it = impl_->streamed.find(channel);
    // A channel never streamed reads as zero pictures and zero audio bytes.
    return it != impl_->streamed.end() ? it->second : SimStreamed{};
}

void DvrSim::SetSilent(bool silent) {
    impl_->Post([this, silent] { impl_->silent = silent; });
}

void DvrSim::RefuseLogins(int count) {
    impl_->Post([this, count] { impl_->refuseLogins = count; });
}

void DvrSim::SetKeepAliveSeconds(int seconds) {
    impl_->Post([this, seconds] { impl_->config.keepAliveSeconds = seconds; });
}

void DvrSim::DropConnections(int connection) {
    impl_->Post([this, connection] {
        for (auto& conn : impl_->conns) {
            // Only marks them; the loop closes the sockets in RemoveClosed at the end of that
            // pass.
            if (conn->kind == connection)
                conn->closed = true;
        }
    });
}

void DvrSim::SetIgnoreBinds(bool ignore) {
    impl_->Post([this, ignore] { impl_->ignoreBinds = ignore; });
}

void DvrSim::SendAlarm(int channel) {
    impl_->Post([this, channel] {
        for (auto& conn : impl_->conns) {
            if (conn->kind == SIM_COMMAND)
                impl_->Reply(*conn, std::to_string(kAlarmEvent) + " 0 " + std::to_string(channel << 16));
        }
    });
}

void DvrSim::SendRaw(int connection, std::string bytes) {
    impl_->Post([this, connection, bytes = std::move(bytes)] {
        for (auto& conn : impl_->conns) {
            if (conn->kind == connection)
                impl_->Write(*conn, bytes);
        }
    });
}

void DvrSim::SetReplyFault(SimReplyFault fault, int count) {
    impl_->Post([this, fault, count] {
        // Both engines get the same fault and count, each counting down on its own replies.
        impl_->settings->SetFault(fault, count);
        impl_->playback->SetFault(fault, count);
    });
}

void DvrSim::Restart() {
    impl_->Post([this] {
        // Sessions end because their connections go; nextSessionId is kept, so logins after a
        // restart get new session numbers.
        for (auto& conn : impl_->conns)
            conn->closed = true;
        impl_->openChannels.clear();
        impl_->playback->Clear();
    });
}

std::vector<SimRecording> DvrSim::Recordings() const {
    return impl_->playback->Recordings();
}

int DvrSim::PlaybackFramesSent() {
    return impl_->playbackFrames.load();
}

void DvrSim::LoseTrailers(int count) {
    impl_->Post([this, count] { impl_->loseTrailers = count; });
}

std::string DvrSim::Frame(uint32_t flags, int32_t channel, const std::string& ext, const std::string& payload,
                          bool trailer) {
    // Header of four SimLe32 fields: flags, channel, ext length and payload length, followed by
    // ext, payload and the trailer if asked for.
    std::string frame = SimLe32(flags) + SimLe32(static_cast<uint32_t>(channel)) +
                        SimLe32(static_cast<uint32_t>(ext.size())) +
                        SimLe32(static_cast<uint32_t>(payload.size()));
    frame += ext;
    frame += payload;
    if (trailer)
        frame += kTrailer;
    return frame;
}

}  // namespace dvrsim
