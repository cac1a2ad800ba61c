// Combo boxes (drop-down, drop list, simple; sorted; with images) and list boxes.
#include <algorithm>

#include "control_state.h"

namespace platform::detail {
namespace {

// Folds only ASCII A–Z to lower case, then compares unsigned bytes, so UTF-8 lead bytes above 0x7F
// sort after all ASCII text. For example, "apple" < "Banana" because 'a' < 'b' after folding.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return static_cast<unsigned char>(low(x)) < static_cast<unsigned char>(low(y));
  });
}

// Inserts at `index` (-1: the end, or the sorted place); answers the index.
int InsertItem(std::vector<ListItem>& items, ListItem item, int index, bool sorted) {
  // With index -1 in a sorted list, upper_bound places the item after every text equal to it with
  // case ignored, so equal texts keep their insertion order. Inserting "b" into ["A", "B", "c"]
  // lands at 2.
  if (sorted && index < 0) {
    auto at = std::upper_bound(
        items.begin(), items.end(), item,
        [](const ListItem& a, const ListItem& b) { return LessNoCase(a.text, b.text); });
    return static_cast<int>(items.insert(at, std::move(item)) - items.begin());
  }
  // Any other negative index, or one past the end, appends: index 7 on a 3-item list inserts at 3
  // and answers 3.
  if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
  items.insert(items.begin() + index, std::move(item));
  return index;
}

// Prefix (or exact) search after `start`, wrapping once, case ignored.
int FindItem(const std::vector<ListItem>& items, int start, const char* text, bool exact) {
  if (text == nullptr) return -1;
  const int n = static_cast<int>(items.size());
  for (int k = 1; k <= n; ++k) {
    // A negative start begins at item 0. Otherwise the search begins after `start` and wraps,
    // checking `start` itself last: with n = 4 and start = 2 it visits 3, 0, 1, 2. An empty list
    // skips the loop, so the modulo never divides by zero.
    const int i = ((start < 0 ? -1 : start) + k) % n;
    if (exact ? EqualsNoCase(items[i].text, text) : StartsWithNoCase(items[i].text, text)) return i;
  }
  return -1;
}

bool Valid(const std::vector<ListItem>& items, WPARAM index) {
  // The signed cast rejects a WPARAM that came from a negative int, such as -1, before the size
  // comparison.
  return static_cast<INT_PTR>(index) >= 0 && index < items.size();
}

// Messages that combo boxes and list boxes answer alike.
struct StringListMessages {
  // One message id for each shared operation, so that a single routine serves both the CB_ and the
  // LB_ message families.
  UINT add, insert, del, reset, count, get_text, get_len, find, find_exact, get_data, set_data;
};
constexpr StringListMessages kCombo{CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING,
                                    CB_RESETCONTENT, CB_GETCOUNT,     CB_GETLBTEXT,
                                    CB_GETLBTEXTLEN, CB_FINDSTRING,   CB_FINDSTRINGEXACT,
                                    CB_GETITEMDATA,  CB_SETITEMDATA};
constexpr StringListMessages kList{
    LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING,    LB_RESETCONTENT, LB_GETCOUNT,   LB_GETTEXT,
    LB_GETTEXTLEN, LB_FINDSTRING,   LB_FINDSTRINGEXACT, LB_GETITEMDATA,  LB_SETITEMDATA};

