// Tab controls and tree views.
#include <algorithm>

#include "control_state.h"

namespace platform::detail {
namespace {

constexpr int kTabHeight = 20;  // the strip of tab buttons above the page area
// Width of each tab button. Buttons sit side by side from x = 0.
constexpr int kTabWidth = 80;
// Height of one tree row in the rectangles that TVM_GETITEMRECT reports.
constexpr int kTreeRow = 16;

}  // namespace

std::unique_ptr<ControlData> MakeTab() {
  return std::make_unique<TabState>();
}

LRESULT TabProc(HWND tab, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<TabState>(tab);
  // Both the state block and the window record must exist, or the message goes to the default
  // procedure.
  HWND__* w = FindWindow(tab);
  if (s == nullptr || w == nullptr) return DefaultWindowProc(tab, message, wparam, lparam);
  // Most tab messages carry the item index in wparam. The valid flag tests that index against the
  // current item count.
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  const bool valid = index >= 0 && index < static_cast<int>(s->items.size());
  auto* item = reinterpret_cast<TCITEM*>(lparam);
  switch (message) {
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(s->items.size());
    case TCM_INSERTITEM: {
      if (item == nullptr) return -1;
      TabItem t;
      if (item->mask & TCIF_TEXT && item->pszText) t.text = item->pszText;
      if (item->mask & TCIF_IMAGE) t.image = item->iImage;
      if (item->mask & TCIF_PARAM) t.data = item->lParam;
      // An out-of-range index is clamped, so an index of 99 with 3 items appends at 3. A negative
      // index inserts at 0.
      const int at = std::clamp(index, 0, static_cast<int>(s->items.size()));
      s->items.insert(s->items.begin() + at, std::move(t));
      // Keeps the same tab selected after the shift. For example, with current 1 and an insert at
      // 0, current becomes 2. When the control was empty, current is -1 and becomes 0, so the
      // first inserted tab is selected.
      if (s->current >= at) ++s->current;
      if (s->current < 0) s->current = 0;
      NotifyChanged(tab, WindowChange::kItems);
      return at;
    }
    case TCM_GETITEM:
    case TCM_SETITEM: {
      if (!valid || item == nullptr) return FALSE;
      TabItem& t = s->items[index];
      if (message == TCM_GETITEM) {
        // Text is copied into the caller's buffer, limited by cchTextMax.
        if (item->mask & TCIF_TEXT) CopyText(t.text, item->pszText, item->cchTextMax);
        if (item->mask & TCIF_IMAGE) item->iImage = t.image;
        if (item->mask & TCIF_PARAM) item->lParam = t.data;
      } else {
        if (item->mask & TCIF_TEXT && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_IMAGE) t.image = item->iImage;
        if (item->mask & TCIF_PARAM) t.data = item->lParam;
        NotifyChanged(tab, WindowChange::kItems);
      }
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (!valid) return FALSE;
      s->items.erase(s->items.begin() + index);
      // Selection is cleared only when the old index now falls past the end of the list.
      if (s->current >= static_cast<int>(s->items.size())) s->current = -1;
      NotifyChanged(tab, WindowChange::kItems);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->items.clear();
      s->current = -1;
      NotifyChanged(tab, WindowChange::kItems);
      return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
      return s->current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      if (!valid) return -1;
      const int old = s->current;
      s->current = index;
      NotifyChanged(tab, WindowChange::kSelection);
      return old;
    }
    case TCM_GETITEMRECT:
      if (!valid || lparam == 0) return FALSE;
      *reinterpret_cast<RECT*>(lparam) =
          RECT{index * kTabWidth, 0, (index + 1) * kTabWidth, kTabHeight};
      return TRUE;
    case TCM_ADJUSTRECT: {
      // wparam FALSE: window rectangle to page area; TRUE: the other way.
      RECT* r = reinterpret_cast<RECT*>(lparam);
      if (r == nullptr) return 0;
      if (wparam) {
        r->left -= 2, r->right += 2, r->bottom += 2, r->top -= kTabHeight + 2;
      } else {
        // For example, a window rectangle {0, 0, 200, 100} becomes the page area {2, 22, 198, 98}.
        // The TRUE branch reverses this exactly.
        r->left += 2, r->right -= 2, r->bottom -= 2, r->top += kTabHeight + 2;
      }
      return 0;
    }
    case TCM_SETIMAGELIST:
      return reinterpret_cast<LRESULT>(
          std::exchange(s->images, reinterpret_cast<HIMAGELIST>(lparam)));
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    default:
      return DefaultWindowProc(tab, message, wparam, lparam);
  }
}

// Linear scan over every owned node. It returns null for unknown handles, including null.
TreeNode* TreeState::Find(HTREEITEM item) const {
  for (const auto& n : nodes)
    if (n->handle == item) return n.get();
  return nullptr;
}

namespace {

// Null and TVI_ROOT both select the top-level list. Any other parent must be a node that Find can
// locate.
std::vector<HTREEITEM>& Siblings(TreeState& s, HTREEITEM parent) {
  if (parent == nullptr || parent == TVI_ROOT) return s.roots;
  return s.Find(parent)->children;
}

TVITEM ItemRecord(const TreeNode& n) {
  TVITEM item{};
  // Fills handle, lParam, state and image for notification payloads. Text is not included.
  item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE;
  item.hItem = n.handle;
  item.lParam = n.data;
  item.state = n.state;
  item.iImage = n.image;
  return item;
}

void DeleteNode(HWND tree, TreeState& s, HTREEITEM item) {
  TreeNode* n = s.Find(item);
  if (n == nullptr) return;
  // Iterates over a copy, because each recursive call erases the child from this node's children
  // list. Descendants are therefore deleted and notified before their parent.
  for (HTREEITEM child : std::vector<HTREEITEM>(n->children)) DeleteNode(tree, s, child);
  NMTREEVIEW nm{};
  nm.itemOld = ItemRecord(*n);
  // The notification is sent while the node still exists, so the parent window sees its lParam.
  // The owning entry in nodes is erased last, because n points into it.
  NotifyParent(tree, nm.hdr, TVN_DELETEITEM);
  std::erase(Siblings(s, n->parent), item);
  if (s.selected == item) s.selected = nullptr;
  std::erase_if(s.nodes, [&](const auto& p) { return p->handle == item; });
}

// Items shown from the top when every expanded branch is open, for rectangles.
void Visible(const TreeState& s, const std::vector<HTREEITEM>& level, std::vector<HTREEITEM>& out) {
  // Pre-order walk. An item is listed before its children, and children of collapsed items are
  // skipped, so a row index is a position in this list.
  for (HTREEITEM h : level) {
    out.push_back(h);
    const TreeNode* n = s.Find(h);
    if (n && (n->state & TVIS_EXPANDED)) Visible(s, n->children, out);
  }
}

HTREEITEM Insert(HWND tree, TreeState& s, const TVINSERTSTRUCT& in) {
  // Roots are stored with a null parent, never TVI_ROOT. An unknown parent handle makes the insert
  // fail with null.
  HTREEITEM parent = in.hParent == TVI_ROOT ? nullptr : in.hParent;
  if (parent != nullptr && s.Find(parent) == nullptr) return nullptr;
  auto node = std::make_unique<TreeNode>();
  // Handles are the counter times 16, so each insert gets a distinct handle.
  node->handle = reinterpret_cast<HTREEITEM>(s.next_handle++ * 16);
  node->parent = parent;
  const TVITEM& it = in.item;
  if (it.mask & TVIF_TEXT && it.pszText) node->text = it.pszText;
  if (it.mask & TVIF_IMAGE) node->image = it.iImage;
  node->selected_image = (it.mask & TVIF_SELECTEDIMAGE) ? it.iSelectedImage : node->image;
  if (it.mask & TVIF_PARAM) node->data = it.lParam;
  // The selected bit is stripped, so selection changes only through SelectTreeNode.
  if (it.mask & TVIF_STATE) node->state = it.state & it.stateMask & ~TVIS_SELECTED;
  std::vector<HTREEITEM>& level = Siblings(s, parent);
  auto at = level.end();
  if (in.hInsertAfter == TVI_FIRST) {
    at = level.begin();
  } else if (in.hInsertAfter == TVI_SORT) {
    // Inserts before the first sibling whose text compares greater. With siblings "a" and "c", "b"
    // goes between them. Equal texts go after the existing ones.
    at = std::find_if(level.begin(), level.end(),
                      [&](HTREEITEM h) { return s.Find(h)->text > node->text; });
  } else if (in.hInsertAfter != TVI_LAST && in.hInsertAfter != nullptr) {
    at = std::find(level.begin(), level.end(), in.hInsertAfter);
    // Places the item after the named sibling. If that sibling is not in this level, at stays at
    // end and the item is appended.
    if (at != level.end()) ++at;
  }
  HTREEITEM handle = node->handle;
  level.insert(at, handle);
  s.nodes.push_back(std::move(node));
  NotifyChanged(tree, WindowChange::kItems);
  return handle;
}

}  // namespace

// Selects `item` (null: nothing) with the notifications; false when refused.
bool SelectTreeNode(HWND tree, HTREEITEM item, UINT action) {
  auto* s = ControlState<TreeState>(tree);
  if (s == nullptr || (item != nullptr && s->Find(item) == nullptr)) return false;
  // Reselecting the current item succeeds without sending notifications.
  if (s->selected == item) return true;
  NMTREEVIEW nm{};
  nm.action = action;
  if (TreeNode* old = s->Find(s->selected)) nm.itemOld = ItemRecord(*old);
  if (TreeNode* now = s->Find(item)) nm.itemNew = ItemRecord(*now);
  // A nonzero reply to TVN_SELCHANGING vetoes the change before any state is touched. The same
  // payload is reused for TVN_SELCHANGED.
  if (NotifyParent(tree, nm.hdr, TVN_SELCHANGING) != 0) return false;
  if (TreeNode* old = s->Find(s->selected)) old->state &= ~TVIS_SELECTED;
  s->selected = item;
  if (TreeNode* now = s->Find(item)) {
    now->state |= TVIS_SELECTED;
    // Selecting an item opens the branches above it.
    for (TreeNode* p = s->Find(now->parent); p != nullptr; p = s->Find(p->parent))
      p->state |= TVIS_EXPANDED;
  }
  NotifyChanged(tree, WindowChange::kSelection);
  NotifyParent(tree, nm.hdr, TVN_SELCHANGED);
  return true;
}

std::unique_ptr<ControlData> MakeTree() {
  return std::make_unique<TreeState>();
}

LRESULT TreeProc(HWND tree, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<TreeState>(tree);
  if (s == nullptr) return DefaultWindowProc(tree, message, wparam, lparam);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(lparam);
  switch (message) {
    case TVM_INSERTITEM:
      return lparam ? reinterpret_cast<LRESULT>(
                          Insert(tree, *s, *reinterpret_cast<const TVINSERTSTRUCT*>(lparam)))
                    : 0;
    case TVM_DELETEITEM:
      if (item == nullptr || item == TVI_ROOT) {
        // Null or TVI_ROOT deletes every root, and with them the whole tree. A copy of roots is
        // iterated because DeleteNode edits it.
        for (HTREEITEM r : std::vector<HTREEITEM>(s->roots)) DeleteNode(tree, *s, r);
      } else if (s->Find(item) != nullptr) {
        DeleteNode(tree, *s, item);
      } else {
        return FALSE;
      }
      NotifyChanged(tree, WindowChange::kItems);
      return TRUE;
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(s->nodes.size());
    case TVM_EXPAND: {
      TreeNode* n = s->Find(item);
      if (n == nullptr) return FALSE;
      // Only the low two bits are used. Any code other than expand, or toggle on a closed item,
      // clears the expanded flag.
      const UINT code = static_cast<UINT>(wparam) & 3;
      const bool open = code == TVE_EXPAND || (code == TVE_TOGGLE && !(n->state & TVIS_EXPANDED));
      n->state = open ? (n->state | TVIS_EXPANDED) : (n->state & ~TVIS_EXPANDED);
      NotifyChanged(tree, WindowChange::kItems);
      return TRUE;
    }
    case TVM_GETNEXTITEM: {
      // TVGN_ROOT and TVGN_CARET ignore lparam. The other relations need a known item.
      if (wparam == TVGN_ROOT)
        return reinterpret_cast<LRESULT>(s->roots.empty() ? nullptr : s->roots[0]);
      if (wparam == TVGN_CARET) return reinterpret_cast<LRESULT>(s->selected);
      TreeNode* n = s->Find(item);
      if (n == nullptr) return 0;
      if (wparam == TVGN_CHILD)
        return reinterpret_cast<LRESULT>(n->children.empty() ? nullptr : n->children[0]);
      if (wparam == TVGN_PARENT) return reinterpret_cast<LRESULT>(n->parent);
      const auto& level = Siblings(*s, n->parent);
      auto it = std::find(level.begin(), level.end(), item);
      if (wparam == TVGN_NEXT)
        return reinterpret_cast<LRESULT>(std::next(it) == level.end() ? nullptr : *std::next(it));
      if (wparam == TVGN_PREVIOUS)
        return reinterpret_cast<LRESULT>(it == level.begin() ? nullptr : *std::prev(it));
      return 0;
    }
    case TVM_SELECTITEM:
      if (wparam != TVGN_CARET) return FALSE;
      return SelectTreeNode(tree, item, TVC_UNKNOWN) ? TRUE : FALSE;
    case TVM_GETITEM:
    case TVM_SETITEM: {
      TVITEM* it = reinterpret_cast<TVITEM*>(lparam);
      TreeNode* n = it ? s->Find(it->hItem) : nullptr;
      if (n == nullptr) return FALSE;
      if (message == TVM_GETITEM) {
        if (it->mask & TVIF_TEXT) CopyText(n->text, it->pszText, it->cchTextMax);
        if (it->mask & TVIF_IMAGE) it->iImage = n->image;
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selected_image;
        if (it->mask & TVIF_PARAM) it->lParam = n->data;
        if (it->mask & TVIF_STATE) it->state = n->state & it->stateMask;
        // The child count is filled regardless of the mask.
        it->cChildren = static_cast<int>(n->children.size());
      } else {
        if (it->mask & TVIF_TEXT && it->pszText) n->text = it->pszText;
        if (it->mask & TVIF_IMAGE) n->image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE) n->selected_image = it->iSelectedImage;
        if (it->mask & TVIF_PARAM) n->data = it->lParam;
        // Only bits named in stateMask are replaced, and other state bits are kept.
        if (it->mask & TVIF_STATE)
          n->state = (n->state & ~it->stateMask) | (it->state & it->stateMask);
        NotifyChanged(tree, WindowChange::kItems);
      }
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      TreeNode* n = s->Find(reinterpret_cast<HTREEITEM>(wparam));
      return n ? (n->state & static_cast<UINT>(lparam)) : 0;
    }
    case TVM_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lparam);
      if (r == nullptr) return FALSE;
      // The item handle is read from the start of the same buffer that then receives the
      // rectangle.
      HTREEITEM want = *reinterpret_cast<HTREEITEM*>(lparam);
      std::vector<HTREEITEM> shown;
      Visible(*s, s->roots, shown);
      auto it = std::find(shown.begin(), shown.end(), want);
      if (it == shown.end()) return FALSE;
      const int row = static_cast<int>(it - shown.begin());
      *r = RECT{0, row * kTreeRow, FindWindow(tree)->width, (row + 1) * kTreeRow};
      return TRUE;
    }
    case TVM_ENSUREVISIBLE:
      // Expands every ancestor, but not the item itself. The call returns TRUE even for an unknown
      // item.
      for (TreeNode* p = s->Find(item) ? s->Find(s->Find(item)->parent) : nullptr; p;
           p = s->Find(p->parent))
        p->state |= TVIS_EXPANDED;
      NotifyChanged(tree, WindowChange::kItems);
      return TRUE;
    case TVM_SETIMAGELIST:
      return reinterpret_cast<LRESULT>(
          std::exchange(s->images, reinterpret_cast<HIMAGELIST>(lparam)));
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    case WM_DESTROY:
      // Deleting every root sends TVN_DELETEITEM for each node before the window goes away. The
      // message is not passed on to the default procedure.
      for (HTREEITEM r : std::vector<HTREEITEM>(s->roots)) DeleteNode(tree, *s, r);
      return 0;
    default:
      return DefaultWindowProc(tree, message, wparam, lparam);
  }
}

}  // namespace platform::detail
