#include "platform/system/path_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QList>
#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> g_forceWalk{false};
// Cleared once the kernel says it has no openat2.
std::atomic<bool> g_haveOpenat2{true};

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

int OpenBase(int baseFd) {
    return openat(baseFd, ".", kFolderFlags);
}

// The kernel's resolution: -1 with errno ENOSYS when it cannot be used here.
int OpenByOpenat2(int baseFd, const QByteArray& folders) {
    open_how how = {};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0;; ++attempt) {
        const long fd = syscall(SYS_openat2, baseFd, folders.constData(), &how, sizeof how);
        if (fd >= 0)
            return static_cast<int>(fd);
        // A rename elsewhere in the tree during the lookup: tried again a few times.
        if (errno != EAGAIN || attempt == 3)
            break;
    }
    // No openat2 (an older kernel) or refused by a filter (a container's): the walk answers.
    if (errno == ENOSYS || errno == EPERM) {
        if (errno == ENOSYS)
            g_haveOpenat2.store(false);
        errno = ENOSYS;
    }
    return -1;
}

// One folder after another, none followed when it is a link.
int OpenByWalk(int baseFd, const QList<QByteArray>& folders) {
    int fd = OpenBase(baseFd);
    for (const QByteArray& part : folders) {
        if (fd < 0)
            return -1;
        const int next = openat(fd, part.constData(), kFolderFlags | O_NOFOLLOW);
        if (next < 0) {
            const int error = errno;
            // A link opened without following is not a folder: told apart from a file here.
            struct stat st;
            const bool link = (error == ENOTDIR || error == ELOOP) &&
                              fstatat(fd, part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISLNK(st.st_mode);
            close(fd);
            errno = link ? ELOOP : error;
            return -1;
        }
        close(fd);
        fd = next;
    }
    return fd;
}

}  // namespace

ParentBeneath::~ParentBeneath() {
    if (m_fd >= 0)
        close(m_fd);
}

BeneathResult ParentBeneath::Open(int baseFd, const QByteArray& relative) {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    QList<QByteArray> parts;
    for (const QByteArray& part : relative.split('/')) {
        if (part == "..")
            return BENEATH_OUTSIDE;
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    }
    if (parts.isEmpty() || relative.startsWith('/')) {
        errno = EINVAL;
        return BENEATH_FAILED;
    }
    m_name = parts.takeLast();
    if (parts.isEmpty()) {
        m_fd = OpenBase(baseFd);
    } else {
        m_fd = -1;
        errno = ENOSYS;
        if (BeneathUsesOpenat2())
            m_fd = OpenByOpenat2(baseFd, parts.join('/'));
        if (m_fd < 0 && errno == ENOSYS)
            m_fd = OpenByWalk(baseFd, parts);
    }
    if (m_fd >= 0)
        return BENEATH_FOUND;
    switch (errno) {
        case ELOOP:  // a link on the way
        case EXDEV:  // openat2: the path would leave the base folder
            return BENEATH_OUTSIDE;
        case ENOENT:
        case ENOTDIR:
            return BENEATH_ABSENT;
        default:
            return BENEATH_FAILED;
    }
}

void ForceBeneathWalk(bool force) {
    g_forceWalk.store(force);
}

bool BeneathUsesOpenat2() {
    return !g_forceWalk.load() && g_haveOpenat2.load();
}