// Answers true when `message` was one of the shared ones; `current` follows
// insertions and deletions before it.
bool StringListMessage(HWND control, const StringListMessages& m, std::vector<ListItem>& items,
                       int& current, bool sorted, UINT message, WPARAM wparam, LPARAM lparam,
                       LRESULT& result) {
  // Only add, insert and the two find messages read lparam as text.
  const char* text = reinterpret_cast<const char*>(lparam);
  if (message == m.add || message == m.insert) {
    // Add passes -1, so it appends or takes the sorted place. Insert uses wparam as given and is
    // never sorted.
    const int index = message == m.add ? -1 : static_cast<int>(static_cast<INT_PTR>(wparam));
    result = InsertItem(items, ListItem{text ? text : ""}, index, message == m.add && sorted);
    // Keeps `current` on the same item: an insertion at or before it moves it down one, so current
    // 2 with an insertion at 1 becomes 3. A current of -1 is never moved, because result is never
    // negative.
    if (current >= result) ++current;
    NotifyChanged(control, WindowChange::kItems);
  } else if (message == m.del) {
    if (!Valid(items, wparam)) {
      result = -1;
      return true;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(wparam));
    // Deleting the current item clears the selection. Deleting an item before it shifts it up one.
    if (current == static_cast<int>(wparam)) {
      current = -1;
    } else if (current > static_cast<int>(wparam)) {
      --current;
    }
    // Delete answers the number of items left.
    result = static_cast<LRESULT>(items.size());
    NotifyChanged(control, WindowChange::kItems);
  } else if (message == m.reset) {
    items.clear();
    current = -1;
    result = 0;
    NotifyChanged(control, WindowChange::kItems);
  } else if (message == m.count) {
    result = static_cast<LRESULT>(items.size());
  } else if (message == m.get_text) {
    if (!Valid(items, wparam) || lparam == 0) {
      result = -1;
      return true;
    }
    const std::string& t = items[wparam].text;
    char* out = reinterpret_cast<char*>(lparam);
    std::copy(t.begin(), t.end(), out);  // the caller sized the buffer by GETTEXTLEN
    out[t.size()] = '\0';
    // The answer is the length without the terminator.
    result = static_cast<LRESULT>(t.size());
  } else if (message == m.get_len) {
    result = Valid(items, wparam) ? static_cast<LRESULT>(items[wparam].text.size()) : -1;
  } else if (message == m.find || message == m.find_exact) {
    // wparam is the index to search after, -1 for searching from the top.
    result = FindItem(items, static_cast<int>(static_cast<INT_PTR>(wparam)), text,
                      message == m.find_exact);
  } else if (message == m.get_data) {
    result = Valid(items, wparam) ? items[wparam].data : -1;
  } else if (message == m.set_data) {
    if (!Valid(items, wparam)) {
      result = -1;
      return true;
    }
    items[wparam].data = lparam;
    result = 0;
  } else {
    return false;
  }
  return true;
}

// An out-of-range index, -1 included, clears the selection. The window text mirrors the chosen
// item's text or becomes empty, and the change is notified even when the selection stayed the
// same.
void SelectCombo(HWND combo, ComboState& s, int index) {
  s.current = (index >= 0 && index < static_cast<int>(s.items.size())) ? index : -1;
  if (HWND__* w = FindWindow(combo)) w->text = s.current >= 0 ? s.items[s.current].text : "";
  NotifyChanged(combo, WindowChange::kSelection);
}

// Handles the three ComboBoxEx item messages. Insert builds the item from the masked fields,
// ignores sorting and appends for an iItem of -1 or past the end. Get and set on an invalid index
// answer 0.
LRESULT ComboExItem(HWND combo, ComboState& s, UINT message, COMBOBOXEXITEM* item) {
  if (item == nullptr) return -1;
  if (message == CBEM_INSERTITEM) {
    ListItem li;
    if (item->mask & CBEIF_TEXT && item->pszText) li.text = item->pszText;
    if (item->mask & CBEIF_IMAGE) li.image = item->iImage;
    // Without CBEIF_SELECTEDIMAGE, the selected image follows the image given, or -1 when no image
    // was given.
    li.selected_image = (item->mask & CBEIF_SELECTEDIMAGE) ? item->iSelectedImage : li.image;
    if (item->mask & CBEIF_INDENT) li.indent = item->iIndent;
    if (item->mask & CBEIF_LPARAM) li.data = item->lParam;
    const int at = InsertItem(s.items, std::move(li), static_cast<int>(item->iItem), false);
    if (s.current >= at) ++s.current;
    NotifyChanged(combo, WindowChange::kItems);
    return at;
  }
  if (!Valid(s.items, static_cast<WPARAM>(item->iItem))) return message == CBEM_GETITEM ? 0 : 0;
  ListItem& li = s.items[static_cast<std::size_t>(item->iItem)];
  if (message == CBEM_GETITEM) {
    // CopyText cuts the text at cchTextMax on a character boundary and always terminates it.
    if (item->mask & CBEIF_TEXT) CopyText(li.text, item->pszText, item->cchTextMax);
    if (item->mask & CBEIF_IMAGE) item->iImage = li.image;
    if (item->mask & CBEIF_SELECTEDIMAGE) item->iSelectedImage = li.selected_image;
    if (item->mask & CBEIF_INDENT) item->iIndent = li.indent;
    if (item->mask & CBEIF_LPARAM) item->lParam = li.data;
    return TRUE;
  }
  // A set with CBEIF_TEXT but a null text keeps the old text.
  if (item->mask & CBEIF_TEXT && item->pszText) li.text = item->pszText;
  if (item->mask & CBEIF_IMAGE) li.image = item->iImage;
  if (item->mask & CBEIF_SELECTEDIMAGE) li.selected_image = item->iSelectedImage;
  if (item->mask & CBEIF_LPARAM) li.data = item->lParam;
  NotifyChanged(combo, WindowChange::kItems);
  return TRUE;
}

}  // namespace

