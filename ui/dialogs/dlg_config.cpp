/*
 * Edits the system settings as a page owned by m_pParent. OnInitDialog starts a one-second timer,
 * sets the texts and blanks the controls, and every showing (OnShowWindow) refills them from
 * g_systemSettings, g_diskList and g_languageList. Set (OnOK) reads the controls into a
 * ConfigControls, lets CollectConfigSettings merge them into g_systemSettings, and writes the
 * result to theApp.m_iniSystem; when that write fails, the old settings are put back. A stored
 * change arms m_nSavedTicks, which OnTimer counts down to show and then hide the saved notice.
 * Exit never closes the dialog itself, and WM_APPLY_LANGUAGE re-texts and reloads it in place.
 */
#include "ui/dialogs/dlg_config.h"

#include <QFileInfo>
#include <algorithm>
#include <new>

#include "core/disk_list.h"
#include "core/file_helpers.h"
#include "core/language_list.h"
#include "core/save_failure.h"
#include "core/tarvik_app.h"
#include "core/window_messages.h"
#include "platform/system/autostart.h"
#include "platform/system/paths.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"
#include "ui/dialogs/dialog_texts.h"
#include "ui/dialogs/disk_rows.h"
#include "ui/dialogs/dlg_device.h"

namespace {

// Period of the notice timer: each tick takes one from m_nSavedTicks, so the count is in seconds.
constexpr UINT kNoticeMs = 1000;
// Caps the text the record folder and snapshot path boxes accept, in characters.
constexpr int kFolderMaxChars = 255;

// Pairs each control id with its language key and English fallback; ApplyTexts runs the whole
// table again on each language change.
const DialogText kTexts[] = {
    {IDC_CONFIG_SAVED, "SYSTEM_MSG_CONFIG_SAVED", "Saved."},
    {1151, "DLGSETUPSYSTEM_STATIC_RECORD_PARAMS", "Record parameters"},
    {1109, "DLGSETUPSYSTEM_STATIC_DISKS", "Record disk:"},
    {1110, "DLGSETUPSYSTEM_STATIC_RECORD_DIR", "Record's directory name:"},
    {1111, "DLGSETUPSYSTEM_STATIC_SNAPSHOT_PATH", "Snapshot's path:"},
    {IDC_CONFIG_FULL_ACTION, "DLGSETUPSYSTEM_CHECK_FULLACTION",
     "Delete the oldest records when disk is full."},
    {IDC_CONFIG_POPUP, "DLGSETUPSYSTEM_CHECK_POPUPMESSAGE", "Pop-up message box when snapshots."},
    {1152, "DLGSETUPSYSTEM_STATIC_SYSTEM_PARAMS", "System parameters"},
    {1112, "DLGSETUPSYSTEM_STATIC_VIDEO_STANDARD", "Video standard:"},
    {1113, "DLGSETUPSYSTEM_STATIC_MUX_MODE", "Video mux mode:"},
    {1114, "DLGSETUPSYSTEM_STATIC_LANGUAGE", "Language:"},
    {1115, "DLGSETUPSYSTEM_STATIC_SCROLL_INTERVAL", "Screen auto-scroll interval(Seconds):"},
    {IDC_CONFIG_BEEP, "DLGSETUPSYSTEM_STATIC_ENABLE_BEEP", "Enable beep when alarm detected"},
    {IDC_CONFIG_AUTORUN, "DLGSETUPSYSTEM_STATIC_ENABLE_AUTORUN", "Autorun when system started"},
    {IDC_CONFIG_UPDATE, "DLGSETUPSYSTEM_STATIC_ENABLE_UPDATE", "Enable automatic update"},
    {IDC_CONFIG_RGB, "DLGSETUPSYSTEM_STATIC_RGBMODE", "Enable RGB-mode"},
    {IDC_CONFIG_ADD_LANGUAGE, "DLGSETUPSYSTEM_BUTTON_ADD", "Add.."},
    {IDC_CONFIG_CHECK_UPDATE, "DLGSETUPSYSTEM_BUTTON_UPDATE", "Check Update.."},
    {IDC_CONFIG_DEVICE, "DLGCONFIG_BUTTON_DEVICE", "Edit Device List..."},
    {IDOK, "DLGSETUPSYSTEM_BUTTON_OK", "Set"},
    {IDCANCEL, "DLGSETUPSYSTEM_BUTTON_CANCEL", "Exit"},
};

// Shows a translated notice through AfxMessageBox with only an OK button.
void Message(const char* key, const char* english) {
    AfxMessageBox(LanguageText(key, english), MB_OK);
}

// Returns the item data of the selected entry, or 0 when nothing is selected; for the language box
// that data is the list position that FillLanguages stored.
int SelectedData(const CComboBox& box) {
    int selected = box.GetCurSel();
    return selected >= 0 ? static_cast<int>(box.GetItemData(selected)) : 0;
}

}  // namespace

