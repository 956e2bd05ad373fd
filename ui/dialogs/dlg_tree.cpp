/*
 * Edits a tree of areas and DVRs in a tree control, then loads it from and saves it to a file.
 * Each item's data owns a heap DeviceTreeNode: LoadTree and AddNode create the nodes, and
 * FreeSubtree deletes them before items are removed. WriteTree saves copies with fresh ids and
 * encoded credentials. A right-click menu sends its commands through OnCommand, and on Exit,
 * m_bModified decides whether to offer a save while m_bSaved decides whether the main window is
 * told to reload.
 */
#include "ui/dialogs/dlg_tree.h"

#include <QCursor>
#include <new>

#include "core/tarvik_app.h"
#include "core/window_messages.h"
#include "dvr/device_list_node.h"
#include "dvr/device_tree.h"
#include "platform/system/paths.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/win_app.h"
#include "ui/device_tree_images.h"
#include "ui/dialogs/dialog_texts.h"
#include "ui/dialogs/dlg_node.h"

// The last area and DVR ids handed out. WriteTree numbers from one past them and stores the new
// highs only after a successful write; for example, counter 3 and two areas give ids 4 and 5, and
// the counter becomes 5.
int g_treeAreaIdCounter = 0;
int g_treeDvrIdCounter = 0;

namespace {

const char kConfigFilter[] = "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||";
const char kMaskedPassword[] = "********";

// Each entry holds a control id, a language key and the English fallback used by ApplyDialogTexts.
const DialogText kTexts[] = {
    {1295, "DLGTREE_STATIC_NODE", "Node info:"},    {1300, "DLGTREE_STATIC_ID", "ID:"},
    {1155, "DLGTREE_STATIC_NAME", "Name:"},         {1185, "DLGTREE_STATIC_ADDRESS", "Address:"},
    {1288, "DLGTREE_STATIC_PORT", "Port:"},         {1030, "DLGTREE_STATIC_USER", "User:"},
    {1031, "DLGTREE_STATIC_PASSWORD", "Password:"}, {IDOK, "DLGTREE_BUTTON_OK", "Set"},
    {IDCANCEL, "DLGTREE_BUTTON_CANCEL", "Exit"},
};

// A menu command id with its language key and English fallback.
struct MenuText {
    UINT id;
    const char* key;
    const char* english;
};
const MenuText kMenuTexts[] = {
    {ID_TREE_LOAD_CONFIG, "DLGTREE_MENU_LOAD_CONFIG", "Load Config..."},
    {ID_TREE_SAVE_CONFIG, "DLGTREE_MENU_SAVE_CONFIG", "Save Config"},
    {ID_TREE_SAVE_AS, "DLGTREE_MENU_SAVEAS", "Save As..."},
    {ID_TREE_ADD_AREA, "DLGTREE_MENU_ADD_AREA", "Add Area..."},
    {ID_TREE_ADD_DVR, "DLGTREE_MENU_ADD_DVR", "Add DVR..."},
    {ID_TREE_MODIFY, "DLGTREE_MENU_MODIFY", "Modify"},
    {ID_TREE_DELETE, "DLGTREE_MENU_DELETE", "Delete"},
};
// Positions in the popup of the Add submenu, Modify and Delete. The Add Area and Add DVR commands
// live inside the Add submenu.
constexpr int kMenuAddPosition = 4;
constexpr int kMenuModifyPosition = 5;
constexpr int kMenuDeletePosition = 6;

}  // namespace

CDlgTree::CDlgTree(CWnd* pParent) : CDialog(IDD_DLG_TREE, pParent), m_pParent(pParent) {}

void CDlgTree::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TREE_TREE, m_tree);
}

// Returns FALSE only when creating the images fails and the list is still empty. LoadTree(nullptr)
// reads the default file.
BOOL CDlgTree::OnInitDialog() {
    CDialog::OnInitDialog();
    // The first five pictures of the device tree: area, DVR, DVR online, channel, channel open.
    if (!CreateDeviceTreeImages(&m_images) && m_images.GetImageCount() == 0)
        return FALSE;
    ApplyTexts();
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    LoadTree(nullptr);
    return TRUE;
}

void CDlgTree::ApplyTexts() {
    ApplyDialogTexts(this, kTexts);
    // The note's 0x08 bytes stand for line breaks.
    QString note = LanguageText("DLGTREE_STATIC_NOTE", "Note:\b  Right click to modify tree.");
    note.replace(QChar(0x08), QChar(u'\n'));
    SetItemText(this, 1181, note);
}

