// The real Vistal's main window on an X desktop, run three times: with no window manager (a kiosk session)
// and under openbox and fluxbox, started by the fixture, as operators run them. The main window takes the
// work area the desktop leaves (fluxbox keeps a toolbar at the bottom). The video window is owned by the
// main window: it lies above it from the start, has no taskbar entry of its own and goes and comes back
// with it, at its place, however often the window is minimised and restored, and whatever auto-scroll does
// meanwhile; dialogs open over the window, keep their size and stay above the grid when it is clicked.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "core/ini_file.h"
#include "dvr/dvr_protocol.h"
#include "tests/bounded_wait.h"
#include "tests/e2e/vistal_launch.h"
#include "tests/e2e/x_screen_reading.h"
#include "tests/e2e/x_session.h"
#include "tools/homeprep/program_folder.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

enum class Desktop { NoWindowManager, Openbox, Fluxbox };

// Each desktop's name in the tests' names, and its window manager's program (null: none), in the order of
// Desktop.
struct DesktopKind {
    const char* name;
    const char* program;
};
constexpr DesktopKind kDesktops[] = {
    {"NoWindowManager", nullptr},
    {"Openbox", "openbox"},
    {"Fluxbox", "fluxbox"},
};

const DesktopKind& KindOf(Desktop desktop) {
    return kDesktops[static_cast<int>(desktop)];
}

const char* ManagerProgram(Desktop desktop) {
    return KindOf(desktop).program;
}

std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) {
    return KindOf(info.param).name;
}

QString PictureName(Desktop desktop, const char* what) {
    const char* manager = ManagerProgram(desktop);
    return QStringLiteral("desktop-%1-%2.png").arg(manager == nullptr ? "no-wm" : manager, what);
}

constexpr UINT kSetupButton = 1004, kStatusButton = 1034, kTreeControl = 1005, kExitButton = 1000,
               kCloseButton = 1039, kHideButton = 1036, kSnapshotButton = 1031, kAutoScrollButton = 1035,
               kScreenCountCombo = 1033;

// Screen n of the 2 x 2 grid in the video window's rectangle, less a margin that keeps the selection
// frame out.
QRect Cell(const QRect& video, int screen) {
    const int w = video.width() / 2, h = video.height() / 2;
    return QRect(video.x() + (screen % 2) * w, video.y() + (screen / 2) * h, w, h).adjusted(8, 8, -8, -8);
}

class VistalOnDesktop : public ::testing::TestWithParam<Desktop> {
protected:
    QTemporaryDir root;
    VistalFolders folders;
    XvfbServer xvfb;
    WindowManager manager;
    XClient x;
    std::unique_ptr<dvrsim::DvrSim> sim;
    std::unique_ptr<QProcess> vistal;
    pid_t pid = 0;
    unsigned long window = 0;
    const QSize screenSize{kScreenWidth, kScreenHeight};

    QRect workArea;
    unsigned long lastVideo = 0;  // the video window last seen shown (for the failure messages)

    bool Managed() const { return GetParam() != Desktop::NoWindowManager; }