// m_pParent receives the page's language and exit messages; when it is null, those messages are
// not posted.
CDlgConfig::CDlgConfig(CWnd* pParent) : CDialog(IDD_DLG_CONFIG, pParent), m_pParent(pParent) {}

void CDlgConfig::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONFIG_DISKS, m_listDisks);
    DDX_Control(pDX, IDC_CONFIG_LANGUAGE, m_cboLanguage);
    DDX_Control(pDX, IDC_CONFIG_VIDEO_STANDARD, m_cboVideoStandard);
    DDX_Control(pDX, IDC_CONFIG_MUX_MODE, m_cboMuxMode);
}

BOOL CDlgConfig::OnInitDialog() {
    CDialog::OnInitDialog();
    // The timer runs for the dialog's whole life and is killed in DestroyWindow; the notice itself
    // shows only while m_nSavedTicks is above zero.
    m_nTimer = SetTimer(TIMER_SAVED_NOTICE, kNoticeMs);
    for (UINT id : {IDC_CONFIG_RECORD_DIR, IDC_CONFIG_SNAPSHOT}) {
        // dynamic_cast skips an id whose control is not an edit box, so that control gets no
        // limit.
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->LimitText(kFolderMaxChars);
    }
    ApplyTexts();
    // Controls start blank here; the real values arrive when the dialog is shown, through
    // OnShowWindow and LoadControls.
    ResetControls();
    return TRUE;
}

void CDlgConfig::ApplyTexts() {
    ApplyDialogTexts(this, kTexts);
    // Rebuilding the disk rows drops their check marks, so the checks come back only through a
    // later LoadControls.
    SetDiskListColumns(m_listDisks);
    FillDisks();
}

void CDlgConfig::ResetControls() {
    SetItemText(this, IDC_CONFIG_RECORD_DIR, QString());
    SetItemText(this, IDC_CONFIG_SNAPSHOT, QString());
    SetItemText(this, IDC_CONFIG_INTERVAL, QString());
    CheckItem(this, IDC_CONFIG_FULL_ACTION, 0);
    CheckItem(this, IDC_CONFIG_POPUP, 0);
    m_cboVideoStandard.ResetContent();
    // Each entry carries its setting value as item data, so SelectedData returns that value and
    // not the row index: NTSC gives 0 although it is row 1, and 1x4 gives 4.
    m_cboVideoStandard.SetItemData(m_cboVideoStandard.AddString(QStringLiteral("PAL")), 1);
    m_cboVideoStandard.SetItemData(m_cboVideoStandard.AddString(QStringLiteral("NTSC")), 0);
    m_cboMuxMode.ResetContent();
    m_cboMuxMode.SetItemData(m_cboMuxMode.AddString(QStringLiteral("1x1")), 1);
    m_cboMuxMode.SetItemData(m_cboMuxMode.AddString(QStringLiteral("1x2")), 2);
    m_cboMuxMode.SetItemData(m_cboMuxMode.AddString(QStringLiteral("1x4")), 4);
    // Neither list gets a selection: both settings are collected as 0 and never change here.
    m_cboVideoStandard.SetCurSel(-1);
    m_cboMuxMode.SetCurSel(-1);
}

