// Drawing a metafile's steps onto a device context through the layer's own
// GDI calls. Frame coordinates become device pixels here; figures are cut
// to a square far beyond any surface before they become integers, so that
// a picture drawn at a huge zoom still draws its visible part exactly. A
// band of a larger drawing is placed, cut and rounded as the whole drawing
// is, and only then moved to its rows.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "metafile_program.h"
#include "metafile_work.h"
#include "platform/gdi/gdi.h"

namespace {

// Device coordinates are kept within this square.
constexpr double kFar = 0x1p30;
// Rectangles need a margin beyond the surface for the widest pen.
constexpr long kRectangleMargin = 1100;
// The layer's dash and dot patterns all repeat within this many pixels.
constexpr double kDashRepeat = 24;
constexpr double kMaxFontPixels = 0x1p18;
constexpr int kMaxBezierSteps = 64;
// The layer draws wider pens at this width.
constexpr int kWidestPen = 1024;
// A change of pen, brush, font, colour or mode, and a single pixel.
constexpr std::uint64_t kStateWork = 64;

struct Device_Point {
  double x, y;
};

LONG to_pixel(double v) {
  return static_cast<LONG>(std::floor(std::clamp(v, -kFar, kFar) + 0.5));
}

// The pixels of the surface: those of the whole drawing, the rows above
// the surface's first taken off once rounded.
struct Pixel_Grid {
  long first_row = 0;
  POINT operator()(Device_Point p) const {
    return POINT{to_pixel(p.x), static_cast<LONG>(to_pixel(p.y) - first_row)};
  }
};

// The pixel of `v` along a side of the surface `length` pixels long, which
// starts `first` pixels into the drawing; one beyond the margin on either
// end is moved in by whole repeats of the dashes to within a repeat of the
// margin. A rectangle's far edges so come near while its edges on the
// surface keep their dashes where those of the whole rectangle fall,
// whatever the surface's size and place (a band of a larger picture, a
// window).
LONG pulled_in(double v, long first, long length) {
  // Taken where it lies, not cut to the square first: the dashes are those
  // of the rectangle as far as it reaches.
  const double p = std::floor(std::clamp(v, -0x1p62, 0x1p62) + 0.5) - double(first);
  const double lo = -kRectangleMargin, hi = double(length) + kRectangleMargin;
  if (p < lo) return static_cast<LONG>(lo - std::fmod(lo - p, kDashRepeat));
  if (p > hi) return static_cast<LONG>(hi + std::fmod(p - hi, kDashRepeat));
  return static_cast<LONG>(p);
}

bool inside(Device_Point p) {
  return std::fabs(p.x) <= kFar && std::fabs(p.y) <= kFar;
}

// The part of a closed figure within the square (one edge of it at a time).
std::vector<Device_Point> clip_closed(std::vector<Device_Point> figure) {
  auto clip = [&figure](auto in, auto cross) {
    std::vector<Device_Point> out;
    for (std::size_t i = 0; i < figure.size(); ++i) {
      const Device_Point& a = figure[(i + figure.size() - 1) % figure.size()];
      const Device_Point& b = figure[i];
      if (in(b)) {
        if (!in(a)) out.push_back(cross(a, b));
        out.push_back(b);
      } else if (in(a)) {
        out.push_back(cross(a, b));
      }
    }
    figure = std::move(out);
  };
  for (const double bound : {-kFar, kFar}) {
    const bool low = bound < 0;
    clip([&](Device_Point p) { return low ? p.x >= bound : p.x <= bound; },
         [&](Device_Point a, Device_Point b) {
           return Device_Point{bound, a.y + (b.y - a.y) * (bound - a.x) / (b.x - a.x)};
         });
    clip([&](Device_Point p) { return low ? p.y >= bound : p.y <= bound; },
         [&](Device_Point a, Device_Point b) {
           return Device_Point{a.x + (b.x - a.x) * (bound - a.y) / (b.y - a.y), bound};
         });
  }
  return figure;
}

// The runs of an open figure within the square (Liang-Barsky per segment).
std::vector<std::vector<POINT>> clip_open(const std::vector<Device_Point>& figure,
                                          const Pixel_Grid& pixel_of) {
  std::vector<std::vector<POINT>> runs;
  bool joined = false;
  for (std::size_t i = 0; i + 1 < figure.size(); ++i) {
    const Device_Point a = figure[i], b = figure[i + 1];
    if (inside(a) && inside(b)) {
      if (!joined) runs.push_back({pixel_of(a)});
      runs.back().push_back(pixel_of(b));
      joined = true;
      continue;
    }
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x + kFar, kFar - a.x, a.y + kFar, kFar - a.y};
    bool visible = true;
    for (int k = 0; k < 4 && visible; ++k) {
      if (p[k] == 0) {
        visible = q[k] >= 0;
      } else {
        const double r = q[k] / p[k];
        if (p[k] < 0)
          t0 = std::max(t0, r);
        else
          t1 = std::min(t1, r);
        visible = t0 <= t1;
      }
    }
    if (!visible) {
      joined = false;
      continue;
    }
    const Device_Point from{a.x + t0 * dx, a.y + t0 * dy}, to{a.x + t1 * dx, a.y + t1 * dy};
    if (!joined || t0 > 0) runs.push_back({pixel_of(from)});
    runs.back().push_back(pixel_of(to));
    joined = t1 >= 1;
  }
  return runs;
}

