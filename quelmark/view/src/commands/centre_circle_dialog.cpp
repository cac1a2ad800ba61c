/*
 * Adds a circle of a chosen radius at the bounding-box centre of each closed polyline, taken from
 * the whole drawing or from the selection. OnOK checks the radius and may claim a free layer. It
 * then collects targets with Targets and builds each circle as a closed polyline through
 * AddCentreCircle. All circles are added to the drawing inside one recorded undo step. Once any
 * circle exists, the cutting order is invalidated; with a new layer, that layer is also registered
 * and the machine panel is notified.
 */
#include "view/commands/centre_circle_dialog.h"

#include <algorithm>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/layer_info.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/tools/polyline_vertices.h"

namespace {

constexpr int kRadius = 1638;
constexpr int kNewLayer = 1097;
constexpr int kAllFigures = 1153;
constexpr int kRangeMessage = 34966;
constexpr int kLayersUsedUp = 34965;

// The layer number an entry of the used-layer table refers to: the one
// stored in the layer record it indexes.
int ReferredLayer(const CFileModule& module, const UsedLayer& entry) {
  // Bitmap-mode entries index the bitmap layer records and all others index the vector records. An
  // out-of-range index is taken as the layer number itself.
  const std::vector<LayerInfo>& records =
      entry.mode == kLayerModeBitmap ? module.m_vBmpLayInfo : module.m_vLayInfo;
  if (entry.layer < 0 || entry.layer >= static_cast<int>(records.size())) return entry.layer;
  return records[static_cast<std::size_t>(entry.layer)].layer;
}

// A temporary object is no part of the undo step.
class RecordingPause {
 public:
  // Recording resumes in the destructor, so every return inside the scope, including an early
  // failure, restores it.
  explicit RecordingPause(Dw_Operation& op) : op_(op) { op_.rec_cmd_pause(); }
  ~RecordingPause() { op_.rec_cmd_continue(); }
  RecordingPause(const RecordingPause&) = delete;
  RecordingPause& operator=(const RecordingPause&) = delete;

 private:
  Dw_Operation& op_;
};

}  // namespace

CCenterCircleDlg::CCenterCircleDlg(CQuelmarkDoc& document, Dw_Operation& operation, CWnd* parent)
    : CDialog(IDD, parent), document_(document), operation_(operation) {}

BOOL CCenterCircleDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // These defaults are set on every opening: radius 1, the whole drawing, and a new layer.
  m_radius = 1.0;
  m_scope = 0;
  m_newLayer = 1;
  return CDialog::OnInitDialog();
}

void CCenterCircleDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kRadius, m_radius);
  DDX_Check(dx, kNewLayer, m_newLayer);
  // The radio index counts from the kAllFigures button. Targets reads 1 as the selection and
  // anything else as the whole drawing.
  DDX_Radio(dx, kAllFigures, m_scope);
}

int CCenterCircleDlg::FreeLayer(const CQuelmarkDoc& document) {
  const CFileModule& module = document.m_fileModule;
  // Returns the lowest layer that no used-layer entry refers to. For example, entries referring to
  // 0, 1 and 3 give 2. Returns -1 when every layer is referred to.
  for (int layer = 0; layer < kLayerCount; ++layer) {
    bool referred = false;
    for (const UsedLayer& u : module.m_vUsedLay) referred = referred || ReferredLayer(module, u) == layer;
    if (!referred) return layer;
  }
  return -1;
}

std::vector<Dw_Lines*> CCenterCircleDlg::Targets() {
  std::vector<Dw_Lines*> out;
  if (m_scope == 1) {
    // Only polyline objects are taken from the selection, in selection order; other selected
    // entities are skipped.
    for (Gk_Void_Node* n = operation_.selection().head(); n != nullptr; n = n->next())
      if (auto* o = static_cast<Dw_Object*>(n->entity()); o->object_id() == Dw_Object::kLines)
        out.push_back(static_cast<Dw_Lines*>(o));
  } else if (Dw_Drawing* d = operation_.drawing()) {
    for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next())
      if (o->object_id() == Dw_Object::kLines) out.push_back(static_cast<Dw_Lines*>(o));
  }
  return out;
}