void CDlgConfig::FillDisks() {
    // Rows follow the order of g_diskList, with row 0 for its head.
    m_listDisks.DeleteAllItems();
    int row = 0;
    for (const DVRDiskInfo* disk = g_diskList.head; disk != nullptr; disk = disk->next, ++row)
        AddDiskRow(m_listDisks, row, *disk);
}

void CDlgConfig::FillLanguages() {
    m_cboLanguage.ResetContent();
    int position = 0;
    for (const DVRLanguageInfo* language = g_languageList.head; language != nullptr;
         language = language->next, ++position) {
        int entry = m_cboLanguage.AddString(QString::fromUtf16(language->name));
        // Item data is the node's position in g_languageList (the third language gets 2);
        // LoadControls matches it against the stored Language, and OnAddLanguage relies on a new
        // node landing at the old count.
        m_cboLanguage.SetItemData(entry, static_cast<uintptr_t>(position));
    }
}

// Overwrites every control from the globals, so edits that were never set are lost each time the
// page is shown again.
void CDlgConfig::LoadControls() {
    const SystemSettings& s = g_systemSettings;
    FillDisks();
    FillLanguages();
    CheckDiskRows(m_listDisks, QString::fromUtf16(s.RecordDisks));
    SetItemText(this, IDC_CONFIG_RECORD_DIR, QString::fromUtf16(s.RecordDir));
    SetItemText(this, IDC_CONFIG_SNAPSHOT, QString::fromUtf16(s.SnapshotPath));
    CheckItem(this, IDC_CONFIG_FULL_ACTION, s.DiskFullAction);
    CheckItem(this, IDC_CONFIG_POPUP, s.PopupMessage);
    // Picks the last entry whose position equals the stored Language. With positions 0, 1, 2 and
    // Language 1 that is entry 1; an unknown value such as 7 falls back to entry 0, and an empty
    // box gets no selection.
    int selected = 0;
    for (int i = 0; i < m_cboLanguage.GetCount(); ++i) {
        if (static_cast<int>(m_cboLanguage.GetItemData(i)) == s.Language)
            selected = i;
    }
    m_cboLanguage.SetCurSel(m_cboLanguage.GetCount() > 0 ? selected : -1);
    SetItemText(this, IDC_CONFIG_INTERVAL, QString::number(s.ScrollInterval));
    CheckItem(this, IDC_CONFIG_BEEP, s.EnableBeep);
    // The stored autorun choice is pushed to the system on every load; a failure is only reported,
    // and the box below shows what the system actually has, which can then differ from the
    // setting.
    if (int error = SetAutorun(s.Autorun))
        ReportUnsavedFile(AutostartEntryPath(), error);
    CheckItem(this, IDC_CONFIG_AUTORUN, IsAutorunSet());
    CheckItem(this, IDC_CONFIG_UPDATE, s.EnableUpdate);
    CheckItem(this, IDC_CONFIG_RGB, s.EnableRGB);
}

// Only reads; nothing in the globals changes until OnOK passes the result on.
ConfigControls CDlgConfig::ReadControls() const {
    ConfigControls c;
    c.recordDisks = CheckedDiskLetters(m_listDisks);
    c.recordDir = ItemText(this, IDC_CONFIG_RECORD_DIR);
    c.snapshotPath = ItemText(this, IDC_CONFIG_SNAPSHOT);
    c.diskFullAction = ItemChecked(this, IDC_CONFIG_FULL_ACTION);
    c.popupMessage = ItemChecked(this, IDC_CONFIG_POPUP);
    c.videoStandard = SelectedData(m_cboVideoStandard);
    c.muxMode = SelectedData(m_cboMuxMode);
    c.language = SelectedData(m_cboLanguage);
    c.scrollInterval = ItemText(this, IDC_CONFIG_INTERVAL);
    c.enableBeep = ItemChecked(this, IDC_CONFIG_BEEP);
    c.autorun = ItemChecked(this, IDC_CONFIG_AUTORUN);
    c.enableUpdate = ItemChecked(this, IDC_CONFIG_UPDATE);
    c.enableRGB = ItemChecked(this, IDC_CONFIG_RGB);
    return c;
}

