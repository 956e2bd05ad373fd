/*
 * Copies rectangles from a shared memory segment into an X window with MIT-SHM puts on a private
 * xcb connection, then waits for the server to report them drawn. Create checks the platform,
 * scale, extension and pixel layout, makes a graphics context and installs ExposeFilter on the
 * application. Put follows the widget's current native window, attaches the segment when its id
 * changes, clips the rectangles to the picture and sends one put each, with only the last asking
 * for a completion event. WaitForCompletion then reads the connection until that event, an error
 * or the deadline.
 */
#include "platform/ui/shm_window_put.h"

#include <poll.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdlib>

namespace {
// WaitForCompletion turns this into a steady-clock deadline, so a server that never answers makes
// Put fail after about a second instead of blocking.
constexpr int kCompletionTimeoutMs = 1000;

// xcb replies are allocated with malloc, so they are released with free; Reply frees one on every
// return path.
template <typename T>
struct FreeReply {
    void operator()(T* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// Whether the window's pixels are 32-bit BGRX in memory: a true-colour visual with red, green and blue in
// bytes 2, 1 and 0 of a 32-bit pixel, stored least significant byte first.
bool BgrxPixels(xcb_connection_t* c, xcb_window_t window, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Puts hand the segment's bytes over as they are, so the server's image byte order must be
    // least significant first for byte 0 of each pixel to be blue.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool thirtyTwoBits = false;
    // The pixmap format for the window's depth tells how many bits a pixel takes; a depth of 24
    // stored at 32 bits per pixel passes. If several formats list the depth, the last one decides.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth)
            thirtyTwoBits = f.data->bits_per_pixel == 32;
    }
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!thirtyTwoBits || attributes == nullptr)
        return false;
    // The window's visual is looked up across every screen and depth. The masks put red in bits 16
    // to 23, green in 8 to 15 and blue in 0 to 7, so with LSB-first order the bytes read blue,
    // green, red, unused. A visual that is not found gives false.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != attributes->visual)
                    continue;
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                       v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
            }
        }
    }
    return false;
}
}  // namespace

// Marks each exposed area of the window for a paint before Qt handles the Expose: Qt would otherwise show
// its backing store there as it is, which the puts left behind.
struct ShmWindowPut::ExposeFilter : QAbstractNativeEventFilter {
    QPointer<QWidget> widget;
    xcb_window_t window = 0;
    // Returns false in every case so that Qt still handles the Expose; the filter only adds an
    // update of the exposed rectangle, which makes Qt repaint it.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // widget is a QPointer, so once the widget is destroyed it reads null and the filter does
        // nothing.
        if (widget == nullptr || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks an event sent by another client; masking it treats
        // those Exposes the same.
        if ((event->response_type & 0x7F) != XCB_EXPOSE)
            return false;
        const auto* expose = static_cast<const xcb_expose_event_t*>(message);
        if (expose->window == window)
            widget->update(QRect(expose->x, expose->y, expose->width, expose->height));
        return false;
    }
};

std::unique_ptr<ShmWindowPut> ShmWindowPut::Create(QWidget* widget) {
    // A scaled widget is refused, since its device pixels would differ from the widget coordinates
    // that the rectangles and Expose areas use.
    if (widget == nullptr || QGuiApplication::platformName() != QLatin1String("xcb") ||
        widget->devicePixelRatioF() != 1.0)
        return nullptr;
    auto window = static_cast<xcb_window_t>(widget->winId());
    // A connection apart from Qt's, so the completion events are read here and never reach Qt's
    // event loop.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return nullptr;
    }
    // From here each failure returns null while put owns the connection, so its destructor
    // disconnects it; above this point the connection is dropped by hand.
    std::unique_ptr<ShmWindowPut> put(new ShmWindowPut);
    put->m_connection = c;
    put->m_window = window;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (shm == nullptr || !shm->present)
        return nullptr;
    // Extension events are numbered from first_event, so the completion type is that base plus the
    // completion offset.
    put->m_completion = static_cast<uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (geometry == nullptr || !BgrxPixels(c, window, geometry->depth))
        return nullptr;
    put->m_depth = geometry->depth;
    put->m_gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    // Graphics exposures are off so the puts raise no GraphicsExpose or NoExpose events, leaving
    // completions as the only events this connection expects.
    xcb_create_gc(c, put->m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    put->m_exposeFilter = std::make_unique<ExposeFilter>();
    put->m_exposeFilter->widget = widget;
    put->m_exposeFilter->window = window;
    QCoreApplication::instance()->installNativeEventFilter(put->m_exposeFilter.get());
    return put;
}

