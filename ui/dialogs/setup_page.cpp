/*
 * Shared machinery of the setup pages: load tracking, reply routing, the saved notice, channel
 * choice with preview, and Set and All Set. A page asks its owner for values with WM_SETUP_LOAD,
 * posted on show for plain pages and on a channel choice for channel pages. The values arrive
 * through PreTranslateMessage as WM_DEVICE_PARAMS_RECEIVED, and the page becomes loaded once
 * CompletesLoad accepts a reply, which enables Set and All Set. Set runs the page's Collect and
 * posts WM_SETUP_SAVE on 0; a later WM_SETUP_SAVE_REFUSED withdraws the notice and loads again.
 * m_nLoadedChannel, m_nCurChannel and m_nRepliesSeen are the shared state, and ClearLoaded resets
 * the load mark on show, hide, channel change and refused save.
 */
#include "ui/dialogs/setup_page.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/window_messages.h"
#include "dvr/dvr_fields.h"
#include "dvr/dvr_session.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_box.h"
#include "ui/dialogs/device_channels.h"
#include "ui/dialogs/dialog_texts.h"
#include "ui/dialogs/dlg_channel.h"

namespace {
// A decode thread asked for the preview frame's repaint; posted, so it may come from any thread.
constexpr UINT WM_PREVIEW_CANVAS_REPAINT = WM_APP + 0x3F01;
}  // namespace

CSetupPage::CSetupPage(UINT nIDTemplate, CWnd* pOwner, int pageCode, SetupPageKind kind, int previewView)
    : CDialog(nIDTemplate, pOwner),
      m_pOwner(pOwner),
      m_nPageCode(pageCode),
      m_kind(kind),
      m_nPreviewView(previewView) {}

CSetupPage::CSetupPage(const DialogTemplate* dialogTemplate, CWnd* pOwner, int pageCode, SetupPageKind kind,
                       int previewView)
    : CDialog(dialogTemplate, pOwner),
      m_pOwner(pOwner),
      m_nPageCode(pageCode),
      m_kind(kind),
      m_nPreviewView(previewView) {}

CSetupPage::~CSetupPage() = default;

// The global is read on each call, so code that runs a modal loop must fetch the device again
// afterwards, as OnAllSet does.
DVRDevice* CSetupPage::CurrentDevice() {
    return g_currentDevice.load();
}

int CSetupPage::AddressableChannels(const DVRDevice* device) {
    return DeviceChannelCount(device);
}

int CSetupPage::PostToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pOwner == nullptr)
        return -1;
    // PostMessage only queues the message; 0 means it was queued, not that the owner has acted on
    // it.
    return m_pOwner->PostMessage(message, wParam, lParam) ? 0 : -1;
}

// Plain pages count as loaded once any mark is set. Channel pages need the mark to equal the
// chosen channel: loaded 3 with chosen 3 is true, but loaded 3 with chosen 5 (switched before the
// reply came) is false.
bool CSetupPage::IsLoaded() const {
    if (m_nLoadedChannel < 0)
        return false;
    return m_kind == SetupPageKind::Plain || m_nLoadedChannel == m_nCurChannel;
}

void CSetupPage::MarkLoaded(int channel) {
    // The buttons follow the mark at once, so Set enables as soon as the completing reply has been
    // filled.
    m_nLoadedChannel = channel;
    UpdateSetButtons();
}

void CSetupPage::ClearLoaded() {
    m_nLoadedChannel = -1;
    // The reply bits are cleared with the mark, so HasReplies counts only replies for the current
    // load.
    m_nRepliesSeen = 0;
    UpdateSetButtons();
}

bool CSetupPage::HasReplies(std::initializer_list<int> replyTypes) const {
    // Types outside 0..31 have no bit and are never reported as seen; an empty list returns true.
    for (int type : replyTypes) {
        if (type < 0 || type >= 32 || (m_nRepliesSeen & (1u << type)) == 0)
            return false;
    }
    return true;
}

void CSetupPage::UpdateSetButtons() {
    // Without a window there are no buttons to change.
    if (GetSafeHwnd() == nullptr)
        return;
    const BOOL enable = IsLoaded() ? TRUE : FALSE;
    // Both buttons follow one rule; on a page without All Set, GetDlgItem finds nothing and that
    // id is skipped.
    for (UINT id : {static_cast<UINT>(IDOK), IDC_SETUP_ALL_SET}) {
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(enable);
    }
}