void CDlgConfig::OnOK() {
    const ConfigControls controls = ReadControls();
    // The start-with-session entry follows its box at once, whatever else is collected.
    if (controls.recordDisks.isEmpty()) {
        // With no disk checked nothing is applied, not even autorun; the notice is withdrawn so an
        // earlier notice does not linger next to the refusal.
        WithdrawSavedNotice(this, IDC_CONFIG_SAVED, &m_nSavedTicks);
        Message("DLGSETUPSYSTEM_MSG_DISK_INVALID", "Please select one as the record disk at least!");
        return;
    }
    // Autorun is touched only when the box differs from the system state; a failure is shown, but
    // the remaining settings are still collected and saved.
    if (controls.autorun != IsAutorunSet()) {
        if (int error = SetAutorun(controls.autorun)) {
            WithdrawSavedNotice(this, IDC_CONFIG_SAVED, &m_nSavedTicks);
            ShowSaveFailure(this, AutostartEntryPath(), error);
        }
    }
    // The copy is taken before CollectConfigSettings writes into the globals, so a failed save can
    // restore it.
    const SystemSettings before = g_systemSettings;
    ConfigChange change;
    // Any result other than CONFIG_CHANGED ends here without a save, a message or the notice.
    if (CollectConfigSettings(controls, &g_systemSettings, &change) != CONFIG_CHANGED)
        return;
    // A change that cannot be saved is not made: memory keeps what the file holds, and a later Set (with
    // room on the disk again) finds the change still to save.
    if (int error = SaveConfigSettings(theApp.m_iniSystem, g_systemSettings)) {
        g_systemSettings = before;
        WithdrawSavedNotice(this, IDC_CONFIG_SAVED, &m_nSavedTicks);
        ShowSaveFailure(this, theApp.m_iniSystem.GetPath(), error);
        return;
    }
    // The restart message comes only after the save succeeded, so the file already holds the new
    // values.
    if (change.restart)
        Message("DLGSETUPSYSTEM_MSG_NEED_RESTART",
                "You need to restart this program to make these settings take affect!");
    // The message is posted rather than sent, so the parent handles the new language after this
    // handler returns.
    if (change.language && m_pParent != nullptr)
        m_pParent->PostMessage(WM_LANGUAGE_CHANGED, 0, 0);
    // Arms the notice; OnTimer shows it on its next tick and hides it when the count reaches zero.
    m_nSavedTicks = SAVED_NOTICE_TICKS;
}

void CDlgConfig::OnTimer(uintptr_t nIDEvent) {
    // Other timer ids go to the base class.
    if (nIDEvent != TIMER_SAVED_NOTICE) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // The count is clamped at zero so the idle timer keeps the notice hidden. With m_nSavedTicks
    // at 3, the next three ticks leave 2, 1 and 0, and the notice disappears on the third.
    m_nSavedTicks = m_nSavedTicks > 0 ? m_nSavedTicks - 1 : 0;
    if (CWnd* notice = GetDlgItem(IDC_CONFIG_SAVED))
        notice->ShowWindow(m_nSavedTicks > 0 ? SW_SHOW : SW_HIDE);
}

void CDlgConfig::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    // Reloading on each show discards unsaved edits from an earlier visit to the page.
    if (bShow)
        LoadControls();
}

