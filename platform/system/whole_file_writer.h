#pragma once

// The one writer of whole files: every file the programs save goes through it, so that a saved file is
// either whole or left exactly as it was.
//
// The bytes go to a temporary file in the target's folder; every write, the sync and the close are
// checked; only then is the temporary file renamed over the target and the folder synced, so that the new
// name survives a power loss. On any error the temporary file is removed, the target keeps its bytes, and
// the caller gets errno to tell the operator (ENOSPC, EFBIG, EROFS, EACCES, ...).
//
// QSaveFile is not used: a small write waits in its buffer, and a flush that fails inside commit() can
// still rename the short file over the good one.

#include <sys/types.h>

#include <QByteArray>
#include <QString>

enum WholeFileFlags : unsigned {
    WHOLE_FILE_DEFAULT = 0,
    // The file gets exactly the given mode, whatever mode the file it replaces had (files that hold
    // credentials). Without it a file written again keeps its mode, less any bit the given mode lacks.
    WHOLE_FILE_EXACT_MODE = 1u << 0,
    // The file is made only when no file of that name exists (EEXIST otherwise); an existing file, readable
    // or not, is never touched.
    WHOLE_FILE_CREATE_ONLY = 1u << 1,
};

// Writes bytes as the whole content of path (a native path; a symbolic link is followed to its file) with
// mode (0600 or 0644, whatever the umask). 0, or the errno of the step that failed.
[[nodiscard]] int WriteWholeFile(const QString& path, const QByteArray& bytes, mode_t mode,
                                 unsigned flags = WHOLE_FILE_DEFAULT);

// The steps of a write, for a test that makes one of them fail the way a full or read-only disk would.
enum class WholeFileStep { Open, Write, Sync, Close, Rename, SyncFolder };
// Called before each step; a non-zero result is taken as that step's errno. nullptr: no test hook.
using WholeFileFaultHook = int (*)(WholeFileStep step);
void SetWholeFileFaultHook(WholeFileFaultHook hook);
