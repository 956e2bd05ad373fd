/*
 * Lays out the main window's 64 screens a page at a time. GridLayoutCells picks a layout for a
 * per-page count and fills cell rectangles in screen order, and ScreenGrid places one page of them
 * from its first screen, then answers which screen holds a point, where the next or previous page
 * starts, and zooms one screen. ScreenAt, paging and ToggleZoom read m_rcScreen, m_bScreenShown
 * and m_nScreenCount as LayoutScreens last set them. m_rcSaved is shared: LayoutScreens fills it
 * from page 0, and ToggleZoom keeps a zoomed screen's place in it.
 */
#include "ui/screen_grid.h"

#include <cmath>

namespace {

RECT Cell(int x0, int y0, int x1, int y1) {
    return RECT{x0, y0, x1, y1};
}

// Square grids: q columns of w / q; the last column and row reach the area's right and bottom edges, so
// the rounding leftover is not lost as a dark band.
int SquareCells(int q, const RECT& a, RECT (&cells)[GRID_SCREENS]) {
    int w = a.right - a.left;
    int h = a.bottom - a.top;
    int n = q * q;
    for (int k = 0; k < n; ++k) {
        // Column k % q and row k / q; e.g. w = 1000, q = 3 gives columns starting at 0, 333 and
        // 666.
        int x0 = a.left + (k % q) * (w / q);
        int y0 = a.top + (k / q) * (h / q);
        // (k + 1) % q == 0 marks the last column, which ends at a.right, so with w = 1000 it is
        // 334 wide instead of 333.
        int x1 = (k + 1) % q == 0 ? a.right : x0 + w / q;
        int y1 = k / q == q - 1 ? a.bottom : y0 + h / q;
        cells[k] = Cell(x0, y0, x1, y1);
    }
    return n;
}

// 3 x 3: one 2 x 2 cell top left, five single cells round it.
int SixCells(const RECT& a, RECT (&cells)[GRID_SCREENS]) {
    int w = a.right - a.left, h = a.bottom - a.top;
    int L = a.left, T = a.top, R = a.right, B = a.bottom;
    // Every edge uses the same thirds, so neighbours meet; e.g. w = 900, h = 600 makes cell 0 600
    // x 400 and each single cell 300 x 200.
    cells[0] = Cell(L, T, L + w * 2 / 3, T + h * 2 / 3);
    cells[1] = Cell(L + w * 2 / 3, T, R, T + h / 3);
    cells[2] = Cell(L + w * 2 / 3, T + h / 3, R, T + h * 2 / 3);
    cells[3] = Cell(L, T + h * 2 / 3, L + w / 3, B);
    cells[4] = Cell(L + w / 3, T + h * 2 / 3, L + w * 2 / 3, B);
    cells[5] = Cell(L + w * 2 / 3, T + h * 2 / 3, R, B);
    return 6;
}

// 4 x 4: three 2 x 2 cells, four single cells in the top-right quarter.
int SevenCells(const RECT& a, RECT (&cells)[GRID_SCREENS]) {
    int w = a.right - a.left, h = a.bottom - a.top;
    int L = a.left, T = a.top;
    // E.g. w = 800, h = 600: c = 200, r = 150, W2 = 400, H2 = 300, X3 = 600; cells 0, 5 and 6 are
    // 400 x 300, cells 1 to 4 are 200 x 150 at x 400 and 600.
    int c = w / 4, r = h / 4, W2 = w * 2 / 4, H2 = h * 2 / 4, X3 = L + w * 3 / 4;
    cells[0] = Cell(L, T, L + W2, T + H2);
    cells[1] = Cell(L + W2, T, L + W2 + c, T + r);
    cells[2] = Cell(X3, T, X3 + c, T + r);
    cells[3] = Cell(L + W2, T + r, L + W2 + c, T + 2 * r);
    cells[4] = Cell(X3, T + r, X3 + c, T + 2 * r);
    cells[5] = Cell(L, T + H2, L + W2, T + 2 * H2);
    cells[6] = Cell(L + W2, T + H2, L + 2 * W2, T + 2 * H2);
    return 7;
}

// 4 x 4: one 3 x 3 cell, three single cells down the right, four along the bottom.
int EightCells(const RECT& a, RECT (&cells)[GRID_SCREENS]) {
    int w = a.right - a.left, h = a.bottom - a.top;
    int L = a.left, T = a.top, R = a.right, B = a.bottom;
    // X3 and Y3 are the three-quarter lines; the right column and bottom row end at R and B. With
    // w = 800, h = 600, cell 0 is 600 x 450.
    int X3 = L + w * 3 / 4, Y3 = T + h * 3 / 4;
    cells[0] = Cell(L, T, X3, Y3);
    cells[1] = Cell(X3, T, R, T + h / 4);
    cells[2] = Cell(X3, T + h / 4, R, T + 2 * (h / 4));
    cells[3] = Cell(X3, T + 2 * (h / 4), R, Y3);
    cells[4] = Cell(L, Y3, L + w / 4, B);
    cells[5] = Cell(L + w / 4, Y3, L + 2 * (w / 4), B);
    cells[6] = Cell(L + 2 * (w / 4), Y3, X3, B);
    cells[7] = Cell(X3, Y3, R, B);
    return 8;
}

// 4 x 4: two 2 x 2 cells across the top half, eight single cells below, row by row.
int TenCells(const RECT& a, RECT (&cells)[GRID_SCREENS]) {
    int w = a.right - a.left, h = a.bottom - a.top;
    int L = a.left, T = a.top;
    int c = w / 4, r = h / 4, W2 = w * 2 / 4, H2 = h * 2 / 4;
    cells[0] = Cell(L, T, L + W2, T + H2);
    cells[1] = Cell(L + W2, T, L + 2 * W2, T + H2);
    // Column starts of the lower half; k % 4 picks the column and k / 4 the row, so cells 2 to 5
    // are the third row and 6 to 9 the fourth.
    const int xs[4] = {L, L + c, L + W2, L + w * 3 / 4};
    const int ys[2] = {T + H2, T + h * 3 / 4};
    for (int k = 0; k < 8; ++k) {
        int x0 = xs[k % 4], y0 = ys[k / 4];
        cells[2 + k] = Cell(x0, y0, x0 + c, y0 + r);
    }
    return 10;
}

// 4 x 4: one 2 x 2 cell in the middle, twelve single cells round it.
int ThirteenCells(const RECT& a, RECT (&cells)[GRID_SCREENS]) {
    int w = a.right - a.left, h = a.bottom - a.top;
    int L = a.left, T = a.top;
    int c = w / 4, r = h / 4;
    const int xs[4] = {L, L + c, L + w * 2 / 4, L + w * 3 / 4};
    auto single = [&](int x0, int y0) { return Cell(x0, y0, x0 + c, y0 + r); };
    // Cells 0 to 3 are the top row and 9 to 12 the bottom row; 4 and 5 sit down the left, 6 is the
    // middle 2 x 2 cell from (c, r), 7 and 8 down the right.
    for (int k = 0; k < 4; ++k) {
        cells[k] = single(xs[k], T);
        cells[9 + k] = single(xs[k], T + h * 3 / 4);
    }
    cells[4] = single(L, T + r);
    cells[5] = single(L, T + h * 2 / 4);
    cells[6] = Cell(L + c, T + r, L + w * 2 / 4 + c, T + h * 2 / 4 + r);
    cells[7] = single(xs[3], T + r);
    cells[8] = single(xs[3], T + h * 2 / 4);
    return 13;
}

// 6 columns x 4 rows.
int TwentyFourCells(const RECT& a, RECT (&cells)[GRID_SCREENS]) {
    int w = a.right - a.left, h = a.bottom - a.top;
    // k % 6 is the column and k / 6 the row; e.g. w = 1200, h = 800 gives 200 x 200 cells.
    for (int k = 0; k < 24; ++k) {
        int x0 = a.left + (w / 6) * (k % 6);
        int y0 = a.top + (k / 6) * (h / 4);
        cells[k] = Cell(x0, y0, x0 + w / 6, y0 + h / 4);
    }
    return 24;
}

}  // namespace

