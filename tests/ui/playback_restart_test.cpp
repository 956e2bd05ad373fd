// The playback dialog of the real main window against a simulated DVR whose playback connection drops
// while a recording plays, so that the session starts over. At each moment of that restart the operator
// presses the transport button the dialog shows: the press either reaches the DVR on the session that
// comes back, or the operator is told, once. Afterwards Play opens the recording again.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>

#include "core/tarvik_app.h"
#include "core/window_messages.h"
#include "dvr/dvr_protocol.h"
#include "dvr/dvr_session.h"
#include "dvr/session_hooks.h"
#include "media/pixel_routines.h"
#include "media/playback_engine.h"
#include "media/screen_slot.h"
#include "platform/audio/sound_buffer.h"
#include "platform/ui/prompt_hook.h"
#include "platform/ui/win_app.h"
#include "tests/bounded_wait.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/ui/main_window_home.h"
#include "tools/dvrsim/dvr_sim.h"
#include "tools/dvrsim/video_source.h"
#include "ui/dialogs/dlg_playback.h"
#include "ui/main_window.h"

namespace {

constexpr int kGate = 1;
constexpr uint32_t kOnline = DEVICE_FLAG_HELLO | DEVICE_FLAG_LOGGED_IN | DEVICE_FLAG_LIVE_BOUND |
                             DEVICE_FLAG_PLAYBACK_BOUND | DEVICE_FLAG_CHANNELS | DEVICE_FLAG_SYSTEM_PARAMS;

int32_t TodayMidnight() {
    return static_cast<int32_t>(QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch());
}

dvrsim::SimConfig OneCameraWithRecordings() {
    dvrsim::SimConfig config;
    config.users.push_back(dvrsim::SimUser{"admin", "", 0x3F});
    config.channels = {{"Door", dvrsim::kCodecMpeg4, 352, 288}};
    config.recordingDays.push_back(TodayMidnight());
    config.framesPerSecond = 10;
    return config;
}

// The moments of the restart at which the button is pressed.
enum class Moment {
    LinkLost,        // the playback connection is lost; the session is not restarted yet
    OldRunReports,   // the DVR reports the playback still playing while the lost run is being stopped
    LoginRefused,    // the new run has sent its login; the DVR refuses it
    StreamsUnbound,  // the new run is logged in; the DVR does not bind its stream connections
    OnlineAgain,     // the new run is online
};

struct MomentCase {
    const char* name;
    Moment moment;
    bool told;  // the press is told to the operator (else it reaches the DVR on the new run)
};

const MomentCase kMoments[] = {
    {"LinkLost", Moment::LinkLost, true},         {"OldRunReports", Moment::OldRunReports, false},
    {"LoginRefused", Moment::LoginRefused, true}, {"StreamsUnbound", Moment::StreamsUnbound, false},
    {"OnlineAgain", Moment::OnlineAgain, false},
};

void PrintTo(const MomentCase& c, std::ostream* out) {
    *out << c.name;
}

int PlayState(int screen) {
    std::lock_guard<std::mutex> guard(g_playbackChannels[screen].lock);
    return g_playbackChannels[screen].playState;
}

// The requests with the id the DVR received on connections it accepted after the first `after` ones.
int RequestsAfter(dvrsim::DvrSim& sim, int id, int after) {
    int count = 0;
    for (const dvrsim::SimRequest& request : sim.Requests())
        count += request.id == id && request.connectionId > after ? 1 : 0;
    return count;
}

// The DVR's report of screen 0 playing at its present place, as it sends one every second while it plays.
std::string PlayingReport() {
    int32_t begin = 0, duration = 0, position = 0, dayStart = 0;
    {
        std::lock_guard<std::mutex> guard(g_playbackChannels[0].lock);
        begin = g_playbackChannels[0].playBegin;
        duration = g_playbackChannels[0].playDuration;
        position = g_playbackChannels[0].playPosition;
        dayStart = g_playbackChannels[0].playDayStart;
    }
    return std::to_string(DVR_RSP_PLAYBACK_STATE) + " 0 " + std::to_string(PLAYBACK_CHANGE_POSITION) + " " +
           std::to_string(PLAYBACK_STATE_PLAYING) + " 6 " + std::to_string(begin) + " " +
           std::to_string(duration) + " " + std::to_string(position) + " " + std::to_string(dayStart) +
           MESSAGE_TERMINATOR;
}

class PlaybackRestart : public ::testing::TestWithParam<MomentCase> {
protected:
    QTemporaryDir folder;
    dvrsim::DvrSim sim{OneCameraWithRecordings()};
    CTarvikDlg* window = nullptr;
    CDlgPlayback* dialog = nullptr;
    DVRDevice* dvr = nullptr;
    QStringList told;

