/*
 * Implements an MFC-style tree control on a QTreeWidget, where each HTREEITEM is the
 * QTreeWidgetItem pointer itself and TVI_ROOT, TVI_FIRST and TVI_LAST are marker values that are
 * never treated as items. Each item's value, image index and selected image index live in its data
 * under three user roles, and the image list turns the image index into the item's icon.
 * Insertion, deletion, selection and expansion done through the methods block the tree's signals,
 * so the connections made in Create pass only the user's actions to the parent through
 * SendTreeNotify.
 */
#include "platform/ui/tree_ctrl.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>

// An item handle is the Qt item itself.
struct TreeCtrlItem : QTreeWidgetItem {};

namespace {

// The tree widget, able to draw its items into a picture as it would on the screen.
class TreeWidget : public QTreeWidget {
public:
    // drawTree is a protected QTreeView member, hence the subclass; the Base colour fill stands in
    // for the background the viewport would paint.
    void DrawItemsInto(QImage* image) {
        QPainter painter(image);
        painter.fillRect(image->rect(), viewport()->palette().color(QPalette::Base));
        drawTree(&painter, QRegion(image->rect()));
    }
};

constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;

QTreeWidget* Tree(const CWnd* wnd) {
    return qobject_cast<QTreeWidget*>(wnd->GetWidget());
}
// TreeCtrlItem adds nothing to QTreeWidgetItem, so the handle and the Qt item are one pointer and
// a null item gives a null handle.
QTreeWidgetItem* Q(HTREEITEM item) {
    return reinterpret_cast<QTreeWidgetItem*>(item);
}
HTREEITEM H(QTreeWidgetItem* item) {
    return reinterpret_cast<HTREEITEM>(item);
}
// The methods test for these before using a handle as an item.
bool IsSpecial(HTREEITEM item) {
    return item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST;
}

}  // namespace

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
    auto* tree = new TreeWidget;
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setExpandsOnDoubleClick(true);
    // Every row has one line of text and one picture of the image list's size: the rows are laid out
    // without asking each item for its size, which a list of thousands of items would pay at every change.
    tree->setUniformRowHeights(true);
    SetWidgetColour(tree, QPalette::Base, RGB(255, 255, 255));
    SetWidgetColour(tree, QPalette::Text, RGB(0, 0, 0));
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [tree](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                         // Only the user's selection is told; the program's SelectItem blocks signals.
                         auto* self = CurrentWindow<CTreeCtrl>(tree);
                         if (!tree->signalsBlocked() && self != nullptr)
                             self->SendTreeNotify(TVN_SELCHANGED, H(before), H(now));
                     });
    // Qt reports a branch once it has opened or closed: both notifications follow each other then.
    auto expansion = [tree](QTreeWidgetItem* item) {
        if (auto* self = CurrentWindow<CTreeCtrl>(tree)) {
            self->SendTreeNotify(TVN_ITEMEXPANDING, nullptr, H(item));
            self->SendTreeNotify(TVN_ITEMEXPANDED, nullptr, H(item));
        }
    };
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, expansion);
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, expansion);
    // The Qt parent owns the tree from here and deletes it with itself.
    if (parent != nullptr)
        tree->setParent(parent->GetWidget());
    tree->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    return Attach(tree, parent, nID, style | WS_CHILD);
}

BOOL CTreeCtrl::DrawItemsInto(QImage* image) const {
    // The cast fails for a widget not made by Create, and the call then returns FALSE.
    auto* tree = dynamic_cast<TreeWidget*>(GetWidget());
    if (tree == nullptr || image == nullptr)
        return FALSE;
    tree->DrawItemsInto(image);
    return TRUE;
}

QWidget* CTreeCtrl::GetPaintWidget() const {
    QTreeWidget* tree = Tree(this);
    // Items are painted in the viewport rather than the tree's frame, so paints are aimed there.
    return tree == nullptr ? GetWidget() : tree->viewport();
}

void CTreeCtrl::SendTreeNotify(UINT code, HTREEITEM itemOld, HTREEITEM itemNew) {
    NMTREEVIEW nm;
    nm.hdr.code = code;
    nm.itemOld = itemOld;
    nm.itemNew = itemNew;
    NotifyParent(&nm.hdr);
}

