// The shell tree as a drag source: a node (never the root) dragged with the
// left or right button, carrying its item as a uri-list and as the shell's
// id-list array; the right button's menu waits for the button's release so
// a right-button drag can start.
#include "kits/shell/SkShellDrag.h"
#include "kits/shell/USkShellControls.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/system/FileListFormats.h"

#include <QContextMenuEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>

// Returns null for a node without data and for the root. The uri-list is added only when the item
// has a path. The id-list array holds the parent folder's absolute list with the item's relative
// list.
std::unique_ptr<QMimeData> TSkCustomShellTree::MakeDataObject(QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    if (!data || !node->parent()) return nullptr;
    auto mime = std::make_unique<QMimeData>();
    const QString path = data->Path();
    if (!path.isEmpty()) mime->setData(FileListFormats::UriList(), FileListFormats::EncodeUriList({path}));
    const QByteArray ids = FileListFormats::EncodeIdListArray(data->Parent()->AbsoluteIdList(), {data->Relative()});
    if (!ids.isEmpty()) mime->setData(FileListFormats::ShellIdListArray(), ids);
    return mime;
}

TFormatEtcList TSkCustomShellTree::DataObjectFormats()
{
    TFormatEtcList formats;
    formats.Add(FileListFormats::UriList());
    formats.Add(FileListFormats::ShellIdListArray());
    return formats;
}

// Every effect in kEffects is offered when there is no decodable id-list array with at least one
// item, or no folder that answers. Otherwise the folder's attributes, asked with kEffects as the
// mask, narrow the offer.
uint32_t TSkCustomShellTree::DataObjectEffects(const QMimeData *data)
{
    using SkShellDrag::kEffects;
    if (!data || !data->hasFormat(FileListFormats::ShellIdListArray())) return kEffects;
    TItemIdList folderList;
    std::vector<TItemIdList> items;
    if (!FileListFormats::DecodeIdListArray(data->data(FileListFormats::ShellIdListArray()), folderList, items) || items.empty())
        return kEffects;
    const PShellFolder folder = BindFolder(folderList);
    uint32_t mask = kEffects;
    if (!folder || FAILED(folder->GetAttributesOf(items, mask))) return kEffects;
    return mask & kEffects;
}

uint32_t TSkCustomShellTree::BeginDrag(QTreeWidgetItem *node, Qt::MouseButton button)
{
    TSkShTreeData *data = NodeData(node);
    // Only nodes below the root can be dragged, and only with ptstoOleDrag set.
    if (!data || !node->parent() || !Has(ptstoOleDrag)) return DROPEFFECT_NONE;
    std::unique_ptr<QMimeData> mime = MakeDataObject(node);
    if (!mime) return DROPEFFECT_NONE;
    uint32_t allowed = SkShellDrag::kEffects;
    const PShellFolder parent = data->ParentFolder();
    // A parent folder that cannot be asked leaves all effects allowed; attributes that allow none
    // stop the drag.
    if (!parent || FAILED(parent->GetAttributesOf({data->Relative()}, allowed))) allowed = SkShellDrag::kEffects;
    allowed &= SkShellDrag::kEffects;
    if (!allowed) return DROPEFFECT_NONE;
    // Set only while RunDrag runs; DragEffectAt highlights this node wherever the pointer finds no
    // target.
    m_dragNode = node;
    const Qt::DropAction result = m_view.RunDrag(this, std::move(mime), node->icon(0), allowed, button);
    m_dragNode = nullptr;
    // A drop, or a refresh held back during the drag, rereads the tree once the drag is over.
    if (result != Qt::IgnoreAction || m_view.RefreshPending()) Refresh();
    return uint32_t(result);
}

void TSkCustomShellTree::mousePressEvent(QMouseEvent *event)
{
    // The node under the press is the only one a following move may drag.
    m_pressNode = itemAt(event->position().toPoint());
    m_view.Pressed(event->position().toPoint(), event->button());
    // A click delivers the selection it makes at once.
    m_clicking = true;
    // The guard resets the flag even when the base handler leaves by an exception.
    const auto done = qScopeGuard([this] { m_clicking = false; });
    TSkCustomTreeView::mousePressEvent(event);
}

void TSkCustomShellTree::mouseMoveEvent(QMouseEvent *event)
{
    Qt::MouseButton button = Qt::NoButton;
    if (m_pressNode && Has(ptstoOleDrag) && m_view.DragStarts(event->position().toPoint(), event->buttons(), button)) {
        QTreeWidgetItem *node = m_pressNode;
        // Cleared before the drag, so later moves during the same press start no second drag.
        m_pressNode = nullptr;
        BeginDrag(node, button);
        return;
    }
    TSkCustomTreeView::mouseMoveEvent(event);
}

void TSkCustomShellTree::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressNode = nullptr;
    m_view.Released();
    TSkCustomTreeView::mouseReleaseEvent(event);
    // The base handler runs first. Then a menu that DeferMenu held back at the press opens, at the
    // place it was first asked for, mapped into the viewport.
    if (QPoint global; m_view.MenuAtRelease(*event, global)) {
        // As the window system's event came: in the viewport's coordinates.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, viewport()->mapFromGlobal(global), global);
        TSkCustomTreeView::contextMenuEvent(&menu);
    }
}

void TSkCustomShellTree::contextMenuEvent(QContextMenuEvent *event)
{
    // Returns true while the right button is still down and drags are allowed; the menu then waits
    // for mouseReleaseEvent.
    if (m_view.DeferMenu(*event, Has(ptstoOleDrag))) {
        event->accept();
        return;
    }
    TSkCustomTreeView::contextMenuEvent(event);
}
