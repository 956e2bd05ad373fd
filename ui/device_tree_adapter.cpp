/*
 * Presents the tree control through TreeItem handles and DeviceTreeNode pointers. Calls that take
 * an item cast it to HTREEITEM and forward it to m_tree. A node's pointer is stored as the item's
 * integer value and read back by the reverse cast.
 */
#include "ui/device_tree_adapter.h"

#include <QString>

namespace {

HTREEITEM H(TreeItem item) {
    return static_cast<HTREEITEM>(item);
}

}  // namespace

TreeItem DeviceTreeAdapter::InsertItem(TreeItem parent, const char16_t* text, int image,
                                       DeviceTreeNode* data) {
    // A null parent inserts at the top level. The same image serves both the unselected and
    // selected states. The node pointer goes in as the item's integer value, which GetItemData
    // casts back unchanged.
    return m_tree->InsertItem(QString::fromUtf16(text), image, image, reinterpret_cast<uintptr_t>(data),
                              parent == nullptr ? TVI_ROOT : H(parent));
}

void DeviceTreeAdapter::DeleteItem(TreeItem item) {
    // A null item is skipped rather than passed on to the control.
    if (item != nullptr)
        m_tree->DeleteItem(H(item));
}

void DeviceTreeAdapter::DeleteAllItems() {
    m_tree->DeleteAllItems();
}

TreeItem DeviceTreeAdapter::GetRootItem() {
    return m_tree->GetRootItem();
}

TreeItem DeviceTreeAdapter::GetChildItem(TreeItem item) {
    // A null item has no children here (the control would answer with its first top-level item).
    return item == nullptr ? nullptr : m_tree->GetChildItem(H(item));
}

TreeItem DeviceTreeAdapter::GetNextSiblingItem(TreeItem item) {
    return m_tree->GetNextSiblingItem(H(item));
}

TreeItem DeviceTreeAdapter::GetParentItem(TreeItem item) {
    return m_tree->GetParentItem(H(item));
}

DeviceTreeNode* DeviceTreeAdapter::GetItemData(TreeItem item) {
    // Null answers nullptr without asking the control.
    return item == nullptr ? nullptr : reinterpret_cast<DeviceTreeNode*>(m_tree->GetItemData(H(item)));
}

void DeviceTreeAdapter::SetItemImage(TreeItem item, int image) {
    m_tree->SetItemImage(H(item), image, image);
}

TreeItem DeviceTreeAdapter::GetSelectedItem() {
    return m_tree->GetSelectedItem();
}
