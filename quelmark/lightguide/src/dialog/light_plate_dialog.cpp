/*
 * Runs the light-guide plate dialog. The ten edits exchange the design values, the radio buttons
 * set the source, arrangement and plate shape, and the combo picks the dot mode. Each change marks
 * the preview stale and redraws it through RenderPlatePreview into a bitmap held by a memory DC,
 * which is then copied into the preview area; a repaint reuses that bitmap when nothing has
 * changed. Import reads the edits and runs DotPlacement, refusing unusable, empty or oversized
 * patterns. It then adds one polyline per box to the view's drawing, moves the selection to layer
 * 0, reselects the dots and closes the dialog.
 */
#include "lightguide/dialog/light_plate_dialog.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "geomkit/lists/rect.h"
#include "lightguide/placement/dot_import.h"
#include "lightguide/placement/dot_outline.h"
#include "lightguide/preview/plate_preview.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

constexpr int kTextWrongInput = 32917;
// The texts of the dot modes, in mode order: items 3-5 and 7-9 repeat the
// text of the one before.
constexpr int kModeTexts[kDotModeCount] = {32986, 32988, 32987, 32987, 32987,
                                           32987, 32989, 32989, 32989, 32989};

// A 32-bit top-down DIB (the negative height puts row 0 at the top) the size of the preview area;
// a null result makes ShowPreview draw nothing.
HBITMAP MakePreviewBitmap(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Moving the dots to layer 0 regroups that layer and drops the selection on
// the way; the dots that still stand in the drawing's own list are selected
// again, so the pattern is ready for the next edit.
void ReselectDots(Dw_Operation& operation, const Gk_Void_List& made) {
  // Only a selection the layer move left empty is rebuilt; a drawing that still has a selection is
  // left as it is.
  Dw_Drawing* drawing = operation.drawing();
  if (drawing == nullptr || !operation.selection().is_empty()) return;
  // The top-level objects are gathered into a set so that each made entity is checked in constant
  // time, which keeps this pass linear over a large pattern.
  std::unordered_set<const void*> top;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) top.insert(o);
  // Made entities that are not found in the drawing's own object list stay unselected.
  for (Gk_Void_Node* n = made.head(); n != nullptr; n = n->next())
    if (top.count(n->entity()) != 0)
      operation.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(n->entity()), false);
  operation.redraw_all();
}

}  // namespace

// Wires the controls and messages to handlers. The radio table pairs each button id with a setter
// and the value it passes, so one loop maps all seven buttons to ChooseAndShow.
CLightPlateDlg::CLightPlateDlg(CAppState& state, CQuelmarkDoc* document, CWnd* parent)
    : CDialog(IDD, parent), state_(state), document_(document) {
  const std::pair<int, std::pair<void (CLightPlateDlg::*)(int), int>> radios[] = {
      {kOneSide, {&CLightPlateDlg::SetSource, 0}},
      {kBothSides, {&CLightPlateDlg::SetSource, 1}},
      {kLShaped, {&CLightPlateDlg::SetSource, 2}},
      {kVertical, {&CLightPlateDlg::SetArrangement, 0}},
      {kCross, {&CLightPlateDlg::SetArrangement, 1}},
      {kRectanglePlate, {&CLightPlateDlg::SetPlate, 0}},
      {kEllipsePlate, {&CLightPlateDlg::SetPlate, 1}},
  };
  for (const auto& [id, choice] : radios) {
    const auto [set, value] = choice;
    MapCommand(static_cast<UINT>(id), [this, set, value] { ChooseAndShow(set, value); });
  }
  // A new mode changes the shape of every dot, so the cached picture is marked stale.
  MapControl(kDotMode, CBN_SELCHANGE, [this] {
    m_changed = true;
    DrawPreview();
  });
  MapCommand(kPreview, [this] {
    // Asked for by the person: always drawn anew, so typed values show.
    m_changed = true;
    DrawPreview();
  });
  MapCommand(kImport, [this] { OnImport(); });
  MapCommand(kClose, [this] { EndDialog(0); });
  MapMessage(WM_HSCROLL, [this](WPARAM, LPARAM) {
    OnHScroll();
    return LRESULT{0};
  });
  // Zooms first, then still hands the wheel message on to default handling and returns its result.
  MapMessage(WM_MOUSEWHEEL, [this](WPARAM wparam, LPARAM lparam) {
    OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wparam), POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    return DefWindowProc(WM_MOUSEWHEEL, wparam, lparam);
  });
  MapMessage(WM_PAINT, [this](WPARAM, LPARAM) {
    OnPaint();
    return LRESULT{0};
  });
  // GDI objects are released while the window still exists; the destructor's second release does
  // nothing, because ReleasePreviewSurface nulls each handle.
  MapMessage(WM_DESTROY, [this](WPARAM, LPARAM) {
    ReleasePreviewSurface();
    m_keys.Clear();
    return LRESULT{0};
  });
}

