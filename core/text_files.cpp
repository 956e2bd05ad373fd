/*
 * Writes UTF-16LE text files that begin with the FF FE mark, using the whole-file writer, and
 * checks whether a path exists or names a file cut down to nothing.
 */
#include "core/text_files.h"

#include <sys/stat.h>

#include <QFile>

#include "platform/system/paths.h"
#include "platform/system/whole_file_writer.h"

namespace {
QByteArray Utf16WithBom(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    // text.size() counts UTF-16 units at 2 bytes each, so an empty text yields the 2-byte mark
    // alone, which HoldsNoText reports as damaged.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}
}  // namespace

bool PathExists(const QString& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symlink still counts as existing.
    return lstat(QFile::encodeName(ToNativePath(path)).constData(), &st) == 0;
}

bool HoldsNoText(const QString& path) {
    const QByteArray native = QFile::encodeName(ToNativePath(path));
    struct stat st;
    if (stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 2)
        return false;
    QFile file(QFile::decodeName(native));
    // A 1-byte file reads back 1 byte, which never equals the mark, so it gives false.
    return file.open(QIODevice::ReadOnly) && (st.st_size == 0 || file.read(2) == QByteArray("\xFF\xFE", 2));
}

int CreateUtf16FileIfAbsent(const QString& path, const QString& text, mode_t mode) {
    return WriteWholeFile(ToNativePath(path), Utf16WithBom(text), mode,
                          WHOLE_FILE_CREATE_ONLY | WHOLE_FILE_EXACT_MODE);
}

int ReplaceUtf16File(const QString& path, const QString& text, mode_t mode) {
    return WriteWholeFile(ToNativePath(path), Utf16WithBom(text), mode);
}
