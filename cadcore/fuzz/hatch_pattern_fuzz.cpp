// Hatch pattern texts come from drawings and the user (key -312 of a
// hatch). Any text must set the pattern without a crash, and the pattern
// engine must lay it over a ring and end: every crossing it reports lies on
// the ring's box, its work list comes back empty, and a copy of the pattern
// holds the same definition lines however often it is made.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cadcore/annotation/hatch.h"
#include "cadcore/kernel/property_keys.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/loop.h"

namespace {

Gk_Loop* square(double x0, double y0, double x1, double y1) {
  Gk_Pt const pts[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  return new Gk_Loop(pts, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Long texts only repeat what short ones reach, at a cost per family.
  if (size < 1 || size > 256) return 0;
  // The first byte: the pattern's scale and angle.
  double const scale = 0.25 + (data[0] & 0x0F) * 0.25;
  double const angle = (data[0] >> 4) * 0.4;  // radians
  std::string const text(reinterpret_cast<const char*>(data + 1), size - 1);

  Dw_Hatch hatch;
  hatch.loop_add(square(0, 0, 10, 10));
  hatch.loop_add(square(3, 2, 7, 8));
  hatch.set_string(kKeyPatternText, text.c_str());
  hatch.set_real(kKeyPatternScale, scale);
  Dw_Hatch_Type& pattern = *hatch.get_hatchtype();
  pattern.angle(angle);
  hatch.build_draw();  // the scan fill at the same scale, in degrees

  Gk_Void_List work, out;
  if (!pattern.render_loops_to_ptsets_list(hatch.loop_list(), work, out, 0)) std::abort();
  if (!work.is_empty()) std::abort();
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next()) {
    auto* sets = static_cast<Gk_Pt_Sets*>(n->entity());
    if (sets->pts_count() < 2) std::abort();
    for (unsigned long i = 0; i < sets->pts_count(); ++i) {
      Gk_Pt const& p = sets->points()[i];
      if (!(p.x() > -1e-6 && p.x() < 10 + 1e-6 && p.y() > -1e-6 && p.y() < 10 + 1e-6)) std::abort();
    }
    delete sets;
  }

  Dw_Hatch_Type copy;
  pattern.copy_to(&copy);
  pattern.copy_to(&copy);
  if (copy.string_list().count() != pattern.string_list().count()) std::abort();
  return 0;
}
