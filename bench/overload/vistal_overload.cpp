// The overload of live view: the real Vistal on the machine's last two cores (taskset), on a private X
// server (Xvfb, under openbox when it is installed), 16 CIF H.264 channels, then 48 more D1 (704 x 576)
// H.264 channels at 25 pictures a second and about 8 Mbit/s each (a key frame every 10), more than two
// cores can decode; the simulated DVRs and the X server on the other cores. Every live picture carries its
// number (dvrsim's numbered loop), read back off the screen in every cell as often as the X server gives
// a grab, so that camera -> screen latency is the time since the DVR sent the picture a cell shows.
// Printed per phase (CIF only; CIF + D1; 60 s after the D1 DVRs stopped): latency median and worst, reads
// whose mark did not check (a broken picture) against all reads, pictures shown per cell per second (CIF and
// D1 cells), click -> selection time (a click on a screen until its green frame shows), and resident
// memory. With --reference, rounds of that program (the landed build, say) and of this build's Vistal
// alternate in the same run.
//   bench_vistal_overload [--rounds N] [--reference PATH] [--vistal PATH] [--cif-seconds S]
//                         [--overload-seconds S] [--after-seconds S]
// Not a timed test: nothing is asserted.

#include <sched.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/vistal_fleet.h"
#include "tests/bounded_wait.h"
#include "tests/e2e/vistal_launch.h"
#include "tests/e2e/x_program.h"
#include "tests/e2e/x_session.h"
#include "tools/dvrsim/dvr_sim.h"
#include "tools/dvrsim/time_mark.h"
#include "tools/dvrsim/video_source.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCifChannels = 16;
constexpr int kD1Channels = 48;
constexpr int kScreens = kCifChannels + kD1Channels;
constexpr int kLoopPictures = 500;  // 20 s of numbered pictures: latencies below that are unambiguous
constexpr int64_t kD1BitRate = 8000000;
constexpr int64_t kCifBitRate = 1000000;
constexpr int kClickEveryMs = 4000;
constexpr int kClickLimitMs = 5000;
constexpr int kBrokenSaved = 3;  // broken reads whose screen is saved, per phase
const QSize kScreen(1920, 1200);

