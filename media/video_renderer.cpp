/*
 * Draws I420 pictures into video-window canvases, one reused off-screen surface per window index.
 * The border colours are turned into YUV once, at construction, and the render mode is chosen
 * there too. Every public render call ends in Draw, which holds that index's surface lock for the
 * whole picture. Draw finds the window's canvas, which is cached per surface, skips a still the
 * canvas already holds, and tries the single-pass DisplayPass. When that pass hands the picture
 * back, Draw reduces or copies it, borders it, converts it to BGRX and stretch-blits it. The
 * window handle is atomic, so it can be set from a thread other than the one drawing.
 */
#include "media/video_renderer.h"

#include <cstring>

#include "media/pixel_routines.h"

namespace {
// Example: BORDER_COLOR_SELECTED 0x00FF00 gives {0, 255, 0}, and BORDER_COLOR_NORMAL 0xFFFFFF
// gives {255, 255, 255}.
void ColorToRgb24(COLORREF color, uint8_t rgb[3]) {
    // COLORREF 0x00BBGGRR
    rgb[0] = static_cast<uint8_t>(color & 0xFF);
    rgb[1] = static_cast<uint8_t>(color >> 8 & 0xFF);
    rgb[2] = static_cast<uint8_t>(color >> 16 & 0xFF);
}

}  // namespace

// Each colour is converted as a 1x1 picture, so m_borderYuv[0] is the normal border and
// m_borderYuv[1] the selected one, matching the [selected] index used by Border and BorderPlanar.
VideoRenderer::VideoRenderer(int forceRgb) : m_forceRgb(forceRgb) {
    const COLORREF colors[2] = {BORDER_COLOR_NORMAL, BORDER_COLOR_SELECTED};
    for (int s = 0; s < 2; ++s) {
        uint8_t rgb[3];
        ColorToRgb24(colors[s], rgb);
        ImgRgb24ToYuv444(m_borderYuv[s], rgb, 1, 1, 0);
    }
    Init();
}

int VideoRenderer::Init() {
    // The window canvases take planar pictures (converted by the pixel routines); EnableRGB asks for the
    // conversion before the border, as on a display without YUV surfaces.
    m_mode = m_forceRgb ? RENDER_MODE_RGB32 : RENDER_MODE_PLANAR;
    return 1;
}

int VideoRenderer::SetWindow(HWND window) {
    // Stored atomically because render calls on other threads read it with m_window.load() at each
    // picture.
    m_window.store(window);
    return FindWindowCanvas(window) ? 1 : 0;
}

void VideoRenderer::RenderFrame(int width, int height, int index, const uint8_t* picture,
                                const VideoRect& dest, int selected) {
    // A null picture draws nothing; ContiguousI420 only describes the three planes of the single
    // buffer.
    if (picture != nullptr)
        RenderPlanes(width, height, index, ContiguousI420(picture, width, height), dest, selected);
}

void VideoRenderer::RenderPlanes(int width, int height, int index, const I420Source& source,
                                 const VideoRect& dest, int selected) {
    Draw(m_window.load(), m_mode, width, height, index, source, dest, selected);
}

void VideoRenderer::RenderStill(int width, int height, int index, const uint8_t* picture,
                                const VideoRect& dest, int selected) {
    if (picture == nullptr)
        return;
    // The mode is read once so that the key and the draw agree even if it changes meanwhile.
    int mode = m_mode;
    // The key packs width into bits 0-15, height into 16-31, selected into bit 32 and the mode's
    // low two bits into 33-34. Example: 352x288, selected, planar gives 352 | 288<<16 | 1<<32 |
    // 2<<33.
    CanvasStillKey still{picture, static_cast<uint64_t>(static_cast<uint16_t>(width)) |
                                      static_cast<uint64_t>(static_cast<uint16_t>(height)) << 16 |
                                      static_cast<uint64_t>(selected ? 1 : 0) << 32 |
                                      static_cast<uint64_t>(mode & 3) << 33};
    Draw(m_window.load(), mode, width, height, index, ContiguousI420(picture, width, height), dest, selected,
         still);
}

