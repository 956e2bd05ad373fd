/*
 * Keeps the DVR list in a list view whose rows each hold, as item data, a pointer to a heap
 * DeviceTreeNode that the row owns. Loading, the LAN search and Add create nodes and hand them to
 * AppendRow; Edit changes a node in place and ShowRow repaints its row. Delete and FreeItems
 * release nodes and zero the item data, so RowNode then yields null. SaveDeviceFile writes encoded
 * copies, so the rows keep plain credentials throughout. m_bModified tracks unsaved edits, and
 * m_bTreeChanged records that some save wrote one, which Exit turns into a reload message.
 */
#include "ui/dialogs/dlg_device.h"

#include <new>
#include <vector>

#include "core/save_failure.h"
#include "core/tarvik_app.h"
#include "core/window_messages.h"
#include "dvr/device_list_node.h"
#include "dvr/device_tree.h"
#include "dvr/lan_discovery.h"
#include "platform/system/paths.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_box.h"
#include "platform/ui/win_app.h"
#include "ui/dialogs/dialog_texts.h"
#include "ui/dialogs/dlg_node.h"

namespace {

const DialogText kTexts[] = {
    {IDC_DEVICE_SEARCH, "DLGDEVICE_BUTTON_SEARCH", "Auto Search"},
    {IDC_DEVICE_ADD, "DLGDEVICE_BUTTON_ADD", "Add Device..."},
    {IDC_DEVICE_EDIT, "DLGDEVICE_BUTTON_EDIT", "Edit Device..."},
    {IDC_DEVICE_DELETE, "DLGDEVICE_BUTTON_DELETE", "Delete Device"},
    {IDC_DEVICE_SHOW, "DLGDEVICE_CHECK_SHOW", "Do not show again after login"},
    {IDOK, "DLGDEVICE_BUTTON_OK", "Save"},
    {IDCANCEL, "DLGDEVICE_BUTTON_CANCEL", "Exit"},
};

// Column order fixes ShowRow's indexes: 0 name, 1 host, 2 port, 3 user and 4 a masked password.
const ListColumn kColumns[] = {
    {"DLGDEVICE_LIST_DEVICE_0", "Hostname", LVCFMT_LEFT, 100},
    {"DLGDEVICE_LIST_DEVICE_1", "Address", LVCFMT_RIGHT, 120},
    {"DLGDEVICE_LIST_DEVICE_2", "Port", LVCFMT_RIGHT, 60},
    {"DLGDEVICE_LIST_DEVICE_3", "User", LVCFMT_RIGHT, 80},
    {"DLGDEVICE_LIST_DEVICE_4", "Password", LVCFMT_RIGHT, 80},
};

}  // namespace

CDlgDevice::CDlgDevice() : CDialog(IDD_DLG_DEVICE, nullptr) {}

void CDlgDevice::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEVICE_LIST, m_listDevices);
}

BOOL CDlgDevice::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyTexts();
    // The box means do not show, so its state is the inverse of m_bShowDevice.
    CheckItem(this, IDC_DEVICE_SHOW, theApp.m_bShowDevice ? 0 : 1);
    LoadDeviceFile();
    return TRUE;
}

void CDlgDevice::ApplyTexts() {
    SetWindowText(LanguageText("DLGDEVICE_TITLE", "Device list"));
    ApplyDialogTexts(this, kTexts);
    m_listDevices.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetListColumns(m_listDevices, kColumns);
}

QString CDlgDevice::DeviceFilePath() const {
    // The file depends on m_bLanMode at the time of the call, so load and save use the same file
    // only while that mode is unchanged.
    return ToNativePath(DeviceTreeFilePath(theApp.m_strDataDir, theApp.m_bLanMode != 0));
}

DeviceTreeNode* CDlgDevice::RowNode(int row) const {
    // Out-of-range rows, including the -1 that GetNextItem gives when nothing is selected, yield
    // null.
    if (row < 0 || row >= m_listDevices.GetItemCount())
        return nullptr;
    return reinterpret_cast<DeviceTreeNode*>(m_listDevices.GetItemData(row));
}

