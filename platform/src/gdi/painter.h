#pragma once
// Strokes and fills for one drawing call on one DC: collects the outline the
// pen draws, fills the brush spans that are not on the outline, then writes
// the outline, so a raster operation touches each pixel of a figure once
// (self-crossing thin lines excepted, as on Windows). Pixels outside the
// DC's clip region are left alone. What it keeps grows with the figure's
// points and the surface, not with its pixels or the pen's width: lines
// are kept as lines, a wide pen as the capsules of its path.
#include <cstdint>
#include <span>
#include <vector>

#include "clip_region.h"
#include "device_context.h"
#include "gdi_objects.h"
#include "outline_mask.h"
#include "raster.h"
#include "ring_order.h"

namespace platform::detail {

struct Span {
  int y, x0, x1;  // [x0, x1)
};

class Painter {
 public:
  explicit Painter(const HDC__& dc);

  bool draws() const { return surface_ != nullptr; }
  const RECT& clip() const { return clip_; }
  bool has_pen() const { return style_ != PS_NULL; }
  bool has_brush() const { return brush_ != nullptr; }

  // Dash patterns run on along consecutive segments of one figure.
  void StrokeLine(POINT a, POINT b);
  // A line of a plain pen (solid, one pixel) written at once, for calls
  // that fill nothing: the same pixels in the same order as StrokeLine and
  // Commit, without collecting them first. False (nothing drawn) for any
  // other pen.
  bool DrawPlainLine(POINT a, POINT b);
  // The same for each segment of an open polyline, so that a polyline of
  // millions of points is drawn without a record of each segment.
  bool DrawPlainPolyline(std::span<const POINT> points);
  void StrokePolyline(std::span<const POINT> points, bool closed);
  // Ellipse or arc outline pixels, those of `arc` in its direction.
  void StrokeRing(const RECT& box, const ArcSweep& arc);
  void NewFigure() { phase_ = 0; }

  // Fills `fill` (brush, raster operation) except outline pixels, then the outline.
  void Commit(std::span<const Span> fill = {});

 private:
  struct Mark {
    int x, y;
    bool on;  // pen colour; else a dash gap painted in the background colour
  };
  // A line of a thin pen, its pixels drawn again when needed rather than
  // kept; or a run [first, last) of ring_, the pixels of an ellipse.
  struct Outline {
    POINT a{}, b{};
    std::int64_t phase = 0;
    std::size_t first = 0, last = 0;
    bool ring = false;
  };
  bool PatternOn(std::int64_t index) const;
  // A plain pen with nothing collected yet: what it draws can be written at once.
  bool Plain() const { return draws() && style_ == PS_SOLID && width_ == 1 && outline_.empty(); }
  // fn(x, y, on) for each pixel of a thin pen's outline, in drawing order.
  template <class Fn>
  void ForEachOutlinePixel(Fn&& fn) const;
  // Where a thin pen's outline lies within the clip.
  RECT OutlineBox() const;
  // Whether the outline passes many times over the pixels of its box.
  bool PassesOften() const;
  void AddRingCapsules(const RECT& box, const ArcSweep& arc, const RingOrder& order);
  std::vector<Span> WideOutline() const;
  void Fill(std::span<const Span> fill, const OutlineMask& outline);

  Surface* surface_ = nullptr;
  RECT clip_{};
  const ClipMask* region_ = nullptr;
  int rop_ = R2_COPYPEN;
  int style_ = PS_SOLID;
  int width_ = 1;
  bool opaque_gaps_ = false;
  const BrushObject* brush_ = nullptr;  // solid or hatched; null paints no fill
  std::uint32_t pen_pixel_ = 0, bk_pixel_ = 0, brush_pixel_ = 0;
  std::int64_t phase_ = 0;
  std::vector<Outline> outline_;  // thin pens
  std::vector<Mark> ring_;
  std::vector<Capsule> capsules_;  // wide pens: the path the pen is drawn along
};

}  // namespace platform::detail