bool CCenterCircleDlg::AddCentreCircle(Dw_Lines* polyline, std::vector<Dw_Lines*>& out,
                                       int layer) {
  if (polyline == nullptr) return false;
  // The polyline's closed flag is rewritten from its geometry even when it ends up with no circle.
  const bool closed = IsClosedContour(*polyline);
  polyline->closed(closed);
  if (!closed) return false;
  const Gk_Rect& box = polyline->rect();
  // Midpoint of the bounding box, so a box from (0,0) to (10,4) gives (5,2) at z 0.
  const Gk_Pt centre((box.lt().x() + box.rb().x()) / 2, (box.lt().y() + box.rb().y()) / 2, 0.0);
  Gk_Pt_List ring;
  {
    RecordingPause paused(operation_);
    Dw_Circle* circle = nullptr;
    // The circle is only a source of points. It is built and deleted while recording is paused, so
    // the undo step holds only the polyline made from it.
    if (!api_dw_make_circle(circle, centre, m_radius)) return false;
    circle->build_draw();
    const Gk_Pt_Set& points = circle->segment_set();
    for (int i = 0; i < points.count(); ++i) ring.add(points.points()[i]);
    delete circle;
  }
  Dw_Lines* lines = nullptr;
  // This polyline is made with recording active, inside the step OnOK began.
  if (!api_dw_make_lines(lines, ring)) return false;
  lines->closed(IsClosedContour(*lines));
  document_.m_fileModule.SetColor_one(layer, lines);
  lines->build_draw();
  out.push_back(lines);
  return true;
}

void CCenterCircleDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Out-of-range radii only show a message; the dialog stays open.
  if (m_radius < kMinRadius || m_radius > kMaxRadius) {
    MessageBox(m_hWnd, GetLangString(kRangeMessage), "", MB_OK);
    return;
  }
  CFileModule& module = document_.m_fileModule;
  const int new_layer = m_newLayer != 0 ? FreeLayer(document_) : -1;
  // With the new-layer box checked and no free layer, nothing is changed.
  if (m_newLayer != 0 && new_layer < 0) {
    // Every layer is in use: no layer would be the circles' own.
    MessageBox(m_hWnd, GetLangString(kLayersUsedUp), "", MB_OK);
    return;
  }
  const std::vector<Dw_Lines*> targets = Targets();
  // Tested before any circle is made, so a new layer becomes a cutting layer only when at least
  // one target will get a circle.
  const bool any_closed = std::any_of(targets.begin(), targets.end(),
                                      [](Dw_Lines* l) { return IsClosedContour(*l); });
  if (new_layer >= 0 && any_closed) {
    // The circles are cut: the new layer becomes a cutting layer with a
    // colour of its own.
    module.ColourNewLayer(new_layer);
    if (new_layer < static_cast<int>(module.m_vLayInfo.size()))
      module.m_vLayInfo[static_cast<std::size_t>(new_layer)].mode = kLayerModeCut;
  }
  std::vector<Dw_Lines*> circles;
  // The circles are made inside the step, so that undo takes them away.
  operation_.rec_cmd_begin("addccircle");
  for (Dw_Lines* polyline : targets)
    AddCentreCircle(polyline, circles, new_layer >= 0 ? new_layer : polyline->GetColor());
  Dw_Drawing* drawing = operation_.drawing();
  for (Dw_Lines* circle : circles) {
    // With no drawing, the made circles are deleted and the list is emptied below, so nothing is
    // marked changed.
    if (drawing == nullptr) {
      delete circle;
      continue;
    }
    drawing->add_object(circle);
    operation_.draw_object(circle);
  }
  if (drawing == nullptr) circles.clear();
  // The step is ended even when no circle was added, matching the begin above.
  operation_.rec_cmd_end();
  if (!circles.empty()) {
    operation_.changed(true);
    // The circles are cut too: an order made before them would leave them
    // out of the job.
    CAppState& state = document_.State();
    state.m_bOrderValid = false;
    if (state.m_pMainFrame != nullptr) state.m_pMainFrame->InvalidateOrder();
    if (new_layer >= 0) {
      // The new layer is registered as used only once circles on it exist.
      module.m_vUsedLay.emplace_back(new_layer, kLayerModeCut, true);
      HWND panel = document_.State().m_hMachinePanel;
      // Posted rather than sent, so this call does not wait for the panel.
      if (panel != nullptr && ::IsWindow(panel)) ::PostMessage(panel, WM_USER + 1, 0, 0);
    }
  }
  // Closes with IDOK even when no target was closed and no circle was made.
  EndDialog(IDOK);
}
