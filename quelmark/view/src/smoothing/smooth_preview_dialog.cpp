/*
 * A modal dialog that previews smoothing, or circle restoration, of the selected entities and on
 * OK replaces them in the drawing. OnInitDialog copies each selected entity into sources_ and
 * keeps the original at the same index in originals_. The slider and the edit both set a strength
 * a; OnApply turns it into m_pending and calls SmoothAll, or RestoreCircles runs while the circle
 * check is on, and either one fills results_ with entities tagged by source index. Every change
 * ends in DrawPreview, which fits sources and results into the pane and applies the wheel zoom.
 * OnOK applies any unapplied value, then swaps originals for copies of their results inside one
 * recorded command.
 */
#include "view/smoothing/smooth_preview_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/control_messages.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/smoothing/smooth_curves.h"

namespace {

constexpr int kSmoothApplyButton = 1474;
constexpr int kSmoothOkButton = 1472;
constexpr int kSmoothCancelButton = 196;
constexpr int kSmoothSlider = 1479;
constexpr int kSmoothEdit = 1478;
constexpr int kSmoothRestoreCheck = 1351;
constexpr int kSmoothHideSourceCheck = 1481;
constexpr int kSmoothHideResultCheck = 1482;
constexpr int kSmoothViewResetButton = 1483;
constexpr int kSmoothPane = 1477;
constexpr int kSmoothProgress = 1484;
// Slider positions run from 0 to 10. Position p means strength p * 0.1, and the edit shows it as p
// * 10 percent.
constexpr int kSmoothSliderTop = 10;
constexpr int kSmoothProgressTop = 10;
// Language string id of the message for an edit value outside 0..100.
constexpr int kSmoothRangeMessage = 34962;

// A selection holding any entity of these kinds gets no smoothing at all.
bool IsUnsmoothableKind(const Dw_Drawable& e) {
  const int id = e.object_id();
  return id == Dw_Object::kImage || id == Dw_Object::kGroup || id == Dw_Object::kHatch;
}

// A number from the leading characters of a text; 0 when there is none.
double LeadingNumberOf(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  return end == begin || !std::isfinite(v) ? 0.0 : v;
}

std::unique_ptr<Dw_Drawable> PreviewCopyOf(Dw_Drawable& e) {
  Dw_Object* copy = nullptr;
  // The copy is owned here. An object that is not drawable is deleted, and a drawable one is built
  // so it can be drawn in the preview.
  if (!e.copy_to(copy) || copy == nullptr) return nullptr;
  auto* drawable = dynamic_cast<Dw_Drawable*>(copy);
  if (drawable == nullptr) {
    delete copy;
    return nullptr;
  }
  drawable->build_draw();
  return std::unique_ptr<Dw_Drawable>(drawable);
}

// Union of the entities' boxes, with lt holding min x and max y and rb holding max x and min y. An
// empty list gives a default Gk_Rect, so callers pass at least one entity.
Gk_Rect PreviewExtentsOf(const std::vector<Dw_Drawable*>& entities) {
  Gk_Rect box;
  bool first = true;
  for (Dw_Drawable* e : entities) {
    const Gk_Rect& r = e->rect();
    if (first) {
      box = r;
      first = false;
      continue;
    }
    box.set_two_points(
        Gk_Pt(std::min(box.lt().x(), r.lt().x()), std::max(box.lt().y(), r.lt().y()), 0),
        Gk_Pt(std::max(box.rb().x(), r.rb().x()), std::min(box.rb().y(), r.rb().y()), 0));
  }
  return box;
}

}  // namespace

