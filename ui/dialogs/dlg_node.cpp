/*
 * Lets the user add or edit a device-tree node in one of two dialogs: an area dialog with only a
 * name, and a DVR dialog with name, address, port, user and password. Each is built with a node
 * and an optional new record. Given a new record, it adds a child under the node and shows the
 * parent's name; otherwise it fills its edits from the node and edits that node in place. On OK
 * both dialogs go through TakeFields. It reads the edits, checks them with CheckNodeFields, and
 * then either refuses with the dialog kept open or writes the record and ends the dialog with
 * IDOK.
 */
#include "ui/dialogs/dlg_node.h"

#include <cstring>

#include "dvr/device_list_node.h"
#include "dvr/dvr_fields.h"
#include "platform/ui/edit.h"
#include "ui/dialogs/dialog_texts.h"
#include "ui/dialogs/field_refusal.h"
#include "ui/dialogs/node_fields.h"

namespace {

// Does nothing when the item is missing or is not an edit control, so a dialog template without
// that edit still initialises.
void LimitEdit(CWnd* dialog, UINT id, int maxChars) {
    if (auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(id)))
        edit->LimitText(maxChars);
}

// Refuses the entry: a user name or password that the DVR could not receive as typed is told as the
// setup pages tell it; an empty or overlong name or address keeps the dialog open with its edit focused.
void Refuse(CDialog* dialog, int fault) {
    switch (fault) {
        case NODE_FIELD_PORT_TOO_LARGE:
            (void)AcceptFieldFault(dialog, IDC_NODE_PORT, FIELD_PORT_RANGE);
            return;
        case NODE_FIELD_USER_TOO_LONG:
            (void)AcceptFieldFault(dialog, IDC_NODE_USER, FIELD_TOO_LONG);
            return;
        case NODE_FIELD_USER_NOT_IN_CODE_PAGE:
            (void)AcceptFieldFault(dialog, IDC_NODE_USER, FIELD_NOT_IN_CODE_PAGE);
            return;
        case NODE_FIELD_PASSWORD_TOO_LONG:
            (void)AcceptFieldFault(dialog, IDC_NODE_PASSWORD, FIELD_TOO_LONG);
            return;
        case NODE_FIELD_PASSWORD_NOT_IN_CODE_PAGE:
            (void)AcceptFieldFault(dialog, IDC_NODE_PASSWORD, FIELD_NOT_IN_CODE_PAGE);
            return;
        default:
            break;
    }
    // Any fault the switch does not handle only moves focus: the two host faults go to the address
    // edit, and every other one, including the name faults, goes to the name edit.
    const bool host = fault == NODE_FIELD_HOST_EMPTY || fault == NODE_FIELD_HOST_TOO_LONG;
    if (CWnd* item = dialog->GetDlgItem(host ? IDC_NODE_ADDRESS : IDC_NODE_NAME))
        item->SetFocus();
}

// Add mode starts a zeroed record of the type under the parent; both modes then take the checked fields.
// FALSE (nothing written) when a field is refused.
BOOL TakeFields(CDialog* dialog, DeviceTreeNode* node, DeviceTreeNode* pNew, bool isDvr) {
    NodeFieldEntry entry;
    entry.name = ItemText(dialog, IDC_NODE_NAME);
    // An area entry leaves host, port, user and password empty, and CheckNodeFields is told
    // through isDvr not to check them.
    if (isDvr) {
        entry.host = ItemText(dialog, IDC_NODE_ADDRESS);
        entry.port = ItemText(dialog, IDC_NODE_PORT);
        entry.user = ItemText(dialog, IDC_NODE_USER);
        entry.password = ItemText(dialog, IDC_NODE_PASSWORD);
    }
    int fault = CheckNodeFields(entry, isDvr);
    if (fault != NODE_FIELDS_OK) {
        Refuse(dialog, fault);
        return FALSE;
    }
    // Edit mode writes straight into the node; add mode writes into pNew and leaves the parent
    // node untouched.
    DeviceTreeNode* target = node;
    if (pNew != nullptr) {
        // The whole record is cleared first, so every field ApplyNodeFields does not set stays
        // zero in the new record.
        std::memset(pNew, 0, sizeof *pNew);
        pNew->type = isDvr ? NODE_DVR : NODE_AREA;
        pNew->id = 1;
        // With no parent node the new record gets parent id 0; the dialog then shows the tree
        // root's name as its parent.
        pNew->parentId = node != nullptr ? node->id : 0;
        target = pNew;
    }
    // Reached only in edit mode without a node: nothing is written and FALSE keeps the dialog
    // open.
    if (target == nullptr)
        return FALSE;
    ApplyNodeFields(entry, isDvr, target);
    return TRUE;
}

