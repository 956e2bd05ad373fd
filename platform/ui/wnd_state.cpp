// A window's timers, visibility, geometry, text, painting requests, focus, font and cursor.

#include <QApplication>
#include <QCursor>
#include <algorithm>

#include "platform/ui/desktop_hints.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wnd_event_bridge.h"

namespace {

QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

Qt::CursorShape CursorShapeOf(UINT idc) {
    switch (idc) {
        case IDC_IBEAM:
            return Qt::IBeamCursor;
        case IDC_WAIT:
            return Qt::WaitCursor;
        case IDC_CROSS:
            return Qt::CrossCursor;
        case IDC_SIZEALL:
            return Qt::SizeAllCursor;
        case IDC_HAND:
            return Qt::PointingHandCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// Owned windows stay above their owner, whatever the window manager does (there may be none): after a
// window is shown or raised, its shown owned windows are raised again, each followed by its own.
void RaiseOwnedWindows(QWidget* owner) {
    const QList<QWidget*> owned = owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* window : owned) {
        if (window->isWindow() && window->isVisible()) {
            window->raise();
            RaiseOwnedWindows(window);
        }
    }
}

constexpr const char* kHiddenWithOwnerProperty = "vistalHiddenWithOwner";

// An owned window waits for its owner: it is not shown while the owner is hidden or minimised (Qt still
// calls a minimised window visible), nor while the window manager holds the owner as an icon.
bool OwnerAway(const QWidget* window) {
    if (!window->isWindow() || window->parentWidget() == nullptr)
        return false;
    QWidget* owner = window->parentWidget()->window();
    return !owner->isVisible() || owner->isMinimized() || WindowIconic(owner);
}

// An owned window goes with its owner, to come back with it.
void HideWithOwner(QWidget* window) {
    window->setProperty(kHiddenWithOwnerProperty, true);
    window->hide();
}

// The owner is shown again: its owned windows that went with it come back, in the normal state (a window
// manager may have iconified them with their owner, and Qt would map a window it believes minimised as an
// icon again), and one the manager still holds as an icon is asked back.
void BringBackOwnedWindows(QWidget* owner) {
    for (QWidget* window : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!window->isWindow())
            continue;
        if (window->property(kHiddenWithOwnerProperty).toBool()) {
            window->setProperty(kHiddenWithOwnerProperty, false);
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
        } else if (window->isVisible() && WindowIconic(window)) {
            ShowIconicWindow(window);
        }
    }
}

// The owned windows of a top-level window follow where it is: away (minimised, or an icon of the window
// manager), its shown owned windows go with it; back on the screen, those come back and lie above it.
void FollowOwner(QWidget* owner, bool away) {
    if (away) {
        for (QWidget* window : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A modal box stays: hiding one would end its loop.
            if (window->isWindow() && !window->isModal() && window->isVisible())
                HideWithOwner(window);
        }
        // Without a window manager nobody iconifies the window: it leaves the screen itself, and Qt maps it
        // again when it leaves the minimised state.
        if (owner->isVisible() && owner->isMinimized() && XWithoutWindowManager())
            UnmapWithoutWindowManager(owner);
        return;
    }
    BringBackOwnedWindows(owner);
    if (owner->isVisible())
        RaiseOwnedWindows(owner);
}

// The window manager changed a shown top-level window's WM_STATE; iconic is what the server holds now.
// Its owned windows follow what the server shows, whether or not Qt noticed the change (Qt misses an
// iconify or a restore that follows a state change the program asked for). Qt's own state is corrected
// towards the normal state only (Qt then maps a window that is mapped already). A window held as an icon
// is never asked to iconify: that request could reach the manager after a map of ours it has not handled
// yet (an owned window coming back with its owner, a second start's raise), and the window would stay an
// icon with nothing to bring it back.
void FollowWindowManagerState(QWidget* window, bool iconic) {
    if (!iconic && window->isMinimized()) {
        // The state change brings the owned windows back (FollowOwnerMinimised).
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        return;
    }
    FollowOwner(window, iconic);
}

}  // namespace

void FollowOwnerMinimised(QWidget* owner) {
    // Restored by the program while the manager still holds it as an icon, it waits for the manager to
    // show it (FollowWindowManagerState), as its owned windows are mapped only with their owner.
    FollowOwner(owner, owner->isMinimized() || WindowIconic(owner));
}

void MarkOwnedTopLevel(QWidget* window) {
    FollowWindowManagerStates(FollowWindowManagerState);
    QWidget* owner = window->parentWidget();
    if (window->isWindow() && owner != nullptr)
        MarkOwnedWindow(window, owner->window());
    if (window->isWindow() && window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        MarkNoFocusWindow(window);
}

void KeepClickedDisabledBelow(QWidget* window) {
    QWidget* owner = window->parentWidget() == nullptr ? nullptr : window->parentWidget()->window();
    if (owner == nullptr || XWithoutWindowManager())
        return;
    for (QWidget* other : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != window && other->isWindow() && other->isVisible() && other->isEnabled()) {
            other->raise();
            RaiseOwnedWindows(other);
        }
    }
}

