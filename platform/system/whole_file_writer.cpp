#include "platform/system/whole_file_writer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>

#include "platform/system/file_modes.h"

namespace {

std::atomic<WholeFileFaultHook> g_faultHook{nullptr};

int Fault(WholeFileStep step) {
    WholeFileFaultHook hook = g_faultHook.load(std::memory_order_acquire);
    return hook != nullptr ? hook(step) : 0;
}

// The file a write replaces: path itself, or the file a symbolic link at path leads to (the link stays).
QByteArray TargetOf(const QByteArray& path) {
    struct stat st;
    if (lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.constData(), resolved) != nullptr ? QByteArray(resolved) : path;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

int WriteAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        if (int injected = Fault(WholeFileStep::Write))
            return injected;
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;  // a regular file that takes nothing and names no reason
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

int SyncFolder(const QByteArray& folder) {
    if (int injected = Fault(WholeFileStep::SyncFolder))
        return injected;
    int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    // A file system that cannot sync a folder (EINVAL) keeps its names by its own rules.
    return error == EINVAL ? 0 : error;
}

// Writes, syncs and closes the temporary file; fd is closed whatever happens.
int FillTemporary(int fd, const QByteArray& bytes, mode_t mode) {
    int error = Fault(WholeFileStep::Open);
    if (error == 0 && fchmod(fd, mode) != 0)
        error = errno;
    if (error == 0)
        error = WriteAll(fd, bytes);
    if (error == 0) {
        error = Fault(WholeFileStep::Sync);
        if (error == 0 && fsync(fd) != 0)
            error = errno;
    }
    int closeError = Fault(WholeFileStep::Close);
    if (close(fd) != 0 && closeError == 0)
        closeError = errno;
    return error != 0 ? error : closeError;
}

// Puts the finished temporary file in place of target.
int Install(const QByteArray& temporary, const QByteArray& target, unsigned flags) {
    if (int injected = Fault(WholeFileStep::Rename))
        return injected;
    if ((flags & WHOLE_FILE_CREATE_ONLY) == 0)
        return rename(temporary.constData(), target.constData()) == 0 ? 0 : errno;
    // A second name that fails when the target exists, then the temporary name goes.
    if (link(temporary.constData(), target.constData()) != 0)
        return errno;
    unlink(temporary.constData());
    return 0;
}

}  // namespace

void SetWholeFileFaultHook(WholeFileFaultHook hook) {
    g_faultHook.store(hook, std::memory_order_release);
}

int WriteWholeFile(const QString& path, const QByteArray& bytes, mode_t mode, unsigned flags) {
    const QByteArray target = TargetOf(QFile::encodeName(path));
    if (target.isEmpty())
        return ENOENT;
    struct stat st;
    const bool exists = lstat(target.constData(), &st) == 0;
    if (exists && (flags & WHOLE_FILE_CREATE_ONLY) != 0)
        return EEXIST;
    const mode_t wanted =
        exists && (flags & WHOLE_FILE_EXACT_MODE) == 0 ? NarrowedMode(st.st_mode, mode) : mode;

    QByteArray temporary = target + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = FillTemporary(fd, bytes, wanted);
    if (error == 0)
        error = Install(temporary, target, flags);
    if (error != 0) {
        unlink(temporary.constData());
        return error;
    }
    return SyncFolder(FolderOf(target));
}
