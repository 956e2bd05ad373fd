// The video window on a real X server: with MIT-SHM the rectangles drawn into its canvas are put straight
// into the window, and what the screen shows is always a whole picture (a cell drawn over and over never
// shows parts of two) and the last one drawn; an area exposed again shows the canvas, not what Qt last
// painted there; on a server without MIT-SHM the window paints the cells through Qt.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRect>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/ui/message_loop.h"
#include "platform/ui/win_app.h"
#include "platform/video/video_canvas.h"
#include "tests/bounded_wait.h"
#include "tests/e2e/x_session.h"
#include "ui/client_resources.h"
#include "ui/controls/dlg_video.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

void PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A picture drawn into a cell as a decode thread draws one: the cell held, each pixel from colourAt (x, y
// in the cell), a repaint asked for.
template <typename ColourAt>
void DrawCell(VideoCanvas& canvas, const QRect& cell, ColourAt colourAt) {
    {
        VideoCanvas::RectLock held(canvas, cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1);
        for (int y = 0; y < cell.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(canvas.Pixels() + (cell.top() + y) * canvas.Stride()) +
                        cell.left();
            for (int x = 0; x < cell.width(); ++x)
                row[x] = colourAt(x, y);
        }
    }
    canvas.RequestRepaint(cell);
}

void FillCell(VideoCanvas& canvas, const QRect& cell, uint32_t colour) {
    DrawCell(canvas, cell, [colour](int, int) { return colour; });
}

// Every pixel of the grab is colour.
bool AllOf(const QImage& grab, uint32_t colour) {
    if (grab.isNull())
        return false;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            if ((grab.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
        }
    }
    return true;
}

class VideoWindowOnX : public ::testing::Test {
protected:
    // A private server (with or without MIT-SHM), this process's application on it and a shown video
    // window of kWidth x kHeight at the top-left corner of the screen. False when Xvfb is not installed.
    bool Open(bool withShm) {
        if (!XvfbInstalled())
            return false;
        int started = withShm ? m_xvfb.Start(640, 480) : m_xvfb.StartWithout("MIT-SHM", 640, 480);
        EXPECT_EQ(started, 0);
        EXPECT_EQ(m_x.Open(m_xvfb.Display()), 0);
        qputenv("DISPLAY", m_xvfb.Display().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "video_window_x_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        InstallClientResources();
        InstallWindowMessageLoop();
        m_winApp = std::make_unique<CWinApp>();
        m_video = std::make_unique<CDlgVideo>(nullptr, 0);
        EXPECT_TRUE(m_video->Create(CDlgVideo::IDD, nullptr));
        m_video->MoveWindow(0, 0, kWidth, kHeight);
        m_video->ShowWindow(SW_SHOW);
        const auto window = static_cast<unsigned long>(m_video->GetWidget()->winId());
        EXPECT_TRUE(harness::WaitUntil([&] { return m_x.IsShown(window); }, 10000, PumpEvents));
        m_canvas = m_video->Canvas();
        EXPECT_NE(m_canvas, nullptr);
        // The window has painted itself once (its canvas is black).
        EXPECT_TRUE(harness::WaitUntil([&] { return AllOf(m_x.Grab(QRect(0, 0, kWidth, kHeight)), 0); },
                                       10000, PumpEvents));
        return m_canvas != nullptr;
    }
    void TearDown() override {
        m_canvas.reset();
        if (m_video != nullptr)
            m_video->DestroyWindow();
        m_video.reset();
        m_winApp.reset();
        if (m_app != nullptr)
            RemoveWindowMessageLoop();
        m_app.reset();
    }
    // Turns the event loop until the screen shows colour all over rect.
    bool WaitForScreen(const QRect& rect, uint32_t colour) {
        return harness::WaitUntil([&] { return AllOf(m_x.Grab(rect), colour); }, 10000, PumpEvents);
    }

    XvfbServer m_xvfb;
    XClient m_x;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<CWinApp> m_winApp;
    std::unique_ptr<CDlgVideo> m_video;
    std::shared_ptr<VideoCanvas> m_canvas;
};

TEST_F(VideoWindowOnX, ShowsEveryCellDrawnAsAWholePicture) {
    if (!Open(true))
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    EXPECT_TRUE(m_video->PutsDirectly());
    const QRect cell(40, 30, 160, 120);
    // A decode thread draws the cell over and over, red and blue by turns, while the window puts what was
    // drawn: each look at the screen finds one whole picture, never parts of two.
    std::atomic<bool> stop{false};
    std::thread drawer([&] {
        for (int i = 0; i < 20000 && !stop.load(); ++i) {
            FillCell(*m_canvas, cell, i % 2 == 0 ? 0xFF0000u : 0x0000FFu);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    int looks = 0, torn = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end && looks < 60) {
        PumpEvents();
        QImage grab = m_x.Grab(cell);
        ++looks;
        if (!AllOf(grab, 0xFF0000u) && !AllOf(grab, 0x0000FFu) && !AllOf(grab, 0))
            ++torn;
    }
    stop.store(true);
    drawer.join();
    EXPECT_EQ(torn, 0) << "of " << looks << " looks";
    // A cell drawn twice in a row shows the second picture, all of it.
    FillCell(*m_canvas, cell, 0x00FF00u);
    DrawCell(*m_canvas, cell, [](int x, int) { return x < 80 ? 0xFFFF00u : 0x00FFFFu; });
    EXPECT_TRUE(WaitForScreen(QRect(40, 30, 80, 120), 0xFFFF00u));
    EXPECT_TRUE(WaitForScreen(QRect(120, 30, 80, 120), 0x00FFFFu));
    EXPECT_TRUE(m_video->PutsDirectly());
}

TEST_F(VideoWindowOnX, AnExposedAreaShowsTheCanvasAgain) {
    if (!Open(true))
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    EXPECT_TRUE(m_video->PutsDirectly());
    const QRect whole(0, 0, kWidth, kHeight);
    FillCell(*m_canvas, whole, 0x20C040u);
    ASSERT_TRUE(WaitForScreen(whole, 0x20C040u));
    // Another program's window lies over part of the video window and goes: nothing is drawn meanwhile,
    // and the exposed area shows the canvas again.
    const unsigned long cover = m_x.MapCover(QRect(50, 40, 200, 150));
    EXPECT_TRUE(harness::WaitUntil([&] { return AllOf(m_x.Grab(QRect(50, 40, 200, 150)), 0x404040u); }, 10000,
                                   PumpEvents));
    m_x.RemoveCover(cover);
    EXPECT_TRUE(WaitForScreen(whole, 0x20C040u));
}

TEST_F(VideoWindowOnX, WithoutShmTheWindowPaintsTheGrid) {
    if (!Open(false))
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    EXPECT_FALSE(m_video->PutsDirectly());
    EXPECT_EQ(m_canvas->SharedMemoryId(), -1);
    // A grid of four cells, each its own colour.
    const uint32_t colours[4] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u};
    for (int i = 0; i < 4; ++i)
        FillCell(*m_canvas, QRect(i % 2 * kWidth / 2, i / 2 * kHeight / 2, kWidth / 2, kHeight / 2),
                 colours[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(WaitForScreen(QRect(i % 2 * kWidth / 2, i / 2 * kHeight / 2, kWidth / 2, kHeight / 2),
                                  colours[i]))
            << "cell " << i;
}

}  // namespace
