// The setup dialog as a tab host, over pages that record what reaches them: which page each reply type
// reaches, the requests carried to the owner, every opening on the first tab, Escape and Enter, the
// caption, the language switch and a missing tab title, and a page that cannot be made. Pictures of the
// dialog with this build's pages filled, in the three languages: dlg_setup_<page>_<language>.png.

#include "ui/dialogs/dlg_setup.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <new>

#include "core/window_messages.h"
#include "resources/language/builtin_language.h"
#include "tests/picture_output.h"
#include "tests/platform/ui/text_fit.h"
#include "tests/ui/dialogs/language_fixture.h"
#include "tests/ui/dialogs/setup_device_fixture.h"
#include "ui/dialogs/setup_page.h"
#include "ui/dialogs/setup_system.h"

namespace {

constexpr UINT kEmptyPageTemplate = 140;  // a 517 x 345 child page with edits, Set and Exit

// A page that records the replies, language switches and showings that reach it.
class RecordingPage : public CSetupPage {
public:
    RecordingPage(CWnd* owner, int code)
        : CSetupPage(kEmptyPageTemplate, owner, code, SetupPageKind::Plain) {}
    // Each FillFromDevice call appends one (reply type, index) pair in arrival order; the routing
    // test clears the list before each case and then expects exactly one pair or none.
    std::vector<std::pair<int, int>> replies;
    // Incremented once per ApplyLanguage call: once when the host creates the page and once for
    // each language switch passed on to it.
    int languageApplied = 0;
    // Incremented once per OnShown call; the first-tab test expects 2 on the System page after two
    // openings.
    int shown = 0;
    // Incremented once per Collect call, which is how the Enter test tells a page's Set apart from
    // keys that should do nothing.
    int collected = 0;

protected:
    void ApplyLanguage() override { ++languageApplied; }
    void FillFromDevice(int replyType, int index) override { replies.emplace_back(replyType, index); }
    // Counts the call and returns -1 without reading any control.
    int Collect(int) override {
        ++collected;
        return -1;
    }
    // Accepts every reply type and index, so the page itself turns nothing away and the routing
    // the tests see is the host's.
    bool AcceptsReply(int, int) const override { return true; }
    void OnShown() override { ++shown; }
};

// One slot per page code, filled by the factory below; the host owns the pages, and entries are
// not cleared when it is destroyed, so they are read only while the host lives. The code whose
// allocation fails and the row with no factory stay null.
RecordingPage* g_made[SETUP_PAGE_COUNT];
// -1 matches no page code, so every factory succeeds until a test sets this.
int g_failAt = -1;  // the page code whose allocation fails

// One instantiation per page code gives each table row a plain function pointer with its code
// fixed at compile time.
template <int Code>
CSetupPage* MakeRecordingPage(CWnd* owner) {
    // A refused page is not recorded, so its g_made slot stays null just as the host's slot does.
    if (Code == g_failAt)
        return nullptr;
    // nothrow turns a failed allocation into nullptr as well, the same result the host gets for a
    // refused page.
    g_made[Code] = new (std::nothrow) RecordingPage(owner, Code);
    return g_made[Code];
}

// Row 6 has no factory: the routing test asserts m_pages[SETUP_PAGE_ALARM] is null with this
// table, and the host still makes 8 tabs.
const SetupPageEntry kRecordingTable[SETUP_PAGE_COUNT] = {
    {0, kEmptyPageTemplate, MakeRecordingPage<0>},
    {1, kEmptyPageTemplate, MakeRecordingPage<1>},
    {2, kEmptyPageTemplate, MakeRecordingPage<2>},
    {3, kEmptyPageTemplate, MakeRecordingPage<3>},
    {4, kEmptyPageTemplate, MakeRecordingPage<4>},
    {5, kEmptyPageTemplate, MakeRecordingPage<5>},
    {6, kEmptyPageTemplate, nullptr},
    {7, kEmptyPageTemplate, MakeRecordingPage<7>},
};

// Chooses a tab as a click on it does.
void SelectTab(CDlgSetup& host, int tab) {
    // SetCurSel alone sends no TCN_SELCHANGE, so the notification a click would send is built and
    // sent by hand; SendMessage is synchronous, so the visible page can be checked right after the
    // call.
    host.m_tabCtrl.SetCurSel(tab);
    NMHDR change{};
    change.idFrom = IDC_SETUP_TAB;
    change.code = TCN_SELCHANGE;
    host.SendMessage(WM_NOTIFY, IDC_SETUP_TAB, reinterpret_cast<LPARAM>(&change));
}

class SetupHostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears pointers left from an earlier test's host, which are no longer valid.
        std::fill(std::begin(g_made), std::end(g_made), nullptr);
        g_failAt = -1;
    }
    // Restored here as well, so a failure set by one test cannot refuse pages in the next test.
    void TearDown() override { g_failAt = -1; }
    // The host over the recording pages (the Alarm page left out), created from its template.
    std::unique_ptr<CDlgSetup> MakeHost(CWnd* owner) {
        auto host = std::make_unique<CDlgSetup>(owner, kRecordingTable);
        // Recorded rather than asserted here, so each test asserts it itself; Create still
        // succeeds when a page cannot be made.
        created = host->Create(IDD_DLG_SETUP, owner) != FALSE;
        return host;
    }

    // Stands in for the owner window and records what the host posts to it; Received returns what
    // arrived for one message.
    MainWindowStandIn main;
    bool created = false;
};