struct Options {
    int rounds = 1;
    QString reference;
    QString vistal = QStringLiteral(VISTAL_BINARY);
    int cifSeconds = 20;
    int overloadSeconds = 60;
    int afterSeconds = 60;
};

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == "--reference")
            o->reference = value;
        else if (name == "--vistal")
            o->vistal = value;
        else if (name == "--rounds")
            o->rounds = value.toInt();
        else if (name == "--cif-seconds")
            o->cifSeconds = value.toInt();
        else if (name == "--overload-seconds")
            o->overloadSeconds = value.toInt();
        else if (name == "--after-seconds")
            o->afterSeconds = value.toInt();
        else
            return false;
    }
    return argc % 2 == 1 && o->rounds > 0 && o->cifSeconds > 0 && o->overloadSeconds > 0 &&
           o->afterSeconds > 0;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The simulated DVRs: one channel each; the CIF ones stream throughout, the D1 ones are silent (they answer
// nothing, so the program's sessions with them do not come up) until the overload, and stopped after it.
class Dvrs {
public:
    bool Start() {
        for (int i = 0; i < kScreens; ++i) {
            auto sim = Make(i);
            if (sim == nullptr)
                return false;
            if (i >= kCifChannels)
                sim->SetSilent(true);
            sims_.push_back(std::move(sim));
        }
        return true;
    }
    void StartD1() {
        for (int i = kCifChannels; i < kScreens; ++i)
            Sim(i)->SetSilent(false);
    }
    void StopD1() {
        for (int i = kCifChannels; i < kScreens; ++i)
            Sim(i)->Stop();
    }
    dvrsim::DvrSim* Sim(int screen) { return sims_[static_cast<size_t>(screen)].get(); }
    uint16_t Port(int screen) { return Sim(screen)->Port(); }

private:
    static std::unique_ptr<dvrsim::DvrSim> Make(int screen) {
        const bool d1 = screen >= kCifChannels;
        dvrsim::SimConfig config;
        config.users.push_back(dvrsim::SimUser{"admin", "admin", 0x3F});
        config.channels.push_back(
            dvrsim::SimChannel{"Camera", dvrsim::kCodecH264, d1 ? 704 : 352, d1 ? 576 : 288});
        config.framesPerSecond = 25;
        config.liveNumberedLoop = kLoopPictures;
        config.liveBitRate = d1 ? kD1BitRate : kCifBitRate;
        auto sim = std::make_unique<dvrsim::DvrSim>(config);
        return sim->Start() == 0 ? std::move(sim) : nullptr;
    }
    std::vector<std::unique_ptr<dvrsim::DvrSim>> sims_;
};

// Where screen i of the 8 x 8 page stands on the screen, inside its border.
QRect CellRect(const QRect& window, int screen) {
    const QRect video(window.x() + 30, window.y() + 30, window.width() - 30 - 204, window.height() - 30 - 88);
    const int col = screen % 8, row = screen / 8;
    const int x0 = video.x() + video.width() * col / 8, x1 = video.x() + video.width() * (col + 1) / 8;
    const int y0 = video.y() + video.height() * row / 8, y1 = video.y() + video.height() * (row + 1) / 8;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// The number a cell shows, or -1 when its mark does not check.
int64_t ReadCell(const QImage& grab, const QRect& cell) {
    const QRect inner = cell.adjusted(3, 3, -3, -3);
    return dvrsim::ReadTimeMark([&](double fx, double fy) {
        const int x = inner.x() + static_cast<int>(fx * (inner.width() - 1));
        const int y = inner.y() + static_cast<int>(fy * (inner.height() - 1));
        return qGray(grab.pixel(std::clamp(x, 0, grab.width() - 1), std::clamp(y, 0, grab.height() - 1)));
    });
}

// True when the cell's frame shows the selection's green along its top edge.
bool ShowsSelected(XClient& x, const QRect& cell) {
    const QImage edge = x.Grab(QRect(cell.x(), cell.y() - 1, cell.width(), 4));
    int green = 0;
    for (int y = 0; y < edge.height(); ++y)
        for (int i = 0; i < edge.width(); ++i) {
            const QRgb p = edge.pixel(i, y);
            green += qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60 ? 1 : 0;
        }
    return green >= cell.width() / 2;
}

struct Phase {
    std::vector<double> latency;  // seconds, every read that checked
    std::vector<double> cifLatency;
    std::vector<double> d1Latency;
    int64_t reads = 0;
    int64_t broken = 0;  // reads of a cell that showed pictures whose mark did not check
    std::vector<int> changes = std::vector<int>(kScreens, 0);
    double seconds = 0;
    std::vector<double> clicks;  // seconds; a click not answered within the limit counts as the limit
    long rssKib = 0;
};

double Quantile(std::vector<double> v, double q) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

double PerSecond(const Phase& p, int from, int to) {
    double total = 0;
    for (int i = from; i < to; ++i)
        total += p.changes[static_cast<size_t>(i)];
    return p.seconds > 0 ? total / (to - from) / p.seconds : 0;
}

// Reads every cell as often as grabs come for `seconds`, clicking a screen every kClickEveryMs.
Phase Measure(XClient& x, Dvrs& dvrs, const QRect& window, int seconds, qint64 pid, bool d1) {
    Phase phase;
    const QRect video(window.x() + 30, window.y() + 30, window.width() - 30 - 204, window.height() - 30 - 88);
    std::vector<int64_t> last(kScreens, -1);
    std::vector<bool> seen(kScreens, false);
    const int cells = d1 ? kScreens : kCifChannels;
    const int64_t end = NowMs() + seconds * 1000;
    int64_t nextClick = NowMs() + kClickEveryMs / 2;
    int clickTarget = 0;
    while (NowMs() < end) {
        if (NowMs() >= nextClick) {
            // Alternate between two CIF screens, so every click changes the selection.
            const int screen = clickTarget++ % 2 == 0 ? 9 : 14;
            const QRect cell = CellRect(window, screen);
            const int64_t start = NowMs();
            x.Click(cell.center(), 20);
            bool shown = false;
            while (!shown && NowMs() - start < kClickLimitMs)
                shown = ShowsSelected(x, cell);
            phase.clicks.push_back((NowMs() - start) / 1000.0);
            nextClick = NowMs() + kClickEveryMs;
        }
        const int64_t before = NowMs();
        const QImage grab = x.Grab(video);
        const int64_t at = (before + NowMs()) / 2;
        for (int i = 0; i < cells; ++i) {
            const QRect cell = CellRect(window, i).translated(-video.topLeft());
            const int64_t number = ReadCell(grab, cell);
            ++phase.reads;
            int64_t sent = number >= 0 && number < kLoopPictures
                               ? dvrs.Sim(i)->LiveNumberSentAt(0, static_cast<int>(number))
                               : -1;
            if (sent < 0 || at - sent > 20000) {
                if (seen[static_cast<size_t>(i)] && phase.broken++ < kBrokenSaved) {
                    // Kept for a look: what the cell showed (the whole video area, the cell named).
                    const QString name =
                        QStringLiteral("overload-broken-%1-cell%2.png").arg(phase.broken).arg(i);
                    grab.save(name);
                    std::fprintf(stderr, "bench_vistal_overload: cell %d read %lld: %s\n", i,
                                 static_cast<long long>(number), qPrintable(name));
                }
                continue;
            }
            seen[static_cast<size_t>(i)] = true;
            const double latency = static_cast<double>(std::max<int64_t>(0, at - sent)) / 1000.0;
            phase.latency.push_back(latency);
            (i < kCifChannels ? phase.cifLatency : phase.d1Latency).push_back(latency);
            if (number != last[static_cast<size_t>(i)])
                ++phase.changes[static_cast<size_t>(i)];
            last[static_cast<size_t>(i)] = number;
        }
    }
    phase.seconds = seconds;
    phase.rssKib = CountsOf(pid).residentKib;
    return phase;
}

void Print(const char* program, const char* name, const Phase& p, bool d1) {
    std::printf("%-9s %-10s latency median %5.2f s p99 %5.2f s worst %5.2f s (CIF %5.2f, D1 %5.2f) | broken %lld of %lld reads | pictures/s CIF "
                "%5.1f D1 %5.1f (lowest D1 cell %4.1f) | click median %4.2f worst %4.2f s | rss %ld MiB\n",
                program, name, Quantile(p.latency, 0.5), Quantile(p.latency, 0.99), Quantile(p.latency, 1.0),
                Quantile(p.cifLatency, 1.0), Quantile(p.d1Latency, 1.0),
                static_cast<long long>(p.broken), static_cast<long long>(p.reads), PerSecond(p, 0, kCifChannels),
                d1 ? PerSecond(p, kCifChannels, kScreens) : 0.0,
                d1 ? [&] {
                    double low = 1e9;
                    for (int i = kCifChannels; i < kScreens; ++i)
                        low = std::min(low, p.changes[static_cast<size_t>(i)] / p.seconds);
                    return low;
                }()
                   : 0.0,
                Quantile(p.clicks, 0.5), Quantile(p.clicks, 1.0), p.rssKib / 1024);
    std::fflush(stdout);
}

// One round of a program: start it on the prepared folder, CIF only, the overload, after it.
bool Round(const QString& binary, const char* label, const Options& o, XClient& x, const QString& display,
           const QString& cores) {
    Dvrs dvrs;
    if (!dvrs.Start()) {
        std::fprintf(stderr, "bench_vistal_overload: the simulated DVRs could not start\n");
        return false;
    }
    QTemporaryDir root;
    VistalFolders folders;
    if (!root.isValid() || MakeVistalFolders(root.path(), &folders) != 0)
        return false;
    ProgramFolderPlan plan;
    plan.screenNum = 64;
    for (int i = 0; i < kScreens; ++i) {
        plan.dvrs.push_back(
            {QStringLiteral("DVR %1").arg(i + 1), "127.0.0.1", dvrs.Port(i), "admin", "admin"});
        plan.views.push_back({i, i, 0});
    }
    if (PrepareProgramFolder(folders.home, plan) != 0)
        return false;
    QProcessEnvironment settings;
    settings.insert("VISTAL_HOME", folders.home);
    settings.insert("VISTAL_DRIVE_C", folders.drive);
    settings.insert("XDG_RUNTIME_DIR", folders.runtime);
    settings.insert("VISTAL_DISCOVERY_REPLY_PORT", "0");
    std::unique_ptr<QProcess> vistal =
        StartOnDisplay(QStringLiteral("taskset"), display, settings, {QStringLiteral("-c"), cores, binary});
    const qint64 pid = vistal->processId();
    const unsigned long window = WaitForFullScreenWindow(x, static_cast<pid_t>(pid), kScreen, 60000);
    if (window == 0) {
        std::fprintf(stderr, "bench_vistal_overload: %s showed no main window\n", label);
        return false;
    }
    const QRect rect = x.WindowRect(window);
    // Every CIF cell shows numbered pictures.
    const bool live = harness::WaitUntil(
        [&] {
            const QImage grab = x.Grab(QRect(QPoint(0, 0), kScreen));
            for (int i = 0; i < kCifChannels; ++i)
                if (ReadCell(grab, CellRect(rect, i)) < 0)
                    return false;
            return true;
        },
        60000, [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
    if (!live) {
        x.Grab(QRect(QPoint(0, 0), kScreen)).save(QStringLiteral("overload-not-live.png"));
        std::fprintf(stderr,
                     "bench_vistal_overload: %s: the CIF cells show no numbered pictures "
                     "(overload-not-live.png)\n",
                     label);
        return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const Phase cif = Measure(x, dvrs, rect, o.cifSeconds, pid, false);
    Print(label, "CIF only", cif, false);
    dvrs.StartD1();
    // The sessions find their DVRs again and the streams come.
    harness::WaitUntil(
        [&] {
            int streaming = 0;
            for (int i = kCifChannels; i < kScreens; ++i)
                streaming += dvrs.Sim(i)->Streamed(0).pictures > 0 ? 1 : 0;
            return streaming == kD1Channels;
        },
        60000, [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const Phase overload = Measure(x, dvrs, rect, o.overloadSeconds, pid, true);
    Print(label, "overload", overload, true);
    x.Grab(QRect(QPoint(0, 0), kScreen))
        .save(QStringLiteral("overload-%1.png").arg(QString::fromLatin1(label)));
    dvrs.StopD1();
    std::this_thread::sleep_for(std::chrono::seconds(o.afterSeconds));
    const Phase after = Measure(x, dvrs, rect, 10, pid, false);
    Print(label, "after", after, false);
    std::printf("%-9s rss after the overload / before it: %.2f\n", label,
                cif.rssKib > 0 ? static_cast<double>(after.rssKib) / static_cast<double>(cif.rssKib) : 0.0);
    vistal->kill();
    vistal->waitForFinished(10000);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: bench_vistal_overload [--rounds N] [--reference PATH] [--vistal PATH] "
                     "[--cif-seconds S] [--overload-seconds S] [--after-seconds S]\n");
        return 2;
    }
    // The program on the last two cores, everything else (this process's threads: the DVRs, the reading;
    // the X server it starts) on the others.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    QString cores = QStringLiteral("0-%1").arg(count - 1);
    if (count >= 4) {
        cpu_set_t others;
        CPU_ZERO(&others);
        for (long c = 0; c < count - 2; ++c)
            CPU_SET(static_cast<int>(c), &others);
        sched_setaffinity(0, sizeof others, &others);
        cores = QStringLiteral("%1,%2").arg(count - 2).arg(count - 1);
    }
    QCoreApplication application(argc, argv);
    if (!XvfbInstalled()) {
        std::printf("bench_vistal_overload: Xvfb is not installed; nothing measured\n");
        return 0;
    }
    XvfbServer xvfb;
    XClient x;
    if (xvfb.Start(kScreen.width(), kScreen.height()) != 0 || x.Open(xvfb.Display()) != 0) {
        std::fprintf(stderr, "bench_vistal_overload: Xvfb did not start\n");
        return 1;
    }
    QTemporaryDir wmHome;
    WindowManager wm;
    const bool managed = OpenboxInstalled() && wm.Start(xvfb.Display(), wmHome.path()) == 0;
    // Encoded once, before any round (the D1 loop takes a while).
    if (dvrsim::GetNumberedLoop(dvrsim::kCodecH264, 704, 576, 25, kLoopPictures, kD1BitRate) == nullptr ||
        dvrsim::GetNumberedLoop(dvrsim::kCodecH264, 352, 288, 25, kLoopPictures, kCifBitRate) == nullptr) {
        std::fprintf(stderr, "bench_vistal_overload: no H.264 encoder here\n");
        return 1;
    }
    std::printf("Vistal on cores %s%s; %d CIF + %d D1 H.264 channels at 25 pictures/s\n", qPrintable(cores),
                managed ? ", under openbox" : "", kCifChannels, kD1Channels);
    bool ok = true;
    for (int r = 0; r < options.rounds && ok; ++r) {
        if (!options.reference.isEmpty())
            ok = Round(options.reference, "reference", options, x, xvfb.Display(), cores) && ok;
        ok = Round(options.vistal, "this", options, x, xvfb.Display(), cores) && ok;
    }
    return ok ? 0 : 1;
}