void CSetupPage::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The combo is bound only for a channel page whose template has it. Otherwise m_cboChannel has
    // no window and FillChannelCombo returns early.
    if (m_kind == SetupPageKind::Channel && GetDlgItem(IDC_SETUP_CHANNEL) != nullptr)
        DDX_Control(pDX, IDC_SETUP_CHANNEL, m_cboChannel);
}

BOOL CSetupPage::OnInitDialog() {
    CDialog::OnInitDialog();
    // The one-second tick drives the saved-notice countdown; its id is kept so DestroyWindow can
    // stop it.
    m_nTimerId = SetTimer(TIMER_SAVED_NOTICE, 1000);
    if (m_nPreviewView >= 0) {
        if (CWnd* frame = GetDlgItem(IDC_SETUP_PREVIEW)) {
            m_previewCanvas = std::make_unique<CPreviewCanvas>();
            // A nonzero Attach result means the canvas could not attach; the page then has no live
            // picture, and WindowProc ignores repaint requests.
            if (m_previewCanvas->Attach(frame, m_hWnd, WM_PREVIEW_CANVAS_REPAINT) != 0)
                m_previewCanvas.reset();
        }
    }
    // Texts come first, then the empty controls, then the buttons, which start disabled because
    // nothing is loaded yet.
    ApplyLanguage();
    ResetControls();
    UpdateSetButtons();
    return TRUE;
}

BOOL CSetupPage::DestroyWindow() {
    // KillTimer needs the window handle; the id is zeroed either way, so a second call does
    // nothing.
    if (m_nTimerId != 0 && GetSafeHwnd() != nullptr)
        KillTimer(m_nTimerId);
    m_nTimerId = 0;
    // The canvas is released before the window it paints over is destroyed.
    m_previewCanvas.reset();
    return CDialog::DestroyWindow();
}

