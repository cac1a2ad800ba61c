/*
 * Measures distances between clicked points. Each left click appends the snapped point and queues
 * the length of every stored segment as text at its screen midpoint. Moving the mouse marks
 * snapped points, draws the polyline through the stored points to the cursor, and shows the
 * cursor's coordinates with its distances from the first and last stored points. The rubber runs
 * without XOR, so the queued marks appear through the full repaint that redraw_all asks for. A
 * right click clears the points and ends the tool.
 */
#include "view/tools/measure_tool.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "cadcore/display/draw_render.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/relation.h"
#include "geomkit/planar/planar_algorithms.h"
#include "view/tools/selection_handles.h"
#include "view/tools/tool_cursors.h"

namespace {

constexpr long kLengthTextHeight = 10;
constexpr long kCursorTextHeight = 12;
constexpr int kCursorTextOffset = 25;  // pixels right of the cursor

HWND RenderWindow(Dw_Operation* op) {
  if (op == nullptr) return nullptr;
  Dw_Draw_Render* render = op->cur_draw_render();
  // When no render is bound, the operation's own window is used.
  return render != nullptr ? render->wnd() : op->wnd();
}

std::string Millimetres(double d) {
  char text[64];
  // Three decimals with the unit appended: 12.3456 becomes "12.346mm".
  std::snprintf(text, sizeof text, "%.3fmm", d);
  return text;
}

double Distance(const Gk_Pt& a, const Gk_Pt& b) {
  const Gk_Pt pair[2] = {a, b};
  // The perimeter of the two-point run is their straight distance.
  return cal_perimeter(pair, 2);
}

// Relations whose snapped point is worth a marker: start, end, centre, vertex.
bool MarksPoint(int type) {
  return type == 13 || type == 14 || type == 16 || type == 22;
}

}  // namespace

CMeasureTool::CMeasureTool(long tag, Dw_String title, Dw_Operation* operation)
    : Dw_Mouse_Tool(tag, title, operation) {
  ShowToolCursor(RenderWindow(operation_), "IDC_MOUSE_MEALEN");
  cur_pos_ = Gk_Pt();
  snap_pos_ = Gk_Pt();
  mouse_x_ = mouse_y_ = 0;
  is_snap(true);
  // The marks stay queued and show with every full paint.
  rubber_.xor_flag(false);
  if (operation_ != nullptr) bind_render(operation_->cur_draw_render());
}

CMeasureTool::~CMeasureTool() {
  ShowArrowCursor(RenderWindow(operation_));
  clear_relation_list(new_relation_list_);
}

void CMeasureTool::create_relation() {
  Dw_Mouse_Tool::create_relation();
  SnapToSelectionHandles(*this);
}

void CMeasureTool::QueueSegmentLengths() {
  Dw_Draw_Render* render = operation_->cur_draw_render();
  // Without a render the identity is used, so the labels are placed at drawing coordinates.
  const Gk_Tran to_screen = render != nullptr ? render->drawing_to_screen() : Gk_Tran();
  // The loop stops at the last node, so n points give n - 1 labels and a single point gives none.
  for (Gk_Pt_Node* n = pos_list_.head(); n != nullptr && n->next() != nullptr; n = n->next()) {
    const Gk_Pt a = n->point();
    const Gk_Pt b = n->next()->point();
    // Example: a = (0, 0) and b = (10, 4) put the label at (5, 2) before the screen mapping.
    const Gk_Pt middle = Gk_Pt((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, 0.0) * to_screen;
    rubber_.draw_text(std::lround(middle.x()), std::lround(middle.y()),
                      Millimetres(Distance(a, b)).c_str(), kLengthTextHeight);
  }
}

void CMeasureTool::lbuttondown(int) {
  if (operation_ == nullptr) return;
  // The stored point is the snapped one, not the raw cursor.
  pos_list_.add(snap_pos_);
  rubber_.draw_begin();
  QueueSegmentLengths();
  rubber_.draw_end();
  operation_->redraw_all();
}

void CMeasureTool::mousemove(int) {
  if (operation_ == nullptr) return;
  rubber_.draw_begin();
  if (Dw_Relation* r = get_relation(); r != nullptr && MarksPoint(r->type())) {
    const long previous = rubber_.set_color(255);
    rubber_.draw_point(snap_pos_, 0, 10);
    rubber_.set_color(previous);
  }
  if (!pos_list_.is_empty()) {
    const long previous = rubber_.set_color(0xFF00);
    // The run is drawn to cur_pos_, while the readouts below use snap_pos_; close true also joins
    // the cursor back to the first point.
    rubber_.draw_lines(pos_list_, cur_pos_, true);
    rubber_.set_color(previous);
    QueueSegmentLengths();
    char text[96];
    std::snprintf(text, sizeof text, "X:%.2f,Y:%.2f", snap_pos_.x(), snap_pos_.y());
    // Three lines stack beside the cursor: the coordinates one text height above, the distance
    // from the first point level with it, and the distance from the last point one height below.
    const long x = mouse_x_ + kCursorTextOffset;
    rubber_.draw_text(x, mouse_y_ - kCursorTextHeight, text, kCursorTextHeight);
    rubber_.draw_text(x, mouse_y_, Millimetres(Distance(pos_list_.head()->point(), snap_pos_)).c_str(),
                      kCursorTextHeight);
    rubber_.draw_text(x, mouse_y_ + kCursorTextHeight,
                      Millimetres(Distance(pos_list_.tail()->point(), snap_pos_)).c_str(),
                      kCursorTextHeight);
  }
  operation_->redraw_all();
  rubber_.draw_end();
}

void CMeasureTool::rbuttondown(int) {
  if (operation_ == nullptr) return;
  operation_->redraw_all();
  // Clearing the points and the rubber drops every queued mark before the tool goes.
  clear_pos_list();
  rubber_.reset();
  // The tool goes; the context frees it once this handler has returned.
  operation_->clear_all_tools();
}
