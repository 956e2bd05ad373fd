// The status dialog with its pages and the client settings page: tabs and pages, Exit and Enter, the
// language switch reaching every page, the system and version lines; Set writing system.ini byte for byte
// with the changed language told to the status dialog and the "Saved." notice; adding a language file.
// Pictures: dlg_status_<page>_<language>.png and dlg_node_area.png / dlg_node_dvr.png.

#include "ui/dialogs/dlg_status.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/disk_list.h"
#include "core/language_list.h"
#include "core/system_settings.h"
#include "core/text_files.h"
#include "core/window_messages.h"
#include "platform/system/autostart.h"
#include "platform/system/whole_file_writer.h"
#include "platform/ui/prompt_hook.h"
#include "resources/language/builtin_language.h"
#include "tests/dvr/tree_file_fixture.h"
#include "tests/picture_output.h"
#include "tests/platform/ui/text_fit.h"
#include "tests/ui/dialogs/language_fixture.h"
#include "tests/ui/dialogs/node_script.h"
#include "ui/dialogs/dialog_texts.h"
#include "ui/dialogs/dlg_config.h"
#include "ui/dialogs/dlg_device.h"
#include "ui/dialogs/dlg_status_pages.h"
#include "ui/dialogs/dlg_tree.h"

namespace {

// Reports 500 GiB in total and 200 GiB free, which the pages show as 60% used, (500 - 200) / 500,
// and "200 GB" free.
int FakeSpace(const QString&, uint64_t* total, uint64_t* freeBytes) {
    *total = 500ull << 30;
    *freeBytes = 200ull << 30;
    return 0;
}

// A program folder with system.ini as a new client writes it, the three built-in languages registered,
// two record disks and an autostart folder of its own.
class StatusFixture : public ::testing::Test {
protected:
    // All program and data files go into the temporary folder, which the folder removes when the
    // test ends.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        theApp.m_strAppDir = dir.path() + QStringLiteral("/");
        theApp.m_strDataDir = theApp.m_strAppDir;
        // Points the autostart entry into the temporary folder for the life of the fixture.
        autostart = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        theApp.InitSystemIni(IniPath());
        theApp.m_iniSystem.SetPath(IniPath());
        // The fresh file is written first and its language is then set to 0, so the settings
        // loaded next start in English.
        EXPECT_EQ(theApp.m_iniSystem.WriteInt("SYSTEM", "Language", 0), 0);
        theApp.LoadSystemSettings();
        // Registers the three built-in languages as files 0, 1 and 2; the add-language test
        // expects the next one to go under section "3".
        CIniFile languages(dir.filePath("language.ini"));
        EXPECT_EQ(languages.WriteInt("LANGUAGE", "Number", 3), 0);
        for (int i = 0; i < 3; ++i) {
            QString file = dir.filePath(QStringLiteral("language%1.txt").arg(i));
            ASSERT_EQ(ReplaceUtf16File(file, QString::fromUtf8(BuiltinLanguageText(i))), 0);
            EXPECT_EQ(languages.WriteString(QString::number(i), "File", file), 0);
        }
        ASSERT_EQ(BuildLanguageList(), 0);
        // Both drives point at the temporary folder and FakeSpace gives their sizes, so each shows
        // 60% used.
        QList<DriveEntry> drives;
        drives.append(DriveEntry{QChar(u'C'), dir.path(), QString(), false});
        drives.append(DriveEntry{QChar(u'D'), dir.path(), QString(), false});
        ASSERT_EQ(BuildDiskList(drives, FakeSpace), 0);
        // Every message box text is recorded, and every prompt is answered with IDOK and the file
        // path the test has chosen in promptPath.
        SetPromptHook([this](const PromptRequest& request) {
            if (request.kind == PromptKind::MessageBox)
                messages << request.text;
            PromptAnswer answer;
            answer.result = IDOK;
            answer.path = promptPath;
            return answer;
        });
        // The recording window stands in for the status dialog, owning the pages and logging what
        // they post to it.
        status.CreateTest(nullptr, WS_POPUP);
    }
    // The hook is removed and the window destroyed before the global lists are freed, and the ini
    // path is cleared so no later test writes into this folder.
    void TearDown() override {
        SetPromptHook(nullptr);
        status.DestroyWindow();
        FreeDiskList();
        FreeLanguageList();
        theApp.m_iniSystem.SetPath(QString());
    }
    QString IniPath() const { return dir.filePath(QStringLiteral("system.ini")); }
    // Drains first so that posts still queued are logged, then keeps only what reached the status
    // window.
    std::vector<SeenMessage> Posted(UINT message) {
        DrainPostedEvents();
        std::vector<SeenMessage> seen;
        for (const SeenMessage& m : statusLog) {
            if (m.who == "status" && m.message == message)
                seen.push_back(m);
        }
        return seen;
    }

