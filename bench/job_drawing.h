#pragma once
// What the job-building benchmarks share: cut layers in the layer tables,
// small round contours as polylines, and the planner's settings of the
// shipped configuration.
#include <cmath>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "jobstream/context/job_context.h"

// Every layer of the tables cuts at 150 mm/s and 60/20 % power; `output`
// says whether the layers are processed.
inline void FillCutLayers(CFileModule& layers, int output) {
  layers.m_vLayInfo.resize(kLayerCount);
  layers.m_vBmpLayInfo.resize(kLayerCount);
  for (int i = 0; i < kLayerCount; ++i) {
    LayerInfo& l = layers.m_vLayInfo[static_cast<std::size_t>(i)];
    l.layer = i;
    l.mode = kLayerModeCut;
    l.output = output;
    l.WORKSPEED = 150;
    l.WORKACC = 2000;
    l.LASERENERGY = l.LASERENERGY1 = 60;
    l.MINLASERENERGY = l.MINLASERENERGY1 = 20;
  }
}

// A closed polyline of `vertices` sides round (cx, cy) on `layer`, built
// for drawing.
inline Dw_Lines* RoundContour(double cx, double cy, double radius, int vertices, int layer) {
  std::vector<Gk_Pt> pts;
  for (int v = 0; v <= vertices; ++v) {
    const double a = 2 * M_PI * (v % vertices) / vertices;
    pts.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a), 0.0);
  }
  auto* e = new Dw_Lines();
  e->init(static_cast<int>(pts.size()), pts.data());
  e->build_draw();
  e->SetColor(layer, false);
  return e;
}

// The planner's speeds, accelerations and tolerances of the shipped
// configuration; its messages go nowhere.
inline void ShippedPlannerSettings(JobContext& ctx) {
  JobSettings& s = ctx.settings;
  s.start_vel = 5;
  s.start_acc = 150;
  s.none_vel = 300;
  s.none_acc = 3000;
  s.none_jerk = 40000;
  s.x_data = s.y_data = 5;
  s.cure = 15;
  s.min_len = 0.2;
  s.error_len = 0.1;
  ctx.planner.SetMessageSink([](const std::string&) {});
}