std::unique_ptr<ControlData> MakeComboBox() {
  return std::make_unique<ComboState>();
}

LRESULT ComboBoxProc(HWND combo, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<ComboState>(combo);
  HWND__* w = FindWindow(combo);
  if (s == nullptr || w == nullptr) return DefaultWindowProc(combo, message, wparam, lparam);
  // ComboBoxEx windows share this procedure, but only plain combo boxes sort, even when a
  // ComboBoxEx has CBS_SORT.
  const bool sorted = (w->style & CBS_SORT) && w->class_name == WC_COMBOBOX;
  LRESULT result = 0;
  const int before = s->current;
  if (StringListMessage(combo, kCombo, s->items, s->current, sorted, message, wparam, lparam,
                        result)) {
    // The low two style bits give the combo type: 1 simple, 2 drop-down, 3 drop list. A drop list
    // shows only its items, so when a delete or reset drops its selection, its text is cleared
    // too.
    if (before >= 0 && s->current < 0 && (w->style & 3) == CBS_DROPDOWNLIST) w->text.clear();
    return result;
  }
  switch (message) {
    case CB_GETCURSEL:
      return s->current;
    case CB_SETCURSEL: {
      const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
      SelectCombo(combo, *s, index);
      // CB_ERR for an out-of-range index. An index of -1 clears the selection and answers -1.
      return s->current == index ? index : CB_ERR;
    }
    case CB_SELECTSTRING: {
      // Prefix search after wparam. With no match, the selection is unchanged and the answer is
      // -1.
      const int found = FindItem(s->items, static_cast<int>(static_cast<INT_PTR>(wparam)),
                                 reinterpret_cast<const char*>(lparam), false);
      if (found >= 0) SelectCombo(combo, *s, found);
      return found;
    }
    case CB_LIMITTEXT:
      s->edit_limit = static_cast<int>(wparam);
      return TRUE;
    case CB_SHOWDROPDOWN:
      s->dropped = wparam != 0;
      NotifyParentCommand(combo, s->dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
      // Nothing is stored; the requested width is echoed back.
      return static_cast<LRESULT>(wparam);
    case CBEM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lparam);
      NotifyChanged(combo, WindowChange::kItems);
      return reinterpret_cast<LRESULT>(old);
    }
    case CBEM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    case CBEM_INSERTITEM:
    case CBEM_GETITEM:
    case CBEM_SETITEM:
      // Plain combo boxes pass the ComboBoxEx item messages to the default handling.
      if (w->class_name != WC_COMBOBOXEX) return DefaultWindowProc(combo, message, wparam, lparam);
      return ComboExItem(combo, *s, message, reinterpret_cast<COMBOBOXEXITEM*>(lparam));
    case WM_SETTEXT: {
      // A drop list shows only its items: the text selects a matching one.
      const char* text = reinterpret_cast<const char*>(lparam);
      if ((w->style & 3) == CBS_DROPDOWNLIST) {
        // Exact search from the top with case ignored. With no match, the text and selection stay
        // as they were and the answer is CB_ERR.
        const int found = FindItem(s->items, -1, text, true);
        if (found < 0) return CB_ERR;
        SelectCombo(combo, *s, found);
        return TRUE;
      }
      return DefaultWindowProc(combo, message, wparam, lparam);
    }
    case WM_SETFOCUS:
      NotifyParentCommand(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParentCommand(combo, CBN_KILLFOCUS);
      return 0;
    default:
      return DefaultWindowProc(combo, message, wparam, lparam);
  }
}

std::unique_ptr<ControlData> MakeListBox() {
  return std::make_unique<ListBoxState>();
}