TEST_F(SetupHostFixture, EachReplyTypeReachesItsPageOnly) {
    auto host = MakeHost(main.Wnd());
    ASSERT_TRUE(created);
    // The Alarm row has no factory, so no page exists for its replies.
    ASSERT_EQ(host->m_pages[SETUP_PAGE_ALARM], nullptr);
    const struct {
        WPARAM type;
        int page;  // -1: no page
    } cases[] = {
        {0, -1},
        {SETUP_REPLY_SYSTEM, SETUP_PAGE_SYSTEM},
        {SETUP_REPLY_USER_LIST, SETUP_PAGE_USER},
        {SETUP_REPLY_USER, SETUP_PAGE_USER},
        {SETUP_REPLY_OVERLAY, SETUP_PAGE_CHANNEL},
        {SETUP_REPLY_COLOR, SETUP_PAGE_CHANNEL},
        {SETUP_REPLY_VIDEO_MASK, SETUP_PAGE_CHANNEL},
        {SETUP_REPLY_CAMERA, SETUP_PAGE_CAMERA},
        {SETUP_REPLY_PRESETS, SETUP_PAGE_CAMERA},
        {SETUP_REPLY_VIDEO, SETUP_PAGE_VIDEO},
        {SETUP_REPLY_AUDIO, SETUP_PAGE_VIDEO},
        {SETUP_REPLY_SCHEDULE, SETUP_PAGE_RECORD},
        {SETUP_REPLY_ALARM, -1},  // the Alarm page does not exist here
        {SETUP_REPLY_MOTION_MASK, -1},
        {SETUP_REPLY_NETWORK, SETUP_PAGE_NETWORK},
        {SETUP_REPLY_DISKS, SETUP_PAGE_SYSTEM},
        {SETUP_REPLY_LANGUAGES, SETUP_PAGE_SYSTEM},
        {17, -1},
        {static_cast<WPARAM>(-1), -1},
    };
    // Every case posts the same index 5. For example, SETUP_REPLY_COLOR must leave exactly {COLOR,
    // 5} on the Channel page and nothing on any other page.
    for (const auto& c : cases) {
        for (RecordingPage* page : g_made) {
            if (page != nullptr)
                page->replies.clear();
        }
        // The reply is posted, not sent, so it takes effect only once the queue is drained.
        host->PostMessage(WM_DEVICE_PARAMS_RECEIVED, c.type, 5);
        DrainPostedEvents();
        DrainPostedEvents();
        for (int code = 0; code < SETUP_PAGE_COUNT; ++code) {
            if (g_made[code] == nullptr)
                continue;
            const std::vector<std::pair<int, int>> expected =
                code == c.page ? std::vector<std::pair<int, int>>{{static_cast<int>(c.type), 5}}
                               : std::vector<std::pair<int, int>>{};
            EXPECT_EQ(g_made[code]->replies, expected) << "type " << c.type << " page " << code;
        }
    }
    // The mapping itself still names the Alarm page, so the empty result above comes from that
    // page being absent.
    EXPECT_EQ(CDlgSetup::PageOfReply(SETUP_REPLY_ALARM), SETUP_PAGE_ALARM);
    host->DestroyWindow();
    // Destroying the host releases its pages and nulls their slots.
    EXPECT_EQ(host->m_pages[SETUP_PAGE_SYSTEM], nullptr);
}

