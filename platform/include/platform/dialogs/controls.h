/*
 * Each class turns a member call into one or two SendMessage calls to its bound control, casting
 * the arguments into WPARAM and LPARAM and the LRESULT answer back to the caller's type. The state
 * lives in the control, not in these objects: apart from the helper objects inside CListCtrl, the
 * control classes hold no data of their own. Strings go in as c_str pointers that are valid only
 * for the length of the call, and texts come out by asking the control for the length, then for
 * the characters into a buffer sized from it. CImageList is the odd one out: it sends no messages
 * and instead owns an HIMAGELIST, destroying it on replacement and on destruction.
 */
#pragma once
// Control classes in the framework's shape: thin objects over the control
// messages, bound to a dialog's control with DDX_Control or SubclassDlgItem.
#include <string>

#include "platform/controls/image_list.h"
#include "platform/dialogs/dialog.h"

class CStatic : public CWnd {
 public:
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
  }
  HBITMAP SetBitmap(HBITMAP bitmap) {
    // STM_SETIMAGE takes the image type in wParam and the handle in lParam, unlike STM_SETICON
    // above, which takes the icon in wParam.
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
  HBITMAP GetBitmap() const {
    // Asks for the bitmap kind of image, the type going in wParam.
    return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
  }
};

class CButton : public CWnd {
 public:
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  // The new style goes in wParam and the redraw flag in lParam.
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  // Same BM_SETIMAGE message as SetBitmap below; only the type in wParam differs.
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
  }
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
};

class CEdit : public CWnd {
 public:
  // The start goes in wParam and the end in lParam; the selection is set first so that
  // EM_SCROLLCARET scrolls to the new caret, and passing no_scroll TRUE skips that scroll.
  void SetSel(int start, int end, BOOL no_scroll = FALSE) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!no_scroll) SendMessage(EM_SCROLLCARET);
  }
  void GetSel(int& start, int& end) const {
    // Zero-initialised, so if the control writes nothing the caller gets a selection of 0 to 0.
    DWORD a = 0, b = 0;
    // EM_GETSEL writes the start and end through the two pointers passed in wParam and lParam.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    start = static_cast<int>(a), end = static_cast<int>(b);
  }
  void ReplaceSel(const std::string& text, BOOL = FALSE) {
    // The text is passed by pointer, so it only has to live until SendMessage returns.
    SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // SetLimitText and LimitText send the same EM_LIMITTEXT and differ only in parameter type;
  // LimitText() sends 0.
  void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
  void LimitText(int limit = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(limit)); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  BOOL SetReadOnly(BOOL read_only = TRUE) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, read_only));
  }
  // The char is widened through unsigned char so that a byte above 0x7F does not sign-extend:
  // '\xE9' goes as 0xE9, not as a huge WPARAM.
  void SetPasswordChar(char c) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(c)); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
  // Clear, Copy, Cut and Paste leave the work to the edit, which uses the process clipboard text
  // described in platform/controls/clipboard.h.
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
};

class CComboBox : public CWnd {
 public:
  int AddString(const std::string& s) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())));
  }
  int InsertString(int index, const std::string& s) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(s.c_str())));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
  }
  // Asks for the length first; a negative answer, as for an index out of range, gives an empty
  // string. For an item "abc", n is 3, the buffer gets 4 bytes for the terminator the control
  // writes, and the resize drops it back to 3.
  std::string GetLBText(int index) const {
    const LRESULT n = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (n < 0) return {};
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<std::size_t>(n));
    return s;
  }
  // Fills s from the returning overload above.
  void GetLBText(int index, std::string& s) const { s = GetLBText(index); }
  // The start index goes in wParam and the searched text in lParam; FindStringExact and
  // SelectString below use the same pair.
  int FindString(int start, const std::string& s) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start),
                                        reinterpret_cast<LPARAM>(s.c_str())));
  }
  int FindStringExact(int start, const std::string& s) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start),
                                        reinterpret_cast<LPARAM>(s.c_str())));
  }
  int SelectString(int start, const std::string& s) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start),
                                        reinterpret_cast<LPARAM>(s.c_str())));
  }
  // The pointer-sized item data travels in lParam and comes back from the answer of
  // CB_GETITEMDATA.
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(
        SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  void LimitText(int limit) { SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(limit)); }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
};