QString CDlgTree::TreeFilePath() const {
    return ToNativePath(theApp.m_strDataDir + QStringLiteral("tree.dat"));
}

// An item's data is the pointer to its node, and a null item gives null.
DeviceTreeNode* CDlgTree::NodeOf(HTREEITEM item) const {
    return item != nullptr ? reinterpret_cast<DeviceTreeNode*>(m_tree.GetItemData(item)) : nullptr;
}

// Records are inserted in file order, and each parent is looked up among the items already
// inserted, so an area must come before its children; CollectSubtree writes them in that order. A
// read error loads nothing. An allocation failure stops the load and keeps the earlier records.
void CDlgTree::LoadTree(const QString* path) {
    std::vector<DeviceTreeNode> records;
    if (ReadDeviceTreeFile(path != nullptr ? *path : TreeFilePath(), &records) != 0)
        return;
    for (const DeviceTreeNode& record : records) {
        auto* node = new (std::nothrow) DeviceTreeNode(record);
        if (node == nullptr)
            return;
        // DVR credentials are held decoded in memory and encoded again only in the copies that get
        // saved.
        if (node->type == NODE_DVR)
            DecodeTreeCredentials(node);
        // An area that is not (yet) in the tree puts the record at the root.
        HTREEITEM parent = FindItem(NODE_AREA, node->parentId, nullptr);
        if (parent == nullptr)
            parent = TVI_ROOT;
        // The node type also serves as the image index.
        HTREEITEM item = m_tree.InsertItem(NodeText(node->name), node->type, node->type, parent, TVI_LAST);
        if (item == nullptr) {
            delete node;
            continue;
        }
        m_tree.SetItemData(item, reinterpret_cast<uintptr_t>(node));
    }
}

// Searches start's siblings and their descendants in pre-order. An id of 0 means the root,
// whatever the type.
HTREEITEM CDlgTree::FindItem(int type, int id, HTREEITEM start) {
    if (id == 0)
        return TVI_ROOT;
    for (HTREEITEM item = start != nullptr ? start : m_tree.GetRootItem(); item != nullptr;
         item = m_tree.GetNextSiblingItem(item)) {
        const DeviceTreeNode* node = NodeOf(item);
        if (node != nullptr && node->type == type && node->id == id)
            return item;
        if (HTREEITEM child = m_tree.GetChildItem(item)) {
            if (HTREEITEM found = FindItem(type, id, child))
                return found;
        }
    }
    return nullptr;
}

// Renumbers each node as it is copied, and children take their parent's new id.
void CDlgTree::CollectSubtree(HTREEITEM item, int parentId, int* areaIds, int* dvrIds,
                              std::vector<DeviceTreeNode>* records) {
    for (; item != nullptr; item = m_tree.GetNextSiblingItem(item)) {
        const DeviceTreeNode* node = NodeOf(item);
        if (node == nullptr)
            continue;
        DeviceTreeNode copy = *node;
        copy.parentId = parentId;
        // Areas recurse into their children. A DVR's children are not visited, and nodes of other
        // types are skipped, so only areas and DVRs are saved.
        if (node->type == NODE_AREA) {
            copy.id = ++*areaIds;
            records->push_back(copy);
            if (HTREEITEM child = m_tree.GetChildItem(item))
                CollectSubtree(child, copy.id, areaIds, dvrIds, records);
        } else if (node->type == NODE_DVR) {
            copy.id = ++*dvrIds;
            // Only the copy is encoded; the node in the tree keeps its decoded values.
            EncodeTreeCredentials(&copy);
            records->push_back(copy);
        }
    }
}

std::vector<DeviceTreeNode> CDlgTree::CollectTreeRecords(int* areaIds, int* dvrIds) {
    std::vector<DeviceTreeNode> records;
    CollectSubtree(m_tree.GetRootItem(), 0, areaIds, dvrIds, &records);
    return records;
}

int CDlgTree::WriteTree(const QString& path) {
    // Works on local copies of the counters, so a failed write leaves them unchanged. It returns
    // -1 after showing the failure.
    int areaIds = g_treeAreaIdCounter;
    int dvrIds = g_treeDvrIdCounter;
    if (int error = WriteDeviceTreeFile(path, CollectTreeRecords(&areaIds, &dvrIds))) {
        ShowSaveFailure(this, path, error);
        return -1;
    }
    g_treeAreaIdCounter = areaIds;
    g_treeDvrIdCounter = dvrIds;
    return 0;
}

void CDlgTree::OnSaveConfig() {
    if (WriteTree(TreeFilePath()) != 0)
        return;
    // m_bSaved tells OnCancel that the default file changed. OnSaveAs sets neither flag.
    m_bModified = 0;
    m_bSaved = 1;
}