TEST_F(SetupHostFixture, PagesRequestsReachTheOwnerUnchanged) {
    auto host = MakeHost(main.Wnd());
    ASSERT_TRUE(created);
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {WM_SETUP_SAVE, SETUP_PAGE_CAMERA, 3}, {WM_SETUP_LOAD, SETUP_PAGE_USER, -1},
        {WM_LANGUAGE_CHANGED, 0, 0},           {WM_PREVIEW_OPEN, (5 << 16) | 1, 0x1234},
        {WM_PREVIEW_CLOSE, (7 << 16) | 2, 0},
    };
    // PostWithOwner is not used here: the System page posts to its owner, the host, and the main
    // window must receive exactly one copy with both parameters intact. For example, (5 << 16) | 1
    // = 327681 must arrive with its high word still 5.
    for (const auto& c : cases) {
        // Posted by a page to its owner, the host.
        ASSERT_EQ(g_made[SETUP_PAGE_SYSTEM]->PostToOwner(c.message, c.wParam, c.lParam), 0);
        const std::vector<SeenMessage> seen = main.Received(c.message);
        ASSERT_EQ(seen.size(), 1u) << c.message;
        EXPECT_EQ(seen[0].wParam, c.wParam);
        EXPECT_EQ(seen[0].lParam, c.lParam);
    }
    // Without an owner they go nowhere.
    auto orphan = MakeHost(nullptr);
    ASSERT_TRUE(created);
    orphan->PostMessage(WM_SETUP_SAVE, SETUP_PAGE_SYSTEM, 0);
    orphan->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    DrainPostedEvents();
    // The single save counted is the one from the loop above, so the orphan's save went nowhere.
    EXPECT_EQ(main.Received(WM_SETUP_SAVE).size(), 1u);
    EXPECT_TRUE(main.Received(WM_CHILD_CLOSED).empty());
    orphan->DestroyWindow();
    host->DestroyWindow();
}

TEST_F(SetupHostFixture, EveryOpeningStartsOnTheFirstTabAndHidingHidesThePages) {
    auto host = MakeHost(main.Wnd());
    ASSERT_TRUE(created);
    // The second opening follows one that ended on the Network tab, so the reset to tab 0 is
    // checked after a change of tab.
    for (int opening = 0; opening < 2; ++opening) {
        host->ShowWindow(SW_SHOW);
        DrainPostedEvents();
        EXPECT_EQ(host->m_tabCtrl.GetCurSel(), 0);
        EXPECT_EQ(host->VisiblePage(), SETUP_PAGE_SYSTEM);
        // With this table the tab index equals the page code, so tab 3 shows the Video page.
        SelectTab(*host, 3);
        EXPECT_EQ(host->VisiblePage(), SETUP_PAGE_VIDEO);
        // The Alarm tab has no page: nothing shows.
        SelectTab(*host, SETUP_PAGE_ALARM);
        EXPECT_EQ(host->VisiblePage(), -1);
        SelectTab(*host, SETUP_PAGE_NETWORK);
        EXPECT_EQ(host->VisiblePage(), SETUP_PAGE_NETWORK);
        host->ShowWindow(SW_HIDE);
        DrainPostedEvents();
        // Hiding the host must hide every page that was made, not only the one that was showing.
        for (RecordingPage* page : g_made) {
            if (page != nullptr) {
                EXPECT_FALSE(page->IsWindowVisible());
            }
        }
    }
    // The page area: 10 units in from the sides and bottom, 34 from the top, in pixels of the client area.
    RECT client{}, page{};
    // The page rectangle is taken in screen coordinates and mapped into the host's client area
    // before it is compared.
    host->GetClientRect(&client);
    g_made[SETUP_PAGE_SYSTEM]->GetWindowRect(&page);
    host->ScreenToClient(&page);
    EXPECT_EQ(page.left, 10);
    EXPECT_EQ(page.top, 34);
    EXPECT_EQ(client.right - page.right, 10);
    EXPECT_EQ(client.bottom - page.bottom, 10);
    // The System page is shown once per opening because every opening starts on tab 0.
    EXPECT_EQ(g_made[SETUP_PAGE_SYSTEM]->shown, 2);
    host->DestroyWindow();
}

