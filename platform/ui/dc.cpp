/*
 * Implements CDC over QPainter: every drawing call hands a lambda to WithPainter, which runs it on
 * the window's painter (set by BeginOnPainter, as CPaintDC does) or on a fresh painter over the
 * selected bitmap's image, shifted by the window origin. SelectObject and the Set calls only swap
 * stored pointers or values and return the old ones; the context owns none of them. Block
 * transfers draw straight from the source image when they can. Otherwise they go through
 * SourcePixels, which copies the area and converts between colour and monochrome.
 */
#include "platform/ui/dc.h"

#include "platform/ui/wnd.h"

namespace {

// Any raster operation not listed here, SRCCOPY included, replaces the destination pixels with the
// source's.
QPainter::CompositionMode CompositionOf(DWORD rop) {
    switch (rop) {
        case SRCAND:
            return QPainter::RasterOp_SourceAndDestination;
        case SRCPAINT:
            return QPainter::RasterOp_SourceOrDestination;
        case SRCINVERT:
            return QPainter::RasterOp_SourceXorDestination;
        case NOTSRCCOPY:
            return QPainter::RasterOp_NotSource;
        default:
            return QPainter::CompositionMode_Source;
    }
}

// qRgb sets alpha to 0xFF, so the colour is always opaque.
QRgb ToRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

CDC::~CDC() = default;

// Clearing the window painter makes WithPainter draw on the selected bitmap. Only the font pointer
// and the two colours are copied from target; the brush, pen, background mode and origin keep this
// context's values.
BOOL CDC::CreateCompatibleDC(CDC* target) {
    m_isMemory = true;
    m_windowPainter = nullptr;
    if (target != nullptr) {
        m_font = target->m_font;
        m_textColour = target->m_textColour;
        m_bkColour = target->m_bkColour;
    }
    return TRUE;
}

// Only the pointer is dropped; the bitmap itself is not deleted, and the font, brush and pen stay
// selected.
BOOL CDC::DeleteDC() {
    m_bitmap = nullptr;
    m_isMemory = false;
    return TRUE;
}

void CDC::BeginOnPainter(QPainter* painter, const RECT& bounds) {
    m_windowPainter = painter;
    m_bounds = bounds;
}

// Each SelectObject overload returns the previous object so the caller can select it back; nothing
// is deleted or owned.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    CBitmap* previous = m_bitmap;
    m_bitmap = bitmap;
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    CFont* previous = m_font;
    m_font = font;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* previous = m_brush;
    m_brush = brush;
    return previous;
}

CPen* CDC::SelectObject(CPen* pen) {
    CPen* previous = m_penObject;
    m_penObject = pen;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    COLORREF previous = m_bkColour;
    m_bkColour = colour;
    return previous;
}

int CDC::SetBkMode(int mode) {
    int previous = m_bkMode;
    m_bkMode = mode;
    return previous;
}

POINT CDC::SetWindowOrg(int x, int y) {
    POINT previous = m_origin;
    m_origin = POINT{x, y};
    return previous;
}

// Example: a 100x50 bitmap with origin (10, 20) gives {10, 20, 110, 70}. With neither a painter
// nor a bitmap the box is 1x1 at the origin. The result is 1 in every case.
int CDC::GetClipBox(RECT* rect) const {
    if (m_windowPainter != nullptr) {
        *rect = m_bounds;
    } else if (m_bitmap != nullptr && !m_bitmap->IsNull()) {
        *rect = RECT{0, 0, m_bitmap->Image().width(), m_bitmap->Image().height()};
    } else {
        *rect = RECT{0, 0, 1, 1};
    }
    rect->OffsetRect(m_origin.x, m_origin.y);
    return 1;
}

// A window context is never monochrome, whatever bitmap is still selected.
bool CDC::IsMonochrome() const {
    return m_windowPainter == nullptr && m_bitmap != nullptr && m_bitmap->IsMonochrome();
}

const QImage* CDC::GetImage() const {
    if (m_windowPainter != nullptr || m_bitmap == nullptr || m_bitmap->IsNull())
        return nullptr;
    return &m_bitmap->Image();
}

template <typename Draw>
void CDC::WithPainter(Draw draw) {
    // save and restore keep the lambda's composition mode, pen, brush and font from leaking into
    // the window painter's later use. The bitmap painter is simply discarded when the method
    // returns.
    if (m_windowPainter != nullptr) {
        m_windowPainter->save();
        m_windowPainter->translate(-m_origin.x, -m_origin.y);
        draw(*m_windowPainter);
        m_windowPainter->restore();
        return;
    }
    // With no usable bitmap the draw is skipped silently, so callers still report success.
    if (m_bitmap == nullptr || m_bitmap->IsNull())
        return;
    QPainter painter(&m_bitmap->Image());
    painter.translate(-m_origin.x, -m_origin.y);
    draw(painter);
}