void CDlgTree::OnSaveAs() {
    CFileDialog dialog(FALSE, QStringLiteral("*.cfg"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       QString::fromLatin1(kConfigFilter), this);
    if (dialog.DoModal() != IDOK)
        return;
    static_cast<void>(WriteTree(dialog.GetPathName()));
}

void CDlgTree::OnLoadConfig() {
    CFileDialog dialog(TRUE, QStringLiteral("*.cfg"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       QString::fromLatin1(kConfigFilter), this);
    if (dialog.DoModal() != IDOK)
        return;
    // The tree is cleared and its nodes freed before loading. The modified flag then makes Exit
    // offer to save to the default file.
    ClearTree();
    const QString path = dialog.GetPathName();
    LoadTree(&path);
    m_bModified = 1;
}

// A null node empties every field. The port and the mask are shown only for DVRs, and the real
// password is never shown.
void CDlgTree::ShowNodeInfo(const DeviceTreeNode* node) {
    const bool dvr = node != nullptr && node->type == NODE_DVR;
    SetItemText(this, 1298, node != nullptr ? QString::number(node->id) : QString());
    SetItemText(this, 1047, node != nullptr ? NodeText(node->name) : QString());
    SetItemText(this, 1049, node != nullptr ? NodeText(node->host) : QString());
    SetItemText(this, 1048, dvr ? QString::number(node->port) : QString());
    SetItemText(this, 1050, node != nullptr ? NodeText(node->user) : QString());
    SetItemText(this, 1051, dvr ? QString::fromLatin1(kMaskedPassword) : QString());
}

void CDlgTree::OnClickTree() {
    ShowNodeInfo(NodeOf(m_tree.GetSelectedItem()));
}

void CDlgTree::OnRClickTree() {
    CMenu menu;
    if (!menu.LoadMenu(IDM_TREE_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    // Every item text is replaced with its language text, and the Add submenu is renamed by
    // position.
    for (const MenuText& t : kMenuTexts) {
        CMenu* owner =
            t.id == ID_TREE_ADD_AREA || t.id == ID_TREE_ADD_DVR ? popup->GetSubMenu(kMenuAddPosition) : popup;
        if (owner != nullptr)
            owner->ModifyMenu(t.id, MF_BYCOMMAND | MF_STRING, t.id, LanguageText(t.key, t.english));
    }
    popup->ModifyMenu(kMenuAddPosition, MF_BYPOSITION | MF_POPUP, 0, LanguageText("DLGTREE_MENU_ADD", "Add"));
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected != nullptr) {
        int image = 0;
        int selectedImage = 0;
        m_tree.GetItemImage(selected, image, selectedImage);
        // A DVR selection grays Add. A channel selection grays Modify and Delete. With nothing
        // selected, only Add stays enabled, which adds at the root.
        if (image == TREE_ICON_DVR || image == TREE_ICON_DVR_ONLINE)
            popup->EnableMenuItem(kMenuAddPosition, MF_BYPOSITION | MF_GRAYED);
        else if (image == TREE_ICON_CHANNEL || image == TREE_ICON_CHANNEL_OPEN) {
            popup->EnableMenuItem(kMenuModifyPosition, MF_BYPOSITION | MF_GRAYED);
            popup->EnableMenuItem(kMenuDeletePosition, MF_BYPOSITION | MF_GRAYED);
        }
    } else {
        popup->EnableMenuItem(kMenuModifyPosition, MF_BYPOSITION | MF_GRAYED);
        popup->EnableMenuItem(kMenuDeletePosition, MF_BYPOSITION | MF_GRAYED);
    }
    QPoint cursor = QCursor::pos();
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x(), cursor.y(), this);
}

// Works only when nothing or an area is selected. The new node goes to the dialog; a cancel
// deletes it, and a success hands it to the item's data.
void CDlgTree::AddNode(bool area) {
    HTREEITEM selected = m_tree.GetSelectedItem();
    DeviceTreeNode* parent = nullptr;
    if (selected != nullptr) {
        parent = NodeOf(selected);
        if (parent == nullptr || parent->type != NODE_AREA)
            return;
    }
    auto* node = new (std::nothrow) DeviceTreeNode{};
    if (node == nullptr)
        return;
    intptr_t result;
    if (area) {
        CDlgNodeArea dialog(parent, node);
        result = RunNodeDialog(dialog);
    } else {
        CDlgNodeDVR dialog(parent, node);
        result = RunNodeDialog(dialog);
    }
    if (result != IDOK) {
        delete node;
        return;
    }
    // The node goes under the selection only when the dialog set a parent id; otherwise it goes at
    // the root.
    HTREEITEM under = node->parentId != 0 && selected != nullptr ? selected : TVI_ROOT;
    int image = area ? TREE_ICON_AREA : TREE_ICON_DVR;
    HTREEITEM item = m_tree.InsertItem(NodeText(node->name), image, image, under, TVI_LAST);
    if (item == nullptr) {
        delete node;
        return;
    }
    m_tree.SetItemData(item, reinterpret_cast<uintptr_t>(node));
    if (under != TVI_ROOT)
        m_tree.Expand(under, TVE_EXPAND);
    m_bModified = 1;
}

void CDlgTree::OnAddArea() {
    AddNode(true);
}

void CDlgTree::OnAddDvr() {
    AddNode(false);
}

// The dialog edits the selected node in place, and the item's label and the info fields then
// follow it.
void CDlgTree::OnModify() {
    HTREEITEM selected = m_tree.GetSelectedItem();
    DeviceTreeNode* node = NodeOf(selected);
    if (node == nullptr)
        return;
    intptr_t result;
    if (node->type == NODE_DVR) {
        CDlgNodeDVR dialog(node, nullptr);
        result = RunNodeDialog(dialog);
    } else {
        CDlgNodeArea dialog(node, nullptr);
        result = RunNodeDialog(dialog);
    }
    if (result != IDOK)
        return;
    m_tree.SetItemText(selected, NodeText(node->name));
    ShowNodeInfo(node);
    m_bModified = 1;
}

// Each node is deleted and its data zeroed, so a later NodeOf on the item gives null. Children are
// freed recursively.
void CDlgTree::FreeSubtree(HTREEITEM item) {
    delete NodeOf(item);
    m_tree.SetItemData(item, 0);
    for (HTREEITEM child = m_tree.GetChildItem(item); child != nullptr;
         child = m_tree.GetNextSiblingItem(child))
        FreeSubtree(child);
}

void CDlgTree::OnDelete() {
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (NodeOf(selected) == nullptr)
        return;
    // Nodes are freed before DeleteItem, because the item data is gone once the items are removed.
    FreeSubtree(selected);
    m_tree.DeleteItem(selected);
    ShowNodeInfo(nullptr);
    m_bModified = 1;
}

void CDlgTree::ClearTree() {
    for (HTREEITEM item = m_tree.GetRootItem(); item != nullptr; item = m_tree.GetNextSiblingItem(item))
        FreeSubtree(item);
    m_tree.DeleteAllItems();
}

void CDlgTree::OnOK() {
    OnSaveConfig();
}

// Offers a save only when the tree was changed. The parent is always told that the page is
// exiting.
void CDlgTree::OnCancel() {
    if (m_bModified && AskSaveChanges(this))
        OnSaveConfig();
    if (m_pParent != nullptr)
        m_pParent->PostMessage(WM_STATUS_PAGE_EXIT, 0, 0);
    // Once a save has been made, every Exit asks the main window to reload, so a reload is never lost.
    if (m_bSaved) {
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_DEVICE_TREE_CHANGED, 0, 0);
    }
}

// The tree menu's commands go to their handlers, and every other command goes to the base class.
BOOL CDlgTree::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case ID_TREE_LOAD_CONFIG:
            OnLoadConfig();
            return TRUE;
        case ID_TREE_SAVE_CONFIG:
            OnSaveConfig();
            return TRUE;
        case ID_TREE_SAVE_AS:
            OnSaveAs();
            return TRUE;
        case ID_TREE_ADD_AREA:
            OnAddArea();
            return TRUE;
        case ID_TREE_ADD_DVR:
            OnAddDvr();
            return TRUE;
        case ID_TREE_MODIFY:
            OnModify();
            return TRUE;
        case ID_TREE_DELETE:
            OnDelete();
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDlgTree::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr != nullptr && hdr->idFrom == IDC_TREE_TREE) {
        if (hdr->code == NM_CLICK)
            OnClickTree();
        else if (hdr->code == NM_RCLICK)
            OnRClickTree();
        // Clicks, right-clicks and double-clicks on the tree are consumed with result 0. A
        // double-click does nothing else.
        if (hdr->code == NM_CLICK || hdr->code == NM_RCLICK || hdr->code == NM_DBLCLK) {
            *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CDlgTree::DestroyWindow() {
    // Nodes are freed only while the control still exists, since reading an item's data needs it.
    if (m_tree.GetSafeHwnd() != nullptr)
        ClearTree();
    return CDialog::DestroyWindow();
}