TEST_F(SetupHostFixture, EscapeAndExitCloseThroughTheOwnerEnterIsThePagesSet) {
    auto host = MakeHost(main.Wnd());
    ASSERT_TRUE(created);
    host->ShowWindow(SW_SHOW);
    // The System page is filled first, as it would be before an operator types into it.
    host->PostMessage(WM_DEVICE_PARAMS_RECEIVED, SETUP_REPLY_SYSTEM, 0);
    DrainPostedEvents();
    DrainPostedEvents();
    // Enter in a page's edit is that page's Set; Enter elsewhere in the dialog does nothing.
    QWidget* edit = g_made[SETUP_PAGE_SYSTEM]->GetDlgItem(1044)->GetWidget();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(g_made[SETUP_PAGE_SYSTEM]->collected, 1);
    // Enter on the tab control and IDOK sent to the host must both leave the count at 1, with no
    // close and the host still visible.
    host->m_tabCtrl.GetWidget()->setFocus();
    QTest::keyClick(host->m_tabCtrl.GetWidget(), Qt::Key_Return);
    host->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(g_made[SETUP_PAGE_SYSTEM]->collected, 1);
    EXPECT_TRUE(main.Received(WM_CHILD_CLOSED).empty());
    EXPECT_TRUE(host->IsWindowVisible());

    // The Escape key, the close box and a page's Exit button.
    QTest::keyClick(host->GetWidget(), Qt::Key_Escape);
    host->GetWidget()->close();
    g_made[SETUP_PAGE_SYSTEM]->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Each of the three closes posts one WM_CHILD_CLOSED naming CHILD_SETUP with lParam 0.
    const std::vector<SeenMessage> closed = main.Received(WM_CHILD_CLOSED);
    ASSERT_EQ(closed.size(), 3u);
    for (const SeenMessage& m : closed) {
        EXPECT_EQ(m.wParam, static_cast<WPARAM>(CHILD_SETUP));
        EXPECT_EQ(m.lParam, 0);
    }
    // The host leaves its hiding to the owner.
    EXPECT_TRUE(host->IsWindowVisible());
    host->DestroyWindow();
}

TEST(SetupHost, CaptionAnswersAsClientArea) {
    const struct {
        LRESULT hit;
        LRESULT answer;
    } cases[] = {{HTCAPTION, HTCLIENT}, {HTCLIENT, HTCLIENT}, {HTNOWHERE, HTNOWHERE}, {HTCLOSE, HTCLOSE}};
    for (const auto& c : cases)
        EXPECT_EQ(CDlgSetup::CaptionAsClient(c.hit), c.answer) << c.hit;
}

