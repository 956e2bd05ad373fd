// The soak of the real Vistal with many simulated DVRs: every DVR's first channel on a screen, the DVRs
// restarted (every session killed and started again) at a fixed period, and the program's resident memory,
// threads and descriptors printed at each sample, with the spread after the warm-up and the slope of the
// resident memory over the last half hour (the last third of a shorter run) at the end.
//   bench_vistal_soak [--seconds N] [--dvrs N] [--restart-every S] [--sample-every S] [--fps N] [--record N]
//                     [--vistal PATH]
// Defaults: 600 s, 64 DVRs, a restart of all every 20 s, a sample every 10 s, 2 pictures a second, no
// recording. With --record N the program runs on a private X server (Xvfb) and the first N screens record
// (Start Record of the screen menu, chosen as an operator does); at the end every record file is checked
// whole.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/vistal_fleet.h"
#include "tests/bounded_wait.h"
#include "tests/e2e/vistal_launch.h"
#include "tests/e2e/x_session.h"

namespace {

struct Options {
    int seconds = 600;
    int dvrs = 64;
    int restartEvery = 20;
    int sampleEvery = 10;
    int fps = 2;
    int record = 0;
    const char* binary = VISTAL_BINARY;  // --vistal: another build's program (a copy, say)
};

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--vistal") == 0) {
            options->binary = argv[i + 1];
            continue;
        }
        int value = std::atoi(argv[i + 1]);
        if (value <= 0)
            return false;
        if (std::strcmp(argv[i], "--seconds") == 0)
            options->seconds = value;
        else if (std::strcmp(argv[i], "--dvrs") == 0)
            options->dvrs = value;
        else if (std::strcmp(argv[i], "--restart-every") == 0)
            options->restartEvery = value;
        else if (std::strcmp(argv[i], "--sample-every") == 0)
            options->sampleEvery = value;
        else if (std::strcmp(argv[i], "--fps") == 0)
            options->fps = value;
        else if (std::strcmp(argv[i], "--record") == 0)
            options->record = value;
        else
            return false;
    }
    return argc % 2 == 1;
}

// Least-squares slope of the resident memory over the samples from `from` seconds on, in MiB per hour.
double SlopeMibPerHour(const std::vector<std::pair<long, long>>& samples, long from) {
    double n = 0, st = 0, sr = 0, stt = 0, str = 0;
    for (const auto& [t, rss] : samples) {
        if (t < from)
            continue;
        n += 1;
        st += t;
        sr += rss;
        stt += double(t) * t;
        str += double(t) * rss;
    }
    const double d = n * stt - st * st;
    if (n < 2 || d == 0)
        return 0;
    return (n * str - st * sr) / d * 3600.0 / 1024.0;
}

// Starts the recording of the first `count` screens of the 8 x 8 page through the screen menu (its fourth
// item). True when the program's main window showed.
bool StartRecordings(XClient& x, qint64 pid, QSize screen, int count) {
    const unsigned long window = WaitForFullScreenWindow(x, static_cast<pid_t>(pid), screen);
    if (window == 0)
        return false;
    const QRect rect = x.WindowRect(window);
    const QRect video(rect.x() + 30, rect.y() + 30, rect.width() - 30 - 204, rect.height() - 30 - 88);
    for (int i = 0; i < count; ++i) {
        const QPoint centre(video.x() + video.width() * (2 * (i % 8) + 1) / 16,
                            video.y() + video.height() * (2 * (i / 8) + 1) / 16);
        ChooseScreenMenuItem(x, static_cast<pid_t>(pid), centre, 4);
    }
    return true;
}