BOOL CSetupPage::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_APPLY_LANGUAGE) {
        ApplyLanguage();
        return TRUE;
    }
    // TRUE is returned for every such reply, accepted or not, so a stale reply goes no further.
    if (pMsg->message == WM_DEVICE_PARAMS_RECEIVED) {
        const int type = static_cast<int>(pMsg->wParam);
        const int index = static_cast<int>(pMsg->lParam);
        if (AcceptsReply(type, index)) {
            // Only types 0..31 have a bit; other types still fill the page but are not recorded.
            if (type >= 0 && type < 32)
                m_nRepliesSeen |= 1u << type;
            FillFromDevice(type, index);
            // Channel pages record the reply's channel index; plain pages always record 0.
            if (CompletesLoad(type))
                MarkLoaded(m_kind == SetupPageKind::Channel ? index : 0);
        }
        return TRUE;
    }
    if (pMsg->message == WM_SETUP_SAVE_REFUSED) {
        // lParam carries the index of the save that could not be sent.
        OnSaveRefused(pMsg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CSetupPage::WithdrawSavedNotice() {
    ::WithdrawSavedNotice(this, IDC_SETUP_SAVED_NOTICE, &m_nSavedCountdown);
}

// Only 0 lets the save go out. -1 (unchanged or not possible) stays silent, while a refusal also
// hides an earlier "Saved.".
bool CSetupPage::CollectedForSave(int collected) {
    if (collected == COLLECT_REFUSED)
        WithdrawSavedNotice();
    return collected == 0;
}

bool CSetupPage::FieldTextsFit(const TextFieldRule* rules, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Stops at the first text that does not fit, in rule order, so the operator is told about
        // one field at a time.
        const int fault = TextFieldFaultOf(ItemText(this, rules[i].id), rules[i].kind);
        if (fault != FIELD_FITS) {
            WithdrawSavedNotice();
            // The outcome is whatever AcceptFieldFault decides for this fault, not simply false.
            return AcceptFieldFault(this, rules[i].id, fault);
        }
    }
    return true;
}

void CSetupPage::OnSaveRefused(LPARAM index) {
    WithdrawSavedNotice();
    (void)MessageBox(this,
                     LanguageText("SYSTEM_MSG_CONFIG_NOT_SENT",
                                  "The settings could not be sent to the DVR, please try again!"),
                     QString(), MB_OK);
    // Plain pages always load again. Channel pages load again only when the refused save was for
    // the channel still chosen, since another channel's values are not on screen.
    if (m_kind == SetupPageKind::Plain) {
        ClearLoaded();
        (void)PostToOwner(WM_SETUP_LOAD, static_cast<WPARAM>(m_nPageCode), LoadParam());
    } else if (index == m_nCurChannel) {
        ClearLoaded();
        (void)PostToOwner(WM_SETUP_LOAD, static_cast<WPARAM>(m_nPageCode), index);
    }
}

LRESULT CSetupPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PREVIEW_CANVAS_REPAINT) {
        if (m_previewCanvas != nullptr)
            m_previewCanvas->OnRepaintRequest();
        // Returns 0 whether or not a canvas exists, so the request never reaches CDialog.
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

bool CSetupPage::AcceptsReply(int replyType, int index) const {
    (void)replyType;
    // replyType is ignored by default. While no channel is chosen (m_nCurChannel is -1), every
    // channel reply is dropped.
    if (m_kind == SetupPageKind::Plain)
        return true;
    // A reply for a channel the operator has left since asking is stale.
    return m_nCurChannel >= 0 && index == m_nCurChannel;
}

void CSetupPage::OnTimer(uintptr_t nIDEvent) {
    if (nIDEvent != TIMER_SAVED_NOTICE) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Counts down once per tick and stops at 0. For example, a countdown of 3 shows the notice on
    // the next two ticks and hides it on the third.
    m_nSavedCountdown = std::max(m_nSavedCountdown - 1, 0);
    if (CWnd* notice = GetDlgItem(IDC_SETUP_SAVED_NOTICE))
        notice->ShowWindow(m_nSavedCountdown > 0 ? SW_SHOW : SW_HIDE);
}

void CSetupPage::FillChannelCombo() {
    if (m_cboChannel.GetSafeHwnd() == nullptr)
        return;
    m_cboChannel.ResetContent();
    DVRDevice* device = CurrentDevice();
    const int count = DeviceChannelCount(device);
    // Channels with an empty name are left out, so combo positions and channel numbers can differ;
    // each item keeps its channel in its item data.
    for (int ch = 0; ch < count; ++ch) {
        const QString name = DeviceChannelName(device->channels[ch]);
        if (name.isEmpty())
            continue;
        const int item = m_cboChannel.AddString(name);
        if (item >= 0)
            (void)m_cboChannel.SetItemData(item, static_cast<uintptr_t>(ch));
    }
}

void CSetupPage::PostPreview(UINT message, int channel) {
    if (m_nPreviewView < 0 || channel < 0)
        return;
    const auto wParam =
        static_cast<WPARAM>(static_cast<uint32_t>(channel) << 16 | static_cast<uint32_t>(m_nPreviewView));
    LPARAM lParam = 0;
    if (message == WM_PREVIEW_OPEN) {
        CWnd* frame = GetDlgItem(IDC_SETUP_PREVIEW);
        // Only the open request carries the frame window to draw into; a close sends lParam 0.
        lParam = reinterpret_cast<LPARAM>(frame != nullptr ? frame->GetSafeHwnd() : nullptr);
    }
    (void)PostToOwner(message, wParam, lParam);
}

void CSetupPage::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    // Every show and hide forgets the loaded values, so values filled before a hide cannot enable
    // Set later.
    ClearLoaded();
    if (m_kind == SetupPageKind::Plain) {
        if (bShow) {
            (void)PostToOwner(WM_SETUP_LOAD, static_cast<WPARAM>(m_nPageCode), LoadParam());
            OnShown();
        } else {
            OnHidden();
        }
        return;
    }
    if (bShow) {
        // Channel pages do not load on show; nothing is asked for until a channel is chosen.
        FillChannelCombo();
        OnShown();
        return;
    }
    // Closes the chosen channel's preview and forgets the channel, so SelectChannel treats any
    // choice after the next show as new.
    if (m_nCurChannel >= 0)
        PostPreview(WM_PREVIEW_CLOSE, m_nCurChannel);
    m_nCurChannel = -1;
    OnHidden();
}