// The base handler runs first, then the parent is told of the click.
void CTreeCtrl::OnLButtonUp(UINT nFlags, POINT point) {
    CWnd::OnLButtonUp(nFlags, point);
    SendTreeNotify(NM_CLICK);
}

void CTreeCtrl::OnRButtonUp(UINT nFlags, POINT point) {
    CWnd::OnRButtonUp(nFlags, point);
    SendTreeNotify(NM_RCLICK);
}

void CTreeCtrl::OnLButtonDblClk(UINT nFlags, POINT point) {
    CWnd::OnLButtonDblClk(nFlags, point);
    SendTreeNotify(NM_DBLCLK);
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    // Passes a value of 0, which is also what GetItemData reads for an item that never had one.
    return InsertItem(text, image, selectedImage, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, int image, int selectedImage, uintptr_t data,
                                HTREEITEM parent, HTREEITEM after) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr)
        return nullptr;
    // The item is whole before it joins the tree, so the tree hears of it once.
    auto* item = new TreeCtrlItem;
    item->setText(0, text);
    SetImageOf(item, image, selectedImage);
    // 0 is not stored, since an absent role already reads back as 0.
    if (data != 0)
        item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    // Blocking signals keeps an insertion that moves the current item from reaching the parent as
    // TVN_SELCHANGED.
    QSignalBlocker block(tree);
    // nullptr or a marker as parent means the top level. TVI_FIRST gives index 0; nullptr,
    // TVI_LAST and TVI_ROOT give the end; a real item gives its index plus 1, so after the item at
    // index 2 inserts at 3. A handle that is not a sibling there has index -1 and so inserts at 0.
    if (parent == nullptr || IsSpecial(parent)) {
        int index = after == TVI_FIRST ? 0 : tree->topLevelItemCount();
        if (after != nullptr && !IsSpecial(after))
            index = tree->indexOfTopLevelItem(Q(after)) + 1;
        tree->insertTopLevelItem(index, item);
    } else {
        QTreeWidgetItem* p = Q(parent);
        int index = after == TVI_FIRST ? 0 : p->childCount();
        if (after != nullptr && !IsSpecial(after))
            index = p->indexOfChild(Q(after)) + 1;
        p->insertChild(index, item);
    }
    return H(item);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || item == nullptr)
        return FALSE;
    // TVI_ROOT stands for the whole tree.
    if (item == TVI_ROOT)
        return DeleteAllItems();
    QSignalBlocker block(tree);
    // Deleting a Qt item takes it out of the tree and deletes its children too, so their handles
    // become invalid.
    delete Q(item);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr)
        return FALSE;
    QSignalBlocker block(tree);
    tree->clear();
    return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, uintptr_t data) {
    if (item == nullptr || IsSpecial(item))
        return FALSE;
    Q(item)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
    if (item == nullptr || IsSpecial(item))
        return 0;
    return static_cast<uintptr_t>(Q(item)->data(0, kDataRole).toULongLong());
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const QString& text) {
    if (item == nullptr || IsSpecial(item))
        return FALSE;
    Q(item)->setText(0, text);
    return TRUE;
}

QString CTreeCtrl::GetItemText(HTREEITEM item) const {
    return item == nullptr || IsSpecial(item) ? QString() : Q(item)->text(0);
}