int GridLayoutCells(int count, const RECT& area, RECT (&cells)[GRID_SCREENS]) {
    // Divisions below are of non-negative values: an inverted area lays out as an empty one.
    RECT a = area;
    if (a.right < a.left)
        a.right = a.left;
    if (a.bottom < a.top)
        a.bottom = a.top;
    switch (count) {
        case 1:
        case 4:
        case 9:
        case 16:
        case 25:
        case 36:
        case 49:
        case 64:
            // lround guards against sqrt landing just under a whole number; 49 gives q = 7 and 49
            // cells.
            return SquareCells(static_cast<int>(std::lround(std::sqrt(count))), a, cells);
        case 6:
            return SixCells(a, cells);
        case 7:
            return SevenCells(a, cells);
        case 8:
            return EightCells(a, cells);
        case 10:
            return TenCells(a, cells);
        case 13:
            return ThirteenCells(a, cells);
        case 24:
            return TwentyFourCells(a, cells);
        default:
            // cells is left untouched here.
            return 0;
    }
}

RECT GridVideoArea(const RECT& windowRect, bool fullScreen, const RECT& workArea) {
    if (fullScreen)
        return workArea;
    // E.g. a window at 0, 0, 1024, 768 gives a video area of 30, 30, 820, 680.
    return RECT{windowRect.left + 30, windowRect.top + 30, windowRect.right - 204, windowRect.bottom - 88};
}