class CComboBoxEx : public CComboBox {
 public:
  // The control reads the item from the struct whose address goes in lParam.
  int InsertItem(const COMBOBOXEXITEM* item) {
    return static_cast<int>(SendMessage(CBEM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  // The control fills the caller's struct, whose fields say which item and which parts are wanted.
  BOOL GetItem(COMBOBOXEXITEM* item) {
    return static_cast<BOOL>(SendMessage(CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(const COMBOBOXEXITEM* item) {
    return static_cast<BOOL>(SendMessage(CBEM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  int DeleteItem(int index) {
    return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(index)));
  }
  HIMAGELIST SetImageList(HIMAGELIST list) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
  }
};

class CListBox : public CWnd {
 public:
  int AddString(const std::string& s) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())));
  }
  int InsertString(int index, const std::string& s) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(s.c_str())));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
  }
  int GetSel(int index) const {
    return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index)));
  }
  // The argument order here is reversed: the select flag goes in wParam and the index in lParam,
  // unlike GetSel above, whose index is in wParam.
  int SetSel(int index, BOOL select = TRUE) {
    return static_cast<int>(SendMessage(LB_SETSEL, select, index));
  }
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  // Same length-then-text pattern as CComboBox::GetLBText: a negative length gives an empty
  // string, the extra byte takes the terminator and the resize drops it.
  std::string GetText(int index) const {
    const LRESULT n = SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (n < 0) return {};
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<std::size_t>(n));
    return s;
  }
  int FindString(int start, const std::string& s) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start),
                                        reinterpret_cast<LPARAM>(s.c_str())));
  }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(
        SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int index) {
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index)));
  }
  int GetItemRect(int index, RECT* r) const {
    return static_cast<int>(
        SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(r)));
  }
  // The point is packed into lParam with 16 bits per coordinate; the answer's low word is the item
  // index and its high word is non-zero when the point lies outside every item, so an answer of
  // 0x00010003 gives index 3 with outside TRUE.
  UINT ItemFromPoint(POINT pt, BOOL& outside) const {
    const LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    outside = HIWORD(static_cast<std::uintptr_t>(r));
    return LOWORD(static_cast<std::uintptr_t>(r));
  }
};

class CSliderCtrl : public CWnd {
 public:
  int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
  // wParam TRUE, the new position in lParam.
  void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
  // Sends two messages: the minimum always with FALSE and the maximum with the caller's redraw
  // flag, so any redraw comes only once both ends are set.
  void SetRange(int min, int max, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGEMIN, FALSE, min);
    SendMessage(TBM_SETRANGEMAX, redraw, max);
  }
  int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
  int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
  void SetTicFreq(int freq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(freq)); }
  // The size goes in lParam and the answer comes back as an int; SetLineSize below works the same
  // way.
  int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
  int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
};

class CProgressCtrl : public CWnd {
 public:
  // Both ends are packed into one lParam, so this range is limited to 16-bit values; SetRange32
  // sends each end in a parameter of its own.
  void SetRange(short low, short high) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(low, high)); }
  void SetRange32(int low, int high) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(low), high);
  }
  int SetPos(int pos) {
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos)));
  }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  // Moves the position by d, sent in wParam, and answers as PBM_DELTAPOS does.
  int OffsetPos(int d) {
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(d)));
  }
  int SetStep(int step) {
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step)));
  }
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

class CIPAddressCtrl : public CWnd {
 public:
  // The control writes the packed address through the pointer in lParam.
  int GetAddress(DWORD& address) const {
    return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
  }
  void SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }
  // The four fields are packed into one DWORD by MAKEIPADDRESS and sent as by the overload above.
  void SetAddress(BYTE a, BYTE b, BYTE c, BYTE d) { SetAddress(MAKEIPADDRESS(a, b, c, d)); }
  void ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
  BOOL IsBlank() const { return static_cast<BOOL>(SendMessage(IPM_ISBLANK)); }
  // The low bound takes the low byte and the high bound the next byte of lParam: SetFieldRange(0,
  // 10, 200) sends 0xC80A for field 0.
  void SetFieldRange(int field, BYTE low, BYTE high) {
    SendMessage(IPM_SETRANGE, static_cast<WPARAM>(field), MAKELPARAM(low | (high << 8), 0));
  }
};