// Only image picks the icon; selectedImage is kept for GetItemImage. With no image list the icon
// is empty, and SetImageList later fills it in from the stored index.
void CTreeCtrl::SetImageOf(TreeCtrlItem* item, int image, int selectedImage) const {
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    item->setIcon(0, m_images == nullptr ? QIcon() : m_images->Icon(image));
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    if (item == nullptr || IsSpecial(item))
        return FALSE;
    SetImageOf(item, image, selectedImage);
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    if (item == nullptr || IsSpecial(item))
        return FALSE;
    image = Q(item)->data(0, kImageRole).toInt();
    selectedImage = Q(item)->data(0, kSelectedImageRole).toInt();
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    QTreeWidget* tree = Tree(this);
    return tree == nullptr || tree->topLevelItemCount() == 0 ? nullptr : H(tree->topLevelItem(0));
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    // nullptr and TVI_ROOT both ask for the first top-level item.
    if (item == nullptr || item == TVI_ROOT)
        return GetRootItem();
    return Q(item)->childCount() == 0 ? nullptr : H(Q(item)->child(0));
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || item == nullptr || IsSpecial(item))
        return nullptr;
    // The model finds an item's row from where it was last found, without searching its siblings: a walk
    // along thousands of top-level items stays linear.
    const QModelIndex index = tree->indexFromItem(Q(item));
    if (!index.isValid())
        return nullptr;
    // Past the last sibling the index is invalid and itemFromIndex yields null, so a walk ends on
    // nullptr.
    return H(tree->itemFromIndex(index.siblingAtRow(index.row() + 1)));
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    // A top-level item has no Qt parent, so its parent handle is nullptr.
    return item == nullptr || IsSpecial(item) ? nullptr : H(Q(item)->parent());
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    if (item == nullptr || item == TVI_ROOT)
        return GetRootItem() != nullptr;
    return Q(item)->childCount() > 0;
}

UINT CTreeCtrl::GetCount() const {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr)
        return 0;
    UINT count = 0;
    // The iterator visits every item, children of collapsed branches included, so the count covers
    // the whole tree in time linear in its size.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        ++count;
    return count;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    QTreeWidget* tree = Tree(this);
    // Qt can keep a current item that is not selected, as after clearSelection; such an item is
    // not reported.
    if (tree == nullptr || tree->currentItem() == nullptr || !tree->currentItem()->isSelected())
        return nullptr;
    return H(tree->currentItem());
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr)
        return FALSE;
    // The blocker is why the parent is not told; the viewport update repaints the changed
    // selection.
    QSignalBlocker block(tree);
    if (item == nullptr) {
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
    } else {
        tree->setCurrentItem(Q(item));
        Q(item)->setSelected(true);
    }
    tree->viewport()->update();
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const {
    QTreeWidget* tree = Tree(this);
    // point is in viewport coordinates, as itemAt expects; with no tree or no item, the flag and
    // the handle both say nothing was hit.
    QTreeWidgetItem* item = tree == nullptr ? nullptr : tree->itemAt(point.x, point.y);
    if (flags != nullptr)
        *flags = item == nullptr ? TVHT_NOWHERE : TVHT_ONITEM;
    return H(item);
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    if (item == nullptr || IsSpecial(item))
        return FALSE;
    QTreeWidget* tree = Tree(this);
    QSignalBlocker block(tree);
    // TVE_EXPAND opens, TVE_TOGGLE flips the current state, and TVE_COLLAPSE or any other code
    // closes; with signals blocked no TVN_ITEMEXPANDING or TVN_ITEMEXPANDED goes out.
    bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !Q(item)->isExpanded());
    Q(item)->setExpanded(expand);
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || item == nullptr || IsSpecial(item))
        return FALSE;
    tree->scrollToItem(Q(item));
    return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL) const {
    QTreeWidget* tree = Tree(this);
    if (tree == nullptr || item == nullptr || IsSpecial(item))
        return FALSE;
    // QRect's right and bottom are inclusive and RECT's exclusive: a row from x 0 with width 100
    // has right() 99 and becomes right 100. The rect is written in any case, and FALSE returned
    // when Qt's rectangle is invalid.
    QRect r = tree->visualItemRect(Q(item));
    *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return r.isValid() ? TRUE : FALSE;
}

// Returns the previous list. A new list sets the icon size and rebuilds every item's icon from its
// stored image index; a null list leaves the icons as they are.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int) {
    CImageList* previous = m_images;
    m_images = list;
    QTreeWidget* tree = Tree(this);
    if (tree != nullptr && list != nullptr) {
        SIZE size = list->GetImageSize();
        tree->setIconSize(QSize(size.cx, size.cy));
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
            (*it)->setIcon(0, list->Icon((*it)->data(0, kImageRole).toInt()));
    }
    return previous;
}

void CTreeCtrl::SetBkColor(COLORREF colour) {
    SetWidgetColour(GetWidget(), QPalette::Base, colour);
}

void CTreeCtrl::SetTextColor(COLORREF colour) {
    SetWidgetColour(GetWidget(), QPalette::Text, colour);
}