void CSetupPage::SelectChannel(int ch) {
    DVRDevice* device = CurrentDevice();
    // Choosing the channel already chosen does nothing, so its loaded values stay.
    if (device == nullptr || ch < 0 || ch >= DeviceChannelCount(device) || ch == m_nCurChannel)
        return;
    const int old = m_nCurChannel;
    // The mark is cleared before the load is asked for. If the load cannot be posted, the old
    // channel stays chosen with its preview but unloaded, and Set stays disabled.
    ClearLoaded();
    OnChannelChange(ch);
    if (PostToOwner(WM_SETUP_LOAD, static_cast<WPARAM>(m_nPageCode), ch) != 0)
        return;
    if (old >= 0)
        PostPreview(WM_PREVIEW_CLOSE, old);
    PostPreview(WM_PREVIEW_OPEN, ch);
    m_nCurChannel = ch;
}

BOOL CSetupPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The page's own handler runs first and may take any id, including the channel combo and All
    // Set.
    if (OnPageCommand(id, code))
        return TRUE;
    if (m_kind == SetupPageKind::Channel) {
        if (id == IDC_SETUP_CHANNEL && code == CBN_SELCHANGE) {
            const int item = m_cboChannel.GetCurSel();
            // The channel comes from the item data, not from the combo position.
            if (item >= 0)
                SelectChannel(static_cast<int>(m_cboChannel.GetItemData(item)));
            return TRUE;
        }
        if (id == IDC_SETUP_ALL_SET && code == BN_CLICKED) {
            OnAllSet();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// This replaces the dialog's default OK, so Set never closes the page.
void CSetupPage::OnOK() {
    if (!IsLoaded())
        return;
    int index = 0;
    if (m_kind == SetupPageKind::Channel) {
        if (m_cboChannel.GetCurSel() < 0)
            return;
        // The combo is checked only for a selection; the saved index is m_nCurChannel, the channel
        // the loaded values came from.
        index = m_nCurChannel;
    }
    if (!CollectedForSave(Collect(index)))
        return;
    if (PostToOwner(WM_SETUP_SAVE, static_cast<WPARAM>(m_nPageCode), index) != 0)
        return;
    // The notice and AfterSave follow only a save that was queued.
    ShowSavedNotice();
    AfterSave();
}

// The mask is copied only on IDOK, so on cancel the caller's mask stays as it was. mask must hold
// CHANNEL_MASK_BYTES bytes.
intptr_t CSetupPage::RunChannelPicker(uint8_t* mask) {
    CDlgChannel picker;
    const intptr_t result = picker.DoModal();
    if (result == IDOK)
        std::memcpy(mask, picker.m_pMask.get(), CHANNEL_MASK_BYTES);
    return result;
}

void CSetupPage::OnAllSet() {
    DVRDevice* device = CurrentDevice();
    if (device == nullptr || !IsLoaded() || m_cboChannel.GetCurSel() < 0)
        return;
    // Zeroed, so every channel the picker leaves out reads as clear.
    uint8_t mask[CHANNEL_MASK_BYTES] = {};
    if (RunChannelPicker(mask) != IDOK)
        return;
    // The picker ran modally: the selection may have gone meanwhile.
    device = CurrentDevice();
    // Only bits below the device's channel count are read; for example, channel 10 is bit 2 of
    // byte 1.
    const int count = DeviceChannelCount(device);
    for (int ch = 0; ch < count; ++ch) {
        if ((mask[ch / 8] & (1u << (ch % 8))) == 0)
            continue;
        // Each picked channel is collected and saved on its own; a refused or unchanged channel
        // simply posts nothing.
        AllSetChannel(ch);
    }
    AfterAllSet();
}

void CSetupPage::AllSetChannel(int ch) {
    // Unlike Set, this path neither withdraws nor shows the saved notice.
    if (Collect(ch) == 0)
        (void)PostToOwner(WM_SETUP_SAVE, static_cast<WPARAM>(m_nPageCode), ch);
}

// Exit and Escape do not end the dialog here; the owner decides how the page closes.
void CSetupPage::OnCancel() {
    (void)PostToOwner(WM_SETUP_PAGE_EXIT, 0, 0);
}