    // What the sessions' hooks see: the playback reports taken, and whether the DVR's report comes while
    // the supervisor stops the lost run.
    static inline PlaybackRestart* s_test = nullptr;
    std::atomic<int> reportsTaken{0};
    std::atomic<bool> reportDuringStop{false};

    static void TakeReport(int window, const int32_t values[6]) {
        StorePlaybackState(window, values);
        if (s_test != nullptr)
            s_test->reportsTaken.fetch_add(1);
    }
    // The lost run's playbacks are marked stopped. The DVR's report arrives at that moment when the run's
    // command connection is still open to carry it, and the run is given the time to take it.
    static uint32_t StopPlaybackAsTheDvrReports(DVRDevice* device) {
        const uint32_t stopped = StopDevicePlayback(device);
        PlaybackRestart* test = s_test;
        if (test == nullptr || !test->reportDuringStop.load() || device->commandSocket.load() < 0)
            return stopped;
        const int taken = test->reportsTaken.load();
        test->sim.SendRaw(dvrsim::SIM_COMMAND, PlayingReport());
        harness::WaitUntil(
            [&] { return test->reportsTaken.load() > taken || device->commandSocket.load() < 0; }, 5000);
        return stopped;
    }

    void SetUp() override {
        s_test = this;
        SetSoundBackend(SOUND_BACKEND_NULL);
        ImgInitDispatch();
        ASSERT_EQ(sim.Start(), 0);
        ASSERT_TRUE(
            PrepareMainWindowHome(folder.path() + QStringLiteral("/"), {{kGate, "Gate", sim.Port()}}, {}));
        // Kept by the media system, which installs its own only where none is.
        DvrSessionHooks hooks;
        hooks.storePlaybackState = TakeReport;
        hooks.stopDevicePlayback = StopPlaybackAsTheDvrReports;
        SetDvrSessionHooks(&hooks);
        // A message box holds the dialog in its own loop, which goes on delivering what was posted.
        SetPromptHook([this](const PromptRequest& request) {
            told << request.text;
            DrainPostedEvents();
            PromptAnswer answer;
            answer.result = IDOK;
            return answer;
        });
    }

    void TearDown() override {
        SetPromptHook(nullptr);
        if (window != nullptr) {
            if (window->m_hWnd != nullptr)
                window->DestroyWindow();
            delete window;
            AfxGetApp()->m_pMainWnd = nullptr;
        }
        SetDvrSessionHooks(nullptr);
        g_bLoggedIn = 0;
        g_currentDevice = nullptr;
        SetSoundBackend(SOUND_BACKEND_AUTO);
        s_test = nullptr;
    }

    // The main window with the gate online and selected, and its playback dialog open.
    void OpenPlayback() {
        window = new CTarvikDlg();
        AfxGetApp()->m_pMainWnd = window;
        ASSERT_TRUE(window->Create(IDD_TARVIK_DIALOG, nullptr));
        window->ShowWindow(SW_SHOW);
        ASSERT_TRUE(WaitUntil(
            [&] {
                std::lock_guard<std::mutex> guard(g_deviceListLock);
                dvr = g_deviceList;
                return dvr != nullptr && (dvr->flags.load() & kOnline) == kOnline;
            },
            15000));
        g_currentDevice = dvr;
        window->SendMessage(WM_BITBUTTON_UP, 1003, 0);
        dialog = dynamic_cast<CDlgPlayback*>(window->m_pDlgPlayback);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsWindowVisible());
        ASSERT_TRUE(WaitUntil([&] { return dialog->m_channelList.GetItemCount() == 1; }, 5000));
        dialog->m_channelList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    }

    bool PlayShown() const { return dialog->m_btnPlay.IsWindowVisible() != FALSE; }

    // Presses Play on screen 0 and waits until the DVR plays the day there; false when it does not.
    bool PlayToday() {
        const int opens = sim.CountRequests(DVR_REQ_PLAYBACK_OPEN);
        dialog->OnBitButtonUp(IDC_PB_PLAY);
        return WaitUntil([&] { return sim.CountRequests(DVR_REQ_PLAYBACK_OPEN) > opens; }, 10000) &&
               WaitUntil([&] { return PlayState(0) == PLAYBACK_STATE_PLAYING && !PlayShown(); }, 10000);
    }
};

