/*
 * Emulates the Windows notification-area call with QSystemTrayIcon objects kept in g_icons, keyed
 * by window handle and id. Shell_NotifyIcon adds, changes or deletes an entry and applies the
 * flagged callback message, icon and tip; a click on an icon posts the entry's callback message to
 * its window, with the id as wParam and a Windows mouse message as lParam.
 */
#include "platform/ui/tray_icon.h"

#include <QSystemTrayIcon>
#include <map>
#include <memory>

namespace {

struct TrayEntry {
    std::unique_ptr<QSystemTrayIcon> icon;
    // 0 means no NIF_MESSAGE has been given yet, and clicks are then not posted.
    UINT callback = 0;
};
std::map<std::pair<HWND, UINT>, TrayEntry> g_icons;

// A plain click and any reason not listed become a left button press.
UINT MouseMessageOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            return WM_LBUTTONDBLCLK;
        case QSystemTrayIcon::Context:
            return WM_RBUTTONDOWN;
        case QSystemTrayIcon::MiddleClick:
            return WM_MBUTTONDOWN;
        default:
            return WM_LBUTTONDOWN;
    }
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATA* data) {
    if (data == nullptr)
        return FALSE;
    auto key = std::make_pair(data->hWnd, data->uID);
    auto it = g_icons.find(key);
    if (message == NIM_DELETE) {
        if (it == g_icons.end())
            return FALSE;
        g_icons.erase(it);
        return TRUE;
    }
    if (message == NIM_ADD) {
        // A duplicate key, or a handle for which CWnd::FromHandle gives null, is refused.
        if (it != g_icons.end() || CWnd::FromHandle(data->hWnd) == nullptr)
            return FALSE;
        TrayEntry entry;
        entry.icon = std::make_unique<QSystemTrayIcon>();
        HWND hwnd = data->hWnd;
        UINT id = data->uID;
        // The lambda looks the entry up on each click instead of capturing it, so a later
        // NIF_MESSAGE change is seen; the icon is the connection's context, so erasing the entry
        // destroys the icon and ends the connection.
        QObject::connect(entry.icon.get(), &QSystemTrayIcon::activated, entry.icon.get(),
                         [hwnd, id](QSystemTrayIcon::ActivationReason reason) {
                             auto found = g_icons.find({hwnd, id});
                             if (found != g_icons.end() && found->second.callback != 0)
                                 PostMessage(hwnd, found->second.callback, id,
                                             static_cast<LPARAM>(MouseMessageOf(reason)));
                         });
        it = g_icons.emplace(key, std::move(entry)).first;
    } else if (it == g_icons.end()) {
        return FALSE;
    }
    TrayEntry& entry = it->second;
    if (data->uFlags & NIF_MESSAGE)
        entry.callback = data->uCallbackMessage;
    if (data->uFlags & NIF_ICON)
        entry.icon->setIcon(data->hIcon);
    if (data->uFlags & NIF_TIP)
        entry.icon->setToolTip(data->szTip);
    // Shown whether or not the desktop has a notification area now: the icon appears in one that starts
    // later (a panel started after the program).
    if (message == NIM_ADD)
        entry.icon->show();
    return TRUE;
}

bool SystemTrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool IsTrayIconShown(HWND hwnd, UINT id) {
    return g_icons.count({hwnd, id}) != 0;
}