    QTemporaryDir dir;
    std::unique_ptr<ScopedEnv> autostart;
    MainWindowStandIn main;
    std::vector<SeenMessage> statusLog;
    // Declared after statusLog, so the log it writes into is constructed before it.
    RecordingWnd status{"status", &statusLog};
    QStringList messages;
    QString promptPath;
};

void Click(CWnd& dlg, UINT id) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// system.ini as the client writes it: the mark and UTF-16LE text.
QByteArray Utf16File(const QString& text) {
    // The FF FE mark is followed by the raw UTF-16 code units, two bytes each, in host byte order,
    // which is little-endian on little-endian machines; "A\n" gives FF FE 41 00 0A 00.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

TEST_F(StatusFixture, SetWritesSystemIniAndTellsTheLanguageChange) {
    // Kept as the exact bytes of the fresh file, for the no-change check and as the base of the
    // expected text.
    const QByteArray fresh = ReadBytes(IniPath());
    status.ShowWindow(SW_SHOW);
    CDlgConfig page(&status);
    ASSERT_TRUE(page.Create(IDD_DLG_CONFIG, &status));
    page.ShowWindow(SW_SHOW);
    // Both disks are listed, and only C is checked because the fresh file records C alone.
    ASSERT_EQ(page.m_listDisks.GetItemCount(), 2);
    EXPECT_TRUE(page.m_listDisks.GetCheck(0));
    EXPECT_FALSE(page.m_listDisks.GetCheck(1));
    EXPECT_EQ(page.m_listDisks.GetItemText(1, 2), QStringLiteral("60%"));
    EXPECT_EQ(page.m_cboLanguage.GetCount(), 3);
    EXPECT_EQ(ItemText(&page, IDC_CONFIG_SNAPSHOT), QStringLiteral("C:\\Snapshots\\"));

    // Set without a change writes nothing and shows no notice.
    Click(page, IDOK);
    // No save happened, so no notice ticks are counted.
    EXPECT_EQ(page.m_nSavedTicks, 0);
    EXPECT_EQ(ReadBytes(IniPath()), fresh);

    page.m_listDisks.SetCheck(1, TRUE);
    SetItemText(&page, IDC_CONFIG_RECORD_DIR, QStringLiteral("Video"));
    SetItemText(&page, IDC_CONFIG_SNAPSHOT, QStringLiteral("D:\\Pictures"));
    SetItemText(&page, IDC_CONFIG_INTERVAL, QStringLiteral("45"));
    page.m_cboLanguage.SetCurSel(1);
    CheckItem(&page, IDC_CONFIG_BEEP, 1);
    CheckItem(&page, IDC_CONFIG_AUTORUN, 1);
    CheckItem(&page, IDC_CONFIG_FULL_ACTION, 0);
    Click(page, IDOK);

    // Skips the two-byte mark and reads (size - 2) / 2 code units, so the expected text starts as
    // the fresh file.
    QString expected =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(fresh.constData() + 2), (fresh.size() - 2) / 2);
    // Each line must be present in the fresh file before it is replaced, so a changed default
    // stops the test there. The typed interval 45 is expected to be stored as 30, and the snapshot
    // folder gains a final backslash.
    const struct {
        const char* from;
        const char* to;
    } lines[] = {
        {"RecordDisks=C\n", "RecordDisks=CD\n"},
        {"RecordDir=Records\n", "RecordDir=Video\n"},
        {"SnapshotPath=C:\\Snapshots\\\n", "SnapshotPath=D:\\Pictures\\\n"},
        {"DiskFullAction=1\n", "DiskFullAction=0\n"},
        {"Language=0\n", "Language=1\n"},
        {"ScrollInterval=5\n", "ScrollInterval=30\n"},
        {"EnableBeep=0\n", "EnableBeep=1\n"},
        {"Autorun=0\n", "Autorun=1\n"},
    };
    for (const auto& line : lines) {
        ASSERT_TRUE(expected.contains(QString::fromLatin1(line.from))) << line.from;
        expected.replace(QString::fromLatin1(line.from), QString::fromLatin1(line.to));
    }
    EXPECT_EQ(ReadBytes(IniPath()), Utf16File(expected));
    // In memory the snapshot folder ends in a backslash, as the settings loader keeps it.
    EXPECT_EQ(QString::fromUtf16(g_systemSettings.SnapshotPath), QStringLiteral("D:\\Pictures\\"));
    EXPECT_EQ(IsAutorunSet(), 1);
    EXPECT_TRUE(messages.isEmpty());  // no restart notice for these settings
    // The language changed from 0 to 1, so exactly one WM_LANGUAGE_CHANGED reaches the status
    // window.
    EXPECT_EQ(Posted(WM_LANGUAGE_CHANGED).size(), 1u);

    // "Saved." shows from the next tick for two ticks.
    const bool shown[] = {true, true, false};
    // The notice is hidden at the save, shows on ticks 1 and 2, and is gone on tick 3.
    for (bool on : shown) {
        page.SendMessage(WM_TIMER, TIMER_SAVED_NOTICE, 0);
        EXPECT_EQ(page.GetDlgItem(IDC_CONFIG_SAVED)->IsWindowVisible() != FALSE, on);
    }

    // RGB drawing needs a restart; no record disk is refused, and the "Saved." of the save before it goes
    // at once.
    CheckItem(&page, IDC_CONFIG_RGB, 1);
    Click(page, IDOK);
    EXPECT_EQ(messages, QStringList{"You need to restart this program to make these settings take affect!"});
    page.SendMessage(WM_TIMER, TIMER_SAVED_NOTICE, 0);
    ASSERT_TRUE(page.GetDlgItem(IDC_CONFIG_SAVED)->IsWindowVisible());
    page.m_listDisks.SetCheck(0, FALSE);
    page.m_listDisks.SetCheck(1, FALSE);
    Click(page, IDOK);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(), QStringLiteral("Please select one as the record disk at least!"));
    // Refusing the save hides the notice at once, and the next tick does not bring it back.
    EXPECT_FALSE(page.GetDlgItem(IDC_CONFIG_SAVED)->IsWindowVisible());
    page.SendMessage(WM_TIMER, TIMER_SAVED_NOTICE, 0);
    EXPECT_FALSE(page.GetDlgItem(IDC_CONFIG_SAVED)->IsWindowVisible());
    page.DestroyWindow();
    // Removes the autostart entry this test created.
    ASSERT_EQ(SetAutorun(0), 0);
}

