#pragma once

// How a save that failed is told: to the operator in words with the file's path and the reason, and to the
// log (stderr) for a save nobody waits for (start-up, exit, a worker's merge).

#include <QString>

// "disk full", "read-only", "file too large", or the system's text for any other errno.
QString SaveFailureReason(int error);
// "The file <path> could not be saved: <reason>." in the operator's language.
QString SaveFailureText(const QString& path, int error);
// Writes the failure to stderr, one line, and goes on.
void ReportUnsavedFile(const QString& path, int error);
