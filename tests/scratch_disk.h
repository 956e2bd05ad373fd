#pragma once

// A small file system of its own for a test (a tmpfs mounted on a temporary folder), so that a test can
// fill it to the last byte or make it read-only and see what the programs' writers do then. Mounting needs
// root's rights (or a mount namespace of one's own): where the mount is refused, Mounted() is false and the
// folder is an ordinary temporary folder.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>

class ScratchDisk {
public:
    explicit ScratchDisk(qint64 bytes) : m_options("size=" + QByteArray::number(bytes) + ",mode=0755") {
        if (!m_dir.isValid())
            return;
        m_path = QFile::encodeName(m_dir.path());
        m_mounted = mount("tmpfs", m_path.constData(), "tmpfs", 0, m_options.constData()) == 0;
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;
    ~ScratchDisk() {
        if (m_mounted)
            umount2(m_path.constData(), MNT_DETACH);
    }

    bool Mounted() const { return m_mounted; }
    QString Path() const { return m_dir.path(); }
    // The name of the file that holds the space Fill takes (a test leaves it out of its listings).
    static QString FillerName() { return QStringLiteral(".filler"); }

    // Takes every free byte: a file grows in large and then ever smaller writes until none fits. 0 when
    // the disk is full (the last write failed with ENOSPC), or the errno that stopped it otherwise.
    int Fill() {
        const QByteArray name = m_path + "/" + QFile::encodeName(FillerName());
        int fd = open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        static const char zeros[65536] = {};
        int error = 0;
        for (size_t chunk = sizeof zeros; chunk > 0 && error == 0; chunk /= 2) {
            // Bounded: the disk is small, and each round ends at its first failed write.
            for (int round = 0; round < 1 << 16; ++round) {
                if (write(fd, zeros, chunk) < 0) {
                    error = errno == ENOSPC ? 0 : errno;
                    break;
                }
            }
        }
        close(fd);
        return error;
    }
    // Frees what Fill took.
    void Free() { unlink((m_path + "/" + QFile::encodeName(FillerName())).constData()); }

    // Mounts the disk again read-only (or writable). 0, or errno.
    int SetReadOnly(bool on) {
        if (!m_mounted)
            return ENOTSUP;
        const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
        return mount("tmpfs", m_path.constData(), "tmpfs", flags, m_options.constData()) == 0 ? 0 : errno;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_options;
    QByteArray m_path;
    bool m_mounted = false;
};