TEST_F(StatusFixture, AddingALanguageFile) {
    CDlgConfig page(&status);
    ASSERT_TRUE(page.Create(IDD_DLG_CONFIG, &status));
    page.ShowWindow(SW_SHOW);
    const QString german = dir.filePath("german.txt");
    const QString nameless = dir.filePath("nameless.txt");
    // This file has a Name line, so it can be registered; the nameless file has none and must be
    // refused.
    ASSERT_EQ(ReplaceUtf16File(german, QStringLiteral("[TEXT]\nName=Deutsch\nDLGSTATUS_TITLE=Status\n")), 0);
    ASSERT_EQ(ReplaceUtf16File(nameless, QStringLiteral("[TEXT]\nVersion=1\n")), 0);
    struct Case {
        QString file;
        const char* message;  // nullptr: added
    };
    // In order: the new file is added, the same file again is refused, a file that is already
    // registered is refused, and a file without a name is refused; only the first case changes
    // anything.
    const Case cases[] = {
        {german, nullptr},
        {german, "This language is already existed, please do not add twice!"},
        {dir.filePath("language1.txt"), "This language is already existed, please do not add twice!"},
        {nameless, "Invalid language file, please select again!"},
    };
    for (const Case& c : cases) {
        messages.clear();
        promptPath = c.file;
        Click(page, IDC_CONFIG_ADD_LANGUAGE);
        EXPECT_EQ(messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList())
            << c.file.toStdString();
    }
    CIniFile languages(dir.filePath("language.ini"));
    // One addition brings the count from 3 to 4, under section "3", and the combo box selects the
    // new entry.
    EXPECT_EQ(languages.GetInt("LANGUAGE", "Number", 0), 4);
    EXPECT_EQ(languages.GetText("3", "File"), german);
    EXPECT_EQ(page.m_cboLanguage.GetCount(), 4);
    EXPECT_EQ(page.m_cboLanguage.GetCurSel(), 3);
    EXPECT_EQ(g_languageList.count, 4);
    page.DestroyWindow();
}