CSmoothPreviewDlg::CSmoothPreviewDlg(Dw_Operation& operation, CAppState& state, CWnd* parent)
    : CDialog(IDD, parent), operation_(operation), state_(state) {
  MapCommand(kSmoothApplyButton, [this] { OnApply(); });
  MapCommand(kSmoothOkButton, [this] { OnOK(); });
  MapCommand(kSmoothCancelButton, [this] { EndDialog(0); });
  MapCommand(kSmoothRestoreCheck, [this] { OnRestoreCircles(); });
  MapCommand(kSmoothHideSourceCheck, [this] { OnShowToggle(); });
  MapCommand(kSmoothHideResultCheck, [this] { OnShowToggle(); });
  MapCommand(kSmoothViewResetButton, [this] { OnViewReset(); });
  // Once the edit has had focus, the next Apply reads its text instead of the slider. Clearing
  // m_applied makes OK apply first.
  MapControl(kSmoothEdit, EN_SETFOCUS, [this] {
    m_editUsed = 1;
    m_applied = false;
  });
  MapMessage(WM_HSCROLL, [this](WPARAM, LPARAM l) -> LRESULT {
    // Scroll messages from any other control are ignored.
    if (reinterpret_cast<HWND>(l) == GetDlgItem(kSmoothSlider)->m_hWnd) OnHScroll();
    return 0;
  });
  MapMessage(WM_MOUSEWHEEL, [this](WPARAM w, LPARAM l) -> LRESULT {
    // Wheel coordinates arrive in screen space and are converted to the pane's client space, where
    // zoom anchors are kept.
    POINT p{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
    if (CWnd* pane = GetDlgItem(kSmoothPane)) pane->ScreenToClient(&p);
    OnMouseWheel(static_cast<short>(HIWORD(w)), p);
    return 0;
  });
  MapMessage(WM_LBUTTONDOWN, [this](WPARAM, LPARAM) -> LRESULT {
    // Reads the check boxes into their members.
    UpdateData(TRUE);
    return 0;
  });
}

// The preview surface window and the last bitmap belong to the dialog.
CSmoothPreviewDlg::~CSmoothPreviewDlg() {
  if (::IsWindow(surface_)) ::DestroyWindow(surface_);
  if (m_previewBitmap != nullptr) DeleteObject(m_previewBitmap);
}

void CSmoothPreviewDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kSmoothRestoreCheck, m_restoreCircles);
  DDX_Check(dx, kSmoothHideSourceCheck, m_hideSource);
  DDX_Check(dx, kSmoothHideResultCheck, m_hideResult);
}

BOOL CSmoothPreviewDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  FreeResults();
  sources_.clear();
  originals_.clear();
  for (Gk_Void_Node* n = operation_.selection().head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr) continue;
    // Copies are made with undo recording paused. A selected entity that cannot be copied is
    // simply left out, and originals_ stays index-aligned with sources_.
    Dw_Record_Pause pause;  // the copies are the dialog's, not the drawing's
    if (std::unique_ptr<Dw_Drawable> copy = PreviewCopyOf(*e)) {
      sources_.push_back(std::move(copy));
      originals_.push_back(e);
    }
  }
  if (CWnd* pane = GetDlgItem(kSmoothPane)) pane->GetClientRect(&m_pane);
  SendDlgItemMessage(kSmoothSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSmoothSliderTop));
  // Slider position 1, a pending strength of 0.1 and an edit of "10" all describe the same value.
  // With m_lastApplied at 0, the first Apply always smooths.
  SendDlgItemMessage(kSmoothSlider, TBM_SETPOS, TRUE, 1);
  m_pending = 0.1;
  m_lastApplied = 0.0;
  SetDlgItemText(kSmoothEdit, "10");
  m_zoom = m_previousZoom = 1.0;
  m_panCentre = Gk_Pt((m_pane.left + m_pane.right) / 2, (m_pane.top + m_pane.bottom) / 2, 0);
  SendDlgItemMessage(kSmoothProgress, PBM_SETRANGE, 0, MAKELPARAM(0, kSmoothProgressTop));
  SetProgress(0);
  CDialog::OnInitDialog();
  // The surface must exist before DrawPreview so the new bitmap gets shown.
  CreatePreviewSurface();
  DrawPreview();
  return TRUE;
}

