#include "view/tools/rotate_tool.h"

#include <cstdio>
#include <numbers>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/operation/operation.h"
#include "geomkit/planar/planar_algorithms.h"
#include "view/tools/create_tool.h"
#include "view/tools/selection_handles.h"

namespace {

constexpr long kAngleTextHeight = 10;
constexpr int kAngleTextOffset = 5;  // pixels right of and above the cursor

double Degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

}  // namespace

CRotateTool::CRotateTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc*)
    : Dw_Mouse_Tool(tag, title, operation) {
  preview_state_ = 1;
}

CRotateTool::~CRotateTool() {
  rotated_.clear();
}

double CRotateTool::TurnAngle(const Gk_Pt& centre, const Gk_Pt& reference, const Gk_Pt& target) {
  return angle_between(centre - reference, centre - target, Gk_Uvec(0, 0, 1));
}

Gk_Tran CRotateTool::TurnAbout(const Gk_Pt& centre, double angle) {
  const Gk_Vec to_centre = centre - Gk_Pt();
  return translate_transf(-to_centre) * rotate_transf(angle, Gk_Vec(0, 0, 1)) *
         translate_transf(to_centre);
}

void CRotateTool::lbuttondown(int) {
  if (operation_ == nullptr) return;
  pos_list_.add(cur_pos_);
  if (pos_list_.count() < 3) return;
  const Gk_Pt centre = pos_list_.get(0)->point();
  RotateSelection(centre, TurnAngle(centre, pos_list_.get(1)->point(), cur_pos_));
}

void CRotateTool::RotateSelection(const Gk_Pt& centre, double angle) {
  const Gk_Tran m = TurnAbout(centre, angle);
  operation_->rec_cmd_begin("rotate");
  RecordSelectionTransform(*operation_, m);
  for (Gk_Void_Node* n = operation_->selection().head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e->object_id() == Dw_Object::kImage) {
      // A picture keeps its turn as an angle and its size unscaled.
      auto* picture = static_cast<Dw_Image*>(e);
      picture->scale_factors(1.0, 1.0);
      picture->angle(Degrees(angle));
      e->translate(m, 0);
    } else {
      e->translate(m, 1);
    }
    e->build_draw();
  }
  operation_->rec_cmd_end();
  rubber_.reset();
  RefreshSelectionBox(*operation_);
  operation_->changed(true);
  rotated_.clear();
  clear_pos_list();
}

void CRotateTool::mousemove(int) {
  if (operation_ == nullptr) return;
  if (operation_->selection().is_empty()) {
    // The selection went (deleted) in the middle of a turn: its preview
    // goes too, with the entities it showed.
    if (preview_state_ == 0) ErasePaintedPreview();
    return;
  }
  const int stored = pos_list_.count();
  if (stored == 1) {
    if (preview_state_ == 0) {
      preview_state_ = 1;
      rubber_.reset();
      rubber_.xor_flag(true);
      operation_->redraw_all();
    }
    rubber_.draw_begin();
    rubber_.draw_line(cur_pos_, pos_list_.head()->point());
    rubber_.draw_end();
  } else if (stored == 2) {
    const Gk_Pt centre = pos_list_.get(0)->point();
    const Gk_Pt reference = pos_list_.get(1)->point();
    const double angle = TurnAngle(centre, reference, cur_pos_);
    if (preview_state_ != 0) rubber_.reset();
    rubber_.xor_flag(false);  // the view's paint draws the preview
    preview_state_ = 0;
    rotated_ = operation_->selection();
    rubber_.draw_begin();
    rubber_.draw_entity_list(rotated_, TurnAbout(centre, angle));
    rubber_.draw_line(cur_pos_, centre);
    rubber_.draw_line(reference, centre);
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", 360.0 - Degrees(angle));
    rubber_.draw_text(mouse_x_ + kAngleTextOffset, mouse_y_ - kAngleTextOffset, text,
                      kAngleTextHeight);
    rubber_.draw_end();
    operation_->redraw_all();
  }
}

void CRotateTool::ErasePaintedPreview() {
  // A turn's preview is painted with the drawing, not drawn over it: the
  // view is painted again without it.
  rubber_.reset();
  rotated_.clear();
  preview_state_ = 1;
  rubber_.xor_flag(true);
  operation_->redraw_all();
}

void CRotateTool::rbuttondown(int) {
  clear_pos_list();
  rotated_.clear();
  rubber_.reset();
  if (operation_ == nullptr) return;
  if (preview_state_ == 0) ErasePaintedPreview();
  // The tool goes; the context frees it once this handler has returned.
  operation_->clear_all_tools();
}