// Takes the tree root's language text when there is no parent node.
QString ParentName(const DeviceTreeNode* parent) {
    return parent != nullptr ? NodeText(parent->name) : TreeRootName();
}

}  // namespace

QString TreeRootName() {
    return LanguageText("SYSTEM_TREE_ROOT_NAME", "ROOT");
}

CDlgNodeArea::CDlgNodeArea(DeviceTreeNode* node, DeviceTreeNode* pNew)
    : CDialog(IDD_DLG_NODE_AREA, nullptr), m_pNode(node), m_pNew(pNew) {}

BOOL CDlgNodeArea::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(LanguageText("DLGNODEAREA_TITLE", "Area information"));
    static const DialogText kTexts[] = {
        {1284, "DLGNODEAREA_STATIC_PARENT", "Parent Area:"},
        {1155, "DLGNODEAREA_STATIC_NAME", "Name:"},
        {IDOK, "DLGNODEAREA_BUTTON_OK", "OK"},
        {IDCANCEL, "DLGNODEAREA_BUTTON_CANCEL", "Cancel"},
    };
    ApplyDialogTexts(this, kTexts);
    LimitEdit(this, IDC_NODE_NAME, NODE_NAME_MAX_CHARS);
    // Add mode shows only the parent's name and leaves the name edit empty; edit mode fills the
    // name from the node; with neither record the dialog opens blank.
    if (m_pNew != nullptr)
        SetItemText(this, IDC_NODE_PARENT, ParentName(m_pNode));
    else if (m_pNode != nullptr)
        SetItemText(this, IDC_NODE_NAME, NodeText(m_pNode->name));
    return TRUE;
}

void CDlgNodeArea::OnOK() {
    // EndDialog runs only when TakeFields wrote the record, so a refused entry leaves the dialog
    // open with the user's text in place.
    if (TakeFields(this, m_pNode, m_pNew, false))
        EndDialog(IDOK);
}

CDlgNodeDVR::CDlgNodeDVR(DeviceTreeNode* node, DeviceTreeNode* pNew)
    : CDialog(IDD_DLG_NODE_DVR, nullptr), m_pNode(node), m_pNew(pNew) {}

BOOL CDlgNodeDVR::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(LanguageText("DLGNODEDVR_TITLE", "DVR Info"));
    static const DialogText kTexts[] = {
        {1108, "DLGNODEDVR_STATIC_AREA", "Parent Area:"},
        {1155, "DLGNODEDVR_STATIC_NAME", "Name:"},
        {1185, "DLGNODEDVR_STATIC_ADDRESS", "Address:"},
        {1288, "DLGNODEDVR_STATIC_PORT", "Port:"},
        {1030, "DLGNODEDVR_STATIC_USER", "User:"},
        {1031, "DLGNODEDVR_STATIC_PASSWORD", "Password:"},
        {IDOK, "DLGNODEDVR_BUTTON_OK", "OK"},
        {IDCANCEL, "DLGNODEDVR_BUTTON_CANCEL", "Cancel"},
    };
    ApplyDialogTexts(this, kTexts);
    LimitEdit(this, IDC_NODE_NAME, NODE_NAME_MAX_CHARS);
    LimitEdit(this, IDC_NODE_ADDRESS, NODE_HOST_MAX_CHARS);
    // The byte limit of the credentials depends on the code page; OK checks it. No edit can hold more
    // characters than bytes allowed.
    LimitEdit(this, IDC_NODE_USER, NODE_CREDENTIAL_MAX_BYTES);
    LimitEdit(this, IDC_NODE_PASSWORD, NODE_CREDENTIAL_MAX_BYTES);
    if (m_pNew != nullptr) {
        SetItemText(this, IDC_NODE_PARENT, ParentName(m_pNode));
        // A new DVR starts with port text "0" and empty address and credentials.
        SetItemText(this, IDC_NODE_PORT, QStringLiteral("0"));
    } else if (m_pNode != nullptr) {
        SetItemText(this, IDC_NODE_NAME, NodeText(m_pNode->name));
        SetItemText(this, IDC_NODE_ADDRESS, NodeText(m_pNode->host));
        // The port is shown as a decimal number, the form CheckNodeFields reads back on OK.
        SetItemText(this, IDC_NODE_PORT, QString::number(m_pNode->port));
        SetItemText(this, IDC_NODE_USER, NodeText(m_pNode->user));
        SetItemText(this, IDC_NODE_PASSWORD, NodeText(m_pNode->password));
    }
    return TRUE;
}

void CDlgNodeDVR::OnOK() {
    if (TakeFields(this, m_pNode, m_pNew, true))
        EndDialog(IDOK);
}