void ScreenGrid::LayoutScreens(int first, int count, const RECT& area) {
    // Every shown flag is cleared first, so screens of the previous page do not stay shown.
    for (int& shown : m_bScreenShown)
        shown = 0;
    m_bZoomed = 0;
    RECT cells[GRID_SCREENS];
    int n = GridLayoutCells(count, area, cells);
    // A count with no layout gives n = 0: nothing is shown, yet m_nScreenCount still becomes that
    // count.
    for (int k = 0; k < n && k < count && first + k < GRID_SCREENS; ++k) {
        if (first + k < 0)
            continue;
        m_rcScreen[first + k] = cells[k];
        m_bScreenShown[first + k] = 1;
    }
    // Only a layout from screen 0 refreshes every saved rectangle.
    if (first == 0) {
        for (int i = 0; i < GRID_SCREENS; ++i)
            m_rcSaved[i] = m_rcScreen[i];
    }
    m_nScreenCount = count;
}

int ScreenGrid::ScreenAt(POINT point) const {
    // A negative first screen is searched from 0.
    for (int i = m_nFirstScreen < 0 ? 0 : m_nFirstScreen; i < GRID_SCREENS; ++i) {
        if (m_bScreenShown[i] && m_rcScreen[i].PtInRect(point))
            return i;
    }
    return -1;
}

int ScreenGrid::NextPageStart() const {
    // E.g. 16 per page from 48: 48 + 16 = 64, so the next page wraps to 0; 9 per page from 54
    // gives 63, a page holding one screen.
    if (m_nScreenCount >= GRID_SCREENS || m_nScreenCount <= 0)
        return -1;
    int next = m_nFirstScreen + m_nScreenCount;
    return next >= GRID_SCREENS ? 0 : next;
}

int ScreenGrid::PrevPageStart() const {
    if (m_nScreenCount >= GRID_SCREENS || m_nScreenCount <= 0)
        return -1;
    int prev = m_nFirstScreen - m_nScreenCount;
    // Going back from screen 0 wraps to the last full page: 64 - 16 = 48, or 64 - 9 = 55.
    return prev < 0 ? GRID_SCREENS - m_nScreenCount : prev;
}

bool ScreenGrid::ToggleZoom(int screen, const RECT& area) {
    if (m_nScreenCount == 1 || screen < 0 || screen >= GRID_SCREENS)
        return false;
    RECT target;
    // Toggling from unzoomed covers the whole area; toggling again returns the screen to the
    // rectangle saved at zoom time.
    if (!m_bZoomed) {
        target = area;
        m_bZoomed = 1;
    } else {
        target = m_rcSaved[screen];
        m_bZoomed = 0;
    }
    // Zooming hides every screen of the page, unzooming shows them all again; the toggled screen
    // is shown again just below.
    for (int i = m_nFirstScreen; i < m_nFirstScreen + m_nScreenCount && i < GRID_SCREENS; ++i) {
        if (i >= 0)
            m_bScreenShown[i] = m_bZoomed ? 0 : 1;
    }
    // The current rectangle is saved before being replaced, so after a zoom m_rcSaved holds the
    // screen's grid place.
    m_rcSaved[screen] = m_rcScreen[screen];
    m_rcScreen[screen] = target;
    m_bScreenShown[screen] = 1;
    m_nCurScreen = screen;
    return true;
}
