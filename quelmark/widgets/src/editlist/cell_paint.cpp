// How the editable list draws a cell: check box, image, progress bar, text
// and the focus cell's frame, in the colours the descriptor asks for.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "widgets/editlist/edit_list_ctrl.h"

namespace {

// The system colours the list falls back to.
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kWindowText = RGB(0, 0, 0);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kHotLight = RGB(0, 102, 204);
constexpr COLORREF kButtonFace = RGB(240, 240, 240);
constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kDarkShadow = RGB(105, 105, 105);
constexpr COLORREF kLight = RGB(227, 227, 227);

// Descriptor colours left at kDefaultColour take the fallback. Any other value, kNoFill included,
// passes through unchanged, so a cell can ask for no fill.
COLORREF Or(COLORREF colour, COLORREF fallback) {
  return colour == kDefaultColour ? fallback : colour;
}

// Does nothing for kNoFill or for an empty or inverted rectangle, so callers may pass a part left
// at zero size. A brush is made and deleted on each call.
void Fill(HDC dc, const RECT& r, COLORREF colour) {
  if (colour == kNoFill || r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Draws a one-pixel solid line. The old pen goes back into the DC before the new one is deleted,
// because GDI must not delete an object that is still selected. LineTo leaves out its end point,
// so a line from top to bottom covers rows top to bottom-1.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A sunken edge: shadow above and left, light below and right.
void SunkenEdge(HDC dc, const RECT& r) {
  // Draws two rings. The outer ring lies on the rectangle's border, in kShadow at the top and left
  // and kWindow at the bottom and right. The inner ring lies one pixel in, in kDarkShadow and
  // kLight.
  Line(dc, r.left, r.bottom - 1, r.left, r.top, kShadow);
  Line(dc, r.left, r.top, r.right, r.top, kShadow);
  Line(dc, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1, kDarkShadow);
  Line(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 1, kDarkShadow);
  Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, kWindow);
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom, kWindow);
  Line(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, kLight);
  Line(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, kLight);
}

void CheckBox(HDC dc, const RECT& square, bool checked) {
  // The box side is the square's shorter side less 4, never under 4. For a 20-pixel row the side
  // is 16, set 2 pixels in from each edge.
  const int side = std::max<int>(4, std::min(square.right - square.left, square.bottom - square.top) - 4);
  const int x = (square.left + square.right - side) / 2, y = (square.top + square.bottom - side) / 2;
  const RECT box{x, y, x + side, y + side};
  Fill(dc, box, kWindow);
  SunkenEdge(dc, box);
  if (!checked) return;
  // The tick is two strokes, each drawn twice, the second pass one pixel lower, so the mark is 2
  // pixels thick. With side 16 the strokes run from (x+3, y+7) to (x+7, y+12) and on to (x+13,
  // y+3).
  for (int d = 0; d < 2; ++d) {
    Line(dc, x + 3, y + side / 2 + d - 1, x + side / 2 - 1, y + side - 4 + d, kWindowText);
    Line(dc, x + side / 2 - 1, y + side - 4 + d, x + side - 3, y + 3 + d, kWindowText);
  }
}

// Text fitted into `r` by the format's alignment, cut with "..." when it
// does not fit.
void DrawCellText(HDC dc, const RECT& r, std::string text, UINT format) {
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  const int width = r.right - r.left;
  // Bit 0x8000 of the format asks for cutting. Each round drops the last character, stepping back
  // over UTF-8 continuation bytes so that no character is split. It then measures the rest with
  // "..." added. The loop stops once that fits, or once the text is empty, and then only "..." is
  // drawn.
  if ((format & 0x8000) && size.cx > width) {
    while (!text.empty() && size.cx > width) {
      std::size_t cut = text.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      text.resize(cut);
      const std::string shown = text + "...";
      GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    }
    text += "...";
  }
  // The low two bits pick the alignment: 1 centres, 2 aligns right, anything else aligns left. For
  // example, width 100 and text 40 wide, centred, gives x = left + 30. The text is always centred
  // vertically.
  const int align = static_cast<int>(format & 3);
  const int x = align == 1 ? r.left + (width - size.cx) / 2 : align == 2 ? r.right - size.cx : r.left;
  const int y = r.top + (r.bottom - r.top - size.cy) / 2;
  TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Returns a copy in which every '&' is doubled. The cell text passes through it before it is
// measured and drawn.
std::string DoubleAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace

// A cell is the focus cell only in focus-cell mode and only in m_focusColumn, on any row. Callers
// add the checks for selection and focus.
bool CEditListCtrl::IsFocusCell(const CListCellInfo& info) const {
  return m_focusCellMode && info.GetSubItem() == m_focusColumn;
}

// A selected cell (unless ignore_selection) or a forced one takes the focus-cell colour when it is
// the focus cell of a focused list. Otherwise it takes the selected colour, which defaults to
// highlight text while focused and to window text when not. An unselected hot cell takes the hot
// colour, and any other cell its own text colour.
COLORREF CEditListCtrl::TextColour(const CListCellInfo& info, bool ignore_selection,
                                   bool force_selected) const {
  const bool focus = HasFocus();
  if ((info.m_selected && !ignore_selection) || force_selected) {
    if (IsFocusCell(info) && focus) return Or(info.m_focusTextColour, kHighlightText);
    return Or(info.m_selectedTextColour, focus ? kHighlightText : kWindowText);
  }
  if (info.m_hot) return Or(info.m_hotTextColour, kHotLight);
  return Or(info.m_textColour, kWindowText);
}

// Checks run in order. An unselected or ignored cell gets its own background, then the focus cell
// of a focused list, then any selected cell of a focused list. Without the focus, hot rows outside
// focus-cell mode default to kHotLight and other rows to kButtonFace; both read
// m_selectedBackgroundNoFocus.
COLORREF CEditListCtrl::BackColour(const CListCellInfo& info, bool ignore_selection) const {
  if (ignore_selection || !info.m_selected) return Or(info.m_background, kWindow);
  const bool focus = HasFocus();
  if (IsFocusCell(info) && focus) return Or(info.m_focusBackground, kHotLight);
  if (focus) return Or(info.m_selectedBackground, kHighlight);
  if (!m_focusCellMode && info.m_hot) return Or(info.m_selectedBackgroundNoFocus, kHotLight);
  return Or(info.m_selectedBackgroundNoFocus, kButtonFace);
}

// Asks for item and then sub-item notifications, so every cell reaches the sub-item stage. All
// other stages fall back to default drawing.
LRESULT CEditListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int item = static_cast<int>(draw->nmcd.dwItemSpec);
      if (draw->nmcd.hdc == nullptr) {
        // Colours only: what a backend that draws text itself shows.
        const CListCellInfo& info = *GetCellInfo(item, draw->iSubItem);
        draw->clrText = TextColour(info, info.m_noHighlight != 0, false);
        const COLORREF back = BackColour(info, info.m_noHighlight != 0);
        // kNoFill has no counterpart here, so it becomes CLR_DEFAULT and the control uses its own
        // background.
        draw->clrTextBk = back == kNoFill ? CLR_DEFAULT : back;
        return CDRF_DODEFAULT;
      }
      // Skipping the default means the control draws nothing for this cell, so DrawCell must cover
      // the whole rectangle itself.
      DrawCell(draw->nmcd.hdc, draw->nmcd.rc, item, draw->iSubItem);
      return CDRF_SKIPDEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

// Draws in this order: the check area, the image, then the text or progress bar, and last the
// focus frame on top. It works on a copy, because GetCellInfo hands out one shared descriptor that
// each call resets.
void CEditListCtrl::DrawCell(HDC dc, const RECT& cell, int item, int sub_item) {
  const CListCellInfo info = *GetCellInfo(item, sub_item);
  const CellParts p = PartsOf(cell, info);
  const bool plain = info.m_noHighlight != 0;
  if (info.m_hasCheckBox) {
    // With m_checkUnhighlighted, or on a plain cell, the check area keeps the unselected
    // background. The fill spans from the cell's left edge, so it also covers the gap to the left
    // of a centred box.
    const bool keep = info.m_checkUnhighlighted || plain;
    Fill(dc, RECT{cell.left, cell.top, p.check.right, cell.bottom}, BackColour(info, keep));
    CheckBox(dc, p.check, (info.m_checkState & 0x400) != 0);
  }
  if (info.m_image >= 0 && info.m_imageList != nullptr) {
    const bool keep = info.m_imageUnhighlighted || plain;
    Fill(dc, p.image, BackColour(info, keep));
    // The image list's selected style applies only while the cell shows as selected. Plain cells
    // always draw with style 0.
    const UINT style = info.m_selected && !plain ? static_cast<UINT>(info.m_imageSelectedStyle) : 0;
    ImageList_Draw(info.m_imageList, info.m_image, dc, p.image.left, p.image.top, style);
  }
  HGDIOBJ old_font = nullptr;
  HFONT variant = nullptr;
  // A bold or italic cell gets a font made for this cell alone, with a 12-unit character height
  // given by the negative height, and deleted after drawing. Other cells use the control's font,
  // if it has one.
  if (info.m_bold || info.m_italic) {
    variant = CreateFont(-12, 0, 0, 0, info.m_bold ? 700 : 400, info.m_italic, 0, 0, 0, 0, 0, 0,
                         0, nullptr);
    old_font = SelectObject(dc, variant);
  } else if (HFONT font = GetFont()) {
    old_font = SelectObject(dc, font);
  }
  const std::string text = DoubleAmpersands(info.m_text);
  // A positive m_progressMax turns the text part into a progress bar. The bar's own background
  // ignores selection, so its empty part keeps the cell's normal colour.
  if (info.m_progressMax > 0) {
    Fill(dc, p.text, BackColour(info, plain));
    if (info.m_progressEdge != 0) {
      SunkenEdge(dc, RECT{p.progress.left - 2, p.progress.top - 2, p.progress.right + 2,
                          p.progress.bottom + 2});
    }
    Fill(dc, p.progress, BackColour(info, true));
    const int width = p.progress.right - p.progress.left;
    // The bar length is width*value/max, worked in 64 bits so the product cannot overflow. It is
    // full at or above max and clamped at 0 for negative values. For example, width 100, value 30
    // and max 120 give 25 pixels.
    const int bar = info.m_progressValue >= info.m_progressMax
                        ? width
                        : static_cast<int>(static_cast<long long>(width) * info.m_progressValue /
                                           info.m_progressMax);
    const RECT filled{p.progress.left, p.progress.top, p.progress.left + std::max(0, bar),
                      p.progress.bottom};
    if (info.m_progressValue > 0) Fill(dc, filled, Or(info.m_progressColour, kHighlight));
    if (!text.empty()) {
      ::SetBkMode(dc, TRANSPARENT);
      // Over the bar in the bar's text colour, beside it in the normal one:
      // the text is drawn in the normal colour, then the part over the bar
      // again from a copy drawn in the bar's colour.
      ::SetTextColor(dc, TextColour(info, true, false));
      DrawCellText(dc, p.progress, text, info.m_textFormat);
      // The copy is a 32-bit top-down bitmap, as wide as the whole bar and as high as the filled
      // part. The text is laid out in a rectangle of the bar's width at the origin, so every glyph
      // falls where it falls on screen. Blitting only the filled width then replaces just the text
      // over the bar.
      const int w = filled.right - filled.left, h = filled.bottom - filled.top;
      if (w > 0 && h > 0) {
        HDC copy = CreateCompatibleDC(dc);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = p.progress.right - p.progress.left;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* pixels = nullptr;
        HBITMAP bits = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
        HGDIOBJ old_bits = SelectObject(copy, bits);
        const RECT local{0, 0, p.progress.right - p.progress.left, h};
        Fill(copy, local, Or(info.m_progressColour, kHighlight));
        // The list DC's current font goes into the copy, so both passes measure and cut the text
        // the same way.
        SelectObject(copy, GetCurrentObject(dc, OBJ_FONT));
        ::SetBkMode(copy, TRANSPARENT);
        ::SetTextColor(copy, Or(info.m_progressTextColour, kHighlightText));
        DrawCellText(copy, local, text, info.m_textFormat);
        BitBlt(dc, filled.left, filled.top, w, h, copy, 0, 0, SRCCOPY);
        SelectObject(copy, old_bits);
        DeleteObject(bits);
        DeleteDC(copy);
      }
    }
  } else {
    // Text sits 2 pixels in from the text part's left edge. With kNoFill it is drawn transparently
    // over what is already there; otherwise it is drawn opaque in the fill colour.
    RECT area = p.text;
    const COLORREF back = BackColour(info, plain);
    Fill(dc, area, back);
    area.left += 2;
    if (!text.empty()) {
      ::SetBkMode(dc, back == kNoFill ? TRANSPARENT : OPAQUE);
      if (back != kNoFill) ::SetBkColor(dc, back);
      ::SetTextColor(dc, TextColour(info, plain, false));
      DrawCellText(dc, area, text, info.m_textFormat);
    }
  }
  // The old font is restored before the variant is deleted, because a font still selected into the
  // DC must not be deleted.
  if (old_font != nullptr) SelectObject(dc, old_font);
  if (variant != nullptr) DeleteObject(variant);
  // The focus cell of the focused row gets a dotted frame while the list has
  // the focus.
  if (IsFocusCell(info) && HasFocus() && (GetItemState(item, LVIS_FOCUSED) & LVIS_FOCUSED)) {
    // Every second pixel along the text part's four edges, starting at its corner. For a part 10
    // pixels wide, the top and bottom rows get left, left+2, and so on up to left+8.
    const RECT& r = p.text;
    for (int x = r.left; x < r.right; x += 2) {
      SetPixel(dc, x, r.top, kWindowText);
      SetPixel(dc, x, r.bottom - 1, kWindowText);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
      SetPixel(dc, r.left, y, kWindowText);
      SetPixel(dc, r.right - 1, y, kWindowText);
    }
  }
}

// Draws only for an empty list that has a message. The text is centred (format 1, no cutting) in a
// 20-pixel band starting 10 pixels below the header. The header's height comes from its window
// rectangle.
void CEditListCtrl::DrawEmptyText(HDC dc) {
  if (GetItemCount() != 0 || m_emptyText.empty() || dc == nullptr) return;
  RECT client{};
  GetClientRect(&client);
  int top = 0;
  if (CHeaderCtrl* header = GetHeaderCtrl(); header != nullptr && header->m_hWnd != nullptr) {
    RECT h{};
    header->GetWindowRect(&h);
    top = h.bottom - h.top;
  }
  // The variable-pitch stock font.
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)));
  DrawCellText(dc, RECT{client.left, top + 10, client.right, top + 30}, m_emptyText, 1);
  SelectObject(dc, old);
}