// Cubic segments as a polyline: about one segment per two pixels of control
// polygon, within bounds.
std::vector<Device_Point> flatten(const std::vector<Device_Point>& c) {
  std::vector<Device_Point> out{c.front()};
  for (std::size_t k = 0; k + 3 < c.size(); k += 3) {
    double length = 0;
    for (std::size_t i = k; i < k + 3; ++i)
      length += std::hypot(c[i + 1].x - c[i].x, c[i + 1].y - c[i].y);
    const int steps =
        static_cast<int>(std::clamp(std::ceil(length / 2), 1.0, double(kMaxBezierSteps)));
    for (int j = 1; j <= steps; ++j) {
      const double t = double(j) / steps, s = 1 - t;
      const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
      out.push_back({b0 * c[k].x + b1 * c[k + 1].x + b2 * c[k + 2].x + b3 * c[k + 3].x,
                     b0 * c[k].y + b1 * c[k + 1].y + b2 * c[k + 2].y + b3 * c[k + 3].y});
    }
  }
  return out;
}

// Where a play goes: onto the DC's own surface, drawing, or only counting
// what drawing onto a surface of that size would cost.
struct Play_Surface {
  int width = 0, height = 0;
  bool draws = true;
};

class Player {
 public:
  Player(const Metafile_Program& program, HDC dc, const Play_Surface& surface,
         const Metafile_Placement& at, Metafile_Work& work, Metafile_Text_Work::Loaded* loaded)
      : program_(program), dc_(dc), at_(at), pixel_of_{at.first_row}, work_(work), text_(loaded) {
    surface_w_ = surface.width;
    surface_h_ = surface.height;
    draws_ = surface.draws;
    surface_ = RECT{0, 0, surface_w_, surface_h_};
    text_color_ = GetTextColor(dc);
    bk_color_ = GetBkColor(dc);
    bk_mode_ = GetBkMode(dc);
    align_ = GetTextAlign(dc);
    fill_ = GetPolyFillMode(dc);
    rop2_ = GetROP2(dc);
    arc_direction_ = GetArcDirection(dc);
    MoveToEx(dc, 0, 0, &position_);
    rop_ = rop2_;
  }
  ~Player() {
    // The DC as it came: its objects back in, then ours can go.
    if (old_pen_ != nullptr) SelectObject(dc_, old_pen_);
    if (old_brush_ != nullptr) SelectObject(dc_, old_brush_);
    if (old_font_ != nullptr) SelectObject(dc_, old_font_);
    for (HGDIOBJ o : {pen_, brush_, font_})
      if (o != nullptr) DeleteObject(o);
    SetTextColor(dc_, text_color_);
    SetBkColor(dc_, bk_color_);
    SetBkMode(dc_, bk_mode_);
    SetTextAlign(dc_, align_);
    SetPolyFillMode(dc_, fill_);
    SetROP2(dc_, rop2_);
    SetArcDirection(dc_, arc_direction_);
    MoveToEx(dc_, position_.x, position_.y, nullptr);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void run() {
    if (work_.cut_short) return;
    for (const Metafile_Op& op : program_.ops) {
      if (!step(op)) {
        work_.cut_short = true;
        return;
      }
    }
  }

 private:
  // Takes a step's work from what is left, or answers false when it does
  // not fit.
  bool charge(std::uint64_t units) {
    const std::uint64_t left = work_.budget > work_.spent ? work_.budget - work_.spent : 0;
    if (units > left) return false;
    work_.spent += units;
    return true;
  }

  Device_Point device(const Metafile_Point& p) const {
    return {at_.x0 + p.u * at_.sx, at_.y0 + p.v * at_.sy};
  }
  Device_Point point(const Metafile_Op& op, std::uint32_t i) const {
    return device(program_.points[op.first + i]);
  }
  // The figures of a step in device coordinates, each closed or not.
  std::vector<std::pair<std::vector<Device_Point>, bool>> figures(const Metafile_Op& op) const {
    std::vector<std::pair<std::vector<Device_Point>, bool>> out;
    std::uint32_t at = op.first;
    for (std::uint32_t f = op.figure; f < op.figure + op.figures; ++f) {
      const Metafile_Figure& fig = program_.figures[f];
      std::vector<Device_Point> points;
      for (std::uint32_t k = 0; k < fig.count; ++k)
        points.push_back(device(program_.points[at + k]));
      at += fig.count;
      out.emplace_back(std::move(points), fig.closed);
    }
    return out;
  }

  void replace(HGDIOBJ& ours, HGDIOBJ& old, HGDIOBJ fresh) {
    if (fresh == nullptr) return;
    HGDIOBJ previous = SelectObject(dc_, fresh);
    if (old == nullptr) old = previous;
    if (ours != nullptr) DeleteObject(ours);
    ours = fresh;
  }

  void pen(const Metafile_Op& op) {
    const int style = op.a >= PS_SOLID && op.a <= PS_INSIDEFRAME ? op.a : PS_SOLID;
    const double width = std::min(std::fabs(op.size * at_.sx), 4096.0);
    const int pixels = static_cast<int>(std::lround(width));
    replace(pen_, old_pen_, CreatePen(style, pixels, op.colour));
    stroke_.width = std::clamp(pixels, 1, kWidestPen);
    stroke_.none = style == PS_NULL;
    stroke_.styled = stroke_.width == 1 && style >= PS_DASH && style <= PS_DASHDOTDOT;
  }
  void brush(const Metafile_Op& op) {
    if (op.a == static_cast<int>(BS_NULL)) {
      // No fill: the stock hollow brush, which is never ours to delete.
      HGDIOBJ previous = SelectObject(dc_, GetStockObject(NULL_BRUSH));
      if (old_brush_ == nullptr) old_brush_ = previous;
      if (brush_ != nullptr) DeleteObject(brush_);
      brush_ = nullptr;
      hatched_ = false;
      hollow_ = true;
      return;
    }
    HBRUSH b = op.a == static_cast<int>(BS_HATCHED) ? CreateHatchBrush(op.b, op.colour) : nullptr;
    hatched_ = b != nullptr;
    hollow_ = false;
    replace(brush_, old_brush_, b != nullptr ? b : CreateSolidBrush(op.colour));
  }
  void font(const Metafile_Op& op) {
    double h = op.size * std::fabs(at_.sy);
    if (h != 0 && std::fabs(h) < 1) h = std::copysign(1.0, h);
    h = std::clamp(h, -kMaxFontPixels, kMaxFontPixels);
    const double w = std::min(op.size2 * std::fabs(at_.sx), kMaxFontPixels);
    const int weight = std::clamp(op.b, 0, 1000);
    Metafile_Text_Work::Font f;
    f.height = static_cast<int>(std::lround(h));
    f.width = static_cast<int>(std::lround(w));
    f.escapement = op.a;
    f.weight = weight;
    f.italic = (op.c & 1) != 0;
    f.face = std::string(program_.text_of(op));
    replace(font_, old_font_,
            CreateFont(f.height, f.width, op.a, op.a, weight, op.c & 1, 0, 0, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       f.face.c_str()));
    text_.select(f);
  }

  Metafile_Fill filling() const {
    if (hollow_) return Metafile_Fill::kNone;
    return hatched_ || rop_ != R2_COPYPEN ? Metafile_Fill::kPatterned : Metafile_Fill::kPlain;
  }

  bool polylines(const Metafile_Op& op) {
    std::vector<std::vector<POINT>> runs;
    for (auto& [points, closed] : figures(op)) {
      if (closed && !points.empty()) points.push_back(points.front());
      for (std::vector<POINT>& run : clip_open(points, pixel_of_))
        if (run.size() >= 2) runs.push_back(std::move(run));
    }
    return draw_runs(runs);
  }
  bool draw_runs(const std::vector<std::vector<POINT>>& runs) {
    if (!charge(polyline_work(runs, stroke_, surface_))) return false;
    if (!draws_) return true;
    for (const std::vector<POINT>& run : runs)
      Polyline(dc_, run.data(), static_cast<int>(run.size()));
    return true;
  }
  bool polygons(const Metafile_Op& op, const Metafile_Stroke& pen) {
    std::vector<std::vector<POINT>> shapes;
    for (auto& figure : figures(op)) {
      std::vector<POINT> shape;
      for (const Device_Point& p : clip_closed(std::move(figure.first)))
        shape.push_back(pixel_of_(p));
      if (shape.size() >= 2) shapes.push_back(std::move(shape));
    }
    if (!charge(polygon_work(shapes, pen, filling(), surface_))) return false;
    if (!draws_) return true;
    if (shapes.size() == 1) {
      Polygon(dc_, shapes[0].data(), static_cast<int>(shapes[0].size()));
      return true;
    }
    // Several figures fill together, by the fill mode.
    BeginPath(dc_);
    for (const auto& shape : shapes) Polygon(dc_, shape.data(), static_cast<int>(shape.size()));
    EndPath(dc_);
    StrokeAndFillPath(dc_);
    return true;
  }
  bool fill_only(const Metafile_Op& op) {
    HGDIOBJ pen = SelectObject(dc_, GetStockObject(NULL_PEN));
    Metafile_Stroke none;
    none.none = true;
    const bool drawn = polygons(op, none);
    SelectObject(dc_, pen);
    return drawn;
  }
  bool beziers(const Metafile_Op& op) {
    std::vector<Device_Point> controls;
    for (std::uint32_t i = 0; i < op.count; ++i) controls.push_back(point(op, i));
    std::vector<std::vector<POINT>> runs;
    for (std::vector<POINT>& run : clip_open(flatten(controls), pixel_of_))
      if (run.size() >= 2) runs.push_back(std::move(run));
    return draw_runs(runs);
  }
  bool rectangle(const Metafile_Op& op) {
    const Device_Point from = point(op, 0), to = point(op, 1);
    POINT a = pixel_of_(from), b = pixel_of_(to);
    // Rows beyond the surface cost without showing: the edges go just
    // outside it, where even the widest outline stays off the surface.
    if (surface_w_ > 0 && surface_h_ > 0) {
      const long row = at_.first_row;
      a = POINT{pulled_in(from.x, 0, surface_w_), pulled_in(from.y, row, surface_h_)};
      b = POINT{pulled_in(to.x, 0, surface_w_), pulled_in(to.y, row, surface_h_)};
    }
    if (!charge(rectangle_work(RECT{a.x, a.y, b.x, b.y}, stroke_, filling(), surface_)))
      return false;
    if (draws_) Rectangle(dc_, a.x, a.y, b.x, b.y);
    return true;
  }
  bool curve(const Metafile_Op& op) {
    const POINT a = pixel_of_(point(op, 0)), b = pixel_of_(point(op, 1));
    const RECT box{a.x, a.y, b.x, b.y};
    if (op.step == Metafile_Step::kEllipse) {
      if (!charge(curve_work(Metafile_Curve::kEllipse, box, stroke_, filling(), surface_)))
        return false;
      if (draws_) Ellipse(dc_, a.x, a.y, b.x, b.y);
      return true;
    }
    const POINT s = pixel_of_(point(op, 2)), e = pixel_of_(point(op, 3));
    const bool arc = op.step == Metafile_Step::kArc;
    if (!charge(curve_work(arc ? Metafile_Curve::kArc : Metafile_Curve::kPie, box, stroke_,
                           filling(), surface_)))
      return false;
    if (!draws_) return true;
    if (arc)
      Arc(dc_, a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y);
    else
      Pie(dc_, a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y);
    return true;
  }
  bool text(const Metafile_Op& op) {
    const Device_Point p = point(op, 0);
    if (!inside(p)) return charge(kMetafileCallWork);
    const std::string_view text = program_.text_of(op);
    const POINT at = pixel_of_(p);
    // Loading the glyphs is counted before they are measured, the rest
    // once they are.
    if (!charge(kMetafileCallWork + text_.loads(text))) return false;
    if (!charge(text_.drawing(dc_, at, text, surface_))) return false;
    if (draws_) TextOut(dc_, at.x, at.y, text.data(), static_cast<int>(op.text_size));
    return true;
  }

  // Plays one step; false when the work left does not allow it.
  bool step(const Metafile_Op& op) {
    switch (op.step) {
      case Metafile_Step::kPen:
      case Metafile_Step::kBrush:
      case Metafile_Step::kFont:
      case Metafile_Step::kTextColor:
      case Metafile_Step::kBkColor:
      case Metafile_Step::kBkMode:
      case Metafile_Step::kTextAlign:
      case Metafile_Step::kFillMode:
      case Metafile_Step::kRop2:
      case Metafile_Step::kArcDirection:
        if (!charge(kStateWork)) return false;
        set(op);
        return true;
      case Metafile_Step::kPolyline:
        return polylines(op);
      case Metafile_Step::kPolygon:
        return polygons(op, stroke_);
      case Metafile_Step::kFillOnly:
        return fill_only(op);
      case Metafile_Step::kBeziers:
        return beziers(op);
      case Metafile_Step::kRectangle:
        return rectangle(op);
      case Metafile_Step::kEllipse:
      case Metafile_Step::kArc:
      case Metafile_Step::kPie:
        return curve(op);
      case Metafile_Step::kText:
        return text(op);
      case Metafile_Step::kPixel: {
        if (!charge(kStateWork)) return false;
        const Device_Point p = point(op, 0);
        if (!draws_ || !inside(p)) return true;
        const POINT at = pixel_of_(p);
        SetPixel(dc_, at.x, at.y, op.colour);
        return true;
      }
    }
    return true;
  }
  void set(const Metafile_Op& op) {
    switch (op.step) {
      case Metafile_Step::kPen:
        return pen(op);
      case Metafile_Step::kBrush:
        return brush(op);
      case Metafile_Step::kFont:
        return font(op);
      case Metafile_Step::kTextColor:
        SetTextColor(dc_, op.colour);
        return;
      case Metafile_Step::kBkColor:
        SetBkColor(dc_, op.colour);
        return;
      case Metafile_Step::kBkMode:
        SetBkMode(dc_, op.a);
        return;
      case Metafile_Step::kTextAlign:
        SetTextAlign(dc_, static_cast<UINT>(op.a));
        return;
      case Metafile_Step::kFillMode:
        SetPolyFillMode(dc_, op.a);
        return;
      case Metafile_Step::kRop2:
        SetROP2(dc_, op.a);
        rop_ = GetROP2(dc_);
        return;
      case Metafile_Step::kArcDirection:
        SetArcDirection(dc_, op.a);
        return;
      default:
        return;
    }
  }

  const Metafile_Program& program_;
  HDC dc_;
  Metafile_Placement at_;
  Pixel_Grid pixel_of_;
  Metafile_Work& work_;
  int surface_w_ = 0, surface_h_ = 0;
  bool draws_ = true;
  RECT surface_{};
  // The pen and brush the steps selected, as the work counts them; the
  // widest a pen draws until the first pen step, whatever the DC came with.
  Metafile_Stroke stroke_{kWidestPen, false, false};
  bool hatched_ = true, hollow_ = false;
  int rop_ = R2_COPYPEN;
  Metafile_Text_Work text_;
  COLORREF text_color_ = 0, bk_color_ = 0;
  int bk_mode_ = 0, fill_ = 0, rop2_ = 0, arc_direction_ = 0;
  UINT align_ = 0;
  POINT position_{};
  HGDIOBJ pen_ = nullptr, brush_ = nullptr, font_ = nullptr;
  HGDIOBJ old_pen_ = nullptr, old_brush_ = nullptr, old_font_ = nullptr;
};

}  // namespace

void play_metafile(const Metafile_Program& program, HDC dc, const Metafile_Placement& at,
                   Metafile_Work& work, Metafile_Text_Work::Loaded* loaded) {
  const Play_Surface surface{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), true};
  Player player(program, dc, surface, at, work, loaded);
  player.run();
}

void count_metafile(const Metafile_Program& program, HDC dc, int width, int height,
                    const Metafile_Placement& at, Metafile_Work& work,
                    Metafile_Text_Work::Loaded* loaded) {
  Player player(program, dc, Play_Surface{width, height, false}, at, work, loaded);
  player.run();
}
