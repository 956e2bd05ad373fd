#pragma once

// Paths below a base folder resolved without following any symbolic link on the way, so that a link
// inside the folder never carries an action (a rename, a removal) outside it. The kernel's openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS does it where it exists; elsewhere each folder on the way is
// opened in turn with O_NOFOLLOW. The last part of the path is never resolved: the *at calls made on it
// (fstatat with AT_SYMLINK_NOFOLLOW, renameat, unlinkat) act on a link itself, not on what it names.

#include <QByteArray>

enum BeneathResult {
    BENEATH_FOUND,    // the folder holding the last part is open
    BENEATH_ABSENT,   // a folder on the way is not there (or is a file): the path names nothing
    BENEATH_OUTSIDE,  // a part on the way is a link, or "..": the path may lead out of the base folder
    BENEATH_FAILED    // another error (errno says which)
};

// The folder that holds one path below a base folder, open as long as this lives.
class ParentBeneath {
public:
    ParentBeneath() = default;
    ParentBeneath(const ParentBeneath&) = delete;
    ParentBeneath& operator=(const ParentBeneath&) = delete;
    ~ParentBeneath();

    // Opens the folder holding relative (a path relative to the folder open at baseFd; empty, "." and
    // trailing parts are ignored) without following links.
    [[nodiscard]] BeneathResult Open(int baseFd, const QByteArray& relative);
    // The open folder (O_PATH, for the *at calls) and the last part of the path; after BENEATH_FOUND.
    int Fd() const { return m_fd; }
    const char* Name() const { return m_name.constData(); }

private:
    int m_fd = -1;
    QByteArray m_name;
};

// Tests: resolve by the walk with O_NOFOLLOW even where openat2 exists, so that both ways are tried.
void ForceBeneathWalk(bool force);
// Whether the next resolution uses openat2 (the kernel has it and the walk is not forced).
bool BeneathUsesOpenat2();