TEST_P(PlaybackRestart, APressIsSentOnTheSessionThatComesBackOrTold) {
    const MomentCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPlayback());
    ASSERT_TRUE(PlayToday());
    ASSERT_TRUE(WaitUntil([&] { return sim.PlaybackFramesSent() > 0; }, 10000));

    // The moment is held while the button is pressed.
    switch (c.moment) {
        case Moment::LinkLost:
            dvr->restartNotBefore.store(INT64_MAX);
            break;
        case Moment::OldRunReports:
            reportDuringStop.store(true);
            break;
        case Moment::LoginRefused:
            sim.RefuseLogins(-1);
            break;
        case Moment::StreamsUnbound:
            sim.SetIgnoreBinds(true);
            break;
        case Moment::OnlineAgain:
            break;
    }
    const uint32_t run = dvr->generation.load();
    const int oldConnections = sim.AcceptedConnections();
    sim.DropConnections(dvrsim::SIM_PLAYBACK);
    auto restarted = [&] { return dvr->generation.load() != run; };
    auto flagsHeld = [&](uint32_t set, uint32_t clear) {
        const uint32_t flags = dvr->flags.load();
        return (flags & set) == set && (flags & clear) == 0;
    };
    switch (c.moment) {
        case Moment::LinkLost:
            ASSERT_TRUE(WaitUntil([&] { return flagsHeld(DEVICE_FLAG_LINK_ERROR, 0); }, 10000));
            break;
        case Moment::LoginRefused:
            ASSERT_TRUE(WaitUntil(
                [&] { return restarted() && RequestsAfter(sim, DVR_REQ_LOGIN, oldConnections) > 0; }, 15000));
            ASSERT_TRUE(flagsHeld(0, DEVICE_FLAG_LOGGED_IN));
            break;
        case Moment::StreamsUnbound:
            ASSERT_TRUE(WaitUntil([&] { return restarted() && flagsHeld(DEVICE_FLAG_LOGGED_IN, 0); }, 15000));
            ASSERT_TRUE(flagsHeld(0, DEVICE_FLAG_PLAYBACK_BOUND));
            break;
        case Moment::OldRunReports:
        case Moment::OnlineAgain:
            ASSERT_TRUE(WaitUntil([&] { return restarted() && flagsHeld(kOnline, 0); }, 15000));
            break;
    }
    // Once the lost run has ended, its playback shows stopped, whatever the DVR said of it before.
    if (c.moment != Moment::LinkLost) {
        EXPECT_TRUE(WaitUntil([&] { return PlayShown(); }, 5000)) << "the lost playback shows playing";
        EXPECT_EQ(PlayState(0), PLAYBACK_STATE_STOPPED);
    }

    // The press of the button shown, and what came of it.
    const int toldBefore = told.size();
    const int sentBefore =
        sim.CountRequests(DVR_REQ_PLAYBACK_OPEN) + sim.CountRequests(DVR_REQ_PLAYBACK_CONTROL);
    const int opensBefore = RequestsAfter(sim, DVR_REQ_PLAYBACK_OPEN, oldConnections);
    dialog->OnBitButtonUp(PlayShown() ? IDC_PB_PLAY : IDC_PB_PAUSE);
    auto sent = [&] {
        return sim.CountRequests(DVR_REQ_PLAYBACK_OPEN) + sim.CountRequests(DVR_REQ_PLAYBACK_CONTROL) -
               sentBefore;
    };
    ASSERT_TRUE(WaitUntil([&] { return told.size() > toldBefore || sent() > 0; }, 10000))
        << "the press was dropped in silence";
    DrainPostedEvents();
    if (c.told) {
        EXPECT_EQ(told.size(), toldBefore + 1) << "told once per press";
        EXPECT_EQ(sent(), 0) << "sent on the session that is lost";
    } else {
        EXPECT_EQ(told.size(), toldBefore);
        EXPECT_EQ(RequestsAfter(sim, DVR_REQ_PLAYBACK_OPEN, oldConnections), opensBefore + 1)
            << "not one open on the session that came back";
    }

    // The moment lets go; the session comes back online, and the recording plays again (after a told
    // press, with Play pressed once more).
    dvr->restartNotBefore.store(0);
    WakeSupervisor();
    sim.RefuseLogins(0);
    sim.SetIgnoreBinds(false);
    ASSERT_TRUE(WaitUntil([&] { return restarted() && flagsHeld(kOnline, 0); }, 15000));
    if (c.told) {
        ASSERT_TRUE(WaitUntil([&] { return PlayShown(); }, 5000));
        EXPECT_TRUE(PlayToday());
    } else {
        EXPECT_TRUE(WaitUntil([&] { return PlayState(0) == PLAYBACK_STATE_PLAYING && !PlayShown(); }, 10000));
    }
    EXPECT_EQ(told.size(), toldBefore + (c.told ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Moments, PlaybackRestart, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<MomentCase>& info) { return info.param.name; });

}  // namespace
