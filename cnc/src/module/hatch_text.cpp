// A hatch from the loop text of a plotter or job file: one Gk_Loop per point
// run, the pattern with its angle and scale, the layer of the pen name.
#include <string>

#include "cadcore/annotation/hatch.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/hatch_loop_text.h"
#include "cnc/module/file_module.h"
#include "geomkit/planar/loop.h"

void CFileModule::DrawHatch(std::string_view loops, std::string_view pattern, double angle,
                            double scale, std::string_view pen, int points_per_loop) {
  Dw_Drawing* drawing = g_active_operation != nullptr ? g_active_operation->drawing() : nullptr;
  if (drawing == nullptr) return;
  auto* hatch = new Dw_Hatch;
  Dw_Hatch_Type* record = hatch->get_hatchtype();
  Dw_String name(std::string(pattern).c_str());
  record->name(name);
  record->angle(angle);
  record->scale(scale);
  for (const std::vector<Gk_Pt>& run : ParseHatchLoopText(loops, points_per_loop)) {
    auto* loop = new Gk_Loop;
    for (const Gk_Pt& p : run) loop->add(p);
    hatch->loop_add(loop);
  }
  const int layer = static_cast<int>(GetLayIndex(pen));
  hatch->SetColor(layer, true);
  hatch->general().display_color(GetLayColor(pen));
  hatch->build_draw();
  drawing->add_object(hatch);
}
