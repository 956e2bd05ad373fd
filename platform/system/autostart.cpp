/*
 * Writes or removes a desktop entry under the XDG config folder that starts this executable with
 * the user's session, and the entry's existence is the setting.
 */
#include "platform/system/autostart.h"

#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/system/file_modes.h"
#include "platform/system/whole_file_writer.h"

namespace {

QString ConfigHome() {
    QByteArray configured = qgetenv("XDG_CONFIG_HOME");
    if (!configured.isEmpty())
        return QString::fromLocal8Bit(configured);
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config.
    return QDir::homePath() + QStringLiteral("/.config");
}

QString ExecutablePath() {
    char buffer[4096];
    // readlink does not end the text with a null, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return QString();
    buffer[n] = '\0';
    return QString::fromLocal8Bit(buffer);
}

// The Exec value quoted as the desktop entry format asks: the path in double quotes, with '"', '`', '$'
// and '\' escaped.
QString QuotedExec(const QString& path) {
    QString quoted;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // For /opt/a$b the Exec value is "/opt/a\$b".
    return u'"' + quoted + u'"';
}

}  // namespace

QString AutostartEntryPath() {
    return ConfigHome() + QStringLiteral("/autostart/vistal.desktop");
}

int IsAutorunSet() {
    return QFileInfo::exists(AutostartEntryPath()) ? 1 : 0;
}

int SetAutorun(int on) {
    const QString path = AutostartEntryPath();
    const QByteArray native = QFile::encodeName(path);
    if (!on)
        return unlink(native.constData()) == 0 || errno == ENOENT ? 0 : errno;
    // Makes the autostart folder when it is not there yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vistal\nExec=") +
                         QuotedExec(ExecutablePath()) + QStringLiteral("\nTerminal=false\n");
    return WriteWholeFile(path, text.toUtf8(), FILE_MODE_SHARED);
}
