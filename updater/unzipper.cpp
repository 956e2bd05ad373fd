/*
 * Unpacks entries of a zip archive through minizip into a folder. CUnzipper keeps the open archive
 * handle and a default output folder, which is the archive's path without its suffix. A caller
 * moves to an entry with GoToFirstEntry or GoToNextEntry, optionally filtered by extension, and
 * then calls ExtractEntry. ExtractEntry refuses unsafe names, creates missing folders, and writes
 * the data to a temporary file no larger than the declared size. The CRC is checked when the entry
 * closes. The temporary file is then renamed over the target, or handed to the UnzipStaging when
 * one is given, and a held termination signal stops the copy between two pieces.
 */
#include "updater/unzipper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <ctime>

#include "core/install_journal.h"
#include "platform/system/codepage.h"
#include "updater/signal_cleanup.h"
#include "updater/unzip_staging.h"

namespace {

// Size of each piece read from the entry and written to disk, and of the stack buffer that holds
// it.
constexpr int kCopyChunk = 2048;
// DOS attribute bits in the low byte of the external attributes.
constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeFolder = 0x10;
// Host value in the high byte of "version made by" for an archive made on Unix; such an archive
// keeps a Unix mode in the high 16 bits of its external attributes.
constexpr uint32_t kMadeOnUnix = 3;

unzFile Handle(void* h) {
    return static_cast<unzFile>(h);
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// Retries a write interrupted by a signal and continues after a short write. Any other error
// returns false, with part of the data possibly written.
bool WriteAll(int fd, const char* data, int length) {
    while (length > 0) {
        ssize_t n = write(fd, data, size_t(length));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= int(n);
    }
    return true;
}

// The access mode for an unpacked file: an archive made on Unix carries it in the high half of the
// external attributes; otherwise the replaced file's mode is kept (or 0644 for a new one), and the DOS
// read-only attribute takes the write bits away. Never more than 0755 for a program and 0644 for any
// other file, whatever the archive says; an entry marked as a symbolic link is written as a plain file
// (never as a link) and is no program.
mode_t ModeForEntry(const UnzipEntryInfo& info, const QString& target) {
    uint32_t unixAttributes = info.externalAttributes >> 16;
    mode_t unixMode = unixAttributes & 0777;
    mode_t mode = 0644;
    if ((info.versionMadeBy >> 8) == kMadeOnUnix && unixMode != 0) {
        mode = (unixAttributes & S_IFMT) == S_IFLNK ? mode_t(0644) : unixMode;
    } else {
        struct stat st;
        if (stat(QFile::encodeName(target).constData(), &st) == 0)
            mode = st.st_mode & 0777;
        if (info.externalAttributes & kAttributeReadOnly)
            mode &= ~mode_t(0222);
    }
    // Program files keep at most 0755 and other files at most 0644, and bits are only ever
    // removed. For example, 0777 becomes 0755, 0666 becomes 0644, and 0600 stays 0600.
    return (mode & 0111) != 0 ? (mode & 0755) : (mode & 0644);
}

}  // namespace

// A backslash counts as a separator here too, so "a\..\b" is refused like "a/../b". Empty parts,
// as in "a//b", pass.
bool IsSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // Refuses drive-letter names such as "C:/x" or "C:x".
    if (name.size() >= 2 && name[1] == QLatin1Char(':'))
        return false;
    QString slashed = name;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = slashed.split(QLatin1Char('/'));
    // No entry climbs out of the folder, and none takes the name of the update's journal (or of a
    // temporary file of it): the journal is the installation's record of the running update.
    for (const QString& part : parts) {
        if (part == QLatin1String("..") || IsInstallJournalName(part))
            return false;
    }
    return true;
}

CUnzipper::CUnzipper(const QString& path) {
    Open(path);
}

CUnzipper::~CUnzipper() {
    Close();
}

bool CUnzipper::Open(const QString& path) {
    // Opening again first drops any earlier archive.
    Close();
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    QString full = info.absoluteFilePath();
    m_hZip = unzOpen(QFile::encodeName(full).constData());
    if (m_hZip == nullptr)
        return false;
    QString suffix = info.suffix();
    // For example, "/tmp/pkg.zip" gives "/tmp/pkg" and "a.tar.gz" gives "a.tar". A path without a
    // suffix is used as it is.
    m_szOutputFolder = suffix.isEmpty() ? full : full.left(full.size() - suffix.size() - 1);
    return true;
}

bool CUnzipper::Close() {
    if (m_hZip == nullptr)
        return false;
    // The current entry is closed before the archive. The result is false when nothing was open or
    // when unzClose fails.
    unzCloseCurrentFile(Handle(m_hZip));
    int rc = unzClose(Handle(m_hZip));
    m_hZip = nullptr;
    m_szOutputFolder.clear();
    return rc == UNZ_OK;
}