// The area is given in this context's logical coordinates and is shifted into image coordinates
// before copying. The mask 0xFFFFFF ignores alpha when comparing. Example: with background
// RGB(255, 0, 255), a pixel 0xFF00FF becomes white when converted to monochrome.
QImage CDC::SourcePixels(const QRect& area, bool toMonochrome, COLORREF destText, COLORREF destBk) const {
    const QImage* image = GetImage();
    if (image == nullptr)
        return QImage();
    QImage pixels =
        image->copy(area.translated(-m_origin.x, -m_origin.y)).convertToFormat(QImage::Format_RGB32);
    bool fromMonochrome = IsMonochrome();
    if (fromMonochrome == toMonochrome)
        return pixels;
    QRgb bk = ToRgb(m_bkColour) & 0xFFFFFF;
    QRgb white = qRgb(255, 255, 255);
    QRgb black = qRgb(0, 0, 0);
    QRgb text = ToRgb(destText);
    QRgb back = ToRgb(destBk);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (toMonochrome)
                line[x] = (line[x] & 0xFFFFFF) == bk ? white : black;
            else
                line[x] = (line[x] & 0xFFFFFF) == (white & 0xFFFFFF) ? back : text;
        }
    }
    return pixels;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    // A null source or a pattern-only operation never reads a source; any other operation is
    // StretchBlt at the same size.
    if (src == nullptr || rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY)
        return PatBlt(x, y, width, height, rop);
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop) {
    if (src == nullptr || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    // A colour bitmap drawn into another colour device is drawn from its own pixels. The copy of the area
    // below is needed only to convert between colour and monochrome, for an area that reaches past the
    // bitmap (the copy fills that part) and for a bitmap drawn into itself.
    const QImage* image = src->GetImage();
    // This is the source rectangle in the source image's own coordinates, used both for the
    // containment test and for drawImage.
    const QRect area = QRect(xSrc, ySrc, srcWidth, srcHeight).translated(-src->m_origin.x, -src->m_origin.y);
    if (image != nullptr && image->format() == QImage::Format_RGB32 && !src->IsMonochrome() &&
        !IsMonochrome() && image->rect().contains(area) && GetImage() != image) {
        WithPainter([&](QPainter& painter) {
            painter.setCompositionMode(CompositionOf(rop));
            painter.drawImage(QRect(x, y, width, height), *image, area);
        });
        return TRUE;
    }
    // This context's text and background colours are passed as the destination colours, so a
    // monochrome source is tinted with them.
    QImage pixels =
        src->SourcePixels(QRect(xSrc, ySrc, srcWidth, srcHeight), IsMonochrome(), m_textColour, m_bkColour);
    // The copy is null only when the source has no image, for example when it is a window context.
    if (pixels.isNull())
        return FALSE;
    WithPainter([&](QPainter& painter) {
        painter.setCompositionMode(CompositionOf(rop));
        painter.drawImage(QRect(x, y, width, height), pixels);
    });
    return TRUE;
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, COLORREF transparent) {
    if (src == nullptr || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    const QImage* image = src->GetImage();
    if (image == nullptr || src->IsMonochrome())
        return FALSE;
    const QRect area = QRect(xSrc, ySrc, srcWidth, srcHeight).translated(-src->m_origin.x, -src->m_origin.y);
    // Unlike StretchBlt, an area reaching past the bitmap is refused rather than padded.
    if (!image->rect().contains(area))
        return FALSE;
    // One pass into a picture with an alpha channel: the transparent colour becomes fully transparent.
    const QImage colours = image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32
                               ? *image
                               : image->convertToFormat(QImage::Format_RGB32);
    // Example: a transparent colour of RGB(0, 255, 0) gives the key 0x00FF00. A source pixel
    // 0xFF00FF00 masks to the key and becomes 0, fully transparent; every other pixel gets alpha
    // 0xFF.
    const QRgb key = ToRgb(transparent) & 0xFFFFFF;
    QImage masked(area.size(), QImage::Format_ARGB32);
    for (int row = 0; row < area.height(); ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(colours.constScanLine(area.top() + row)) + area.left();
        auto* out = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int column = 0; column < area.width(); ++column) {
            const QRgb rgb = in[column] & 0xFFFFFF;
            out[column] = rgb == key ? 0 : (rgb | 0xFF000000u);
        }
    }
    WithPainter([&](QPainter& painter) {
        // SourceOver lets the transparent pixels leave the destination unchanged; the opaque ones
        // replace it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRect(x, y, width, height), masked);
    });
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    // Any operation other than BLACKNESS and WHITENESS uses the selected brush, or white when no
    // brush is selected. The fill overwrites the destination whatever the operation.
    QBrush brush = rop == BLACKNESS     ? QBrush(Qt::black)
                   : rop == WHITENESS   ? QBrush(Qt::white)
                   : m_brush != nullptr ? m_brush->Brush()
                                        : QBrush(Qt::white);
    WithPainter([&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setBrushOrigin(0, 0);
        painter.fillRect(QRect(x, y, width, height), brush);
    });
    return TRUE;
}

void CDC::FillSolidRect(const RECT& rect, COLORREF colour) {
    WithPainter([&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(colour));
    });
}

