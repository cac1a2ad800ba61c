// A job context over a small drawing of its own: 46 vector and bitmap layer
// records, entities made here and owned by the fixture, the planner's
// messages collected, and the ordered vector filled in drawing order.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/module/file_module.h"
#include "geomkit/lists/point_list.h"
#include "jobstream/context/job_context.h"

inline void PrintTo(const JobMessage& m, std::ostream* os) {
  *os << "message " << m.text_id << " \"" << m.detail << "\"";
}

namespace jobtest {

using Pts = std::vector<Gk_Pt>;

inline Pts Square(double x0, double y0, double side) {
  return {{x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0}, {x0, y0 + side, 0}, {x0, y0, 0}};
}

inline Pts Rectangle(double x0, double y0, double w, double h) {
  return {{x0, y0, 0}, {x0 + w, y0, 0}, {x0 + w, y0 + h, 0}, {x0, y0 + h, 0}, {x0, y0, 0}};
}

inline Gk_Pt_List ListOf(const Pts& pts) {
  Gk_Pt_List l;
  for (const Gk_Pt& p : pts) l.add_tail(p);
  return l;
}

class JobFixture {
 public:
  JobFixture() {
    layers.m_vLayInfo.resize(kLayerCount);
    layers.m_vBmpLayInfo.resize(kLayerCount);
    for (int i = 0; i < kLayerCount; ++i) {
      LayerInfo& v = layers.m_vLayInfo[static_cast<std::size_t>(i)];
      v.layer = i;
      v.mode = kLayerModeCut;
      v.output = 1;
      v.WORKSPEED = 100.0;
      v.WORKACC = 1000.0;
      v.LASERENERGY = 50.0;
      v.MINLASERENERGY = 20.0;
      v.LASERENERGY1 = 40.0;
      v.MINLASERENERGY1 = 10.0;
      v.LEN = 0.0;
      v.HOLETIME = 10;
      v.HOLEDIA = 0.5;
      v.BMPVEL = 100.0;  // fill groups scan with the vector record's values
      v.BMPACC = 1000.0;
      v.STEP = 0.1;
      LayerInfo& b = layers.m_vBmpLayInfo[static_cast<std::size_t>(i)];
      b = v;
      b.mode = kLayerModeBitmap;
    }
    ctx.layers = &layers;
    ctx.drawing = &drawing;
    JobSettings& s = ctx.settings;
    s.start_vel = 5.0;
    s.start_acc = 150.0;
    s.none_vel = 300.0;
    s.none_acc = 3000.0;
    s.none_jerk = 40000.0;
    s.x_data = 5.0;
    s.y_data = 5.0;
    s.cure = 15.0;
    s.min_len = 0.2;
    s.error_len = 0.1;
    s.circle_table_on = false;
    ctx.planner.SetMessageSink([this](const std::string& t) { planner_messages.push_back(t); });
  }
  ~JobFixture() {
    ctx.planner.SetMessageSink(nullptr);
    drawing.kill_all();
  }
  JobFixture(const JobFixture&) = delete;
  JobFixture& operator=(const JobFixture&) = delete;

  LayerInfo& Layer(int i) { return layers.m_vLayInfo[static_cast<std::size_t>(i)]; }

  // A polyline on `layer`, added to the drawing and the order.
  Dw_Lines* Polyline(const Pts& pts, int layer = 0, const Pts& lead_in = {},
                     const Pts& lead_out = {}) {
    auto* l = new Dw_Lines();
    l->init(static_cast<int>(pts.size()), pts.data());
    l->build_draw();
    l->SetColor(layer, false);
    if (!lead_in.empty() || !lead_out.empty())
      l->SetStartAndEndEdge(ListOf(lead_in), ListOf(lead_out));
    Add(l, layer);
    return l;
  }

  Dw_Circle* Circle(double cx, double cy, double r, int layer = 0) {
    auto* c = new Dw_Circle(Gk_Pt(cx, cy, 0), r);
    c->build_draw();
    c->SetColor(layer, false);
    Add(c, layer);
    return c;
  }

  void Add(Dw_Drawable* e, int layer) {
    drawing.add_tail(e);
    ctx.ordered->push_back(e);
    for (const UsedLayer& u : layers.m_vUsedLay)
      if (u.layer == layer) return;
    layers.m_vUsedLay.emplace_back(layer, Layer(layer).mode, true);
  }

  // A group on `layer` filled over the given closed outlines; with
  // `outline_flag` its outlines are cut after the fill.
  Dw_Group* FillGroup(const std::vector<Pts>& outlines, int layer, bool outline_flag = false) {
    Dw_Group* group = nullptr;
    for (const Pts& pts : outlines) {
      auto* member = Member(new Dw_Lines());
      member->init(static_cast<int>(pts.size()), pts.data());
      member->build_draw();
      member->SetColor(layer, false);
      if (group == nullptr)
        group = new Dw_Group(member);
      else
        group->object_list().add(member);
    }
    group->build_draw();
    group->SetColor(layer, false);
    group->flag1(outline_flag ? 1 : 0);
    Add(group, layer);
    return group;
  }

  // Entities the drawing does not hold (members of groups), deleted last:
  // without an active drawing their containers leave them alone.
  template <class T>
  T* Member(T* e) {
    members.emplace_back(e);
    return e;
  }

  std::vector<std::unique_ptr<Dw_Object>> members;
  CFileModule layers;
  Dw_Object_List drawing;
  JobContext ctx;
  std::vector<std::string> planner_messages;
};

}  // namespace jobtest