class CTabCtrl : public CWnd {
 public:
  // Only TCIF_TEXT is set, so the control takes the text alone; the const_cast is there because
  // pszText is a char* field, and the pointer is good only until this call returns.
  int InsertItem(int index, const std::string& text) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text.c_str());
    return static_cast<int>(
        SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  }
  BOOL DeleteItem(int index) {
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index)));
  }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  int SetCurSel(int index) {
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index)));
  }
  BOOL GetItem(int index, TCITEM* item) const {
    return static_cast<BOOL>(
        SendMessage(TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, TCITEM* item) {
    return static_cast<BOOL>(
        SendMessage(TCM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int index, RECT* r) const {
    return static_cast<BOOL>(
        SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(r)));
  }
  // The same RECT carries the rectangle in and the adjusted one out; `larger` in wParam picks the
  // direction.
  void AdjustRect(BOOL larger, RECT* r) {
    SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(r));
  }
};

class CTreeCtrl : public CWnd {
 public:
  // Builds the insert struct, under the root and after the last child unless told otherwise, and
  // hands it to the struct overload below.
  HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCT in{};
    in.hParent = parent;
    in.hInsertAfter = after;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = const_cast<char*>(text.c_str());
    return InsertItem(&in);
  }
  HTREEITEM InsertItem(const TVINSERTSTRUCT* in) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(in)));
  }
  BOOL DeleteItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  // Passes TVI_ROOT, standing for the whole tree, to TVM_DELETEITEM.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  // The relation code goes in wParam and the starting item in lParam; the helpers below each fix
  // one code.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  // Root and caret have no starting item, so a null item is passed.
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  BOOL SelectItem(HTREEITEM item) {
    return static_cast<BOOL>(
        SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
  }
  BOOL Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
  }
  std::string GetItemText(HTREEITEM item) const {
    // A fixed, zeroed 1024-byte buffer; cchTextMax tells the control its size, and if the message
    // fails the buffer stays empty and the answer is "".
    char buffer[1024] = {};
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = buffer;
    it.cchTextMax = sizeof(buffer);
    SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    // The answer is the text up to the first NUL in the buffer.
    return buffer;
  }
  BOOL SetItemText(HTREEITEM item, const std::string& text) {
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = const_cast<char*>(text.c_str());
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  }
  DWORD_PTR GetItemData(HTREEITEM item) const {
    TVITEM it{};
    // Only TVIF_PARAM is asked for the item named by hItem; lParam stays 0 if nothing is written.
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return static_cast<DWORD_PTR>(it.lParam);
  }
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    // The data is stored in the item's lParam, where GetItemData reads it back.
    it.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  }
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
  // `which` in wParam picks the image list the tree sets.
  HIMAGELIST SetImageList(HIMAGELIST list, int which) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
  }
  BOOL EnsureVisible(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
  }
};