uintptr_t CWnd::SetTimer(uintptr_t nIDEvent, UINT elapseMs) {
    return m_bridge == nullptr ? 0 : m_bridge->StartTimer(nIDEvent, elapseMs);
}

BOOL CWnd::KillTimer(uintptr_t nIDEvent) {
    return m_bridge != nullptr && m_bridge->StopTimer(nIDEvent) ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (m_widget == nullptr)
        return FALSE;
    bool wasVisible = !m_widget->isHidden();
    bool show = nCmdShow != SW_HIDE;
    // A window the program hides stays hidden when its owner comes back.
    if (!show)
        m_widget->setProperty(kHiddenWithOwnerProperty, false);
    // An owned window is never shown while its owner is hidden or minimised: it comes with its owner (a
    // window manager then knows the owner and stacks it above). A modal one shows at once: its loop waits
    // for it.
    if (show && !m_widget->isModal() && OwnerAway(m_widget)) {
        if (!wasVisible)
            m_widget->setProperty(kHiddenWithOwnerProperty, true);
        return wasVisible ? TRUE : FALSE;
    }
    // Only the window whose own visibility changes hears of it.
    if (show != wasVisible)
        SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (m_widget == nullptr)
        return wasVisible;
    switch (nCmdShow) {
        case SW_HIDE:
            m_widget->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            m_widget->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            m_widget->showMaximized();
            break;
        case SW_SHOWNORMAL:  // shows a minimised or maximised window in its normal placement
        case SW_RESTORE:
            m_widget->showNormal();
            break;
        default:
            m_widget->show();
            break;
    }
    if (show && m_widget->isWindow() && nCmdShow != SW_SHOWMINIMIZED && nCmdShow != SW_MINIMIZE) {
        // Qt may not know that the window manager holds the window as an icon (a minimise from the
        // desktop it missed): then the state change above did nothing, and the window is asked back.
        // Its owned windows come back with it: at once when it is on the screen, else when the manager
        // shows it again (FollowWindowManagerState).
        if (!m_widget->isMinimized()) {
            if (WindowIconic(m_widget))
                ShowIconicWindow(m_widget);
            else
                BringBackOwnedWindows(m_widget);
        }
        RaiseOwnedWindows(m_widget);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    return m_widget != nullptr && m_widget->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (m_widget == nullptr)
        return FALSE;
    BOOL wasDisabled = m_widget->isEnabled() ? FALSE : TRUE;
    m_widget->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_widget != nullptr && m_widget->isEnabled();
}

namespace {

constexpr const char* kFixedFrameProperty = "vistalFixedFrame";

// A fixed frame takes the program's new size as its only size.
void FollowFixedFrame(QWidget* widget, int width, int height) {
    if (widget->isWindow() && widget->property(kFixedFrameProperty).toBool())
        widget->setFixedSize(width, height);
}

// A top-level window's rectangle is its outer one, frame included, as GetWindowRect gives it: the client
// area is the size less the frame the window manager draws (as last seen; none before the window was first
// shown), and the frame's corner goes to the point.
QSize ClientSizeOf(const QWidget* window, int outerWidth, int outerHeight) {
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    return QSize(std::max(0, outerWidth - frame.width()), std::max(0, outerHeight - frame.height()));
}

void ResizeOuter(QWidget* window, int outerWidth, int outerHeight) {
    const QSize client = ClientSizeOf(window, outerWidth, outerHeight);
    FollowFixedFrame(window, client.width(), client.height());
    window->resize(client);
}

}  // namespace

void SetFixedFrame(QWidget* window) {
    window->setProperty(kFixedFrameProperty, true);
    window->setFixedSize(window->size());
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL bRepaint) {
    if (m_widget == nullptr)
        return;
    if (m_widget->isWindow()) {
        ResizeOuter(m_widget, width, height);
        m_widget->move(x, y);
    } else {
        FollowFixedFrame(m_widget, width, height);
        m_widget->setGeometry(x, y, width, height);
    }
    if (bRepaint)
        m_widget->update();
}

void CWnd::MoveWindow(const RECT& rect, BOOL bRepaint) {
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (m_widget == nullptr)
        return FALSE;
    // A top-level window's point is its frame's corner (what move takes) and its size the outer one.
    if (!(flags & SWP_NOSIZE)) {
        if (m_widget->isWindow()) {
            ResizeOuter(m_widget, cx, cy);
        } else {
            FollowFixedFrame(m_widget, cx, cy);
            m_widget->resize(cx, cy);
        }
    }
    if (!(flags & SWP_NOMOVE))
        m_widget->move(x, y);
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr) {
        m_widget->raise();
        RaiseOwnedWindows(m_widget);
    }
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetClientRect(RECT* rect) const {
    *rect = RECT{};
    if (m_widget == nullptr)
        return;
    QWidget* paint = GetPaintWidget();
    rect->right = paint->width();
    rect->bottom = paint->height();
}

void CWnd::GetWindowRect(RECT* rect) const {
    *rect = RECT{};
    if (m_widget == nullptr)
        return;
    QPoint origin = m_widget->mapToGlobal(QPoint(0, 0));
    if (m_widget->isWindow())
        origin = m_widget->frameGeometry().topLeft();
    rect->left = origin.x();
    rect->top = origin.y();
    rect->right = origin.x() + m_widget->frameGeometry().width();
    rect->bottom = origin.y() + m_widget->frameGeometry().height();
    if (!m_widget->isWindow()) {
        rect->right = origin.x() + m_widget->width();
        rect->bottom = origin.y() + m_widget->height();
    }
}

void CWnd::ClientToScreen(POINT* point) const {
    if (m_widget == nullptr)
        return;
    QPoint p = GetPaintWidget()->mapToGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

void CWnd::ClientToScreen(RECT* rect) const {
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(POINT* point) const {
    if (m_widget == nullptr)
        return;
    QPoint p = GetPaintWidget()->mapFromGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

void CWnd::ScreenToClient(RECT* rect) const {
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::SetWindowText(const QString& text) {
    if (m_widget == nullptr)
        return;
    SetTextOfWidget(text);
    SendMessage(WM_SETTEXT, 0, 0);
}

QString CWnd::GetWindowText() const {
    return m_widget == nullptr ? QString() : TextOfWidget();
}

void CWnd::SetTextOfWidget(const QString& text) {
    m_widget->setWindowTitle(text);
}
QString CWnd::TextOfWidget() const {
    return m_widget->windowTitle();
}

void CWnd::Invalidate(BOOL) {
    if (m_widget == nullptr)
        return;
    m_updateRegion += GetPaintWidget()->rect();
    GetPaintWidget()->update();
}

void CWnd::InvalidateRect(const RECT* rect, BOOL bErase) {
    if (m_widget == nullptr)
        return;
    if (rect == nullptr) {
        Invalidate(bErase);
        return;
    }
    m_updateRegion += ToQRect(*rect);
    GetPaintWidget()->update(ToQRect(*rect));
}

void CWnd::UpdateWindow() {
    if (m_widget == nullptr || !m_widget->isVisible())
        return;
    // Only the invalid area: a small invalidated rectangle never costs a repaint of the whole window.
    QRegion region = m_updateRegion & GetPaintWidget()->rect();
    m_updateRegion = QRegion();
    if (!region.isEmpty())
        GetPaintWidget()->repaint(region);
}

BOOL CWnd::RedrawWindow(const RECT* rect, UINT flags) {
    if (m_widget == nullptr)
        return FALSE;
    if (flags & RDW_INVALIDATE)
        InvalidateRect(rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_UPDATENOW)
        UpdateWindow();
    return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw) {
    if (m_widget != nullptr)
        m_widget->setUpdatesEnabled(bRedraw != FALSE);
}

BOOL CWnd::LockWindowUpdate() {
    if (m_widget == nullptr)
        return FALSE;
    m_widget->setUpdatesEnabled(false);
    return TRUE;
}

void CWnd::UnlockWindowUpdate() {
    if (m_widget != nullptr)
        m_widget->setUpdatesEnabled(true);
}

BOOL CWnd::SetForegroundWindow() {
    if (m_widget == nullptr)
        return FALSE;
    QWidget* window = m_widget->window();
    window->raise();
    RaiseOwnedWindows(window);
    window->activateWindow();
    return TRUE;
}

void CWnd::BringWindowToTop() {
    if (m_widget != nullptr) {
        m_widget->window()->raise();
        RaiseOwnedWindows(m_widget->window());
    }
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (m_widget != nullptr)
        m_widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    return FindWindowOfWidget(QApplication::focusWidget());
}

void CWnd::SetFont(CFont* font, BOOL bRedraw) {
    m_pFont = font;
    if (m_widget != nullptr && font != nullptr) {
        m_widget->setFont(font->Font());
        if (bRedraw)
            m_widget->update();
    }
}

void CWnd::SetWindowCursor(UINT idc) {
    if (m_widget != nullptr)
        GetPaintWidget()->setCursor(QCursor(CursorShapeOf(idc)));
}
