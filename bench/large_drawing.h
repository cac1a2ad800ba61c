#pragma once
// The large drawing the view benchmarks share: 100,000 short green lines and
// 10,000 red arcs scattered over a square metre, the same on every run.
#include <cmath>
#include <random>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/line.h"
#include "cadcore/kernel/drawing.h"

inline void FillLargeDrawing(Dw_Drawing& drawing) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(0.0, 1000.0);
  std::uniform_real_distribution<double> step(-20.0, 20.0);
  for (int i = 0; i < 100000; ++i) {
    Gk_Pt const a(at(random), at(random), 0.0);
    auto* line = new Dw_Line(a, a + Gk_Vec(step(random), step(random), 0.0));
    line->general().display_color(0x00C000);
    line->build_draw();
    drawing.object_list().add_tail(line);
  }
  for (int i = 0; i < 10000; ++i) {
    auto* arc =
        new Dw_Arc(Gk_Pt(at(random), at(random), 0.0), 5.0 + std::fabs(step(random)), 0.0, 4.0);
    arc->general().display_color(0x0000FF);
    arc->build_draw();
    drawing.object_list().add_tail(arc);
  }
}
