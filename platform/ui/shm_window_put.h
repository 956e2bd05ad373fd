#pragma once

// Puts rectangles of a picture that lies in a shared memory segment straight into a window on a local X
// server with the MIT-SHM extension: the server reads the pixels from the segment, so the program copies
// nothing (no paint into a backing store, no image sent over the connection). Each put is waited for: it
// returns once the server's completion event has come, so that the caller may let the picture be drawn
// over without a half-drawn picture reaching the screen.
//
// The puts go over a connection of their own, whose only events are the completions. The window's own
// painting stays with the window layer: an Expose of the window marks the exposed area for a paint, so
// that what Qt shows there is painted from the picture afresh and not from its backing store (which the
// puts leave behind).

#include <QRect>
#include <memory>
#include <vector>

class QWidget;
struct xcb_connection_t;

class ShmWindowPut {
public:
    // For the native window of widget (a top-level window), or null where the puts cannot be made: not X11,
    // no MIT-SHM, a window whose pixels are not 32-bit BGRX.
    static std::unique_ptr<ShmWindowPut> Create(QWidget* widget);
    ~ShmWindowPut();
    ShmWindowPut(const ShmWindowPut&) = delete;
    ShmWindowPut& operator=(const ShmWindowPut&) = delete;

    // Puts rects (in picture and window coordinates, each inside the picture) of the width x height
    // picture (rows of width x 4 bytes from the start of segment shmId) and waits until the server has
    // drawn them. 0 when drawn; -1 when the server refused (a remote display cannot attach the segment) or
    // did not answer within a second: the caller paints through the window layer from then on.
    [[nodiscard]] int Put(int shmId, int width, int height, const std::vector<QRect>& rects);

private:
    ShmWindowPut() = default;
    // Attaches segment shmId in place of the one attached before. 0, or -1 when the server refused.
    int Attach(int shmId);
    // Waits for the completion event of the last put. 0, or -1 on an error or after a second.
    int WaitForCompletion();

    struct ExposeFilter;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_window = 0;
    uint32_t m_gc = 0;
    uint32_t m_segment = 0;
    int m_attachedId = -1;
    uint8_t m_depth = 0;
    uint8_t m_completion = 0;  // the completion event's response type
    std::unique_ptr<ExposeFilter> m_exposeFilter;
};
