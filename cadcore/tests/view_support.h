#pragma once
// Helpers of the view suites: an entity that draws a polyline node, a guard
// for the machine axis flags, and a context bound to a headless window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cadcore/display/draw_nodes.h"
#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/surface/qdc.h"
#include "platform/base/scoped_value.h"
#include "platform/window/window.h"

// A polyline entity: its display node is the polyline, its extents the box.
class TestShape : public Dw_Drawable {
 public:
  TestShape(std::vector<Gk_Pt> pts, Dw_ID id = kLines, Dw_Type type = kGeometry)
      : id_(id), type_(type) {
    points = std::move(pts);
    draw_node(
        new Dw_Draw_Lines_Set(points.data(), static_cast<int>(points.size()), 0xFFFFFF, this));
    rect() = Gk_Rect(points.data(), static_cast<int>(points.size()));
    contour.init(static_cast<int>(points.size()), points.data());
  }
  Dw_ID object_id() const override { return id_; }
  Dw_Type object_type() const override { return type_; }
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override {
    ++draws;
    if (dc != nullptr)
      draw_node()->draw(dc, t);
    else
      draw_node()->draw(qdc, t);
  }

  std::vector<Gk_Pt> points;
  Gk_Pt_Set contour;
  int draws = 0;

 private:
  Dw_ID id_;
  Dw_Type type_;
};

// Restores the machine axis flags a test changes.
class AxisFlags {
 public:
  AxisFlags(bool x_dir, bool y_dir, bool swapped) : x_(g_x_dir), y_(g_y_dir), s_(g_x_y_jiaohuan) {
    g_x_dir = x_dir;
    g_y_dir = y_dir;
    g_x_y_jiaohuan = swapped;
  }
  ~AxisFlags() {
    g_x_dir = x_;
    g_y_dir = y_;
    g_x_y_jiaohuan = s_;
  }
  AxisFlags(AxisFlags const&) = delete;
  AxisFlags& operator=(AxisFlags const&) = delete;

 private:
  bool x_, y_, s_;
};

// An editing context on a drawing "view" shown in a headless window.
class DwViewTest : public ::testing::Test {
 protected:
  void make_view(int width, int height, POINT screen_origin = {0, 0}) {
    wnd = platform::CreateHeadlessWindow(width, height, {}, screen_origin);
    op = std::make_unique<Dw_Operation>();
    op->system_setting().set_long_val(Dw_System_Setting::kUndoRecording, 0);
    op->init(wnd, "view");
  }
  void TearDown() override {
    op.reset();
    g_temp_list.clear();
    if (wnd != nullptr) DestroyWindow(wnd);
  }
  Dw_Draw_Render& render() { return *op->cur_draw_render(); }
  TestShape* add_shape(std::vector<Gk_Pt> pts, Dw_Object::Dw_ID id = Dw_Object::kLines,
                       Dw_Object::Dw_Type type = Dw_Object::kGeometry) {
    auto* s = new TestShape(std::move(pts), id, type);
    op->drawing()->object_list().add_tail(s);
    return s;
  }

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  HWND wnd = nullptr;
  std::unique_ptr<Dw_Operation> op;
};

inline ::testing::AssertionResult near_point(Gk_Pt const& a, Gk_Pt const& b, double tol) {
  if (std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x() << ", " << a.y() << ") vs (" << b.x() << ", " << b.y() << ")";
}
