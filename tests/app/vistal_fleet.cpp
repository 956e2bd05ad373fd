/*
 * Builds a temporary program folder and starts DVR simulators on loopback. It then starts the
 * program as a child process with chosen limits of open files, watches the child through /proc and
 * asks it to close. Start creates the QProcess that Running, Counts and CloseAndWait dereference,
 * so Start must run before any of them. CountsOf takes any pid, not only the fleet's child.
 */
#include "tests/app/vistal_fleet.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QDir>
#include <QFile>

#include "platform/system/copydata_endpoint.h"
#include "platform/system/descriptor_limit.h"
#include "tests/bounded_wait.h"
#include "tools/dvrsim/video_source.h"
#include "tools/homeprep/program_folder.h"
#include "updater/close_request.h"

// Descriptors are the entries of /proc/<pid>/fd; threads and resident memory come from the Threads
// and VmRSS lines of /proc/<pid>/status. Any field not found, or a status file that cannot be
// opened, stays 0.
ProcessCounts CountsOf(qint64 pid) {
    ProcessCounts counts;
    // QDir::System is needed here: the fd entries for sockets and pipes are links whose targets do
    // not exist, and QDir leaves those out without it.
    counts.descriptors = static_cast<int>(
        QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System).size());
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // mid(8) drops the 8 characters of "Threads:". For "VmRSS:   123456 kB", mid(6) and
            // trimmed give "123456 kB", and the first space-split part gives 123456.
            if (line.startsWith("Threads:"))
                counts.threads = line.mid(8).trimmed().toInt();
            else if (line.startsWith("VmRSS:"))
                counts.residentKib = line.mid(6).trimmed().split(' ')[0].toLong();
        }
    }
    return counts;
}

// Every failure returns early and leaves m_valid false. Simulators started before the failure stay
// in m_sims and are destroyed with the fleet.
VistalFleet::VistalFleet(int dvrs, int framesPerSecond) {
    if (!m_root.isValid())
        return;
    // The simulators' own sockets are this process's.
    static_cast<void>(RaiseDescriptorLimit());
    m_home = m_root.filePath("home");
    m_runtime = m_root.filePath("run");
    for (const QString& folder : {m_home, m_runtime, m_root.filePath("c")}) {
        if (!QDir().mkpath(folder))
            return;
    }
    if (!QFile::setPermissions(m_runtime,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return;
    ProgramFolderPlan plan;
    plan.screenNum = 64;
    for (int i = 0; i < dvrs; ++i) {
        dvrsim::SimConfig config;
        config.users.push_back(dvrsim::SimUser{"admin", "admin", 0x3F});
        config.channels.push_back(dvrsim::SimChannel{"Camera", dvrsim::kCodecMpeg4, 352, 288});
        config.framesPerSecond = framesPerSecond;
        m_sims.push_back(std::make_unique<dvrsim::DvrSim>(config));
        if (m_sims.back()->Start() != 0)
            return;
        plan.dvrs.push_back(
            {QStringLiteral("DVR %1").arg(i + 1), "127.0.0.1", m_sims.back()->Port(), "admin", "admin"});
        // Only the first 64 DVRs get a view entry, one for each of the 64 screens set above. With
        // 70 DVRs, DVRs 65 to 70 are simulated and listed in the folder but get no screen.
        if (i < 64)
            plan.views.push_back({i, i, 0});
    }
    m_valid = PrepareProgramFolder(m_home, plan) == 0;
}

// Kills a child that is still running, so that it does not outlive the fleet.
VistalFleet::~VistalFleet() {
    if (m_process && Running()) {
        m_process->kill();
        m_process->waitForFinished();
    }
}

bool VistalFleet::Start(const QString& binary, rlim_t soft, rlim_t hard, const QString& display) {
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VISTAL_HOME", m_home);
    env.insert("VISTAL_DRIVE_C", m_root.filePath("c"));
    env.insert("XDG_RUNTIME_DIR", m_runtime);
    if (display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
    }
    // Discovery, the WAN server and the update host all point at loopback, so the child looks for
    // no outside host during a run.
    env.insert("VISTAL_DISCOVERY_ADDRESS", "127.0.0.1:9");
    env.insert("VISTAL_DISCOVERY_REPLY_PORT", "0");
    env.insert("VISTAL_WAN_SERVER", "127.0.0.1:9");
    env.insert("VISTAL_UPDATE_HOST", "127.0.0.1:9");
    m_process->setProcessEnvironment(env);
    // Runs in the child before the program starts. PR_SET_PDEATHSIG has the child killed when this
    // process dies, and the limits of open files are set exactly as passed, soft first and then
    // hard.
    m_process->setChildProcessModifier([soft, hard] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        struct rlimit limit = {soft, hard};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    m_process->start(binary, {});
    return m_process->waitForStarted(10000);
}

// waitForFinished(0) lets QProcess notice a child that has already ended, so that state() is up to
// date.
bool VistalFleet::Running() {
    m_process->waitForFinished(0);
    return m_process->state() == QProcess::Running;
}

ProcessCounts VistalFleet::Counts() {
    return CountsOf(m_process->processId());
}

// A DVR counts once its channel 0 has sent at least one picture; for example, 3 of 5 simulators
// having sent pictures gives 3.
int VistalFleet::StreamingDvrs() {
    int count = 0;
    for (const auto& sim : m_sims)
        count += sim->Streamed(0).pictures > 0 ? 1 : 0;
    return count;
}

bool VistalFleet::CloseAndWait() {
    // SendCopyData runs in this process, so this process's own XDG_RUNTIME_DIR is first set to the
    // child's runtime folder.
    qputenv("XDG_RUNTIME_DIR", m_runtime.toLocal8Bit());
    COPYDATASTRUCT close = {COPYDATA_CLOSE_REQUEST, 0, nullptr};
    // Retries the send, each try waiting up to 500 ms, for up to 30 s until one returns 0. If no
    // send succeeds, the child is killed below.
    bool sent = harness::WaitUntil(
        [&] { return SendCopyData(static_cast<pid_t>(m_process->processId()), 0, close, 500) == 0; }, 30000);
    // Closing sessions with dozens of DVRs takes a loaded machine well beyond the seconds it takes alone.
    bool ended = sent && m_process->waitForFinished(60000);
    // A child that was never reached or did not end in time is killed here, so none outlives the
    // call, and the result is false.
    if (!ended) {
        m_process->kill();
        m_process->waitForFinished();
    }
    m_errors = m_process->readAllStandardError();
    // Only a normal exit is checked; the exit code itself is not.
    return ended && m_process->exitStatus() == QProcess::NormalExit;
}
