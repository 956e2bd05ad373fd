#include "ui/controls/my_tree_ctrl.h"

#include "platform/ui/dc.h"
#include "resources/resource_bitmaps.h"

BOOL CMyTreeCtrl::LoadBackground() {
    // The background picture is dark: item texts are drawn light so that they stay readable over it.
    BOOL loaded = LoadBackgroundImage(LoadResourceBitmap(132));
    if (loaded)
        SetTextColor(0x00E6DED8);
    return loaded;
}

BOOL CMyTreeCtrl::LoadBackgroundImage(const QImage& image) {
    m_bmpBackground.DeleteObject();
    BOOL loaded = m_bmpBackground.FromImage(image);
    Invalidate();
    return loaded;
}

void CMyTreeCtrl::OnButtonDown(POINT point) {
    HTREEITEM hit = HitTest(point);
    if (hit != GetSelectedItem())
        SelectItem(hit);
}

void CMyTreeCtrl::OnLButtonDown(UINT nFlags, POINT point) {
    OnButtonDown(point);
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CMyTreeCtrl::OnRButtonDown(UINT nFlags, POINT point) {
    OnButtonDown(point);
    CTreeCtrl::OnRButtonDown(nFlags, point);
}

BOOL CMyTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_NOTIFY)
        return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code == TVN_ITEMEXPANDING) {
        SetRedraw(FALSE);
        *pResult = 0;
        return TRUE;
    }
    if (hdr->code == TVN_ITEMEXPANDED) {
        SetRedraw(TRUE);
        Invalidate(TRUE);
        *pResult = 0;
        return TRUE;
    }
    // Clicks go on to the parent as well.
    return FALSE;
}

void CMyTreeCtrl::OnPaint() {
    // Without a background the control paints as usual.
    if (m_bmpBackground.IsNull()) {
        CTreeCtrl::OnPaint();
        return;
    }
    RECT client;
    GetClientRect(&client);
    int w = client.Width();
    int h = client.Height();
    if (w <= 0 || h <= 0)
        return;

    // The control's own painting into a memory picture, kept from one paint to the next: a large tree
    // repaints often while it loads, and a new picture each time costs more than the drawing.
    if (m_bmpItems.IsNull() || m_bmpItems.Image().width() != w || m_bmpItems.Image().height() != h)
        m_bmpItems.CreateCompatibleBitmap(w, h);
    DrawItemsInto(&m_bmpItems.Image());
    CDC itemsDC;
    itemsDC.CreateCompatibleDC(nullptr);
    itemsDC.SelectObject(&m_bmpItems);

    // The tiled background, then the items without their background colour (white).
    CPaintDC dc(this);
    CBrush tiles;
    tiles.CreatePatternBrush(&m_bmpBackground);
    dc.FillRect(client, &tiles);
    dc.TransparentBlt(0, 0, w, h, &itemsDC, 0, 0, w, h, RGB(255, 255, 255));
}
