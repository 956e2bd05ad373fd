// The canvas's holds: rectangles that do not overlap are held at once, an overlapping one waits; the whole
// canvas waits for the rectangles and keeps new ones out while it waits or is held; the painter's hold
// leaves the rectangles being drawn to their drawers and keeps new ones out while it is held.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>

#include "platform/video/video_canvas.h"

namespace {

using namespace std::chrono_literals;

// How long a hold that must wait is watched before it is taken as waiting (a hold that need not wait is
// taken within the long bound).
constexpr auto kWaiting = 150ms;
constexpr auto kLongBound = 10s;

struct Rect {
    int left, top, right, bottom;
};

// Takes a hold on another thread (hold calls its argument while holding) and keeps it until released.
class Holder {
public:
    using Hold = std::function<void(const std::function<void()>& whileHeld)>;
    explicit Holder(Hold hold) {
        m_heldFuture = m_held.get_future();
        m_thread = std::async(std::launch::async, [this, hold] {
            hold([this] {
                m_held.set_value();
                m_release.get_future().wait();
            });
        });
    }
    ~Holder() { Release(); }
    bool HeldWithin(std::chrono::milliseconds wait) {
        return m_heldFuture.wait_for(wait) == std::future_status::ready;
    }
    void Release() {
        if (!m_released) {
            m_released = true;
            m_release.set_value();
            m_thread.wait();
        }
    }

private:
    std::promise<void> m_held;
    std::future<void> m_heldFuture;
    std::promise<void> m_release;
    bool m_released = false;
    std::future<void> m_thread;
};

Holder::Hold RectHold(VideoCanvas& canvas, Rect r) {
    return [&canvas, r](const std::function<void()>& whileHeld) {
        VideoCanvas::RectLock held(canvas, r.left, r.top, r.right, r.bottom);
        whileHeld();
    };
}

Holder::Hold WholeHold(VideoCanvas& canvas) {
    return [&canvas](const std::function<void()>& whileHeld) {
        std::lock_guard<VideoCanvas::WholeLock> guard(canvas.Lock());
        whileHeld();
    };
}

TEST(CanvasLock, RectanglesThatDoNotOverlapAreHeldAtOnceAndAnOverlappingOneWaits) {
    VideoCanvas canvas;
    canvas.Resize(64, 48);
    struct Case {
        Rect second;
        bool waits;
        const char* what;
    };
    const Case cases[] = {
        {{16, 0, 32, 16}, false, "side by side"},
        {{0, 16, 16, 32}, false, "one below the other"},
        {{15, 15, 30, 30}, true, "corners overlap"},
        {{4, 4, 8, 8}, true, "inside"},
        {{0, 0, 0, 0}, false, "empty"},
    };
    for (const Case& c : cases) {
        Holder first(RectHold(canvas, Rect{0, 0, 16, 16}));
        ASSERT_TRUE(first.HeldWithin(kLongBound)) << c.what;
        Holder second(RectHold(canvas, c.second));
        if (c.waits) {
            EXPECT_FALSE(second.HeldWithin(kWaiting)) << c.what;
            first.Release();
        }
        EXPECT_TRUE(second.HeldWithin(kLongBound)) << c.what;
    }
}

TEST(CanvasLock, TheWholeCanvasWaitsForRectanglesAndKeepsNewOnesOut) {
    VideoCanvas canvas;
    canvas.Resize(64, 48);
    Holder drawing(RectHold(canvas, Rect{0, 0, 16, 16}));
    ASSERT_TRUE(drawing.HeldWithin(kLongBound));
    Holder painter(WholeHold(canvas));
    EXPECT_FALSE(painter.HeldWithin(kWaiting));
    // Asked for while the painter waits: a rectangle elsewhere waits too, so the painter is not starved.
    Holder later(RectHold(canvas, Rect{32, 32, 48, 48}));
    EXPECT_FALSE(later.HeldWithin(kWaiting));
    drawing.Release();
    EXPECT_TRUE(painter.HeldWithin(kLongBound));
    EXPECT_FALSE(later.HeldWithin(kWaiting));
    painter.Release();
    EXPECT_TRUE(later.HeldWithin(kLongBound));
}

Holder::Hold PaintHold(VideoCanvas& canvas, QRegion* busy) {
    return [&canvas, busy](const std::function<void()>& whileHeld) {
        VideoCanvas::PaintLock held(canvas);
        *busy = held.Busy();
        whileHeld();
    };
}

TEST(CanvasLock, ThePainterTakesAllButTheRectanglesBeingDrawnWithoutWaitingForThem) {
    VideoCanvas canvas;
    canvas.Resize(64, 48);
    Holder drawing(RectHold(canvas, Rect{0, 0, 16, 16}));
    Holder other(RectHold(canvas, Rect{32, 0, 48, 16}));
    ASSERT_TRUE(drawing.HeldWithin(kLongBound));
    ASSERT_TRUE(other.HeldWithin(kLongBound));
    QRegion busy;
    Holder painter(PaintHold(canvas, &busy));
    ASSERT_TRUE(painter.HeldWithin(kLongBound));
    EXPECT_EQ(busy, QRegion(0, 0, 16, 16) + QRegion(32, 0, 16, 16));
    // While it paints, a rectangle asked for waits, even one whose drawer has just let go of it.
    drawing.Release();
    Holder again(RectHold(canvas, Rect{0, 0, 16, 16}));
    EXPECT_FALSE(again.HeldWithin(kWaiting));
    painter.Release();
    EXPECT_TRUE(again.HeldWithin(kLongBound));
}

TEST(CanvasLock, ThePainterAndTheWholeCanvasWaitForEachOther) {
    struct Case {
        bool painterFirst;
        const char* what;
    };
    const Case cases[] = {{true, "the whole canvas asked for while the painter holds"},
                          {false, "the painter asks while the whole canvas is held"}};
    for (const Case& c : cases) {
        VideoCanvas canvas;
        canvas.Resize(64, 48);
        QRegion busy(0, 0, 1, 1);
        std::unique_ptr<Holder> first = c.painterFirst ? std::make_unique<Holder>(PaintHold(canvas, &busy))
                                                       : std::make_unique<Holder>(WholeHold(canvas));
        ASSERT_TRUE(first->HeldWithin(kLongBound)) << c.what;
        std::unique_ptr<Holder> second = c.painterFirst ? std::make_unique<Holder>(WholeHold(canvas))
                                                        : std::make_unique<Holder>(PaintHold(canvas, &busy));
        EXPECT_FALSE(second->HeldWithin(kWaiting)) << c.what;
        first->Release();
        EXPECT_TRUE(second->HeldWithin(kLongBound)) << c.what;
        // No drawer held a rectangle: the painter found nothing busy.
        EXPECT_TRUE(busy.isEmpty()) << c.what;
    }
}

TEST(CanvasLock, DrawersWriteThroughThePixelsOfTheImageAsLastResized) {
    VideoCanvas canvas;
    canvas.Resize(64, 48);
    {
        std::lock_guard<VideoCanvas::WholeLock> guard(canvas.Lock());
        canvas.Resize(96, 40);
    }
    {
        VideoCanvas::RectLock held(canvas, 90, 30, 96, 40);
        ASSERT_NE(canvas.Pixels(), nullptr);
        EXPECT_EQ(canvas.Stride(), 96 * 4);
        uint32_t pixel = 0x00112233;
        std::memcpy(canvas.Pixels() + 35 * canvas.Stride() + 95 * 4, &pixel, 4);
    }
    std::lock_guard<VideoCanvas::WholeLock> guard(canvas.Lock());
    EXPECT_EQ(canvas.Image().pixel(95, 35) & 0xFFFFFF, 0x112233u);
    // The rows start on 64-byte boundaries, so drawers can store whole cache lines.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(canvas.Pixels()) % 64, 0u);
}

}  // namespace