// Returns 0 both when no archive is open and when the global info cannot be read.
int CUnzipper::GetEntryCount() {
    if (m_hZip == nullptr)
        return 0;
    unz_global_info global;
    if (unzGetGlobalInfo(Handle(m_hZip), &global) != UNZ_OK)
        return 0;
    return int(global.number_entry);
}

// The info is reset first, so on failure the caller sees default values. Each buffer is passed one
// byte short, so its zeroed last byte always terminates a truncated name.
bool CUnzipper::GetEntryInfo(UnzipEntryInfo* info) {
    *info = UnzipEntryInfo();
    if (m_hZip == nullptr)
        return false;
    unz_file_info raw;
    char name[260] = {};
    char comment[255] = {};
    if (unzGetCurrentFileInfo(Handle(m_hZip), &raw, name, sizeof name - 1, nullptr, 0, comment,
                              sizeof comment - 1) != UNZ_OK)
        return false;
    info->name = AnsiToWide(QByteArray(name));
    // Archives made on Windows may separate folders with a backslash.
    info->name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    info->comment = AnsiToWide(QByteArray(comment));
    info->versionMadeBy = uint32_t(raw.version);
    info->versionNeeded = uint32_t(raw.version_needed);
    info->flag = uint32_t(raw.flag);
    info->compressionMethod = uint32_t(raw.compression_method);
    info->dosDate = uint32_t(raw.dosDate);
    info->crc = uint32_t(raw.crc);
    info->compressedSize = uint32_t(raw.compressed_size);
    info->uncompressedSize = uint32_t(raw.uncompressed_size);
    info->internalAttributes = uint32_t(raw.internal_fa);
    info->externalAttributes = uint32_t(raw.external_fa);
    // Either the DOS folder bit or a trailing slash marks a folder, and after the replacement
    // above this includes "dir\".
    info->isFolder =
        ((info->externalAttributes & kAttributeFolder) != 0 || info->name.endsWith(QLatin1Char('/'))) ? 1 : 0;
    return true;
}

// Takes the result of the move just made. With an empty extension it stops at the first entry
// reached. Otherwise it compares suffixes without regard to case, so "bin/App.EXE" matches "exe",
// and it skips entries whose info cannot be read. Returns false at the end of the archive or on
// any move error.
bool CUnzipper::StepToExtension(int moveResult, const QString& extension) {
    while (moveResult == UNZ_OK) {
        if (extension.isEmpty())
            return true;
        UnzipEntryInfo info;
        if (GetEntryInfo(&info) && QFileInfo(info.name).suffix().compare(extension, Qt::CaseInsensitive) == 0)
            return true;
        moveResult = unzGoToNextFile(Handle(m_hZip));
    }
    return false;
}

bool CUnzipper::GoToFirstEntry(const QString& extension) {
    if (m_hZip == nullptr)
        return false;
    return StepToExtension(unzGoToFirstFile(Handle(m_hZip)), extension);
}

bool CUnzipper::GoToNextEntry(const QString& extension) {
    if (m_hZip == nullptr)
        return false;
    return StepToExtension(unzGoToNextFile(Handle(m_hZip)), extension);
}