ShmWindowPut::~ShmWindowPut() {
    if (m_exposeFilter != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(m_exposeFilter.get());
    if (m_connection == nullptr)
        return;
    // m_attachedId of -1 means nothing is attached, both before the first Attach and after a
    // failed one.
    if (m_attachedId >= 0)
        xcb_shm_detach(m_connection, m_segment);
    if (m_gc != 0)
        xcb_free_gc(m_connection, m_gc);
    xcb_disconnect(m_connection);  // sends what is left first
}

// Detaching first keeps at most one segment attached; m_attachedId stays -1 until the server
// confirms the new one, so a refusal leaves nothing to detach later.
int ShmWindowPut::Attach(int shmId) {
    if (m_attachedId >= 0)
        xcb_shm_detach(m_connection, m_segment);
    m_attachedId = -1;
    m_segment = xcb_generate_id(m_connection);
    // xcb_request_check waits for the server's answer, so a refused segment shows here rather than
    // as a later error event; the last argument attaches it read-only.
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_shm_attach_checked(m_connection, m_segment, static_cast<uint32_t>(shmId), 1));
    if (error != nullptr) {
        std::free(error);
        return -1;
    }
    m_attachedId = shmId;
    return 0;
}

int ShmWindowPut::WaitForCompletion() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCompletionTimeoutMs);
    for (;;) {
        // Queued events are drained without blocking; only when none is waiting does poll sleep on
        // the connection's descriptor for the time left. An early or failed poll just goes round
        // again, where the deadline is checked anew.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            uint8_t type = event->response_type & 0x7F;
            std::free(event);
            if (type == 0)
                return -1;  // an error: the window is gone, or the segment was refused
            if (type == m_completion)
                return 0;
        }
        // A broken connection yields no more events, so without this check the loop would sleep
        // until the deadline.
        if (xcb_connection_has_error(m_connection) != 0)
            return -1;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return -1;
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        static_cast<void>(poll(&fd, 1, static_cast<int>(left.count())));
    }
}

int ShmWindowPut::Put(int shmId, int width, int height, const std::vector<QRect>& rects) {
    // Create returns an object only after making the filter, so m_exposeFilter is never null here.
    QWidget* widget = m_exposeFilter->widget;
    // The 0xFFFF limit comes from the put request's 16-bit width and height fields.
    if (widget == nullptr || shmId < 0 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return -1;
    // Qt makes the native window anew when some of its flags change: the puts follow it (the graphics
    // context serves any window of the screen and depth).
    m_window = static_cast<xcb_window_t>(widget->winId());
    m_exposeFilter->window = m_window;
    // Attaching only when the id differs means repeated puts of the same segment cost one attach.
    if (shmId != m_attachedId && Attach(shmId) != 0)
        return -1;
    // Each rectangle is cut to the picture: on a 100 x 100 picture, (-10, 5, 50, 20) becomes (0,
    // 5, 40, 20), and one wholly outside becomes empty and is dropped.
    const QRect picture(0, 0, width, height);
    std::vector<QRect> shown;
    for (const QRect& r : rects) {
        QRect part = r & picture;
        if (!part.isEmpty())
            shown.push_back(part);
    }
    // With nothing sent there is no completion to wait for, so success comes at once.
    if (shown.empty())
        return 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const QRect& r = shown[i];
        // The server tells of the last one only: it handles the puts in order.
        const uint8_t tell = i + 1 == shown.size() ? 1 : 0;
        xcb_shm_put_image(
            m_connection, m_window, m_gc, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
            static_cast<uint16_t>(r.x()), static_cast<uint16_t>(r.y()), static_cast<uint16_t>(r.width()),
            static_cast<uint16_t>(r.height()), static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
            m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, tell, m_segment, 0);
    }
    // Flushing sends the buffered requests before the wait; without it the completion could not
    // arrive and the wait would time out.
    xcb_flush(m_connection);
    return WaitForCompletion();
}