void CDC::FillRect(const RECT& rect, const CBrush* brush) {
    if (brush == nullptr || brush->IsNull())
        return;
    WithPainter([&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setBrushOrigin(0, 0);
        painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), brush->Brush());
    });
}

// The rectangle is drawn as four one-pixel strips inside it. Example: {0,0,10,5} gives {0,0,10,1},
// {0,4,10,5}, {0,0,1,5} and {9,0,10,5}.
void CDC::FrameRect(const RECT& rect, const CBrush* brush) {
    if (brush == nullptr || brush->IsNull())
        return;
    FillRect(RECT{rect.left, rect.top, rect.right, rect.top + 1}, brush);
    FillRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
    FillRect(RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, brush);
    FillRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, brush);
}

void CDC::Rectangle(const RECT& rect) {
    WithPainter([&](QPainter& painter) {
        painter.setPen(m_penObject != nullptr ? m_penObject->Pen() : QPen(Qt::black));
        painter.setBrush(m_brush != nullptr ? m_brush->Brush() : QBrush(Qt::white));
        // A one-pixel outline of a QRect covers width+1 pixels, so one is taken off to keep the
        // right and bottom edges exclusive.
        painter.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
    });
}

// The line starts at the position set by MoveTo or the previous LineTo. The position moves even
// when nothing can be drawn.
void CDC::LineTo(int x, int y) {
    POINT from = m_pen;
    WithPainter([&](QPainter& painter) {
        painter.setPen(m_penObject != nullptr ? m_penObject->Pen() : QPen(Qt::black));
        painter.drawLine(from.x, from.y, x, y);
    });
    m_pen = POINT{x, y};
}

void CDC::DrawFocusRect(const RECT& rect) {
    WithPainter([&](QPainter& painter) {
        // XOR with white inverts each pixel it touches, so drawing the same rectangle twice
        // restores it.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
    });
}

int CDC::DrawText(const QString& text, RECT* rect, UINT format) {
    int flags = 0;
    // Centring wins over DT_RIGHT and DT_VCENTER over DT_BOTTOM; with neither flag the text is
    // left- or top-aligned. DT_NOPREFIX and DT_END_ELLIPSIS are not mapped and have no effect.
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    else if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    QRect area(rect->left, rect->top, rect->Width(), rect->Height());
    QFont font = m_font != nullptr ? m_font->Font() : QFont();
    QFontMetrics metrics(font);
    QRect bounding = metrics.boundingRect(area, flags, text);
    // Only right and bottom are changed, so the measured box keeps its top-left corner; nothing is
    // drawn.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + bounding.width();
        rect->bottom = rect->top + bounding.height();
        return bounding.height();
    }
    WithPainter([&](QPainter& painter) {
        painter.setFont(font);
        // Only the box the text covers is filled, not the whole rectangle.
        if (m_bkMode == OPAQUE)
            painter.fillRect(bounding, ToQColor(m_bkColour));
        painter.setPen(ToQColor(m_textColour));
        painter.drawText(area, flags, text);
    });
    return bounding.height();
}

BOOL CDC::TextOut(int x, int y, const QString& text) {
    // A rectangle exactly the size of the text places it with its top-left at (x, y).
    SIZE extent = GetTextExtent(text);
    RECT rect{x, y, x + extent.cx, y + extent.cy};
    DrawText(text, &rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    return TRUE;
}

SIZE CDC::GetTextExtent(const QString& text) const {
    QFontMetrics metrics(m_font != nullptr ? m_font->Font() : QFont());
    return SIZE{metrics.horizontalAdvance(text), metrics.height()};
}

COLORREF CDC::GetPixel(int x, int y) const {
    const QImage* image = GetImage();
    int px = x - m_origin.x;
    int py = y - m_origin.y;
    // 0xFFFFFFFF marks a point outside the bitmap or a context with no image, such as a window
    // context.
    if (image == nullptr || !image->valid(px, py))
        return 0xFFFFFFFF;
    return FromQColor(QColor(image->pixel(px, py)));
}

void CDC::SetPixel(int x, int y, COLORREF colour) {
    // Writes go only to a bitmap and are ignored outside it; a window context cannot be written
    // pixel by pixel.
    if (m_windowPainter == nullptr && m_bitmap != nullptr && !m_bitmap->IsNull() &&
        m_bitmap->Image().valid(x - m_origin.x, y - m_origin.y))
        m_bitmap->Image().setPixel(x - m_origin.x, y - m_origin.y, ToRgb(colour));
}

// The painter starts on the window's paint widget, and the client rectangle becomes the bounds
// returned by GetClipBox.
CPaintDC::CPaintDC(CWnd* wnd) : m_painter(wnd->GetPaintWidget()) {
    RECT client;
    wnd->GetClientRect(&client);
    BeginOnPainter(&m_painter, client);
}

CPaintDC::~CPaintDC() {
    m_painter.end();
}