struct Spread {
    long low = -1;
    long high = -1;
    void Add(long value) {
        low = low < 0 ? value : std::min(low, value);
        high = std::max(high, value);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: bench_vistal_soak [--seconds N] [--dvrs N] [--restart-every S] "
                     "[--sample-every S] [--fps N] [--record N] [--vistal PATH]\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    VistalFleet fleet(options.dvrs, options.fps);
    XvfbServer xvfb;
    XClient x;
    const QSize screen(1920, 1200);
    if (options.record > 0 && (!XvfbInstalled() || xvfb.Start(screen.width(), screen.height()) != 0 ||
                               x.Open(xvfb.Display()) != 0)) {
        std::fprintf(stderr, "bench_vistal_soak: recording needs Xvfb, which did not start\n");
        return 1;
    }
    struct rlimit own;
    if (!fleet.Valid() || getrlimit(RLIMIT_NOFILE, &own) != 0 ||
        !fleet.Start(QString::fromLocal8Bit(options.binary), 1024, own.rlim_max, xvfb.Display())) {
        std::fprintf(stderr, "bench_vistal_soak: the DVRs or the program could not be started\n");
        return 1;
    }
    if (options.record > 0) {
        const bool streaming = harness::WaitUntil(
            [&] { return fleet.StreamingDvrs() >= std::min(options.record, options.dvrs); }, 60000);
        if (!streaming || !StartRecordings(x, fleet.Pid(), screen, options.record)) {
            std::fprintf(stderr, "bench_vistal_soak: the recordings could not be started\n");
            return 1;
        }
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
    };
    std::printf("soft limit 1024, %d DVRs, restarts every %d s, %d s\n", options.dvrs, options.restartEvery,
                options.seconds);
    std::printf("%8s %10s %8s %12s %10s %9s\n", "seconds", "rss_kib", "threads", "descriptors", "streaming",
                "restarts");
    Spread rss, threads, descriptors;
    std::vector<std::pair<long, long>> samples;
    int restarts = 0;
    long nextRestart = options.restartEvery;
    long nextSample = 0;
    // Spreads count from the first sample after the first restart (start-up and the first logins are
    // not the steady state); without restarts, from the second sample.
    while (fleet.Running() && elapsed() < options.seconds) {
        const long now = elapsed();
        if (now >= nextRestart) {
            for (auto& sim : fleet.Sims())
                sim->Restart();
            ++restarts;
            nextRestart += options.restartEvery;
        }
        if (now >= nextSample) {
            const ProcessCounts counts = fleet.Counts();
            std::printf("%8ld %10ld %8d %12d %10d %9d\n", now, counts.residentKib, counts.threads,
                        counts.descriptors, fleet.StreamingDvrs(), restarts);
            std::fflush(stdout);
            samples.emplace_back(now, counts.residentKib);
            if (now > 0 && (restarts > 0 || options.restartEvery >= options.seconds)) {
                rss.Add(counts.residentKib);
                threads.Add(counts.threads);
                descriptors.Add(counts.descriptors);
            }
            nextSample += options.sampleEvery;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const bool ran = fleet.Running();
    const bool closed = ran && fleet.CloseAndWait();
    const long last = samples.empty() ? 0 : samples.back().first;
    const long span = std::min<long>(1800, last / 3);
    std::printf("rss slope over the last %ld s: %.2f MiB/h (over the whole run: %.2f MiB/h)\n", span,
                SlopeMibPerHour(samples, last - span), SlopeMibPerHour(samples, 0));
    if (options.record > 0) {
        const QStringList files = FilesUnder(fleet.Drive(), "*.avi");
        const auto whole =
            std::count_if(files.begin(), files.end(), [](const QString& f) { return AviIndexed(f); });
        std::printf("record files: %lld, whole: %lld\n", static_cast<long long>(files.size()),
                    static_cast<long long>(whole));
    }
    std::printf("steady state: rss %ld-%ld KiB, threads %ld-%ld, descriptors %ld-%ld; %s\n", rss.low,
                rss.high, threads.low, threads.high, descriptors.low, descriptors.high,
                !ran     ? "the program ENDED during the soak"
                : closed ? "closed normally"
                         : "did NOT close");
    return ran && closed ? 0 : 1;
}