class CHeaderCtrl : public CWnd {
 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  BOOL GetItemRect(int index, RECT* r) const {
    return static_cast<BOOL>(
        SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(r)));
  }
  BOOL GetItem(int index, HDITEM* item) const {
    return static_cast<BOOL>(
        SendMessage(HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, HDITEM* item) {
    return static_cast<BOOL>(
        SendMessage(HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
};

class CListCtrl : public CWnd {
 public:
  int InsertColumn(int index, const std::string& heading, int format = LVCFMT_LEFT, int width = -1,
                   int sub_item = -1);
  BOOL DeleteColumn(int index) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index)));
  }
  int GetColumnWidth(int index) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
  }
  BOOL SetColumnWidth(int index, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), width));
  }
  // The width of `text` in pixels in the list's font (no margins).
  int GetStringWidth(const std::string& text) const {
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text.c_str())));
  }
  BOOL GetColumn(int index, LVCOLUMN* col) const {
    return static_cast<BOOL>(
        SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(col)));
  }
  BOOL SetColumn(int index, const LVCOLUMN* col) {
    return static_cast<BOOL>(
        SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(col)));
  }
  int InsertItem(int index, const std::string& text, int image = -1);
  int InsertItem(const LVITEM* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int index) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index)));
  }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // SetItemCount and SetItemCountEx send the same message; the Ex form also passes flags in
  // lParam.
  BOOL SetItemCount(int count) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count)));
  }
  BOOL SetItemCountEx(int count, DWORD flags = 0) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), flags));
  }
  BOOL SetItemText(int index, int sub_item, const std::string& text);
  std::string GetItemText(int index, int sub_item) const;
  BOOL SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  BOOL GetItem(LVITEM* item) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(const LVITEM* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItemState(int index, UINT state, UINT mask);
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
  }
  // The start index goes in wParam and the search flags in lParam.
  int GetNextItem(int start, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
  // wParam 0, the new mark in lParam.
  int SetSelectionMark(int index) {
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, index));
  }
  int FindItem(LVFINDINFO* info, int start = -1) const {
    return static_cast<int>(
        SendMessage(LVM_FINDITEM, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
  }
  BOOL EnsureVisible(int index, BOOL partial_ok) {
    return static_cast<BOOL>(
        SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partial_ok));
  }
  CEdit* EditLabel(int index);
  CEdit* GetEditControl() const;
  // wParam 0, the styles in lParam; the answer comes back as a DWORD.
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
  }
  DWORD GetExtendedStyle() const {
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
  }
  CHeaderCtrl* GetHeaderCtrl() const;
  HIMAGELIST SetImageList(HIMAGELIST list, int which) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
  }
  BOOL SetTextColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, c)); }
  BOOL SetTextBkColor(COLORREF c) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, c));
  }
  BOOL SetBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, c)); }
  BOOL GetItemRect(int index, RECT* r, UINT code) const {
    // The part of the item wanted is passed in r->left, so the one RECT carries the request in and
    // the rectangle out; r must point at a real RECT.
    r->left = static_cast<LONG>(code);
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(r)));
  }
  BOOL GetSubItemRect(int index, int sub_item, int code, RECT& r) const {
    // The sub-item goes in top and the part code in left, both read by the control from the same
    // RECT that receives the result.
    r.top = sub_item;
    r.left = code;
    return static_cast<BOOL>(
        SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
  }
  // The point to test goes in through the struct, which also carries the result back besides the
  // answer.
  int HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  int SubItemHitTest(LVHITTESTINFO* info) {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
  int GetHotItem() const { return static_cast<int>(SendMessage(LVM_GETHOTITEM)); }
  // The first row goes in wParam and the last in lParam.
  BOOL RedrawItems(int first, int last) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
  }
  BOOL Update(int index) {
    return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(index)));
  }

 private:
  // Mutable, so that const members can change it.
  mutable CEdit label_edit_;  // bound to the open label edit
  mutable CHeaderCtrl header_;
};

// An image list object (owns its HIMAGELIST).
class CImageList {
 public:
  CImageList() = default;
  // Destroys the held list, if any, through DeleteImageList.
  ~CImageList() { DeleteImageList(); }
  // Copying is deleted so that two objects never hold and destroy the same handle.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  // Any earlier list is destroyed first, so calling Create twice does not leak the first one; when
  // ImageList_Create gives null, the answer is FALSE and the object holds nothing.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList ? TRUE : FALSE;
  }
  // FALSE when nothing is held, so a second call does nothing; nulling the member keeps the
  // destructor from destroying the handle again.
  BOOL DeleteImageList() {
    if (m_hImageList == nullptr) return FALSE;
    ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return TRUE;
  }
  // The three Add overloads are chosen by argument type: a COLORREF mask, a mask bitmap, or an
  // icon, which is appended.
  int Add(HBITMAP bitmap, COLORREF mask) { return ImageList_AddMasked(m_hImageList, bitmap, mask); }
  int Add(HBITMAP bitmap, HBITMAP mask) { return ImageList_Add(m_hImageList, bitmap, mask); }
  int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  // The index is passed through unchanged, -1 included.
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
  BOOL Draw(HDC dc, int index, POINT pt, UINT style) {
    return ImageList_Draw(m_hImageList, index, dc, pt.x, pt.y, style);
  }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // The implicit conversion lets the object go wherever an HIMAGELIST is taken, as in
  // CTreeCtrl::SetImageList.
  operator HIMAGELIST() const { return m_hImageList; }
  // Public; assigning to it directly does not destroy the earlier handle the way Create does.
  HIMAGELIST m_hImageList = nullptr;
};