CLightPlateDlg::~CLightPlateDlg() {
  ReleasePreviewSurface();
}

// The DC's original bitmap is selected back in before the DC is deleted, so the picture bitmap is
// no longer selected when DeleteObject runs. Every handle is zeroed afterwards, so a repeated call
// is harmless.
void CLightPlateDlg::ReleasePreviewSurface() {
  if (m_memoryDC != nullptr) {
    if (m_firstBitmap != nullptr) SelectObject(m_memoryDC, m_firstBitmap);
    DeleteDC(m_memoryDC);
  }
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
  m_memoryDC = nullptr;
  m_bitmap = nullptr;
  m_firstBitmap = nullptr;
  m_bitmapWidth = m_bitmapHeight = 0;
}

BOOL CLightPlateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // The default choices match the three buttons checked below: one side, vertical rows,
  // rectangular plate.
  m_choices = LightPlateChoices{};
  CheckRadioButton(kOneSide, kLShaped, kOneSide);
  CheckRadioButton(kVertical, kCross, kVertical);
  CheckRadioButton(kRectanglePlate, kEllipsePlate, kRectanglePlate);
  InitModeCombo();
  // A zoom of 10 hundredths of a millimetre per pixel: PreviewScaleOf gives 100 / 10 = 10 pixels
  // per millimetre.
  m_zoom = m_previousZoom = 10;
  m_slider.SetRange(kZoomLeast, kZoomMost);
  m_slider.SetLineSize(kZoomStep);
  m_slider.SetPos(m_zoom);
  m_keys.Watch(m_hWnd, std::vector<int>(std::begin(kValueEdits), std::end(kValueEdits)));
  // Clears any surface left from before, so the new DC starts with no first bitmap recorded.
  ReleasePreviewSurface();
  m_memoryDC = CreateCompatibleDC(nullptr);
  UpdateData(FALSE);
  // Forces the first render, since no bitmap exists yet.
  m_changed = true;
  DrawPreview();
  return TRUE;
}

void CLightPlateDlg::InitModeCombo() {
  m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 10, 10);
  for (int icon : kModeIcons) {
    HICON picture = LoadIcon(nullptr, icon);
    if (picture != nullptr) m_images.Add(picture);
  }
  m_modeCombo.SetImageList(m_images.GetSafeHandle());
  for (int i = 0; i < kDotModeCount; ++i) {
    std::string text = GetLangString(kModeTexts[i]);  // copied: the buffer is shared
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = i;
    item.pszText = text.data();
    item.iImage = i;
    item.iSelectedImage = i;
    m_modeCombo.InsertItem(&item);
  }
  m_modeCombo.SetCurSel(0);
}

// The ten values are exchanged in the order FirstUnusableValue checks, h0 first and W last.
// RefusePattern indexes kValueEdits by that position to focus the offending edit.
void CLightPlateDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kZoom, m_slider);
  DDX_Control(dx, kDotMode, m_modeCombo);
  DDX_Text(dx, kInitHeight, m_values.h0);
  DDX_Text(dx, kInitWidth, m_values.w0);
  DDX_Text(dx, kStartX, m_values.sx0);
  DDX_Text(dx, kStartY, m_values.sy0);
  DDX_Text(dx, kFinalHeight, m_values.h1);
  DDX_Text(dx, kFinalWidth, m_values.w1);
  DDX_Text(dx, kFinalX, m_values.sx1);
  DDX_Text(dx, kFinalY, m_values.sy1);
  DDX_Text(dx, kPlateHeight, m_values.H);
  DDX_Text(dx, kPlateWidth, m_values.W);
}

