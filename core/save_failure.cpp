/*
 * Turns the errno of a failed save into words: a few common codes map to short texts in the
 * operator's language, with English defaults, and any other code to the system's text.
 * SaveFailureText builds the full sentence with the file's native path, while ReportUnsavedFile
 * writes an untranslated line to stderr.
 */
#include "core/save_failure.h"

#include <errno.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QFile>

#include "core/tarvik_app.h"
#include "platform/system/paths.h"

QString SaveFailureReason(int error) {
    switch (error) {
        // A used-up quota is reported as a full disk.
        case ENOSPC:
        case EDQUOT:
            return GetLanguageText(QStringLiteral("SYSTEM_MSG_SAVE_DISK_FULL"), QStringLiteral("disk full"));
        case EROFS:
        case EACCES:
        case EPERM:
            return GetLanguageText(QStringLiteral("SYSTEM_MSG_SAVE_READ_ONLY"), QStringLiteral("read-only"));
        case EFBIG:
            return GetLanguageText(QStringLiteral("SYSTEM_MSG_SAVE_TOO_LARGE"),
                                   QStringLiteral("file too large"));
        default:
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString SaveFailureText(const QString& path, int error) {
    return GetLanguageText(QStringLiteral("SYSTEM_MSG_SAVE_FAILED"),
                           QStringLiteral("The file %1 could not be saved: %2."))
        .arg(ToNativePath(path), SaveFailureReason(error));
}

void ReportUnsavedFile(const QString& path, int error) {
    // The reason comes from strerror, not the language file, so the log line reads the same under
    // every language.
    std::fprintf(stderr, "%s: %s could not be saved: %s\n", program_invocation_short_name,
                 QFile::encodeName(ToNativePath(path)).constData(), std::strerror(error));
}