// A full disk (each write of the writer of whole files fails with ENOSPC).
int FullDisk(WholeFileStep step) {
    // Only the write step fails; every other step of the writer succeeds.
    return step == WholeFileStep::Write ? ENOSPC : 0;
}

// Set and a language file's registration on a full disk: the operator reads the file and the reason, no
// "Saved." stands beside the box or follows it, the files and the settings in memory stay as they were,
// and the same Set with room again saves.
TEST_F(StatusFixture, SavesThatFailSayWhyAndChangeNothing) {
    status.ShowWindow(SW_SHOW);
    CDlgConfig page(&status);
    ASSERT_TRUE(page.Create(IDD_DLG_CONFIG, &status));
    page.ShowWindow(SW_SHOW);
    // A first save with room, so the notice is showing when the disk fills up.
    SetItemText(&page, IDC_CONFIG_INTERVAL, QStringLiteral("10"));
    Click(page, IDOK);
    page.SendMessage(WM_TIMER, TIMER_SAVED_NOTICE, 0);
    ASSERT_TRUE(page.GetDlgItem(IDC_CONFIG_SAVED)->IsWindowVisible());
    // The bytes of both files after the successful save, which the failed saves must leave as they
    // are.
    const QByteArray ini = ReadBytes(IniPath());
    const QByteArray languages = ReadBytes(dir.filePath("language.ini"));

    SetWholeFileFaultHook(&FullDisk);
    SetItemText(&page, IDC_CONFIG_INTERVAL, QStringLiteral("20"));
    // The box finds the notice already gone.
    bool noticeWithBox = true;
    SetPromptHook([&](const PromptRequest& request) {
        if (request.kind == PromptKind::MessageBox) {
            messages << request.text;
            noticeWithBox = page.GetDlgItem(IDC_CONFIG_SAVED)->IsWindowVisible() != FALSE;
        }
        PromptAnswer answer;
        answer.result = IDOK;
        answer.path = promptPath;
        return answer;
    });
    Click(page, IDOK);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("The file %1 could not be saved: disk full.").arg(IniPath())});
    EXPECT_FALSE(noticeWithBox);
    // SAVED_NOTICE_TICKS ticks are enough time for a notice to appear and go, yet it never shows
    // after the failed save.
    for (int tick = 0; tick < SAVED_NOTICE_TICKS; ++tick) {
        page.SendMessage(WM_TIMER, TIMER_SAVED_NOTICE, 0);
        EXPECT_FALSE(page.GetDlgItem(IDC_CONFIG_SAVED)->IsWindowVisible());
    }
    EXPECT_EQ(ReadBytes(IniPath()), ini);
    // The settings in memory keep the 10 of the last successful save.
    EXPECT_EQ(g_systemSettings.ScrollInterval, 10);

    messages.clear();
    promptPath = dir.filePath("german.txt");
    // The failure is lifted while the test writes the language file itself, then set again for the
    // registration.
    SetWholeFileFaultHook(nullptr);
    ASSERT_EQ(ReplaceUtf16File(promptPath, QStringLiteral("[TEXT]\nName=Deutsch\n")), 0);
    SetWholeFileFaultHook(&FullDisk);
    Click(page, IDC_CONFIG_ADD_LANGUAGE);
    EXPECT_EQ(
        messages,
        QStringList{
            QStringLiteral("The file %1 could not be saved: disk full.").arg(dir.filePath("language.ini"))});
    EXPECT_EQ(ReadBytes(dir.filePath("language.ini")), languages);
    // The combo box keeps its three languages because the registration was not saved.
    EXPECT_EQ(page.m_cboLanguage.GetCount(), 3);

    SetWholeFileFaultHook(nullptr);
    // The edit still holds 20, so this second Set saves it to the file and to memory.
    Click(page, IDOK);
    EXPECT_EQ(CIniFile(IniPath()).GetInt("SYSTEM", "ScrollInterval", 0), 20);
    EXPECT_EQ(g_systemSettings.ScrollInterval, 20);
    page.DestroyWindow();
}