TEST_F(SetupHostFixture, LanguageSwitchRetitlesKeepsTheTabAndReachesEveryPage) {
    // English stays active while the host is created, so the titles below come from built-in
    // language 0; "&&" in a tab text stands for one literal ampersand.
    auto english = std::make_unique<ScopedBuiltinLanguage>(0);
    auto host = MakeHost(main.Wnd());
    ASSERT_TRUE(created);
    // All 8 tabs exist, the Alarm tab included, even though that tab has no page.
    ASSERT_EQ(host->m_tabCtrl.GetItemCount(), 8);
    EXPECT_EQ(host->GetWindowText(), QStringLiteral("DVR parameters setup"));
    EXPECT_EQ(host->m_tabCtrl.GetItemText(0), QStringLiteral("System setup"));
    EXPECT_EQ(host->m_tabCtrl.GetItemText(3), QStringLiteral("Audio&&Video setup"));
    EXPECT_EQ(host->m_tabCtrl.GetItemText(7), QStringLiteral("Network setup"));
    host->ShowWindow(SW_SHOW);
    SelectTab(*host, 5);
    // Dropping the scope restores the language that was active before it; the host keeps its
    // English texts until the next switch.
    english.reset();

    // A language file without the title of tab 2.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("language.txt"));
    QString text = QString::fromUtf8(BuiltinLanguageText(1));
    // Taken from built-in language 1 before the removal: section() keeps the text after the key,
    // and section('\n', 0, 0) cuts it at the end of that line.
    const QString chineseTitle = text.section(QStringLiteral("DLGSETUP_TITLE="), 1).section(u'\n', 0, 0);
    const QString chineseTab7 = text.section(QStringLiteral("DLGSETUP_TAB_7="), 1).section(u'\n', 0, 0);
    // Only the DLGSETUP_TAB_2 line and its newline are removed; every other key stays.
    text.remove(QRegularExpression(QStringLiteral("DLGSETUP_TAB_2=[^\n]*\n")));
    ASSERT_EQ(ReplaceUtf16File(path, text), 0);
    theApp.m_iniLanguage.SetPath(path);
    // wParam names the window the broadcast comes from; here it comes from the main window.
    host->PostMessage(WM_APPLY_LANGUAGE, reinterpret_cast<WPARAM>(main.Wnd()), 0);
    DrainPostedEvents();
    DrainPostedEvents();
    EXPECT_EQ(host->GetWindowText(), chineseTitle);
    EXPECT_EQ(host->m_tabCtrl.GetItemText(7), chineseTab7);
    // A key missing from the file gives an empty tab title, while the tab count and the selection
    // on tab 5 stay the same.
    EXPECT_EQ(host->m_tabCtrl.GetItemText(2), QString());
    EXPECT_EQ(host->m_tabCtrl.GetCurSel(), 5);
    EXPECT_EQ(host->m_tabCtrl.GetItemCount(), 8);
    for (RecordingPage* page : g_made) {
        if (page != nullptr) {
            EXPECT_EQ(page->languageApplied, 2);  // at creation and at the switch
        }
    }
    // The host's own broadcast coming back up from a page changes nothing.
    host->PostMessage(WM_APPLY_LANGUAGE, reinterpret_cast<WPARAM>(host.get()), 0);
    DrainPostedEvents();
    DrainPostedEvents();
    EXPECT_EQ(g_made[SETUP_PAGE_SYSTEM]->languageApplied, 2);
    // Clears the path so later tests do not read the temporary language file.
    theApp.m_iniLanguage.SetPath(QString());
    host->DestroyWindow();
}

TEST_F(SetupHostFixture, APageThatCannotBeMadeStopsTheStart) {
    // The Channel page is refused; as the checks below show, the User page is made before it and
    // the Video page is never made.
    g_failAt = SETUP_PAGE_CHANNEL;
    auto host = MakeHost(main.Wnd());
    // Create reports success even though the start stopped at the refused page.
    ASSERT_TRUE(created);
    // The pages made before the failure stay until the host goes; there are no tabs and no title.
    EXPECT_NE(host->m_pages[SETUP_PAGE_USER], nullptr);
    EXPECT_EQ(host->m_pages[SETUP_PAGE_VIDEO], nullptr);
    EXPECT_EQ(host->m_tabCtrl.GetItemCount(), 0);
    EXPECT_EQ(host->GetWindowText(), QStringLiteral("DVR Parameter"));
    host->DestroyWindow();
    // The pages made before the failure are released with the host.
    EXPECT_EQ(host->m_pages[SETUP_PAGE_USER], nullptr);
}

using SetupPicturesTest = SetupDeviceFixture;

