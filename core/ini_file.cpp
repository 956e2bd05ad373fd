/*
 * Reads and writes INI values in one file through the profile engine. The path is either given or,
 * by default, derived from the running program's own path via /proc/self/exe. String reads land in
 * a fixed 260-character member buffer that each GetString overwrites. Every write goes through
 * WriteStrings, so it becomes one WriteProfileStrings call.
 */
#include "core/ini_file.h"

#include <unistd.h>

#include <QFile>

#include "platform/system/profile.h"

namespace {
QString ModuleIniPath() {
    char buffer[4096];
    // readlink writes no terminator, so only the n bytes it returned are decoded; a failed or
    // empty read leaves the path empty.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return QString();
    QString path = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(n)));
    // Example: "/opt/app/Tarvik.EXE.bin" becomes "/opt/app/Tarvik.ini"; a path without ".exe" is
    // kept whole.
    int exe = static_cast<int>(path.indexOf(QLatin1String(".exe"), 0, Qt::CaseInsensitive));
    return exe >= 0 ? path.left(exe) + QStringLiteral(".ini") : path;
}
}  // namespace

CIniFile::CIniFile() : m_strPath(ModuleIniPath()) {
    m_szValue[0] = 0;
}

CIniFile::CIniFile(const QString& path) : m_strPath(path) {
    m_szValue[0] = 0;
}

CIniFile::~CIniFile() = default;

void CIniFile::SetPath(const QString& path) {
    m_strPath = path;
}

int CIniFile::GetInt(const QString& section, const QString& key, int def) {
    return GetPrivateProfileInt(section, key, def, m_strPath);
}

const char16_t* CIniFile::GetString(const QString& section, const QString& key, const QString& def) {
    // Cleared first, so a lookup that copies nothing never returns the previous call's value.
    m_szValue[0] = 0;
    GetPrivateProfileString(section, key, def, m_szValue, 260, m_strPath);
    return m_szValue;
}

QString CIniFile::GetText(const QString& section, const QString& key, const QString& def) {
    return QString::fromUtf16(GetString(section, key, def));
}

int CIniFile::CopyString(int size, char16_t* buffer, const QString& section, const QString& key,
                         const QString& def) {
    if (buffer == nullptr || size <= 0)
        return 0;
    // A positive count from the engine means something was copied, so the result is 1.
    return GetPrivateProfileString(section, key, def, buffer, size, m_strPath) > 0 ? 1 : 0;
}

int CIniFile::WriteInt(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

int CIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Single values are wrapped as a one-entry batch, so they share the all-or-nothing file write.
    return WriteStrings({ProfileEntry{section, key, value}});
}

int CIniFile::WriteStrings(const std::vector<ProfileEntry>& entries) {
    return WriteProfileStrings(entries, m_strPath);
}
