// The CListCtrl calls that need more than one message.
#include "platform/dialogs/controls.h"

// A negative width leaves LVCF_WIDTH off, keeping the list's default width; a negative sub_item
// leaves LVCF_SUBITEM off, and the list then uses the inserted position. Returns that position, or
// -1.
int CListCtrl::InsertColumn(int index, const std::string& heading, int format, int width,
                            int sub_item) {
  LVCOLUMN col{};
  col.mask = LVCF_TEXT | LVCF_FMT;
  col.pszText = const_cast<char*>(heading.c_str());
  col.fmt = format;
  if (width >= 0) {
    col.mask |= LVCF_WIDTH;
    col.cx = width;
  }
  if (sub_item >= 0) {
    col.mask |= LVCF_SUBITEM;
    col.iSubItem = sub_item;
  }
  return static_cast<int>(
      SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::InsertItem(int index, const std::string& text, int image) {
  LVITEM item{};
  // A negative image leaves LVIF_IMAGE off, so the row keeps its default image.
  item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
  item.iItem = index;
  item.pszText = const_cast<char*>(text.c_str());
  item.iImage = image;
  return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int sub_item, const std::string& text) {
  LVITEM item{};
  // No mask is set; LVM_SETITEMTEXT reads only iSubItem and pszText.
  item.iSubItem = sub_item;
  item.pszText = const_cast<char*>(text.c_str());
  return static_cast<BOOL>(
      SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

std::string CListCtrl::GetItemText(int index, int sub_item) const {
  // Longer text is cut to the buffer; the string is then shrunk to the count returned, so it has
  // no trailing zeros and is empty on failure.
  std::string buffer(4096, '\0');
  LVITEM item{};
  item.iSubItem = sub_item;
  item.pszText = buffer.data();
  item.cchTextMax = static_cast<int>(buffer.size());
  const LRESULT n =
      SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  buffer.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return buffer;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = static_cast<LPARAM>(data);
  return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // The result goes unchecked; on failure lParam keeps its zero from value-initialisation.
  GetItem(&item);
  return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEM item{};
  item.state = state;
  // An index of -1 applies the state to every row.
  item.stateMask = mask;
  return static_cast<BOOL>(
      SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

namespace {
// Binds `object` to `window` (or to nothing), for the child windows a list
// view owns.
template <class T>
T* Bound(T& object, HWND window) {
  // A different window replaces the binding, while the same one returns the object unchanged; null
  // or a failed Attach leaves it detached and returns nullptr.
  if (object.m_hWnd != window) {
    object.Detach();
    if (window == nullptr || !object.Attach(window)) return nullptr;
  }
  return window ? &object : nullptr;
}
}  // namespace

CEdit* CListCtrl::EditLabel(int index) {
  // Null when the parent cancels the edit or the row does not exist.
  HWND edit = reinterpret_cast<HWND>(SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(index)));
  return Bound(label_edit_, edit);
}

CEdit* CListCtrl::GetEditControl() const {
  return Bound(label_edit_, reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  return Bound(header_, reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
}
