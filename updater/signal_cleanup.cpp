/*
 * Removes an unpacking's temporary files and folder when a termination signal arrives, then lets
 * that signal end the process. ArmTempFolderCleanup copies the paths into fixed buffers before
 * installing the handler; DisarmTempFolderCleanup restores the default actions. While
 * HoldTerminationSignals is in force the handler only records the signal: TerminationPending shows
 * it to the installer, and the release that ends the last hold then ends the process by it.
 */
#include "updater/signal_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <csignal>
#include <cstring>

namespace {

constexpr int kMaxFiles = 4;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Filled before the handlers are armed and only read by them: plain arrays, no allocation.
char g_folder[PATH_MAX];
char g_files[kMaxFiles][PATH_MAX];
volatile sig_atomic_t g_fileCount = 0;
volatile sig_atomic_t g_armed = 0;
// Written by the handler on whichever thread takes the signal, read by the thread that installs. Holds
// nest (the unpacking holds, and its commit again): the count of holds now in force.
std::atomic<int> g_held{0};
std::atomic<int> g_pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

void EndBySignal(int signal) {
    // Files are unlinked before the folder because rmdir removes only an empty folder.
    if (g_armed) {
        for (int i = 0; i < g_fileCount; ++i)
            unlink(g_files[i]);
        rmdir(g_folder);
    }
    // Restoring the default action and raising again ends the process as that signal would have.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void RemoveTempFolder(int signal) {
    if (g_held.load() != 0) {
        g_pendingSignal.store(signal);
        return;
    }
    EndBySignal(signal);
}

bool CopyPath(const QString& path, char* out) {
    QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty() || bytes.size() >= PATH_MAX)
        return false;
    std::memcpy(out, bytes.constData(), size_t(bytes.size()) + 1);
    return true;
}

}  // namespace

int ArmTempFolderCleanup(const QString& folder, const QStringList& files) {
    // Disarming first means a failed arm leaves no handler pointing at old paths.
    DisarmTempFolderCleanup();
    if (files.size() > kMaxFiles || !CopyPath(folder, g_folder))
        return -1;
    for (int i = 0; i < files.size(); ++i) {
        if (!CopyPath(files[i], g_files[i]))
            return -1;
    }
    g_fileCount = static_cast<sig_atomic_t>(files.size());
    // Set only after every path is copied, so the handler never reads a half-filled buffer.
    g_armed = 1;
    struct sigaction action = {};
    action.sa_handler = RemoveTempFolder;
    // All four signals are blocked while the handler runs, so a second one cannot cut into the
    // cleanup.
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kSignals) {
        if (sigaction(signal, &action, nullptr) != 0) {
            DisarmTempFolderCleanup();
            return -1;
        }
    }
    return 0;
}

void DisarmTempFolderCleanup() {
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &fallback, nullptr);
    g_armed = 0;
    g_fileCount = 0;
}

void HoldTerminationSignals() {
    g_held.fetch_add(1);
}

bool TerminationPending() {
    return g_pendingSignal.load() != 0;
}

void ReleaseTerminationSignals() {
    // fetch_sub returns the count before the decrement; only the release that takes it from 1 to 0
    // goes on.
    if (g_held.fetch_sub(1) != 1)
        return;
    const int signal = g_pendingSignal.exchange(0);
    if (signal != 0)
        EndBySignal(signal);
}