void VideoRenderer::RenderToWindow(HWND window, int width, int height, const uint8_t* picture) {
    // When the window is null or has no canvas, the rectangle stays 0x0.
    VideoRect dest{0, 0, 0, 0};
    if (window != nullptr) {
        if (std::shared_ptr<VideoCanvas> canvas = FindWindowCanvas(window)) {
            std::lock_guard<VideoCanvas::WholeLock> guard(canvas->Lock());
            dest.right = canvas->Image().width();
            dest.bottom = canvas->Image().height();
        }
    }
    if (picture != nullptr)
        Draw(window, RENDER_MODE_PLANAR, width, height, 0, ContiguousI420(picture, width, height), dest, 0);
}

void VideoRenderer::Draw(HWND window, int mode, int width, int height, int index, const I420Source& source,
                         const VideoRect& dest, int selected, const CanvasStillKey& still) {
    // Below 2x2 pixels the halved chroma planes would have no sample.
    if (index < 0 || index >= RENDER_WINDOW_COUNT || source.plane[0] == nullptr || width < 2 || height < 2)
        return;
    Surface& surface = m_surfaces[index];
    // The surface's buffers, scaler and pass are reused, so draws to one index must not overlap.
    std::lock_guard<std::mutex> guard(surface.lock);
    std::shared_ptr<VideoCanvas> canvas = surface.CanvasOf(window);
    if (!canvas)
        return;
    // The canvas decides from the rectangle and the key whether it already shows this still.
    if (canvas->HoldsStill(dest.left, dest.top, dest.right, dest.bottom, still))
        return;
    const QRect drawnRect(dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top);
    int drawn = surface.pass.Draw(*canvas, source, width, height, dest, Border(mode, selected), still);
    // Only a result of 1 continues into the whole-picture path below; 0 asks for a repaint of the
    // rectangle, and any other value just returns.
    if (drawn != 1) {
        if (drawn == 0)
            canvas->RequestRepaint(drawnRect);
        return;
    }
    // Reduce first when the rectangle (even-sized) is smaller than the picture.
    int destWidth = (dest.right - dest.left) & ~1;
    // Example: a 353x289 rectangle counts as 352x288. A 704x576 picture is then reduced to
    // 352x288. A 704x576 picture in an 800x600 rectangle is not reduced, because the rectangle
    // must fit within the picture on both axes; it is converted at full size and stretched.
    int destHeight = (dest.bottom - dest.top) & ~1;
    bool reduce = destWidth >= 2 && destHeight >= 2 && destWidth <= width && destHeight <= height &&
                  (destWidth < width || destHeight < height);
    // The conversion takes a contiguous picture: a decoder's planes are copied (or reduced) first.
    const uint8_t* picture = ContiguousBuffer(source, width, height);
    // The copy is needed when reducing, when planar mode must draw its border without touching the
    // source, or when the planes are not contiguous. RGB32 with a contiguous, unreduced source
    // converts straight from it.
    if (reduce || mode == RENDER_MODE_PLANAR || picture == nullptr) {
        int w = reduce ? destWidth : width, h = reduce ? destHeight : height;
        uint8_t* planar = surface.planar.AtLeast(I420Size(w, h));
        if (planar == nullptr)
            return;  // a buffer that cannot be had draws nothing
        if (reduce) {
            surface.reduce.ScaleI420(source, width, height, planar, w, h);
        } else if (picture != nullptr) {
            ImgCopyMem(planar, picture, I420Size(w, h));
        } else {
            // Gathers the separate, strided decoder planes into one contiguous I420 picture.
            ImgCopyStridedI420(planar, source.plane[0], source.stride[0], source.plane[1], source.stride[1],
                               source.plane[2], source.stride[2], w, h);
        }
        picture = planar;
        width = w;
        height = h;
        // The border is drawn in YUV before conversion, so it is converted with the picture; RGB32
        // borders after conversion instead.
        if (mode == RENDER_MODE_PLANAR)
            BorderPlanar(planar, width, height, selected);
    }
    // Four bytes per pixel, computed in size_t: a 704x576 picture needs 1,622,016 bytes.
    uint8_t* rgb = surface.rgb.AtLeast(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (rgb == nullptr)
        return;
    ImgI420ToBgrx32(rgb, picture, width, height, 0);
    if (mode != RENDER_MODE_PLANAR)
        BorderRgb(rgb, width, height, selected);
    // A failed blit leaves the rectangle for the window's own repaint.
    if (StretchBlitBgrx(*canvas, rgb, width, height, dest) == 0)
        canvas->RequestRepaint(drawnRect);
}

std::shared_ptr<VideoCanvas> VideoRenderer::Surface::CanvasOf(HWND window) {
    uint64_t generation = WindowCanvasGeneration();
    // A lookup through the global table happens only when the window or the generation of
    // registered canvases changes.
    if (window != canvasWindow || generation != canvasGeneration) {
        canvas = FindWindowCanvas(window);
        canvasWindow = window;
        canvasGeneration = generation;
    }
    // The weak pointer keeps no canvas alive; one destroyed elsewhere yields null and Draw
    // returns.
    return canvas.lock();
}

PictureBorder VideoRenderer::Border(int mode, int selected) const {
    PictureBorder border{};
    border.planar = mode == RENDER_MODE_PLANAR;
    // Both forms are filled, and DisplayPass picks one by the planar flag.
    std::memcpy(border.yuv, m_borderYuv[selected ? 1 : 0], 3);
    uint8_t rgb[3];
    ColorToRgb24(selected ? BORDER_COLOR_SELECTED : BORDER_COLOR_NORMAL, rgb);
    // The RGB bytes are reversed into B, G, R order, with the fourth byte 0.
    const uint8_t pixel[4] = {rgb[2], rgb[1], rgb[0], 0};
    std::memcpy(border.bgrx, pixel, 4);
    return border;
}

void VideoRenderer::BorderRgb(uint8_t* bgrx, int width, int height, int selected) const {
    uint8_t rgb[3];
    ColorToRgb24(selected ? BORDER_COLOR_SELECTED : BORDER_COLOR_NORMAL, rgb);
    const uint8_t pixel[4] = {rgb[2], rgb[1], rgb[0], 0};
    // Pixel (x, y) starts at (y * width + x) * 4.
    auto put = [&](int x, int y) { ImgCopyMem(bgrx + (static_cast<size_t>(y) * width + x) * 4, pixel, 4); };
    // Top and bottom rows, then left and right columns; the corners are written twice. Draw
    // guarantees both sizes are at least 2.
    for (int x = 0; x < width; ++x) {
        put(x, 0);
        put(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        put(0, y);
        put(width - 1, y);
    }
}

void VideoRenderer::BorderPlanar(uint8_t* frame, int width, int height, int selected) const {
    const uint8_t* yuv = m_borderYuv[selected ? 1 : 0];
    uint32_t luma = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    struct Plane {
        uint8_t* data;
        int width;
        int height;
        uint8_t value;
    };
    // The planes sit at the offsets of contiguous I420. Example: 352x288 puts U at 101376 and V at
    // 126720, each 176x144. An edge chroma sample covers 2x2 luma pixels, so the colour tint spans
    // two pixels at the edge.
    const Plane planes[3] = {{frame, width, height, yuv[0]},
                             {frame + luma, width / 2, height / 2, yuv[1]},
                             {frame + luma + luma / 4, width / 2, height / 2, yuv[2]}};
    for (const Plane& p : planes) {
        ImgFillMem(p.data, p.value, static_cast<uint32_t>(p.width));
        ImgFillMem(p.data + static_cast<size_t>(p.height - 1) * p.width, p.value,
                   static_cast<uint32_t>(p.width));
        for (int y = 0; y < p.height; ++y) {
            p.data[static_cast<size_t>(y) * p.width] = p.value;
            p.data[static_cast<size_t>(y) * p.width + p.width - 1] = p.value;
        }
    }
}