TEST_F(SetupPicturesTest, PagesFilledInEachLanguageFitTheirTexts) {
    SystemSettings& s = *device->systemParams;
    SetNodeText(s.RecordDisks, QStringLiteral("DE"));
    SetNodeText(s.RecordDir, QStringLiteral("Record"));
    SetNodeText(s.SnapshotPath, QStringLiteral("C:\\Snapshots\\"));
    s.VideoStandard = 1;
    s.MuxMode = 1;
    s.ScrollInterval = 5;
    s.Language = 1;
    s.EnableBeep = 1;
    DVRNetworkParams& n = *device->networkParams;
    SetNodeText(n.hostName, QStringLiteral("dvr-01"));
    n.httpPort = 80;
    n.listenPort = 5050;
    SetNodeText(n.mailTo, QStringLiteral("alarm@127.0.0.1"));
    n.wanEnabled = 1;
    SetNodeText(n.wanUser, QStringLiteral("site"));
    SetNodeText(n.wanPassword, QStringLiteral("secret"));
    // Four disks C, D, E and F are published; RecordDisks "DE" should check the rows at indices 1
    // and 2, and the check of row 1 below is one of them.
    PublishDisks(QStringLiteral("CDEF"));
    PublishLanguages({QStringLiteral("English"), QStringLiteral("Chinese (Simplified)"),
                      QStringLiteral("Chinese (Traditional)")});

    // This host uses the build's own page table, so the real System and Network pages are filled
    // here.
    CDlgSetup host(main.Wnd());
    ASSERT_TRUE(host.Create(IDD_DLG_SETUP, main.Wnd()));
    host.ShowWindow(SW_SHOW);
    // Unused reply slots hold 0, which the loop below skips.
    const struct {
        int page;
        const char* name;
        int replies[3];
    } pages[] = {
        {SETUP_PAGE_SYSTEM, "system", {SETUP_REPLY_DISKS, SETUP_REPLY_LANGUAGES, SETUP_REPLY_SYSTEM}},
        {SETUP_PAGE_NETWORK, "network", {SETUP_REPLY_NETWORK, 0, 0}},
    };
    for (int language = 0; language < 3; ++language) {
        ScopedBuiltinLanguage active(language);
        ASSERT_TRUE(active.ok());
        // The broadcast names the main window as sender, so the host passes it on to its pages.
        host.PostMessage(WM_APPLY_LANGUAGE, reinterpret_cast<WPARAM>(main.Wnd()), 0);
        DrainPostedEvents();
        DrainPostedEvents();
        for (const auto& p : pages) {
            SelectTab(host, p.page);
            for (int type : p.replies) {
                if (type != 0)
                    host.PostMessage(WM_DEVICE_PARAMS_RECEIVED, static_cast<WPARAM>(type), 0);
            }
            DrainPostedEvents();
            DrainPostedEvents();
            ASSERT_EQ(host.VisiblePage(), p.page);
            // With the "Saved." notice showing, so that its text is checked too.
            CSetupPage* page = host.m_pages[p.page];
            // The notice appears only from the next timer tick, so one tick is sent before its
            // visibility is asserted.
            page->ShowSavedNotice();
            page->SendMessage(WM_TIMER, TIMER_SAVED_NOTICE, 0);
            ASSERT_TRUE(page->GetDlgItem(IDC_SETUP_SAVED_NOTICE)->IsWindowVisible());
            // Every text must fit its control in the dialog as a whole, the "Saved." notice
            // included; the stream names the language and page of any text that does not fit.
            EXPECT_EQ(TextFitFaults(host.GetWidget(), true), QStringList())
                << kLanguageNames[language] << p.name;
            EXPECT_TRUE(host.GetWidget()->grab().save(
                PicturePath(QStringLiteral("dlg_setup_%1_%2.png").arg(p.name, kLanguageNames[language]))));
        }
    }
    // The real System page at this slot is a CDlgSetupSystem, which makes the cast hold.
    auto* system = static_cast<CDlgSetupSystem*>(host.m_pages[SETUP_PAGE_SYSTEM]);
    EXPECT_EQ(system->m_listDisks.GetItemCount(), 4);
    EXPECT_TRUE(system->m_listDisks.GetCheck(1));
    host.DestroyWindow();
}

}  // namespace