void CSmoothPreviewDlg::SetProgress(int position) {
  SendDlgItemMessage(kSmoothProgress, PBM_SETPOS, static_cast<WPARAM>(position));
}

void CSmoothPreviewDlg::SetSliderAndEdit(int position, int percent) {
  SendDlgItemMessage(kSmoothSlider, TBM_SETPOS, TRUE, position);
  char text[32];
  std::snprintf(text, sizeof text, "%d", percent);
  SetDlgItemText(kSmoothEdit, text);
}

void CSmoothPreviewDlg::OnHScroll() {
  UpdateData(TRUE);
  // Position 4 gives a pending strength of 0.4 and an edit of "40". Nothing is smoothed until
  // Apply.
  const int position = static_cast<int>(SendDlgItemMessage(kSmoothSlider, TBM_GETPOS));
  m_pending = position * 0.1;
  char text[32];
  std::snprintf(text, sizeof text, "%d", position * 10);
  SetDlgItemText(kSmoothEdit, text);
  if (CWnd* pane = GetDlgItem(kSmoothPane)) pane->SetFocus();
  m_applied = false;
}

void CSmoothPreviewDlg::OnApply() {
  if (m_editUsed != 0) {
    const double v = LeadingNumberOf(GetDlgItemText(kSmoothEdit));
    // The edit is a percentage, so valid values run from 0 to 100.
    if (v < 0.0 || v > 100.0) {
      MessageBox(m_hWnd, GetLangString(kSmoothRangeMessage), "", MB_OK);
      // Puts both controls back to the last applied strength: 0.3 gives slider 3 and edit 30. The
      // added 1e-9 keeps 0.3 * 10, which can come out just below 3, from truncating to 2.
      SetSliderAndEdit(static_cast<int>(m_lastApplied * 10.0 + 1e-9),
                       static_cast<int>(std::lround(m_lastApplied * 100.0)));
      m_pending = m_lastApplied;
      m_editUsed = 0;
      return;
    }
    // An edit of 45 puts the slider at 4 (truncated) and the pending strength at 0.45.
    SendDlgItemMessage(kSmoothSlider, TBM_SETPOS, TRUE, static_cast<LPARAM>(v * 0.1));
    m_editUsed = 0;
    m_pending = v * 0.01;
  }
  // Smoothing is skipped while circles are shown or when the strength has not changed.
  // m_lastApplied is still updated, so leaving circle mode smooths with it.
  if (m_restoreCircles == 0 && m_pending != m_lastApplied) {
    SmoothAll(m_pending);
    DrawPreview();
  }
  m_lastApplied = m_pending;
  m_applied = true;
}

// Switches the preview between restored circles and smoothing at the last applied strength.
void CSmoothPreviewDlg::OnRestoreCircles() {
  UpdateData(TRUE);
  if (m_restoreCircles != 0)
    RestoreCircles();
  else
    SmoothAll(m_lastApplied);
  DrawPreview();
}

void CSmoothPreviewDlg::OnShowToggle() {
  UpdateData(TRUE);
  DrawPreview();
}

void CSmoothPreviewDlg::OnViewReset() {
  m_zoom = m_previousZoom = 1.0;
  m_panCentre = m_anchor =
      Gk_Pt((m_pane.left + m_pane.right) / 2, (m_pane.top + m_pane.bottom) / 2, 0);
  DrawPreview();
}

void CSmoothPreviewDlg::OnMouseWheel(int delta, POINT pane_point) {
  m_anchor = Gk_Pt(pane_point.x, pane_point.y, 0);
  // Only exact notches of 120 zoom the view: each one multiplies by 0.9 or 1.1, within 0.1 to 100.
  if (delta == -120) m_zoom = std::max(m_zoom * 0.9, 0.1);
  if (delta == 120) m_zoom = std::min(m_zoom * 1.1, 100.0);
  DrawPreview();
}