TEST_F(StatusFixture, TabsPagesExitAndLanguageSwitch) {
    std::unique_ptr<ScopedBuiltinLanguage> english = std::make_unique<ScopedBuiltinLanguage>(0);
    CDlgStatus dlg(main.Wnd());
    ASSERT_TRUE(dlg.Create(IDD_DLG_STATUS, main.Wnd()));
    dlg.ShowWindow(SW_SHOW);
    DrainPostedEvents();
    // Three tabs, and the configuration page shows first.
    ASSERT_EQ(dlg.m_tabCtrl.GetItemCount(), 3);
    EXPECT_EQ(dlg.m_tabCtrl.GetItemText(0), QStringLiteral("System configuration"));
    EXPECT_EQ(dlg.m_tabCtrl.GetItemText(1), QStringLiteral("System information"));
    EXPECT_EQ(dlg.m_tabCtrl.GetItemText(2), QStringLiteral("Version information"));
    EXPECT_EQ(dlg.VisiblePage(), STATUS_PAGE_CONFIG);

    CDialog* system = dlg.m_pages[STATUS_PAGE_SYSTEM];
    CDialog* software = dlg.m_pages[STATUS_PAGE_SOFTWARE];
    EXPECT_TRUE(ItemText(system, IDC_STATUS_TIME).contains(QStringLiteral(" GMT")));
    EXPECT_TRUE(ItemText(system, IDC_STATUS_CPU).startsWith(QStringLiteral("Current used: ")));
    EXPECT_TRUE(ItemText(system, IDC_STATUS_MEMORY).endsWith(u'%'));
    EXPECT_TRUE(ItemText(system, IDC_STATUS_DISK).contains(QStringLiteral("%, free space: ")));
    // The disk line follows its source at the minute's tick, the clock at the second's.
    auto* systemPage = static_cast<CDlgStatusSystem*>(system);
    // Swaps in the fake disk sizes, so the next disk tick gives a known line.
    systemPage->m_pfnDiskSpace = FakeSpace;
    // The clock line is emptied so that the clock tick is seen to write it again.
    SetItemText(system, IDC_STATUS_TIME, QString());
    systemPage->SendMessage(WM_TIMER, TIMER_STATUS_CLOCK, 0);
    EXPECT_TRUE(ItemText(system, IDC_STATUS_TIME).contains(QStringLiteral(" GMT")));
    systemPage->SendMessage(WM_TIMER, TIMER_STATUS_DISK, 0);
    EXPECT_EQ(ItemText(system, IDC_STATUS_DISK), QStringLiteral("Current used: 60%, free space: 200 GB"));
    EXPECT_FALSE(system->GetDlgItem(1230)->IsWindowVisible());
    EXPECT_EQ(ItemText(software, 1155), QStringLiteral("Product name: Vistal"));
    EXPECT_EQ(ItemText(software, 1219), QStringLiteral("Software version: 4.4.2"));
    EXPECT_EQ(ItemText(software, 1220), QStringLiteral("Release date: 2013/05/22"));

    english.reset();
    const char* pageNames[] = {"config", "system", "software"};
    // For each language, every tab is selected, its texts must fit, and its picture is saved.
    for (int language = 0; language < 3; ++language) {
        ScopedBuiltinLanguage active(language);
        ASSERT_TRUE(active.ok());
        dlg.PostMessage(WM_APPLY_LANGUAGE, reinterpret_cast<WPARAM>(main.Wnd()), 0);
        DrainPostedEvents();
        DrainPostedEvents();
        for (int tab = 0; tab < 3; ++tab) {
            dlg.m_tabCtrl.SetCurSel(tab);
            // SetCurSel sends no TCN_SELCHANGE, so the notification is sent by hand, as SelectTab
            // does in the setup test.
            NMHDR change;
            change.idFrom = IDC_STATUS_TAB;
            change.code = TCN_SELCHANGE;
            dlg.SendMessage(WM_NOTIFY, IDC_STATUS_TAB, reinterpret_cast<LPARAM>(&change));
            // m_tabPages maps each tab to the page it shows.
            EXPECT_EQ(dlg.VisiblePage(), dlg.m_tabPages[tab]);
            DrainPostedEvents();
            EXPECT_EQ(TextFitFaults(dlg.GetWidget(), true), QStringList()) << kLanguageNames[language] << tab;
            EXPECT_TRUE(dlg.GetWidget()->grab().save(PicturePath(
                QStringLiteral("dlg_status_%1_%2.png").arg(pageNames[tab], kLanguageNames[language]))));
        }
    }
    // The switch retitled the tabs and kept the selected one.
    EXPECT_EQ(dlg.m_tabCtrl.GetCurSel(), 2);
    EXPECT_EQ(dlg.m_tabCtrl.GetItemText(1),
              QString::fromUtf8(BuiltinLanguageText(2)).section("DLGSTATUS_TAB_0=", 1).section('\n', 0, 0));

    // Enter does nothing; Escape on a page hides the whole dialog through its owner.
    Click(*system, IDOK);
    DrainPostedEvents();
    EXPECT_TRUE(main.Received(WM_CHILD_CLOSED).empty());
    Click(*system, IDCANCEL);
    DrainPostedEvents();
    const std::vector<SeenMessage> closed = main.Received(WM_CHILD_CLOSED);
    ASSERT_EQ(closed.size(), 1u);
    // The close names the status dialog as the child that closed.
    EXPECT_EQ(closed[0].wParam, static_cast<WPARAM>(CHILD_STATUS));
    dlg.DestroyWindow();
}