void CLightPlateDlg::ChooseAndShow(void (CLightPlateDlg::*set)(int), int value) {
  (this->*set)(value);
  m_changed = true;
  DrawPreview();
}

// Answers -1 before the combo window exists; DrawDotShape draws nothing for that mode.
int CLightPlateDlg::DotMode() const {
  return m_modeCombo.m_hWnd != nullptr ? m_modeCombo.GetCurSel() : -1;
}

void CLightPlateDlg::DrawPreview() {
  ShowPreview(true);
}

void CLightPlateDlg::ShowPreview(bool say) {
  // Text that cannot be parsed stops UpdateData, so nothing is drawn and the old picture stays.
  if (!UpdateData(TRUE)) return;
  CWnd* area = GetDlgItem(kPreviewArea);
  if (area == nullptr || m_memoryDC == nullptr) return;
  RECT frame{};
  area->GetWindowRect(&frame);
  const int cw = frame.right - frame.left, ch = frame.bottom - frame.top;
  if (cw <= 0 || ch <= 0) return;
  // The cached picture is reused only if nothing changed, the zoom is unchanged, a bitmap exists
  // and the area has the same size as that bitmap.
  const bool same = !m_changed && m_zoom == m_previousZoom && m_bitmap != nullptr &&
                    cw == m_bitmapWidth && ch == m_bitmapHeight;
  // Stays kDone when the cached picture is reused, so reuse never leads to a message.
  PlacementResult result = PlacementResult::kDone;
  if (!same) {
    HBITMAP picture = MakePreviewBitmap(cw, ch);
    if (picture == nullptr) return;
    HGDIOBJ before = SelectObject(m_memoryDC, picture);
    // Records the DC's original bitmap only once, so that ReleasePreviewSurface can restore it.
    if (m_firstBitmap == nullptr) m_firstBitmap = before;
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    m_bitmap = picture;
    m_bitmapWidth = cw;
    m_bitmapHeight = ch;
    RenderPlatePreview(m_memoryDC, cw, ch, m_values, m_choices, DotMode(), m_zoom, &result);
    ++m_renderCount;
    m_changed = false;
  }
  // The area's window-rect size is copied to its client origin from the memory DC.
  HDC target = GetDC(area->m_hWnd);
  BitBlt(target, 0, 0, cw, ch, m_memoryDC, 0, 0, SRCCOPY);
  ReleaseDC(area->m_hWnd, target);
  // A plate the values leave without dots says why, as Import would; a
  // pattern over the dot limit shows its first dots and is refused only
  // by Import. A repaint never raises a message.
  if (say && result != PlacementResult::kTooMany) RefusePattern(result);
}

void CLightPlateDlg::OnHScroll() {
  if (m_slider.m_hWnd == nullptr) return;
  m_previousZoom = m_zoom;
  // Clamps the slider position in case it reports a value outside the zoom range.
  m_zoom = std::clamp(m_slider.GetPos(), kZoomLeast, kZoomMost);
  DrawPreview();
}

// The wheel point is in screen coordinates, so it is tested against the area's window rect; a
// wheel outside the area does nothing. Each notch moves the zoom by kZoomStep within kZoomLeast to
// kZoomMost.
void CLightPlateDlg::OnMouseWheel(short delta, POINT screen) {
  CWnd* area = GetDlgItem(kPreviewArea);
  if (area == nullptr || delta == 0) return;
  RECT frame{};
  area->GetWindowRect(&frame);
  if (screen.x < frame.left || screen.x > frame.right || screen.y < frame.top ||
      screen.y > frame.bottom)
    return;
  m_previousZoom = m_zoom;
  // Toward the person shrinks the plate, away from them enlarges it.
  m_zoom = delta < 0 ? std::min(m_zoom + kZoomStep, kZoomMost)
                     : std::max(m_zoom - kZoomStep, kZoomLeast);
  // Moves the slider so that it and the wheel show the same zoom.
  m_slider.SetPos(m_zoom);
  DrawPreview();
}