void CSmoothPreviewDlg::FreeResults() {
  // Clearing the list deletes the result entities it owns.
  results_.clear();
}

void CSmoothPreviewDlg::SmoothAll(double a) {
  SetProgress(0);
  FreeResults();
  // One unsmoothable entity leaves results_ empty, so the preview shows only the sources and OK
  // changes nothing.
  if (std::any_of(sources_.begin(), sources_.end(),
                  [](const std::unique_ptr<Dw_Drawable>& e) { return IsUnsmoothableKind(*e); }))
    return;
  // Near-zero strength, such as slider position 0, also gives no results.
  if (std::fabs(a) < 0.01) return;
  SetProgress(1);
  Dw_Record_Pause pause;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    Dw_Drawable& e = *sources_[i];
    std::unique_ptr<Dw_Drawable> made;
    // Entities of kind kBlockNew are carried over as plain copies. A source with no smoothed
    // result is left out, so it stays as it is.
    if (e.object_id() == Dw_Object::kBlockNew)
      made = PreviewCopyOf(e);
    else
      made.reset(MakeSmoothedCurve(e, a));
    if (made) results_.push_back({std::move(made), i});
  }
  SetProgress(kSmoothProgressTop);
}

void CSmoothPreviewDlg::RestoreCircles() {
  FreeResults();
  Dw_Record_Pause pause;
  // Unlike SmoothAll, this path has no progress steps and no check for unsmoothable kinds.
  for (std::size_t i = 0; i < sources_.size(); ++i)
    if (std::unique_ptr<Dw_Drawable> made{MakeRestoredCircle(*sources_[i])})
      results_.push_back({std::move(made), i});
}

void CSmoothPreviewDlg::OnOK() {
  // A value typed or slid but not applied is applied before anything is replaced.
  if (!m_applied) OnApply();
  if (results_.empty()) {
    EndDialog(IDOK);
    return;
  }
  // Begin and end bracket every change below, so the replacement undoes as one step.
  operation_.rec_cmd_begin("renewcircle");
  // Only what got a result is replaced: circles, arcs, texts and contours
  // too small to smooth stay in the drawing as they were.
  std::vector<bool> replaced(originals_.size(), false);
  // r.source indexes originals_ as well as sources_, because OnInitDialog filled the two together.
  for (const Result& r : results_) replaced[r.source] = true;
  for (std::size_t i = 0; i < originals_.size(); ++i)
    if (replaced[i]) operation_.delete_object(originals_[i], true);
  operation_.clear_selectlist(false);
  for (const Result& r : results_) {
    // The drawing gets its own copies, since results_ is freed below. A result is skipped if it
    // cannot be copied or there is no drawing.
    std::unique_ptr<Dw_Drawable> copy = PreviewCopyOf(*r.entity);
    if (!copy || operation_.drawing() == nullptr) continue;
    Dw_Drawable* added = copy.release();
    operation_.drawing()->add_object(added);
    added->build_draw();
  }
  operation_.rec_cmd_end();
  state_.m_bOrderValid = false;
  // The order pane's rows would still pick the replaced contours, which are
  // no longer in the drawing: it closes as after any other edit.
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  operation_.changed(true);
  operation_.redraw_all();
  FreeResults();
  EndDialog(IDOK);
}

Gk_Rect CSmoothPreviewDlg::ShownBox() {
  std::vector<Dw_Drawable*> source, result;
  for (const auto& e : sources_) source.push_back(e.get());
  for (const Result& r : results_) result.push_back(r.entity.get());
  // Results are shown together with the sources when both are visible.
  if (m_hideResult == 0 && !result.empty()) {
    if (m_hideSource == 0) result.insert(result.end(), source.begin(), source.end());
    return PreviewExtentsOf(result);
  }
  if (m_hideSource == 0 && !source.empty()) return PreviewExtentsOf(source);
  // With nothing visible, the last box is kept so the view does not jump.
  return m_previewBox;
}