TEST_F(StatusFixture, RecordDialogTextsFit) {
    DeviceTreeNode record = DvrRecord(1, "Gate", "127.0.0.2", 9000);
    // The user name is set in memory as plain text, and the DVR dialog shows it as given.
    SetNodeText(record.user, QStringLiteral("admin"));  // in memory the credentials are plain
    for (int language = 0; language < 3; ++language) {
        ScopedBuiltinLanguage active(language);
        ASSERT_TRUE(active.ok());
        // Both dialogs are created again for each language, so every one starts with that
        // language's texts.
        CDlgNodeArea area(nullptr, &record);
        ASSERT_TRUE(area.Create(IDD_DLG_NODE_AREA, nullptr));
        CDlgNodeDVR dvr(&record, nullptr);
        ASSERT_TRUE(dvr.Create(IDD_DLG_NODE_DVR, nullptr));
        for (CDialog* dialog : {static_cast<CDialog*>(&area), static_cast<CDialog*>(&dvr)}) {
            dialog->ShowWindow(SW_SHOW);
            DrainPostedEvents();
            EXPECT_EQ(TextFitFaults(dialog->GetWidget(), true), QStringList()) << kLanguageNames[language];
            EXPECT_TRUE(dialog->GetWidget()->grab().save(
                PicturePath(QStringLiteral("dlg_node_%1_%2.png")
                                .arg(dialog == &area ? "area" : "dvr", kLanguageNames[language]))));
            // Destroyed within the loop so that the next language's dialogs start anew.
            dialog->DestroyWindow();
        }
    }
}

TEST_F(StatusFixture, DeviceListAndTreePageTextsFit) {
    for (int language = 0; language < 3; ++language) {
        ScopedBuiltinLanguage active(language);
        ASSERT_TRUE(active.ok());
        // The device list has no parent; the tree page is a child of the status window.
        CDlgDevice device;
        ASSERT_TRUE(device.Create(IDD_DLG_DEVICE, nullptr));
        device.ShowWindow(SW_SHOW);
        CDlgTree tree(&status);
        ASSERT_TRUE(tree.Create(IDD_DLG_TREE, &status));
        // The parent is shown before the tree page, because a child can be visible only while its
        // parent is.
        status.ShowWindow(SW_SHOW);
        tree.ShowWindow(SW_SHOW);
        DrainPostedEvents();
        EXPECT_EQ(TextFitFaults(device.GetWidget(), true), QStringList()) << kLanguageNames[language];
        EXPECT_EQ(TextFitFaults(tree.GetWidget(), true), QStringList()) << kLanguageNames[language];
        // Both are destroyed before the next language creates them again.
        device.DestroyWindow();
        tree.DestroyWindow();
    }
}

}  // namespace
