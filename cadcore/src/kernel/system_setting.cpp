/*
 * Keeps program settings in five fixed arrays: long, short, real, bool and snap. They are indexed
 * by named constants or by plain numbers. The constructor writes the default values. Every getter
 * and setter clamps its index, so an out-of-range index reaches an end element instead of failing.
 * defaults() hands out one shared, unchanging copy as built.
 */
#include "cadcore/kernel/system_setting.h"

#include <algorithm>

namespace {

// Clamps a settings index into [0, count - 1]: indexes come from callers and
// files, and a negative one must not read before the array.
template <typename Index>
int clamp_index(Index i, int count) {
  // For example, with a count of 50, -3 maps to 0 and 72 maps to 49.
  if (i < 0) return 0;
  if (i >= count) return count - 1;
  return static_cast<int>(i);
}

}  // namespace

Dw_System_Setting::Dw_System_Setting() {
  // Colours of the views, rubber bands and selection.
  long_val_[kBackgroundColour] = 0;
  long_val_[kEntityColour] = 0xFFFFFF;
  long_val_[kRubberBandColour] = 0x00FF00;
  long_val_[kSelectedColour] = 0x0000FF;
  long_val_[4] = 0x0000FF;
  long_val_[kHighlightColour] = 0x0000FF;
  long_val_[6] = 0xFFFFFF;
  long_val_[7] = 0xFF0000;
  long_val_[8] = 0xFF00FF;
  long_val_[9] = 0xFFFF00;
  long_val_[11] = 0x00FFFF;
  // Default display width and tessellation counts.
  long_val_[kEntityDisplayWidth] = 0;
  // The tessellation counts differ by curve kind.
  long_val_[kArcSegments] = 30;
  long_val_[kOtherSegments] = 60;
  long_val_[kEllipseSegments] = 80;
  long_val_[kEllipticArcSegments] = 60;
  long_val_[kSplineSegments] = 100;
  long_val_[kPolylineSegments] = 10;
  long_val_[kGridColour] = 0xAAAAAA;
  long_val_[kGlyphCurveSegments] = 3;
  long_val_[kSnapAperture] = 4;
  long_val_[kUndoRecording] = -1;  // on
  // Dimension style defaults (8, 9 and 11 above too); unnamed elements are
  // the main program's.
  long_val_[30] = 2;
  long_val_[31] = 2;
  long_val_[32] = 2;
  long_val_[34] = 4;
  long_val_[35] = 3;
  long_val_[38] = 4;
  long_val_[39] = 1;
  long_val_[40] = 1;
  long_val_[41] = 2;
  // Caps the repeats of a line type pattern.
  long_val_[kLineTypeMaxRepeats] = 250;

  // The two rubber-band pen entries bracket index 2, which has no name.
  short_val_[kRubberBandPenStyle] = 0;
  short_val_[2] = 2;
  short_val_[kRubberBandPenWidth] = 0;

  real_val_[kEntityLineScale] = 1.0;
  real_val_[kEntityWidth] = 0.3;
  real_val_[kEntityThickness] = 0.0;
  real_val_[5] = 4.0;
  real_val_[6] = 10.0;
  real_val_[7] = -1.0;
  real_val_[10] = 25.4;
  real_val_[11] = 3.0;
  real_val_[12] = 0.09;
  real_val_[15] = 2.0;
  real_val_[16] = 0.0625;
  real_val_[17] = 2.0;
  real_val_[18] = 1.0;
  real_val_[20] = 1.0;
  real_val_[25] = 3.0;

  bool_val_[9] = 1;
  bool_val_[16] = 1;
  bool_val_[17] = 1;
  bool_val_[19] = 1;
  bool_val_[24] = 1;

  // Both the horizontal and vertical tracking entries start on.
  snap_val_[kTrackHorizontal] = 1;
  snap_val_[kTrackVertical] = 1;
}

long Dw_System_Setting::get_long_val(int i) const {
  return long_val_[clamp_index(i, kLongCount)];
}
void Dw_System_Setting::set_long_val(int i, long v) {
  // Stored as a 32-bit value, so a long outside that range does not keep its value.
  long_val_[clamp_index(i, kLongCount)] = static_cast<std::int32_t>(v);
}
unsigned short Dw_System_Setting::get_short_val(int i) const {
  return short_val_[clamp_index(i, kShortCount)];
}
void Dw_System_Setting::set_short_val(int i, unsigned short v) {
  short_val_[clamp_index(i, kShortCount)] = v;
}
double Dw_System_Setting::get_real_val(int i) const {
  return real_val_[clamp_index(i, kRealCount)];
}
void Dw_System_Setting::set_real_val(int i, double v) {
  real_val_[clamp_index(i, kRealCount)] = v;
}
unsigned short Dw_System_Setting::get_bool_val(int i) const {
  return bool_val_[clamp_index(i, kBoolCount)];
}
void Dw_System_Setting::set_bool_val(int i, unsigned short v) {
  bool_val_[clamp_index(i, kBoolCount)] = v;
}
// The index is a long here, and the clamp template accepts it unchanged.
short Dw_System_Setting::get_snap_val(long i) const {
  return snap_val_[clamp_index(i, kSnapCount)];
}
void Dw_System_Setting::set_snap_val(long i, short v) {
  snap_val_[clamp_index(i, kSnapCount)] = v;
}

Dw_System_Setting const& Dw_System_Setting::defaults() {
  // Built on first call; set calls on other instances never change it.
  static Dw_System_Setting const block;
  return block;
}
