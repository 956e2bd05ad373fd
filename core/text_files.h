#pragma once

#include <sys/types.h>

#include <QString>

// Both writers go through the writer of whole files (platform/system/whole_file_writer.h): the file is
// whole or untouched. They give 0, or the errno of the failure.

// Creates path holding the byte-order mark FF FE and text as UTF-16LE, with exactly mode, only when no
// file of that name exists (EEXIST otherwise: an existing file, readable or not, is never touched).
[[nodiscard]] int CreateUtf16FileIfAbsent(const QString& path, const QString& text, mode_t mode = 0644);

// Replaces path with the byte-order mark and text as UTF-16LE (a file written again keeps its mode, less
// any bit mode lacks).
[[nodiscard]] int ReplaceUtf16File(const QString& path, const QString& text, mode_t mode = 0644);

// true when path names an existing file system entry, readable or not.
bool PathExists(const QString& path);

// true when path is a readable regular file of 0 bytes or of the mark FF FE alone: a text file the
// programs made always holds more, so one left like that was cut and is damaged.
bool HoldsNoText(const QString& path);