LRESULT ListBoxProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<ListBoxState>(list);
  HWND__* w = FindWindow(list);
  if (s == nullptr || w == nullptr) return DefaultWindowProc(list, message, wparam, lparam);
  // With multiple or extended selection, each item's `selected` flag holds the selection and
  // `current` serves only as the caret.
  const bool multi = (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  LRESULT result = 0;
  if (StringListMessage(list, kList, s->items, s->current, (w->style & LBS_SORT) != 0, message,
                        wparam, lparam, result))
    return result;
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  switch (message) {
    case LB_GETCURSEL:
      return s->current;
    case LB_SETCURSEL:
      // LB_SETCURSEL applies only to single-selection lists. An out-of-range index clears the
      // selection and answers LB_ERR.
      if (multi) return LB_ERR;
      s->current = (index >= 0 && index < static_cast<int>(s->items.size())) ? index : -1;
      NotifyChanged(list, WindowChange::kSelection);
      return s->current == index ? index : LB_ERR;
    case LB_SETSEL: {
      if (!multi) return LB_ERR;
      const int at = static_cast<int>(lparam);
      for (int i = 0; i < static_cast<int>(s->items.size()); ++i)
        if (at == -1 || i == at) s->items[i].selected = wparam != 0;
      if (at >= 0 && at < static_cast<int>(s->items.size())) s->current = at;
      NotifyChanged(list, WindowChange::kSelection);
      return 0;
    }
    case LB_GETSEL:
      if (!Valid(s->items, wparam)) return LB_ERR;
      // A single-selection list reports 1 only for `current`.
      return multi ? (s->items[wparam].selected ? 1 : 0) : (s->current == index ? 1 : 0);
    case LB_GETSELCOUNT:
      if (!multi) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(),
                           [](const ListItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!multi) return LB_ERR;
      int* out = reinterpret_cast<int*>(lparam);
      int n = 0;
      // wparam is the capacity of the caller's buffer. The buffer is filled with the indices of
      // selected items in ascending order, up to that many, and the answer is how many were
      // written.
      for (int i = 0; i < static_cast<int>(s->items.size()) && n < index; ++i)
        if (s->items[i].selected) out[n++] = i;
      return n;
    }
    case LB_SELECTSTRING: {
      const int found = FindItem(s->items, index, reinterpret_cast<const char*>(lparam), false);
      // In a multi-selection list the found index is answered, but nothing is selected.
      if (found >= 0 && !multi) {
        s->current = found;
        NotifyChanged(list, WindowChange::kSelection);
      }
      return found;
    }
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX:
      // Negative values are clamped to 0. There is no upper bound.
      s->top = std::max(0, index);
      NotifyChanged(list, WindowChange::kValue);  // the shown rows follow
      return 0;
    case LB_SETCARETINDEX:
      // Stored as given, with no range check and no notification.
      s->current = index;
      return 0;
    case LB_GETCARETINDEX:
      return s->current;
    case LB_SETITEMHEIGHT:
      s->item_height = static_cast<int>(lparam);
      return 0;
    case LB_GETITEMHEIGHT:
      return s->item_height;
    case LB_GETITEMRECT: {
      if (!Valid(s->items, wparam) || lparam == 0) return LB_ERR;
      // Rows are laid out from the top row at item_height each, full width: with top 3, height 16
      // and index 5, the rectangle is {0, 32, width, 48}. Rows above the top row get negative y.
      const int top = (index - s->top) * s->item_height;
      *reinterpret_cast<RECT*>(lparam) = RECT{0, top, w->width, top + s->item_height};
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The left button picks the row under it, as a click on a list box
      // does; the second press of a double click tells the parent too.
      if (GetFocus() != list) SetFocus(list);
      if (multi) return 0;
      const LRESULT hit = SendMessage(list, LB_ITEMFROMPOINT, 0, lparam);
      // A nonzero high word means the point lies below the last item; the low word is the row.
      if (HIWORD(static_cast<std::uintptr_t>(hit)) != 0) return 0;
      s->current = LOWORD(static_cast<std::uintptr_t>(hit));
      NotifyChanged(list, WindowChange::kSelection);
      // The parent may change the list on the first notification.
      if ((w->style & LBS_NOTIFY) == 0) return 0;
      const bool twice = message == WM_LBUTTONDBLCLK;
      NotifyParentCommand(list, LBN_SELCHANGE);
      if (twice && IsWindow(list)) NotifyParentCommand(list, LBN_DBLCLK);
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      const int y = GET_Y_LPARAM(lparam);
      // The row is top + y / item_height, with the height floored at 1 so the division never
      // fails, and a negative y counts as the top row. Past the end, the answer is the last index
      // with high word 1: top 0, height 16, y 40 and 2 items give MAKELPARAM(1, 1).
      const int i = s->top + (y >= 0 ? y / std::max(1, s->item_height) : 0);
      const bool outside = i >= static_cast<int>(s->items.size());
      return MAKELPARAM(outside ? static_cast<int>(s->items.size()) - 1 : i, outside ? 1 : 0);
    }
    default:
      return DefaultWindowProc(list, message, wparam, lparam);
  }
}

}  // namespace platform::detail
