#pragma once
// The numeric settings block of an editing context, addressed by array and
// index. Indexes and defaults are an interface shared with the main program.
#include <cstdint>

#include "geomkit/values/vectors.h"

class Dw_System_Setting {
 public:
  static constexpr int kLongCount = 50;
  static constexpr int kShortCount = 10;
  static constexpr int kRealCount = 30;
  static constexpr int kBoolCount = 30;
  static constexpr int kSnapCount = 120;
  static constexpr int kTextSize = 256;

  // Indexes of the elements the kernel reads; the main program addresses the
  // others (and these) by number.
  enum LongIndex : int {
    kBackgroundColour = 0,  // of the views; nodes contrast with it, previews XOR against it
    kEntityColour = 1,      // display colour of new drawables
    kRubberBandColour = 2,  // rubber-band previews
    kSelectedColour = 3,    // pen of selected hatches, trace texts and pictures
    kHighlightColour = 5,   // highlighted rubber bands
    kEntityDisplayWidth = 13,
    kArcSegments = 14,    // default tessellation counts by class
    kOtherSegments = 15,  // any class not named here
    kEllipseSegments = 16,
    kEllipticArcSegments = 17,
    kSplineSegments = 18,
    kPolylineSegments = 19,
    kGridColour = 20,
    kGlyphCurveSegments = 23,  // per quadratic segment of an outline glyph
    kSnapAperture = 24,        // pixels
    kUndoRecording = 26,       // non-zero: a context makes an undo recorder
    kLineTypeMaxRepeats = 43,  // most pattern repeats a line type still dashes
  };
  enum ShortIndex : int { kRubberBandPenStyle = 1, kRubberBandPenWidth = 6 };
  enum RealIndex : int { kEntityLineScale = 1, kEntityWidth = 2, kEntityThickness = 3 };
  enum BoolIndex : int {
    kRulerOriginIcon = 1,
    kGridInDrawingSpace = 2,
    kGridInScreenSpace = 14,  // when the drawing-space grid is off
    kSnapLockedEntities = 18,
    kRubberBandCrossHair = 20,
    kDimensionsAsBlocks = 22,  // new linear and aligned dimensions become block references
  };
  enum SnapIndex : int {
    kTrackExtension = 56,
    kTrackHorizontal = 100,
    kTrackVertical = 101,
    kTrackPerpendicular = 102,
  };

  Dw_System_Setting();
  Dw_System_Setting(Dw_System_Setting const&) = default;
  Dw_System_Setting& operator=(Dw_System_Setting const&) = default;
  virtual ~Dw_System_Setting() = default;

  // Out-of-range indexes, negative ones included, are clamped to the array.
  long get_long_val(int i) const;
  void set_long_val(int i, long v);
  unsigned short get_short_val(int i) const;
  void set_short_val(int i, unsigned short v);
  double get_real_val(int i) const;
  void set_real_val(int i, double v);
  unsigned short get_bool_val(int i) const;
  void set_bool_val(int i, unsigned short v);
  short get_snap_val(long i) const;
  void set_snap_val(long i, short v);
  bool explode_text() const { return explode_text_; }
  void explode_text(bool v) { explode_text_ = v; }

  Gk_Pt* points() { return points_; }
  char* text1() { return text1_; }
  char* text2() { return text2_; }
  char* text3() { return text3_; }

  // A default block for code that runs while no editing context exists.
  static Dw_System_Setting const& defaults();

 private:
  Gk_Pt points_[10];
  std::int32_t long_val_[kLongCount] = {};
  std::uint16_t short_val_[kShortCount] = {};
  double real_val_[kRealCount] = {};
  std::uint16_t bool_val_[kBoolCount] = {};
  std::int16_t snap_val_[kSnapCount] = {};
  bool explode_text_ = false;
  char text1_[kTextSize] = {};
  char text2_[kTextSize] = {};
  char text3_[kTextSize] = {};
};