void CLightPlateDlg::OnPaint() {
  PAINTSTRUCT paint{};
  BeginPaint(m_hWnd, &paint);
  // Passes false, so the repaint only copies the picture and never shows a refusal.
  ShowPreview(false);
  EndPaint(m_hWnd, &paint);
}

void CLightPlateDlg::Refuse(int field, const std::string& detail) {
  // "输入错误 >0"; the English text already ends in a blank.
  std::string text = GetLangString(kTextWrongInput);
  // A separator blank is added only when the text does not already end in one.
  if (!text.empty() && text.back() != ' ') text += ' ';
  text += detail;
  MessageBox(m_hWnd, text.c_str(), "", MB_OK);
  // Field 0 means there is no edit to point at; otherwise that edit gets the focus with all of its
  // text selected, ready to be retyped.
  if (CWnd* edit = field != 0 ? GetDlgItem(field) : nullptr) {
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
  }
}

// Answers true when the result was shown as a refusal. The limit text reads "1~2000000" from
// kMaxLightPlateDots.
bool CLightPlateDlg::RefusePattern(PlacementResult result) {
  const std::string dots = "1~" + std::to_string(kMaxLightPlateDots);
  switch (result) {
    case PlacementResult::kDone:
      return false;
    case PlacementResult::kUnusable:
      // std::max guards the -1 that FirstUnusableValue answers when every value is usable.
      Refuse(kValueEdits[std::max(0, FirstUnusableValue(m_values))], ">0");
      return true;
    case PlacementResult::kEmpty: {
      // Narrower than its dots the plate has no row; otherwise no dot of
      // any row fits its height (or its ellipse).
      const double least = LeastPlateWidth(m_values, m_choices.source);
      if (m_values.W < least)
        Refuse(kPlateWidth, ">=" + platform::FormatDouble(least));
      else
        Refuse(kPlateHeight, dots);
      return true;
    }
    case PlacementResult::kTooMany:
      Refuse(0, dots);
      return true;
  }
  return false;
}

void CLightPlateDlg::AddDotOutline(const Gk_Rect& box) {
  // Uses the current combo mode; a mode without an outline makes nothing, and that result is
  // ignored here.
  if (state_.m_pView == nullptr) return;
  AddDotPolyline(state_.m_pView->Operation(), DotMode(), box);
}

void CLightPlateDlg::OnImport() {
  // What is made is what the edits show now, and values that give no
  // pattern or an endless one are refused before anything changes.
  if (!UpdateData(TRUE)) return;
  PlacementResult result{};
  const std::vector<DotBox> boxes = DotPlacement(m_values, m_choices).Boxes(&result);
  if (RefusePattern(result)) return;
  if (state_.m_pView != nullptr) {
    Dw_Operation& operation = state_.m_pView->Operation();
    // Clearing the selection first means that, once the polylines have selected themselves, the
    // selection holds only the new dots.
    operation.clear_selectlist(false);
    for (const DotBox& box : boxes) AddDotOutline(DotRect(box));
  }
  // The dialog closes after import, so the preview bitmap and DC are freed here.
  ReleasePreviewSurface();
  state_.m_bOrderValid = false;
  if (document_ != nullptr && state_.m_pView != nullptr) {
    Dw_Operation& operation = state_.m_pView->Operation();
    // The made dots are captured before the layer move; ReselectDots compares them against the
    // drawing afterwards.
    const Gk_Void_List made = operation.selection();
    document_->PutSelectionOnLayer(0);
    ReselectDots(operation, made);
    // Nothing records the dots for undo, so the drawing would otherwise
    // look unchanged and be let go without the question whether to save.
    if (!boxes.empty()) document_->SetModifiedFlag(TRUE);
  }
  EndDialog(IDOK);
}