bool CUnzipper::ExtractEntry(const QString& folder, bool ignorePath, UnzipStaging* staging) {
    if (m_hZip == nullptr)
        return false;
    // An empty folder means the folder derived in Open. That folder is created even if the entry
    // is then refused.
    QString base = folder.isEmpty() ? m_szOutputFolder : folder;
    if (!CreateFolderPath(base, staging))
        return false;
    UnzipEntryInfo info;
    if (!GetEntryInfo(&info) || !IsSafeEntryName(info.name))
        return false;
    if (info.isFolder)
        return CreateFolderPath(JoinPath(base, info.name), staging);

    QString name = info.name;
    // Keeps only the text after the last slash, so "bin/tools/a.dll" becomes "a.dll". A name
    // ending in a slash leaves an empty name, which is refused below.
    if (ignorePath)
        name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        return false;
    QString target = JoinPath(base, name);
    if (!CreateParentFolders(target, staging))
        return false;
    // An existing target must be a file that may be replaced: a read-only file stays as it is.
    QByteArray targetBytes = QFile::encodeName(target);
    struct stat st;
    // A missing target is accepted. An existing folder, or a file this process may not write, is
    // refused.
    if (lstat(targetBytes.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || access(targetBytes.constData(), W_OK) != 0)
            return false;
    }

    QFileInfo targetInfo(target);
    // A hidden temporary file in the target's own folder keeps the final rename within one file
    // system. For example, "dir/a.dll" becomes "dir/.a.dll.XXXXXX", and mkstemp fills in the Xs in
    // the template itself.
    QByteArray tempTemplate = QFile::encodeName(targetInfo.path() + QStringLiteral("/.") +
                                                targetInfo.fileName() + QStringLiteral(".XXXXXX"));
    QString tempPath;
    int fd = staging != nullptr ? staging->CreateTemporary(target, &tempPath) : mkstemp(tempTemplate.data());
    if (fd < 0)
        return false;
    // From here on, tempTemplate (bytes) and tempPath (text) name the same temporary file, the
    // first for unlink and rename and the second for setting the time.
    if (staging != nullptr)
        tempTemplate = QFile::encodeName(tempPath);
    else
        tempPath = QFile::decodeName(tempTemplate);

    bool complete = false;
    if (unzOpenCurrentFile(Handle(m_hZip)) == UNZ_OK) {
        char chunk[kCopyChunk];
        uint64_t written = 0;
        for (;;) {
            // The result is the number of bytes read, 0 at the entry's end, or negative on error.
            int got = unzReadCurrentFile(Handle(m_hZip), chunk, sizeof chunk);
            if (got == 0) {
                complete = true;
                break;
            }
            // An entry never writes more than its declared size (which the package's limits were
            // checked against).
            written += got > 0 ? uint64_t(got) : 0;
            // The size is checked before the write, so a piece that crosses the declared size
            // never reaches the disk.
            if (got < 0 || written > info.uncompressedSize || !WriteAll(fd, chunk, got))
                break;
            // A termination signal held meanwhile stops a large entry between two pieces.
            if (TerminationPending())
                break;
        }
        // Closing the entry reports a CRC that does not match the data read.
        if (unzCloseCurrentFile(Handle(m_hZip)) != UNZ_OK)
            complete = false;
    }
    // The mode is set on the open descriptor before the rename, so the target never appears with
    // the temporary file's own mode.
    if (complete && fchmod(fd, ModeForEntry(info, target)) != 0)
        complete = false;
    // A staged file is on disk before the journal's plan names it.
    if (complete && staging != nullptr && fsync(fd) != 0)
        complete = false;
    if (close(fd) != 0)
        complete = false;
    // The time is set after the close, and its result does not decide success.
    if (complete)
        SetFileTimeFromDos(tempPath, info.dosDate);
    // On any failure the temporary file is removed and the target stays untouched.
    if (!complete) {
        unlink(tempTemplate.constData());
        return false;
    }
    if (staging != nullptr) {
        staging->AddFile(tempPath, target);
        return true;
    }
    // Within one file system, rename replaces an existing target in a single step.
    if (std::rename(tempTemplate.constData(), targetBytes.constData()) != 0) {
        unlink(tempTemplate.constData());
        return false;
    }
    return true;
}

// Trailing slashes are trimmed, but "/" stays. An existing path succeeds only if stat finds a
// folder, and a link to a folder also counts. Parents are made first, so "a/b/c" makes "a", then
// "a/b", then "a/b/c".
bool CUnzipper::CreateFolderPath(const QString& path, UnzipStaging* staging) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    QByteArray bytes = QFile::encodeName(trimmed);
    struct stat st;
    if (stat(bytes.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    int slash = int(trimmed.lastIndexOf(QLatin1Char('/')));
    if (slash > 0 && !CreateFolderPath(trimmed.left(slash), staging))
        return false;
    // The staging learns of the folder before mkdir. It hears FolderMade only when this call made
    // the folder, and EEXIST counts as success without that report.
    if (staging != nullptr && !staging->NoteFolder(trimmed))
        return false;
    if (mkdir(bytes.constData(), 0755) == 0) {
        if (staging != nullptr)
            staging->FolderMade(trimmed);
        return true;
    }
    return errno == EEXIST;
}

bool CUnzipper::CreateParentFolders(const QString& filePath, UnzipStaging* staging) {
    int slash = int(filePath.lastIndexOf(QLatin1Char('/')));
    // A path without a slash has no parent and is refused. For "/x" the parent is the root, so
    // nothing is made.
    if (slash < 0)
        return false;
    if (slash == 0)
        return true;
    return CreateFolderPath(filePath.left(slash), staging);
}

bool CUnzipper::SetFileTimeFromDos(const QString& filePath, uint32_t dosDateTime) {
    // The DOS date is in the high half and the time in the low half. Date bits 9-15 hold the year
    // since 1980, bits 5-8 the month and bits 0-4 the day. Time bits 11-15 hold the hour, bits
    // 5-10 the minute and bits 0-4 the seconds halved.
    uint32_t date = dosDateTime >> 16;
    uint32_t time = dosDateTime & 0xFFFF;
    struct tm local = {};
    local.tm_year = int((date >> 9) & 0x7F) + 80;
    local.tm_mon = int((date >> 5) & 0x0F) - 1;
    local.tm_mday = int(date & 0x1F);
    local.tm_hour = int(time >> 11);
    local.tm_min = int((time >> 5) & 0x3F);
    local.tm_sec = int(time & 0x1F) * 2;
    // The time is read as local time, and -1 lets mktime decide whether daylight saving applies.
    local.tm_isdst = -1;
    time_t when = mktime(&local);
    if (when == time_t(-1))
        return false;
    struct timespec times[2];
    // The access time stays as it is, and only the modification time is set.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, QFile::encodeName(filePath).constData(), times, 0) == 0;
}
