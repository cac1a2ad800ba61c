#include "view/tools/break_tool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "shell/document/document.h"

namespace {

// Within `reach` of the segment a–b: of either end, or of the line through
// them, the click lying in the segment's box widened by `reach`.
bool NearSegment(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& p, double reach) {
  if (p.x() < std::min(a.x(), b.x()) - reach || p.x() > std::max(a.x(), b.x()) + reach ||
      p.y() < std::min(a.y(), b.y()) - reach || p.y() > std::max(a.y(), b.y()) + reach)
    return false;
  if ((p - a).len() < reach || (p - b).len() < reach) return true;
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return false;
  const double across = std::abs((p.x() - a.x()) * dy - (p.y() - a.y()) * dx) / length;
  return across < reach;
}

}  // namespace

CBreakTool::CBreakTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document)
    : Dw_Mouse_Tool(tag, title, operation), document_(document) {
  is_snap(true);
  if (operation_ != nullptr) bind_render(operation_->cur_draw_render());
}

std::optional<int> CBreakTool::BreakSegment(const Gk_Pt* points, int count, const Gk_Pt& at) {
  for (int i = 0; i + 1 < count; ++i)
    if (NearSegment(points[i], points[i + 1], at, kBreakReach)) return i;
  return std::nullopt;
}

void CBreakTool::lbuttondown(int) {
  if (operation_ == nullptr) return;
  if (pos_list_.count() < 2) pos_list_.add(snap_pos_);
  const Gk_Pt at = snap_pos_;
  if (Dw_Drawable* snapped = get_snap_entity()) {
    operation_->rec_cmd_begin("break");
    // Anything but a polyline leaves an empty command, which is dropped.
    if (snapped->object_id() == Dw_Object::kLines) BreakAt(*static_cast<Dw_Lines*>(snapped), at);
    operation_->rec_cmd_end();
  }
  clear_pos_list();
}

void CBreakTool::BreakAt(Dw_Lines& lines, const Gk_Pt& at) {
  const std::vector<Gk_Pt> v(lines.points(), lines.points() + lines.count());
  // The segment is found first: a click that cuts nothing deletes nothing.
  const std::optional<int> cut = BreakSegment(v.data(), static_cast<int>(v.size()), at);
  if (!cut) return;
  const int layer = lines.GetColor();
  operation_->clear_selectlist(false);
  operation_->add_entity_to_selection_quickly(&lines, false);
  operation_->delete_selection();
  operation_->invalidate();
  const int first = *cut + 1;  // p0 … p(cut)
  AddPiece(v.data(), first, layer);
  AddPiece(v.data() + first, static_cast<int>(v.size()) - first, layer);
}

void CBreakTool::AddPiece(const Gk_Pt* points, int count, int layer) {
  Dw_Drawing* drawing = operation_->drawing();
  if (count < 2 || drawing == nullptr) return;
  Dw_Lines* piece = nullptr;
  if (!api_dw_make_lines(piece, const_cast<Gk_Pt*>(points), count)) return;
  piece->SetColor(layer, true);
  if (document_ != nullptr) document_->SetEntityLayer(layer, piece);
  piece->build_draw();
  drawing->add_object(piece);
  operation_->draw_object(piece);
}

void CBreakTool::rbuttondown(int) {
  clear_pos_list();
  // The tool goes; the context frees it once this handler has returned.
  if (operation_ != nullptr) operation_->clear_all_tools();
}