    void SetUp() override {
        if (!XvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        const char* program = ManagerProgram(GetParam());
        if (program != nullptr && !ProgramInstalled(program))
            GTEST_SKIP() << program << " is not installed (scripts/setup installs it)";
        ASSERT_EQ(MakeVistalFolders(root.path(), &folders), 0);
        ASSERT_EQ(xvfb.Start(kScreenWidth, kScreenHeight), 0);
        if (GetParam() == Desktop::Fluxbox) {
            // Its toolbar without the notification area: the hide button then minimises, as under openbox
            // (the tray case has a test of its own).
            ASSERT_TRUE(QDir().mkpath(root.path() + "/config/.fluxbox"));
            QFile init(root.path() + "/config/.fluxbox/init");
            ASSERT_TRUE(init.open(QIODevice::WriteOnly));
            init.write(
                "session.configVersion: 13\nsession.screen0.toolbar.tools: workspacename, iconbar, clock\n");
        }
        if (program != nullptr) {
            ASSERT_EQ(manager.Start(xvfb.Display(), root.path() + "/config", program), 0);
        }
        ASSERT_EQ(x.Open(xvfb.Display()), 0);
        // A manager announces its work area once its bars are up (fluxbox: the toolbar).
        if (GetParam() == Desktop::Fluxbox) {
            ASSERT_TRUE(harness::WaitUntil([&] { return x.WorkArea().height() < kScreenHeight; }, 10000));
        }
        workArea = x.WorkArea();
        sim = StartVistalSim("Gate ");
        ASSERT_NE(sim, nullptr);
        ProgramFolderPlan plan = OneDvrPlan("Gate", sim->Port());
        plan.views = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}};
        ASSERT_EQ(PrepareProgramFolder(folders.home, plan), 0);
    }

    void TearDown() override {
        if (vistal != nullptr && vistal->state() != QProcess::NotRunning) {
            kill(static_cast<pid_t>(vistal->processId()), SIGKILL);
            vistal->waitForFinished(5000);
        }
    }

    // Starts Vistal and waits until its main window covers the work area with its four channels streaming.
    void Start() {
        vistal = StartVistal(folders, xvfb.Display());
        pid = static_cast<pid_t>(vistal->processId());
        ASSERT_TRUE(harness::WaitUntil(
            [&] {
                window = x.FindWindowOfProcess(pid);
                return x.WindowRect(window) == workArea;
            },
            30000))
            << "the window stands at " << RectText(x.WindowRect(window)).toStdString()
            << ", the work area is " << RectText(workArea).toStdString();
        ASSERT_TRUE(sim->WaitForRequests(DVR_REQ_OPEN_STREAM, 4, 20000));
    }

    static QString RectText(const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // Waits until holds() has been true in every look for holdMs on end (what the window manager and the
    // program do about one click has settled), within timeoutMs.
    static bool WaitUntilSteady(const std::function<bool()>& holds, int holdMs, int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        auto since = std::chrono::steady_clock::time_point::max();
        while (std::chrono::steady_clock::now() < deadline) {
            const auto now = std::chrono::steady_clock::now();
            if (!holds())
                since = std::chrono::steady_clock::time_point::max();
            else if (since == std::chrono::steady_clock::time_point::max())
                since = now;
            else if (now - since >= std::chrono::milliseconds(holdMs))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Minimises the window as an operator of this desktop does: the desktop's minimise under a window
    // manager, the hide button without one (no tray: the window is minimised, off the screen).
    void MinimiseWindow() {
        if (Managed())
            x.Minimise(window);
        else
            x.Click(ControlCentre(kHideButton));
    }

    // Brings the window back: its taskbar entry when the window manager holds it as an icon, else (hidden to
    // a tray, as fluxbox's toolbar has one, or minimised with no window manager) a second start.
    void RestoreWindow() {
        if (Managed() && x.IsIconic(window))
            x.Activate(window);
        else
            SecondStart();
    }

    // Selects screen at point on the grid, takes a snapshot and returns the saved file's name once the notice
    // that follows it is answered ("" when none was saved).
    QString SnapshotOfScreenAt(QPoint point) {
        const QStringList before = FilesUnder(folders.drive, "*.jpg");
        x.Click(point);
        x.Click(ControlCentre(kSnapshotButton));
        QString shot;
        EXPECT_TRUE(harness::WaitUntil(
            [&] {
                for (const QString& file : FilesUnder(folders.drive, "*.jpg")) {
                    if (!before.contains(file))
                        shot = file;
                }
                return !shot.isEmpty();
            },
            10000));
        EXPECT_TRUE(AnswerWithEnter(x, pid, window, screenSize));
        return shot;
    }

    // The video window: the process's other shown window of about the video area's size, or 0.
    unsigned long VideoWindow() {
        for (unsigned long w : x.WindowsOfProcess(pid)) {
            const QRect r = x.WindowRect(w);
            if (w != window && r.width() > kScreenWidth / 2 && r.height() > kScreenHeight / 2)
                return lastVideo = w;
        }
        return 0;
    }

    // The window and its video window are shown, the video window above the window, and the screen's cell
    // shows moving pictures. what names the step for a failure.
    void ExpectLive(const char* what, int screen = 3) {
        unsigned long video = 0;
        ASSERT_TRUE(harness::WaitUntil(
            [&] {
                video = VideoWindow();
                return x.IsShown(window) && video != 0 && x.IsAbove(video, window) && !x.IsIconic(window);
            },
            30000))
            << what << ": window shown " << x.IsShown(window) << " iconic " << x.IsIconic(window)
            << ", video " << video << " above it " << (video != 0 && x.IsAbove(video, window)) << ", windows "
            << x.WindowsOfProcess(pid).size() << "; the video window last seen: shown "
            << x.IsShown(lastVideo) << " iconic " << x.IsIconic(lastVideo) << " at "
            << RectText(x.WindowRect(lastVideo)).toStdString();
        const QRect cell = Cell(x.WindowRect(video), screen);
        // The pictures change within a few grabs (a loaded machine may hold one back now and then).
        bool moving = false;
        for (int look = 0; look < 3 && !moving; ++look)
            moving = x.WaitForChange(cell, x.Grab(cell), 5000);
        EXPECT_TRUE(moving) << what;
    }

    // Both windows are off the screen: neither is viewable.
    void ExpectGone(const char* what, unsigned long video) {
        EXPECT_TRUE(harness::WaitUntil([&] { return !x.IsShown(window) && !x.IsShown(video); }, 10000))
            << what;
    }

    // A second start raises the window and ends.
    void SecondStart() {
        auto second = StartVistal(folders, xvfb.Display());
        ASSERT_TRUE(second->waitForFinished(15000));
        EXPECT_EQ(second->exitCode(), 0);
    }

    QPoint ControlCentre(UINT id) {
        return MainWindowControlRect(x.WindowRect(window), id, kScreenWidth).center();
    }
};

// At start the grid lies above the window, owned by it: a click on screen 2 selects it (the snapshot button
// then saves screen 2's channel), and a cell shows moving pictures. The video window is transient for the
// window and has no taskbar or pager entry; the snapshot's notice opens centred over the window.
TEST_P(VistalOnDesktop, GridLiesAboveTheWindowOwnedByIt) {
    Start();
    ExpectLive("at start");
    const unsigned long video = VideoWindow();
    ASSERT_NE(video, 0u);
    EXPECT_EQ(x.TransientFor(video), window);
    EXPECT_TRUE(x.HasState(video, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(x.HasState(video, "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_FALSE(x.HasState(window, "_NET_WM_STATE_MODAL"));
    EXPECT_TRUE(
        x.Grab(QRect(QPoint(0, 0), screenSize)).save(E2EPicturePath(PictureName(GetParam(), "start"))));
    // The window lies inside the screen: its caption buttons and its exit button can be clicked.
    const QRect screen(QPoint(0, 0), screenSize);
    for (UINT id : {kCloseButton, kHideButton, kExitButton}) {
        const QRect button = MainWindowControlRect(x.WindowRect(window), id, kScreenWidth);
        EXPECT_TRUE(screen.contains(button)) << id << " at " << RectText(button).toStdString();
    }

    const QRect videoRect = x.WindowRect(video);
    x.Click(Cell(videoRect, 2).center());
    x.Click(ControlCentre(1031));
    QString shot;
    EXPECT_TRUE(
        harness::WaitUntil([&] { return !(shot = FindFileUnder(folders.drive, "*.jpg")).isEmpty(); }, 10000));
    EXPECT_TRUE(shot.contains("CH003")) << shot.toStdString();
    unsigned long notice = 0;
    ASSERT_TRUE(harness::WaitUntil(
        [&] { return (notice = FindSmallWindow(x, pid, window, screenSize)) != 0; }, 10000));
    const QRect placed = x.WaitForPlaced(notice);
    EXPECT_LE((placed.center() - QRect(QPoint(0, 0), screenSize).center()).manhattanLength(), 40)
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    EXPECT_TRUE(x.IsAbove(notice, video));
    EXPECT_TRUE(AnswerWithEnter(x, pid, window, screenSize));
}

// Minimised with the hide button or by the desktop and restored, three times, and finally brought back by a
// second start's raise: each time both windows go and come back together, with moving pictures. Without a
// window manager nothing iconifies: the hide button takes both windows off the screen and a second start
// brings them back.
TEST_P(VistalOnDesktop, MinimiseAndRestoreThreeTimesThenSecondStartRaise) {
    Start();
    ExpectLive("at start");
    const QRect videoPlace = x.WindowRect(VideoWindow());
    for (int round = 0; round < 3; ++round) {
        const std::string what = "round " + std::to_string(round);
        const unsigned long video = VideoWindow();
        // Under the window manager every other round is the desktop's own minimise.
        if (Managed() && round == 1)
            x.Minimise(window);
        else
            x.Click(ControlCentre(kHideButton));
        ExpectGone((what + " minimised").c_str(), video);
        RestoreWindow();
        ExpectLive((what + " restored").c_str(), round);
        EXPECT_TRUE(harness::WaitUntil([&] { return x.WindowRect(VideoWindow()) == videoPlace; }, 10000))
            << what << ": the grid stands at " << RectText(x.WindowRect(VideoWindow())).toStdString()
            << ", its place is " << RectText(videoPlace).toStdString()
            << "; the video window last seen: shown " << x.IsShown(lastVideo) << " iconic "
            << x.IsIconic(lastVideo);
    }
    // Minimised by the desktop, brought back by a second start.
    const unsigned long video = VideoWindow();
    if (Managed())
        x.Minimise(window);
    else
        x.Click(ControlCentre(kHideButton));
    ExpectGone("before the second start", video);
    SecondStart();
    ExpectLive("after the second start");
    EXPECT_TRUE(
        x.Grab(QRect(QPoint(0, 0), screenSize)).save(E2EPicturePath(PictureName(GetParam(), "restored"))));
    // The grid came back at its place, and a click 12 pixels inside screen 1 selects screen 1 (the snapshot
    // saves its channel, the second).
    const unsigned long back = VideoWindow();
    EXPECT_EQ(x.WindowRect(back), videoPlace) << RectText(x.WindowRect(back)).toStdString();
    const QRect videoRect = x.WindowRect(back);
    const QPoint inScreen1(videoRect.x() + videoRect.width() / 2 + 12, videoRect.y() + 12);
    const QString shot = SnapshotOfScreenAt(inScreen1);
    EXPECT_TRUE(shot.contains("CH002")) << shot.toStdString();
}

// The unlock dialog of a locked window opens over the window (at its own place, the screen's top-left
// corner), above the video window, transient for the window.
TEST_P(VistalOnDesktop, UnlockDialogLiesOverTheWindow) {
    Start();
    ExpectLive("at start");
    const unsigned long video = VideoWindow();
    auto chooseLockItem = [&] {
        const unsigned long menu = OpenMenuForKeys(x, pid, [&] { x.Click(ControlCentre(1032)); });
        ASSERT_NE(menu, 0u);
        x.Key("Down");
        x.Key("Return");
        ASSERT_TRUE(harness::WaitUntil([&] { return !x.IsShown(menu); }, 10000));
    };
    chooseLockItem();
    ASSERT_TRUE(harness::WaitUntil([&] { return x.WindowName(window) == QStringLiteral("DVRVISTAL-Locked"); },
                                   10000));
    chooseLockItem();
    const unsigned long unlock = WaitForUnlockDialog(x, pid, window, screenSize);
    ASSERT_NE(unlock, 0u);
    const QRect placed = x.WindowRect(unlock);
    EXPECT_TRUE(x.WindowRect(window).contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    EXPECT_TRUE(
        harness::WaitUntil([&] { return x.IsAbove(unlock, video) && x.IsAbove(unlock, window); }, 5000));
    EXPECT_EQ(x.TransientFor(unlock), window);
    // Drawn, for the picture: its buttons have settled (the password edit's caret blinks above them).
    EXPECT_TRUE(x.WaitForDrawn(placed.adjusted(0, placed.height() * 3 / 5, 0, 0)));
    EXPECT_TRUE(
        x.Grab(QRect(QPoint(0, 0), screenSize)).save(E2EPicturePath(PictureName(GetParam(), "unlock"))));
}

// The setup and the status dialog open and close five times each: every opening has the size of the first,
// to the pixel, inside the screen. A click on the grid while one is open (the grid disabled) leaves the
// dialog above the grid.
TEST_P(VistalOnDesktop, DialogsKeepTheirSizeAndStayAboveTheGrid) {
    Start();
    ExpectLive("at start");
    const unsigned long video = VideoWindow();
    // The setup dialog wants a DVR selected in the tree: Gate, once it is online.
    const QRect tree = MainWindowControlRect(x.WindowRect(window), kTreeControl, kScreenWidth);
    const QImage online = TreeIcon(190);
    ASSERT_TRUE(harness::WaitUntil([&] { return CountIcon(x.Grab(tree), online) == 1; }, 20000));
    EXPECT_TRUE(x.ClickForKeys(tree.topLeft() + QPoint(50, 10), tree));
    const QRect screen(QPoint(0, 0), screenSize);
    for (UINT button : {kSetupButton, kStatusButton}) {
        QSize first;
        for (int opening = 0; opening < 5; ++opening) {
            const std::string what = std::to_string(button) + " opening " + std::to_string(opening);
            const std::vector<unsigned long> before = x.WindowsOfProcess(pid);
            x.Click(ControlCentre(button));
            unsigned long dialog = 0;
            ASSERT_TRUE(
                harness::WaitUntil([&] { return (dialog = NewWindowOf(x, pid, before)) != 0; }, 10000))
                << what;
            const QRect placed = x.WaitForPlaced(dialog);
            ASSERT_FALSE(placed.isEmpty()) << what;
            if (opening == 0)
                first = placed.size();
            EXPECT_EQ(placed.size(), first) << what;
            EXPECT_TRUE(screen.contains(placed)) << what << " at " << RectText(placed).toStdString();
            EXPECT_TRUE(harness::WaitUntil([&] { return x.IsAbove(dialog, video); }, 10000)) << what;
            if (opening == 0) {
                // A point of the grid that the dialog (with its frame) leaves uncovered.
                const QPoint onGrid = x.WindowRect(video).topLeft() + QPoint(20, 20);
                ASSERT_FALSE(placed.adjusted(-10, -40, 10, 10).contains(onGrid)) << what;
                x.Click(onGrid);
                EXPECT_TRUE(WaitUntilSteady([&] { return x.IsAbove(dialog, video); }, 1500, 15000))
                    << what << ": the click on the grid buried the dialog";
                if (button == kSetupButton) {
                    EXPECT_TRUE(
                        x.Grab(screen).save(E2EPicturePath(PictureName(GetParam(), "setup-clicked"))));
                }
            }
            x.Close(dialog);
            ASSERT_TRUE(harness::WaitUntil([&] { return !x.IsShown(dialog); }, 10000)) << what;
        }
    }
}

// Auto-scroll on, every 2 seconds, and the window minimised (hidden with no window manager) for three turns
// of it: the video window stays off the screen. Restored, the grid is back at its place with moving
// pictures (the screen count chosen again ends auto-scroll on the first page).
TEST_P(VistalOnDesktop, AutoScrollLeavesTheGridWithItsWindow) {
    ASSERT_EQ(CIniFile(folders.home + "/system.ini").WriteInt("SYSTEM", "ScrollInterval", 2), 0);
    Start();
    ExpectLive("at start");
    const unsigned long video = VideoWindow();
    const QRect videoPlace = x.WindowRect(video);
    x.Click(ControlCentre(kAutoScrollButton));
    MinimiseWindow();
    ExpectGone("minimised", video);
    // Three turns of auto-scroll: the video window is never mapped meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < end) {
        shown = x.IsShown(video) || x.IsShown(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(shown) << "the video window " << x.IsShown(video) << " or the window " << x.IsShown(window)
                        << " came back by itself";
    RestoreWindow();
    ASSERT_TRUE(harness::WaitUntil([&] { return x.IsShown(window) && x.IsShown(video); }, 15000));
    EXPECT_TRUE(harness::WaitUntil([&] { return x.WindowRect(video) == videoPlace; }, 10000))
        << "the grid stands at " << RectText(x.WindowRect(video)).toStdString();
    // The combo's rectangle holds its open list: its closed box is the top line.
    const QRect combo = MainWindowControlRect(x.WindowRect(window), kScreenCountCombo, kScreenWidth);
    const unsigned long list = ClickForNewWindow(x, pid, combo.topLeft() + QPoint(20, 8));
    ASSERT_NE(list, 0u);
    x.Key("Return");
    ASSERT_TRUE(harness::WaitUntil([&] { return !x.IsShown(list); }, 10000));
    ExpectLive("restored");
}

// A notification area that starts after the client (a panel started after it at login) gets the client's
// icon; the hide button then takes both windows off the screen into it, and a second start brings them back.
TEST_P(VistalOnDesktop, TrayStartedAfterTheClientGetsTheIcon) {
    Start();
    ExpectLive("at start");
    const unsigned long tray = x.StartTray();
    EXPECT_NE(x.WaitForDockRequest(tray, 15000), 0u);
    const unsigned long video = VideoWindow();
    x.Click(ControlCentre(kHideButton));
    ExpectGone("hidden to the tray", video);
    EXPECT_FALSE(x.IsIconic(window));
    SecondStart();
    ExpectLive("after the second start");
}

INSTANTIATE_TEST_SUITE_P(Desktops, VistalOnDesktop,
                         ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox, Desktop::Fluxbox),
                         DesktopName);

}  // namespace
