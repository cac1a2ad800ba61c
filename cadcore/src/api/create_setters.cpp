// The small setters and look-ups exported beside the creators.
#include <array>
#include <cmath>

#include "api/creation.h"
#include "cadcore/api/create_blocks.h"
#include "cadcore/api/create_entities.h"
#include "cadcore/api/create_records.h"
#include "cadcore/api/create_setters.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/polyline.h"
#include "cadcore/kernel/layer.h"
#include "geomkit/planar/loop.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"

namespace {

constexpr long rgb(int r, int g, int b) {
  // Red lands in the low byte. For example, rgb(255, 0, 0) is 0xFF and rgb(0, 0, 255) is 0xFF0000.
  return static_cast<long>(r) | static_cast<long>(g) << 8 | static_cast<long>(b) << 16;
}

// The CAD colour numbers 0..256 as 0x00BBGGRR: named colours and greys, then
// 24 hues of ten entries each (full and pale hue at five brightness steps),
// six greys and black.
std::array<long, 257> make_index_colours() {
  // Zero-initialised, so entries 0..256 all start at 0.
  std::array<long, 257> t{};
  constexpr int kNamed[10][3] = {{0, 0, 0},       {255, 0, 0},    {255, 255, 0}, {0, 255, 0},
                                 {0, 255, 255},   {0, 0, 255},    {255, 0, 255}, {0, 0, 0},
                                 {152, 152, 152}, {192, 192, 192}};
  for (int i = 0; i < 10; ++i) t[i] = rgb(kNamed[i][0], kNamed[i][1], kNamed[i][2]);
  constexpr int kHue[24][3] = {
      {255, 0, 0},   {255, 64, 0},  {255, 128, 0}, {255, 191, 0}, {255, 255, 0}, {191, 255, 0},
      {128, 255, 0}, {64, 255, 0},  {0, 255, 0},   {0, 255, 64},  {0, 255, 128}, {0, 255, 191},
      {0, 255, 255}, {0, 191, 255}, {0, 128, 255}, {0, 64, 255},  {0, 0, 255},   {64, 0, 255},
      {128, 0, 255}, {191, 0, 255}, {255, 0, 255}, {255, 0, 191}, {255, 0, 128}, {255, 0, 64}};
  constexpr int kBrightness[5] = {255, 166, 128, 76, 38};
  for (int k = 0; k < 24; ++k) {
    for (int j = 0; j < 5; ++j) {
      int full[3], pale[3];
      for (int c = 0; c < 3; ++c) {
        double const base = kHue[k][c];
        // The pale variant lies halfway from the hue to 255. For hue {255, 128, 0} at brightness
        // 166, full is {166, 83, 0} and pale is lround of {166, 124.66, 83}, which gives {166,
        // 125, 83}.
        double const light = base + (255.0 - base) / 2.0;
        full[c] = static_cast<int>(std::lround(base * kBrightness[j] / 255.0));
        pale[c] = static_cast<int>(std::lround(light * kBrightness[j] / 255.0));
      }
      // Hue k fills entries 10(k+1) to 10(k+1)+9, with even entries full and odd ones pale. Hue 0
      // fills 10..19 and hue 23 fills 240..249.
      t[10 * (k + 1) + 2 * j] = rgb(full[0], full[1], full[2]);
      t[10 * (k + 1) + 2 * j + 1] = rgb(pale[0], pale[1], pale[2]);
    }
  }
  // 255 is a grey like 253, not white.
  constexpr int kGreys[6] = {84, 118, 152, 187, 221, 187};
  for (int i = 0; i < 6; ++i) t[250 + i] = rgb(kGreys[i], kGreys[i], kGreys[i]);
  t[256] = 0;
  return t;
}

}  // namespace

bool api_dw_set_pline_pos(Dw_Polyline*& pl, int i, double x, double y, double z) {
  // Negative indices are rejected before the cast to unsigned, so the cast cannot wrap.
  if (pl == nullptr || i < 0 || static_cast<unsigned long>(i) >= pl->count()) return false;
  pl->pline_pos()[i].pt = Gk_Pt(x, y, z);
  return true;
}

bool api_dw_set_ptset_pos(Dw_Drawable*& e, int i, double x, double y, double z) {
  if (e == nullptr) return false;
  // Entities other than point sets are left unchanged and still report success.
  if (e->object_id() != Dw_Object::kLines) return true;
  auto* lines = static_cast<Dw_Lines*>(e);
  if (i < 0 || i >= lines->count()) return false;
  lines->points()[i] = Gk_Pt(x, y, z);
  return true;
}

// The second long is ignored. The colour is always set, but the layer is cleared to null when
// there is no drawing, the index is negative, or no layer has that index.
bool api_set_drawable_prop(Dw_Drawable*& e, long color, long, long layer) {
  if (e == nullptr) return false;
  e->general().color(color);
  Dw_Drawing* d = dw_active_drawing();
  e->general().layer(d != nullptr && layer >= 0 ? d->find_layer(static_cast<unsigned long>(layer))
                                                : nullptr);
  return true;
}

long api_dw_get_color_byindex(short index, short layer) {
  // For -1 and 256, the colour of the layer found by `layer` is used. Without such a layer, -1
  // falls through to 0 and 256 takes table entry 256.
  if (index == -1 || index == 256) {
    Dw_Drawing* d = dw_active_drawing();
    Dw_Layer* l =
        d != nullptr && layer >= 0 ? d->find_layer(static_cast<unsigned long>(layer)) : nullptr;
    if (l != nullptr) return static_cast<long>(l->color());
  }
  // Built once, on the first call.
  static std::array<long, 257> const colours = make_index_colours();
  return index >= 0 && index <= 256 ? colours[static_cast<std::size_t>(index)] : 0;
}

void convert_arc_2_lines(Dw_Pline_Pos& a, Dw_Pline_Pos& b, Gk_Loop* loop) {
  if (loop == nullptr) return;
  Gk_Vec const chord = b.pt - a.pt;
  Gk_Pt const middle = a.pt + chord / 2.0;
  // The third point is the chord's midpoint pushed sideways (chord × z) by half the chord times
  // the bulge. For a chord of length 2 with bulge 1, it lies 1 from the midpoint, which gives a
  // half circle.
  Gk_Pt const third =
      middle + normalise(chord * Gk_Vec(0.0, 0.0, 1.0)) * (chord.len() / 2.0 * a.bulge);
  bool const ccw = a.bulge > 0.0;
  Gk_Pt centre;
  double radius = 0.0;
  // Without a bulge to speak of the points are collinear: no circle, the chord.
  if (std::fabs(a.bulge) < resabs ||
      !api_dw_get_3ptcircle(ccw ? a.pt : b.pt, third, ccw ? b.pt : a.pt, centre, radius)) {
    loop->add(a.pt);
    return;
  }
  constexpr unsigned long kPoints = 50;
  std::array<Gk_Pt, kPoints> pts;
  Gk_Pt* p = pts.data();
  arc_to_ptset(centre, radius, ccw ? a.pt : b.pt, ccw ? b.pt : a.pt, kPoints, p);
  // Reversing restores the order from a to b for clockwise arcs.
  if (!ccw) api_dw_reverse_pts(p, static_cast<int>(kPoints));
  // Adds 49 of the 50 points and leaves out the end b, as the chord case does, so the next
  // segment's start is not repeated.
  for (unsigned long k = 0; k + 1 < kPoints; ++k) loop->add(pts[k]);
}