void CDlgDevice::ShowRow(int row, const DeviceTreeNode* node) {
    m_listDevices.SetItemText(row, 0, NodeText(node->name));
    m_listDevices.SetItemText(row, 1, NodeText(node->host));
    m_listDevices.SetItemText(row, 2, QString::number(node->port));
    m_listDevices.SetItemText(row, 3, NodeText(node->user));
    // The password is never shown, only a fixed mask.
    m_listDevices.SetItemText(row, 4, QStringLiteral("********"));
}

void CDlgDevice::AppendRow(DeviceTreeNode* node) {
    // The row takes ownership of node; when insertion fails, the node is deleted here, so callers
    // must not use it after the call.
    int row = m_listDevices.InsertItem(m_listDevices.GetItemCount(), NodeText(node->name));
    if (row < 0) {
        delete node;
        return;
    }
    m_listDevices.SetItemData(row, reinterpret_cast<uintptr_t>(node));
    ShowRow(row, node);
}

void CDlgDevice::LoadDeviceFile() {
    std::vector<DeviceTreeNode> records;
    // An unreadable file leaves the list empty without telling the operator.
    if (ReadDeviceTreeFile(DeviceFilePath(), &records) != 0)
        return;
    for (const DeviceTreeNode& record : records) {
        // Only DVR records are listed; other records are left out of the list and so out of the
        // next save.
        if (record.type != NODE_DVR)
            continue;
        auto* node = new (std::nothrow) DeviceTreeNode(record);
        // An allocation failure stops loading; rows already added stay.
        if (node == nullptr)
            return;
        // Credentials are decoded once on load and kept plain in the row.
        DecodeTreeCredentials(node);
        AppendRow(node);
    }
}

int CDlgDevice::SaveDeviceFile() {
    std::vector<DeviceTreeNode> records;
    for (int row = 0; row < m_listDevices.GetItemCount(); ++row) {
        const DeviceTreeNode* node = RowNode(row);
        if (node == nullptr)
            continue;
        DeviceTreeNode copy = *node;
        // Ids are renumbered by row and every record hangs under parent 0, so rows 0, 1 and 2 are
        // written with ids 0, 1 and 2.
        copy.id = row;
        copy.parentId = 0;
        // Only the copy is encoded, so the row keeps plain text for later edits and saves.
        EncodeTreeCredentials(&copy);
        records.push_back(copy);
    }
    const QString path = DeviceFilePath();
    if (int error = WriteDeviceTreeFile(path, records)) {
        ShowSaveFailure(this, path, error);
        return -1;
    }
    return 0;
}

void CDlgDevice::FreeItems() {
    for (int row = 0; row < m_listDevices.GetItemCount(); ++row) {
        // delete of a null pointer does nothing, so rows already cleared are passed over; zeroing
        // the data keeps RowNode from returning a freed node.
        delete RowNode(row);
        m_listDevices.SetItemData(row, 0);
    }
}

void CDlgDevice::SearchLan() {
    DeviceList found;
    // The same discovery pass as the refresh, with its bounded reply parser; failures end it quietly.
    if (DiscoverDevices(&found, DEVICE_LIST_SEARCH_PASS) != 0)
        return;
    for (const DeviceListNode* n = found.Head(); n != nullptr; n = n->next) {
        // The static_cast relies on DeviceListNode deriving from DeviceTreeNode; only the
        // DeviceTreeNode part is copied into the row.
        auto* node = new (std::nothrow) DeviceTreeNode(static_cast<const DeviceTreeNode&>(*n));
        if (node == nullptr)
            return;
        AppendRow(node);
        // Each row found marks the list modified.
        m_bModified = 1;
    }
}

void CDlgDevice::OnSearch() {
    // Nodes are freed before the rows go, because DeleteAllItems would drop the only pointers to
    // them.
    FreeItems();
    m_listDevices.DeleteAllItems();
    SearchLan();
}