BOOL CDlgConfig::PreTranslateMessage(MSG* pMsg) {
    // This message is caught before normal dispatch and consumed with TRUE. The texts are
    // reapplied, and the values are reloaded because ApplyTexts rebuilt the disk rows.
    if (pMsg->message == WM_APPLY_LANGUAGE) {
        ApplyTexts();
        LoadControls();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgConfig::OnBrowseSnapshot() {
    QString folder;
    // A non-zero result or an empty folder leaves the box as it was.
    if (BrowseForFolder(this, QString(), &folder) == 0 && !folder.isEmpty())
        SetItemText(this, IDC_CONFIG_SNAPSHOT, folder);
}

void CDlgConfig::OnAddLanguage() {
    // A file-open dialog over all files; the only test of the chosen file is the Name key read
    // below.
    CFileDialog dialog(TRUE, QString(), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       QStringLiteral("All Files (*.*)|*.*||"), this);
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    // A language file counts as valid when its TEXT section has a non-empty Name; that name is
    // what the box lists.
    const QString name = CIniFile(path).GetText(QStringLiteral("TEXT"), QStringLiteral("Name"));
    if (name.isEmpty()) {
        Message("DLGSETUPSYSTEM_MSG_FILE_INVALID", "Invalid language file, please select again!");
        return;
    }
    for (int i = 0; i < m_cboLanguage.GetCount(); ++i) {
        QString listed;
        m_cboLanguage.GetLBText(i, listed);
        // Names are compared without regard to case, so a file whose name differs only in case is
        // refused.
        if (listed.compare(name, Qt::CaseInsensitive) == 0) {
            Message("DLGSETUPSYSTEM_MSG_FILE_FOUND",
                    "This language is already existed, please do not add twice!");
            return;
        }
    }
    // The new language takes the next position: with three languages listed, count is 3, Number
    // becomes 4 and the file goes into section 3.
    const int count = m_cboLanguage.GetCount();
    CIniFile languageIni(theApp.m_strAppDir + QStringLiteral("language.ini"));
    // The count and the entry in one write: a failure leaves language.ini as it was, and the language is
    // not listed.
    if (int error = languageIni.WriteStrings({
            {QStringLiteral("LANGUAGE"), QStringLiteral("Number"), QString::number(count + 1)},
            {QString::number(count), QStringLiteral("File"), path},
        })) {
        ShowSaveFailure(this, languageIni.GetPath(), error);
        return;
    }

    // Allocation is nothrow; when it fails, language.ini already lists the file but neither
    // g_languageList nor the box gains it.
    auto* info = new (std::nothrow) DVRLanguageInfo{};
    if (info != nullptr) {
        info->index = count;
        // The name is cut to 255 UTF-16 units, and the value-initialized node keeps the rest of
        // name zero.
        const qsizetype n = name.size() < 255 ? name.size() : 255;
        std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), n, info->name);
        // Walks to the last next pointer so the node is appended, which makes FillLanguages give
        // it the last position.
        DVRLanguageInfo** tail = &g_languageList.head;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = info;
        ++g_languageList.count;
    }
    // Refills the box from the list and selects the new entry at position count.
    FillLanguages();
    m_cboLanguage.SetCurSel(count);
}

void CDlgConfig::RunDeviceList() {
    // Runs modally; its result is not used here.
    CDlgDevice dialog;
    dialog.DoModal();
}

void CDlgConfig::OnCheckUpdate() {
    const QString updater = theApp.m_strAppDir + QStringLiteral("Updater");
    // When the updater is absent, nothing happens.
    if (QFileInfo::exists(ToNativePath(updater)))
        RunProgram(SW_SHOW, updater, QString(), theApp.m_strAppDir, 0);
}

void CDlgConfig::OnCancel() {
    // Exit leaves the dialog open and only asks the parent to close the page; with no parent, it
    // does nothing.
    if (m_pParent != nullptr)
        m_pParent->PostMessage(WM_STATUS_PAGE_EXIT, 0, 0);
}

BOOL CDlgConfig::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only clicks on the four page buttons are handled here; OK, Cancel and every other command go
    // to the base class, which routes them to OnOK and OnCancel.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_CONFIG_BROWSE:
                OnBrowseSnapshot();
                return TRUE;
            case IDC_CONFIG_ADD_LANGUAGE:
                OnAddLanguage();
                return TRUE;
            case IDC_CONFIG_DEVICE:
                RunDeviceList();
                return TRUE;
            case IDC_CONFIG_CHECK_UPDATE:
                OnCheckUpdate();
                return TRUE;
            default:
                break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgConfig::DestroyWindow() {
    // The timer belongs to this window, so it is killed before the window goes; clearing m_nTimer
    // makes a second call skip KillTimer.
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    return CDialog::DestroyWindow();
}