void CDlgDevice::OnAdd() {
    auto* node = new (std::nothrow) DeviceTreeNode{};
    if (node == nullptr)
        return;
    // The dialog fills the new node; on anything but OK the node is deleted and no row is added.
    CDlgNodeDVR dialog(nullptr, node);
    if (RunNodeDialog(dialog) != IDOK) {
        delete node;
        return;
    }
    AppendRow(node);
    m_bModified = 1;
}

void CDlgDevice::OnEdit() {
    int row = m_listDevices.GetNextItem(-1, LVNI_SELECTED);
    DeviceTreeNode* node = RowNode(row);
    if (node == nullptr)
        return;
    // Here the existing node is passed first and edited in place; the row is repainted only on OK.
    CDlgNodeDVR dialog(node, nullptr);
    if (RunNodeDialog(dialog) != IDOK)
        return;
    ShowRow(row, node);
    m_bModified = 1;
}

void CDlgDevice::OnDelete() {
    int row = m_listDevices.GetNextItem(-1, LVNI_SELECTED);
    DeviceTreeNode* node = RowNode(row);
    if (node == nullptr)
        return;
    // The row stops pointing at the node before the node is deleted.
    m_listDevices.SetItemData(row, 0);
    // In LAN mode, or when there is no main window, the node is only deleted locally.
    CWnd* main = theApp.m_bLanMode ? nullptr : AfxGetMainWnd();
    if (main == nullptr) {
        delete node;
    } else {
        // The main window removes the DVR at the WAN server and frees the record; the relay frees records
        // with free(), so it gets a malloc'd copy.
        auto* copy = static_cast<DeviceTreeNode*>(std::malloc(sizeof(DeviceTreeNode)));
        if (copy != nullptr) {
            *copy = *node;
            // Once posted, the copy belongs to the main window; it is freed here only when posting
            // fails.
            if (!main->PostMessage(WM_WAN_REQUEST, WAN_REQUEST_DELETE_DEVICE, reinterpret_cast<LPARAM>(copy)))
                std::free(copy);
        }
        delete node;
    }
    m_listDevices.DeleteItem(row);
    m_bModified = 1;
}

void CDlgDevice::OnOK() {
    // A list that was not saved stays modified: Exit asks again.
    if (SaveDeviceFile() != 0)
        return;
    // A save that wrote nothing new keeps the reload that an earlier save of this opening asked for.
    if (m_bModified)
        m_bTreeChanged = 1;
    m_bModified = 0;
}

void CDlgDevice::OnCancel() {
    // Written at once, before the save question, so this choice is stored even when the list is
    // not.
    theApp.m_bShowDevice = ItemChecked(this, IDC_DEVICE_SHOW) ? 0 : 1;
    if (int error = theApp.m_iniSystem.WriteInt("SYSTEM", "ShowDevice", theApp.m_bShowDevice))
        ReportUnsavedFile(theApp.m_iniSystem.GetPath(), error);
    // The answer decides only whether OnOK runs; the dialog then closes either way, with IDCANCEL.
    if (m_bModified && AskSaveChanges(this))
        OnOK();
    // Posted to the main window once, at closing, for every change saved during this opening.
    if (m_bTreeChanged) {
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_DEVICE_TREE_CHANGED, 0, 0);
    }
    EndDialog(IDCANCEL);
}

BOOL CDlgDevice::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_DEVICE_SEARCH:
                OnSearch();
                return TRUE;
            case IDC_DEVICE_ADD:
                OnAdd();
                return TRUE;
            case IDC_DEVICE_EDIT:
                OnEdit();
                return TRUE;
            case IDC_DEVICE_DELETE:
                OnDelete();
                return TRUE;
            default:
                break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgDevice::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // A double-click edits the selected row, as the Edit button does.
    if (hdr != nullptr && hdr->idFrom == IDC_DEVICE_LIST && hdr->code == NM_DBLCLK) {
        OnEdit();
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CDlgDevice::DestroyWindow() {
    // Item data can only be read while the list view still has its window.
    if (m_listDevices.GetSafeHwnd() != nullptr)
        FreeItems();
    return CDialog::DestroyWindow();
}
