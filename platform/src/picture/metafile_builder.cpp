// The reading device context of a metafile: records in logical units
// become drawing steps in the picture's frame.
#include "metafile_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/text/text_codec.h"

namespace {

// One full turn in radians.
constexpr double kTurn = 2 * std::numbers::pi;
// Frame coordinates are kept within this; anything farther lies off every
// destination a person can ask for.
constexpr double kFarInFrame = 1e12;
// What a Bezier segment may cost the player: the points it flattens into.
constexpr std::uint64_t kBezierSegmentPoints = 16;

// NaN and infinities become 0, and finite values are held within plus or minus kFarInFrame.
double finite_or_zero(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -kFarInFrame, kFarInFrame);
}

// The length of one column of the linear part, that is, how far one logical unit along that axis
// stretches in the frame. Pen widths, font sizes and arc step counts are scaled by it.
double axis_scale(double p, double q) {
  return finite_or_zero(std::hypot(p, q));
}

// Units of the fixed mapping modes in millimetres (MM_LOMETRIC .. MM_TWIPS).
double fixed_mode_unit(int mode) {
  // Modes that return 0 here fall through to the scaled or identity branches of logical_to_frame.
  switch (mode) {
    case 2:
      return 0.1;
    case 3:
      return 0.01;
    case 4:
      return 0.254;
    case 5:
      return 0.0254;
    case 6:
      return 25.4 / 1440;
    default:
      return 0;
  }
}

// Treats a zero window extent as 1, so the viewport-to-window ratio never divides by zero.
double nonzero(double v) {
  return v == 0 ? 1 : v;
}

}  // namespace

// The result applies this transform first and `n` after. From the formula, (a, b) and (c, d) act
// as the images of the x and y unit vectors, and (e, f) as the offset.
Metafile_Affine Metafile_Affine::then(const Metafile_Affine& n) const {
  return {n.a * a + n.c * b, n.b * a + n.d * b,       n.a * c + n.c * d,
          n.b * c + n.d * d, n.a * e + n.c * f + n.e, n.b * e + n.d * f + n.f};
}

Metafile_Affine Metafile_Mapping::logical_to_frame() const {
  double sx = 1, sy = 1;
  // For example, MM_LOMETRIC at 10 dots per millimetre gives sx = 1 and sy = -1.
  if (const double unit = fixed_mode_unit(mode); unit > 0) {
    sx = unit * dpmm_x;
    sy = -unit * dpmm_y;  // the metric and English modes count y upwards
  } else if (mode == 7 || mode == 8) {
    // For example, a viewport extent of 200 over a window extent of 1000 gives a scale of 0.2.
    sx = vp_ext_x / nonzero(win_ext_x);
    sy = vp_ext_y / nonzero(win_ext_y);
    if (mode == 7) {  // isotropic: the smaller scale on both axes
      // For example, sx = 0.2 and sy = -0.5 become 0.2 and -0.2, keeping each sign.
      const double s = std::min(std::fabs(sx), std::fabs(sy));
      sx = std::copysign(s, sx);
      sy = std::copysign(s, sy);
    }
  }
  // The offset sends the window origin to the viewport origin. It is composed after the world
  // transform and before the device-to-frame step.
  const Metafile_Affine page{sx, 0, 0, sy, vp_org_x - win_org_x * sx, vp_org_y - win_org_y * sy};
  return world.then(page).then(device_to_frame);
}

Metafile_Builder::Metafile_Builder(Metafile_Program& out, std::uint32_t object_slots)
    : out_(out),
      objects_(object_slots),
      points_left_(metafile_limits().max_points),
      text_left_(metafile_limits().max_text_bytes),
      records_left_(metafile_limits().max_records),
      steps_left_(metafile_limits().max_steps) {
  // Until another brush is selected, the current brush is solid white.
  state_.brush = Metafile_Brush{BS_SOLID, 0xFFFFFF, 0};
}

bool Metafile_Builder::fail(std::string why) {
  // Only the first error is kept. Returning false lets callers write `return fail(...)`, but
  // building goes on after a failure.
  if (error_.empty()) error_ = std::move(why);
  return false;
}

bool Metafile_Builder::count_record() {
  // Each record read costs one unit from the record budget.
  if (records_left_ == 0) return fail("too many records");
  --records_left_;
  return true;
}

bool Metafile_Builder::take_points(std::uint64_t n) {
  // Checking before subtracting keeps the unsigned counter from wrapping; a request for zero
  // points always passes.
  if (n > points_left_) return fail("too many points");
  points_left_ -= n;
  return true;
}

void Metafile_Builder::push(Metafile_Op op) {
  // Once the step budget is spent, further steps are dropped and only the first error is recorded.
  if (steps_left_ == 0) {
    fail("too many drawing steps");
    return;
  }
  --steps_left_;
  out_.ops.push_back(std::move(op));
}

void Metafile_Builder::keep_text(Metafile_Op& op, std::string_view text) {
  // Text lives in one pool shared by all steps; each step records only an offset and a length.
  op.text = static_cast<std::uint32_t>(out_.text.size());
  op.text_size = static_cast<std::uint32_t>(text.size());
  out_.text.append(text);
}

Metafile_Point Metafile_Builder::map(Metafile_Logical_Point p) const {
  const Metafile_Point q = state_.mapping.logical_to_frame().apply(p.x, p.y);
  return {finite_or_zero(q.u), finite_or_zero(q.v)};
}

// ---- objects and state ---------------------------------------------------------------

bool Metafile_Builder::put_object(std::uint32_t index, const Metafile_Object& object) {
  // An index past the table is refused, and any object already in the slot is overwritten.
  if (index >= objects_.size()) return false;
  objects_[index] = object;
  return true;
}

std::uint32_t Metafile_Builder::free_slot() const {
  // Returns the lowest empty slot, or the table size when every slot is taken, which put_object
  // then refuses.
  for (std::uint32_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].kind == Metafile_Object::Kind::kNone) return i;
  return static_cast<std::uint32_t>(objects_.size());
}

void Metafile_Builder::select_object(std::uint32_t index) {
  // An object that was never made (or is gone) selects nothing, as GDI
  // refuses a dead handle.
  if (index >= objects_.size()) return;
  const Metafile_Object& o = objects_[index];
  // The state keeps copies, so deleting the object later does not change what is selected. A slot
  // of any other kind changes nothing.
  switch (o.kind) {
    case Metafile_Object::Kind::kPen:
      state_.pen = o.pen;
      break;
    case Metafile_Object::Kind::kBrush:
      state_.brush = o.brush;
      break;
    case Metafile_Object::Kind::kFont:
      state_.font = o.font;
      break;
    default:
      break;
  }
}

void Metafile_Builder::delete_object(std::uint32_t index) {
  // Emptying the slot lets free_slot hand it out again.
  if (index < objects_.size()) objects_[index] = Metafile_Object{};
}

void Metafile_Builder::select_stock(std::uint32_t which) {
  static constexpr COLORREF kGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  // Indices 0 to 4 give solid brushes from white to black, 5 a null brush, 6 and 7 white and black
  // pens, 8 a null pen, and 10 to 17 except 15 the default font. Any other index changes nothing.
  if (which <= 4) {
    state_.brush = Metafile_Brush{BS_SOLID, kGreys[which], 0};
  } else if (which == 5) {
    state_.brush = Metafile_Brush{static_cast<int>(BS_NULL), 0, 0};
  } else if (which == 6 || which == 7) {
    state_.pen = Metafile_Pen{PS_SOLID, 0, which == 6 ? 0xFFFFFFu : 0u};
  } else if (which == 8) {
    state_.pen = Metafile_Pen{PS_NULL, 0, 0};
  } else if (which >= 10 && which <= 17 && which != 15) {
    state_.font = Metafile_Font{};
  }
}

void Metafile_Builder::set_bk_mode(int mode) {
  // Values outside the accepted ones leave the current setting as it was; the three setters below
  // do the same.
  if (mode == TRANSPARENT || mode == OPAQUE) state_.bk_mode = mode;
}

void Metafile_Builder::set_fill_mode(int mode) {
  if (mode == ALTERNATE || mode == WINDING) state_.fill_mode = mode;
}

void Metafile_Builder::set_rop2(int rop) {
  if (rop >= R2_BLACK && rop <= R2_WHITE) state_.rop2 = rop;
}

void Metafile_Builder::set_arc_direction(int direction) {
  if (direction == AD_COUNTERCLOCKWISE || direction == AD_CLOCKWISE)
    state_.arc_direction = direction;
}

void Metafile_Builder::save() {
  if (saved_.size() >= metafile_limits().max_saved_states) {
    fail("too many saved states");
    return;
  }
  saved_.push_back(state_);
}

void Metafile_Builder::restore(int which) {
  const auto depth = static_cast<long long>(saved_.size());
  // A negative value counts back from the newest state, a positive one is a 1-based position. With
  // three saved states, -1 restores saved_[2] and leaves two; 1 restores saved_[0] and leaves
  // none; 0 is refused.
  const long long keep = which < 0 ? depth + which : static_cast<long long>(which) - 1;
  if (keep < 0 || keep >= depth) return;  // no such state: GDI refuses
  state_ = saved_[static_cast<std::size_t>(keep)];
  saved_.resize(static_cast<std::size_t>(keep));
}

int Metafile_Builder::text_code_page() const {
  return metafile_code_page(state_.font.charset);
}

int metafile_code_page(int charset) {
  switch (charset) {
    case 0:  // ANSI_CHARSET
      return 1252;
    case 134:  // GB2312_CHARSET
      return 936;
    case 136:  // CHINESEBIG5_CHARSET
      return 950;
    case 204:  // RUSSIAN_CHARSET
      return 1251;
    default:
      // Character sets not listed fall back to the program's code page.
      return platform::ProgramCodePage();
  }
}

// ---- style steps -----------------------------------------------------------------------

void Metafile_Builder::emit_state(Metafile_Step step, std::int32_t value, std::int32_t& last) {
  // `last` caches the most recently emitted value of this kind, so unchanged settings add no step.
  if (value == last) return;
  last = value;
  Metafile_Op op;
  op.step = step;
  op.a = value;
  if (step == Metafile_Step::kTextColor || step == Metafile_Step::kBkColor)
    op.colour = static_cast<COLORREF>(value);
  push(std::move(op));
}

void Metafile_Builder::sync_figure_style() {
  const Metafile_Affine t = state_.mapping.logical_to_frame();
  Metafile_Op pen;
  pen.step = Metafile_Step::kPen;
  pen.a = state_.pen.style;
  pen.colour = state_.pen.colour & 0xFFFFFF;
  // A pen width of 0 stays 0, while any other width is scaled by how much the x axis stretches.
  pen.size = state_.pen.width > 0 ? finite_or_zero(state_.pen.width * axis_scale(t.a, t.b)) : 0;
  // The pen step is emitted only the first time or when its style, colour or scaled width differs
  // from the last one emitted.
  if (!pen_emitted_ || pen.a != last_pen_.a || pen.colour != last_pen_.colour ||
      pen.size != last_pen_.size) {
    pen_emitted_ = true;
    last_pen_ = pen;
    push(pen);
  }
  Metafile_Op brush;
  brush.step = Metafile_Step::kBrush;
  brush.a = state_.brush.style;
  brush.b = state_.brush.hatch;
  brush.colour = state_.brush.colour & 0xFFFFFF;
  if (!brush_emitted_ || brush.a != last_brush_.a || brush.b != last_brush_.b ||
      brush.colour != last_brush_.colour) {
    brush_emitted_ = true;
    last_brush_ = brush;
    push(brush);
  }
  // last_bk_color_ and last_bk_mode_ are shared with sync_text_style, so a figure and a text that
  // follow each other emit these only once.
  emit_state(Metafile_Step::kBkColor, static_cast<std::int32_t>(state_.bk_color), last_bk_color_);
  emit_state(Metafile_Step::kBkMode, state_.bk_mode, last_bk_mode_);
  emit_state(Metafile_Step::kFillMode, state_.fill_mode, last_fill_);
  emit_state(Metafile_Step::kRop2, state_.rop2, last_rop2_);
  emit_state(Metafile_Step::kArcDirection, state_.arc_direction, last_arc_dir_);
}

void Metafile_Builder::sync_text_style() {
  const Metafile_Affine t = state_.mapping.logical_to_frame();
  const Metafile_Font& f = state_.font;
  Metafile_Op font;
  font.step = Metafile_Step::kFont;
  // Font height scales with the y axis and width with the x axis; the width's sign is dropped.
  font.size = finite_or_zero(f.height * axis_scale(t.c, t.d));
  font.size2 = finite_or_zero(std::fabs(f.width) * axis_scale(t.a, t.b));
  font.a = f.escapement;
  font.b = f.weight;
  font.c = f.italic ? 1 : 0;
  if (!font_emitted_ || font.size != last_font_.size || font.size2 != last_font_.size2 ||
      font.a != last_font_.a || font.b != last_font_.b || font.c != last_font_.c ||
      f.face != last_face_) {
    font_emitted_ = true;
    // The face name goes into the pool each time the font step is emitted.
    keep_text(font, f.face);
    last_font_ = font;
    last_face_ = f.face;
    push(std::move(font));
  }
  emit_state(Metafile_Step::kTextColor, static_cast<std::int32_t>(state_.text_color),
             last_text_color_);
  emit_state(Metafile_Step::kBkColor, static_cast<std::int32_t>(state_.bk_color), last_bk_color_);
  emit_state(Metafile_Step::kBkMode, state_.bk_mode, last_bk_mode_);
  // The reader places the text itself; the player's position is not the
  // metafile's.
  emit_state(Metafile_Step::kTextAlign, state_.text_align & ~static_cast<int>(TA_UPDATECP),
             last_align_);
}

// ---- drawing ---------------------------------------------------------------------------

void Metafile_Builder::emit_figures(Metafile_Step step,
                                    const std::vector<std::vector<Metafile_Point>>& figures,
                                    const std::vector<bool>& closed) {
  Metafile_Op op;
  op.step = step;
  op.first = static_cast<std::uint32_t>(out_.points.size());
  op.figure = static_cast<std::uint32_t>(out_.figures.size());
  for (std::size_t i = 0; i < figures.size(); ++i) {
    // Empty figures get no figure record. The op spans the contiguous points and figure records
    // appended here, and a figure with no flag in `closed` counts as open.
    if (figures[i].empty()) continue;
    out_.points.insert(out_.points.end(), figures[i].begin(), figures[i].end());
    out_.figures.push_back(
        {static_cast<std::uint32_t>(figures[i].size()), i < closed.size() && closed[i]});
  }
  op.count = static_cast<std::uint32_t>(out_.points.size()) - op.first;
  op.figures = static_cast<std::uint32_t>(out_.figures.size()) - op.figure;
  // When every figure is empty, no step is pushed.
  if (op.count > 0) push(op);
}

void Metafile_Builder::add_to_path(std::vector<Metafile_Point> points, bool closed,
                                   bool continues) {
  if (points.empty() || !take_points(points.size())) return;
  // A continuing piece joins the last figure only if that figure is still open and no move or
  // close came in between. Its first point then repeats the figure's last one and is skipped.
  const bool append = continues && !new_figure_ && !path_.empty() && !path_.back().closed;
  if (append) {
    path_.back().points.insert(path_.back().points.end(), points.begin() + 1, points.end());
  } else {
    path_.push_back({std::move(points), false});
  }
  path_.back().closed = closed;
  // After a closed piece, the next continuing piece starts a new figure.
  new_figure_ = closed;
}

void Metafile_Builder::shape(std::vector<std::vector<Metafile_Point>> figures, bool closed,
                             bool filled) {
  if (path_open_) {
    // Inside a path each figure is added on its own and charged in add_to_path.
    for (auto& f : figures) add_to_path(std::move(f), closed, false);
    return;
  }
  std::uint64_t n = 0;
  for (const auto& f : figures) n += f.size();
  // All figures are charged together; if any point is over budget, nothing is drawn.
  if (!take_points(n)) return;
  sync_figure_style();
  emit_figures(filled ? Metafile_Step::kPolygon : Metafile_Step::kPolyline, figures,
               std::vector<bool>(figures.size(), closed));
}

void Metafile_Builder::box_step(Metafile_Step step,
                                std::initializer_list<Metafile_Logical_Point> points) {
  if (!take_points(points.size())) return;
  // Used only while the mapping is axis-aligned, so the mapped corners still bound the same box.
  // Arc and pie steps also carry their start and end points, mapped like the corners.
  sync_figure_style();
  Metafile_Op op;
  op.step = step;
  op.first = static_cast<std::uint32_t>(out_.points.size());
  op.count = static_cast<std::uint32_t>(points.size());
  for (const Metafile_Logical_Point& p : points) out_.points.push_back(map(p));
  push(op);
}

void Metafile_Builder::move_to(Metafile_Logical_Point p) {
  state_.position = p;
  // Inside a path, the next line starts a new figure rather than extending the last one.
  new_figure_ = true;
}

void Metafile_Builder::line_to(Metafile_Logical_Point p) {
  const Metafile_Logical_Point from = state_.position;
  state_.position = p;
  if (path_open_) {
    // Marked as continuing, so consecutive line_to calls grow one figure.
    add_to_path({map(from), map(p)}, false, true);
    return;
  }
  shape({{map(from), map(p)}}, false, false);
}

void Metafile_Builder::polylines(std::span<const Metafile_Logical_Point> points,
                                 std::span<const std::uint32_t> counts) {
  std::vector<std::vector<Metafile_Point>> figures;
  std::size_t at = 0;
  for (std::uint32_t n : counts) {
    std::vector<Metafile_Point> f;
    // Counts use up the points in order, and reading stops when the points run out. Figures with
    // fewer than two points are dropped: counts {3, 1, 2} over six points give figures of 3 and 2
    // points.
    for (std::uint32_t k = 0; k < n && at < points.size(); ++k) f.push_back(map(points[at++]));
    if (f.size() >= 2) figures.push_back(std::move(f));
  }
  if (path_open_) {
    for (auto& f : figures) add_to_path(std::move(f), false, false);
  } else if (!figures.empty()) {
    shape(std::move(figures), false, false);
  }
}

void Metafile_Builder::polygons(std::span<const Metafile_Logical_Point> points,
                                std::span<const std::uint32_t> counts) {
  std::vector<std::vector<Metafile_Point>> figures;
  std::size_t at = 0;
  for (std::uint32_t n : counts) {
    std::vector<Metafile_Point> f;
    for (std::uint32_t k = 0; k < n && at < points.size(); ++k) f.push_back(map(points[at++]));
    if (f.size() >= 2) figures.push_back(std::move(f));
  }
  // In a path this goes through shape, which adds each figure as closed.
  if (!figures.empty()) shape(std::move(figures), true, true);
}

void Metafile_Builder::polyline_to(std::span<const Metafile_Logical_Point> points) {
  if (points.empty()) return;
  std::vector<Metafile_Point> f{map(state_.position)};
  for (const Metafile_Logical_Point& p : points) f.push_back(map(p));
  // The current position moves to the last point given.
  state_.position = points.back();
  if (path_open_) {
    add_to_path(std::move(f), false, true);
    return;
  }
  shape({std::move(f)}, false, false);
}

void Metafile_Builder::beziers(std::span<const Metafile_Logical_Point> points, bool from_current) {
  std::vector<Metafile_Point> controls;
  if (from_current) controls.push_back(map(state_.position));
  for (const Metafile_Logical_Point& p : points) controls.push_back(map(p));
  if (controls.size() < 4) return;
  // Only whole segments of three controls after the first are kept: 8 controls become 7, or 2
  // segments.
  controls.resize(1 + (controls.size() - 1) / 3 * 3);
  // The front entry of `controls` is the current position, so the last kept control is
  // points[controls.size() - 2]. Without from_current the position does not move.
  if (from_current) state_.position = points[controls.size() - 2];
  const std::size_t segments = (controls.size() - 1) / 3;
  if (path_open_) {
    // Paths hold lines only: each segment becomes a polyline at once.
    std::vector<Metafile_Point> flat{controls[0]};
    for (std::size_t s = 0; s < segments; ++s) {
      const Metafile_Point* c = &controls[3 * s];
      // Each segment adds 16 points at t = 1/16 .. 1, so a path gets 1 + 16 x segments points.
      for (std::uint64_t j = 1; j <= kBezierSegmentPoints; ++j) {
        const double t = static_cast<double>(j) / kBezierSegmentPoints, r = 1 - t;
        const double b0 = r * r * r, b1 = 3 * r * r * t, b2 = 3 * r * t * t, b3 = t * t * t;
        flat.push_back({b0 * c[0].u + b1 * c[1].u + b2 * c[2].u + b3 * c[3].u,
                        b0 * c[0].v + b1 * c[1].v + b2 * c[2].v + b3 * c[3].v});
      }
    }
    add_to_path(std::move(flat), false, from_current);
    return;
  }
  // Outside a path, the charge is the flattened cost (16 points per segment) rather than the
  // number of controls.
  if (!take_points(segments * kBezierSegmentPoints)) return;
  sync_figure_style();
  emit_figures(Metafile_Step::kBeziers, {controls}, {false});
}

void Metafile_Builder::rectangle(Metafile_Logical_Point a, Metafile_Logical_Point b) {
  if (!path_open_ && state_.mapping.logical_to_frame().axis_aligned()) {
    box_step(Metafile_Step::kRectangle, {a, b});
    return;
  }
  // Under rotation or shear, the four mapped corners keep the rectangle's true shape.
  shape({{map(a), map({b.x, a.y}), map(b), map({a.x, b.y})}}, true, true);
}

void Metafile_Builder::ellipse(Metafile_Logical_Point a, Metafile_Logical_Point b) {
  if (!path_open_ && state_.mapping.logical_to_frame().axis_aligned()) {
    box_step(Metafile_Step::kEllipse, {a, b});
    return;
  }
  // A full turn starting from corner `a`.
  shape({arc_points(a, b, a, a, true)}, true, true);
}

void Metafile_Builder::arc(Arc_Kind kind, Metafile_Logical_Point a, Metafile_Logical_Point b,
                           Metafile_Logical_Point start, Metafile_Logical_Point end) {
  const bool exact = !path_open_ && state_.mapping.logical_to_frame().axis_aligned();
  if (exact && kind == Arc_Kind::kArc) {
    box_step(Metafile_Step::kArc, {a, b, start, end});
    return;
  }
  if (exact && kind == Arc_Kind::kPie) {
    box_step(Metafile_Step::kPie, {a, b, start, end});
    return;
  }
  std::vector<Metafile_Point> points = arc_points(a, b, start, end, false);
  // A pie starts from the box centre, so closing the figure draws both radii.
  if (kind == Arc_Kind::kPie)
    points.insert(points.begin(), map({(a.x + b.x) / 2, (a.y + b.y) / 2}));
  // Every kind but a plain arc is closed and filled, so the outline closes from its end point back
  // to its start.
  shape({std::move(points)}, kind != Arc_Kind::kArc, kind != Arc_Kind::kArc);
}

void Metafile_Builder::round_rect(Metafile_Logical_Point a, Metafile_Logical_Point b,
                                  double corner_w, double corner_h) {
  const double l = std::min(a.x, b.x), r = std::max(a.x, b.x);
  const double t = std::min(a.y, b.y), btm = std::max(a.y, b.y);
  // Corner sizes are limited to the box. For example, a box of 100 x 50 with corner 20 x 10 has
  // its top-right quarter in (80, 0)-(100, 10), running from (100, 5) to (90, 0).
  const double w = std::min(std::fabs(corner_w), r - l), h = std::min(std::fabs(corner_h), btm - t);
  // A zero corner size draws a plain rectangle.
  if (w <= 0 || h <= 0) {
    rectangle(a, b);
    return;
  }
  // Four quarters of the corner ellipse, each in its corner's box, joined.
  std::vector<Metafile_Point> outline;
  const struct {
    double x0, y0, x1, y1, sx, sy, ex, ey;
  } quarters[] = {
      {r - w, t, r, t + h, r, t + h / 2, r - w / 2, t},          // top right
      {l, t, l + w, t + h, l + w / 2, t, l, t + h / 2},          // top left
      {l, btm - h, l + w, btm, l, btm - h / 2, l + w / 2, btm},  // bottom left
      {r - w, btm - h, r, btm, r - w / 2, btm, r, btm - h / 2},  // bottom right
  };
  for (const auto& q : quarters) {
    std::vector<Metafile_Point> part =
        arc_points({q.x0, q.y0}, {q.x1, q.y1}, {q.sx, q.sy}, {q.ex, q.ey}, false);
    outline.insert(outline.end(), part.begin(), part.end());
  }
  shape({std::move(outline)}, true, true);
}

std::vector<Metafile_Point> Metafile_Builder::arc_points(Metafile_Logical_Point a,
                                                         Metafile_Logical_Point b,
                                                         Metafile_Logical_Point start,
                                                         Metafile_Logical_Point end,
                                                         bool full) const {
  const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
  const double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  // A box that is flat on either axis yields no points, and callers then draw nothing.
  if (rx == 0 || ry == 0) return {};
  const Metafile_Affine t = state_.mapping.logical_to_frame();
  // The arc runs counter-clockwise as seen on the device unless told
  // otherwise; a mapping that mirrors turns it round in logical units.
  const double det = t.a * t.d - t.b * t.c;
  // Clockwise gives +1 in logical units; a mapping with a negative determinant reverses the sense.
  const double sense = (state_.arc_direction == AD_CLOCKWISE ? 1.0 : -1.0) * (det < 0 ? -1.0 : 1.0);
  // Dividing by the radii measures angles on the unit circle, so the start and end points act only
  // as directions from the centre.
  const double t0 = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
  double sweep = kTurn;
  if (!full) {
    const double t1 = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
    sweep = std::fmod(sense * (t1 - t0), kTurn);
    // The sweep lies in (0, 2 pi]: equal start and end angles give a full turn.
    if (sweep <= 0) sweep += kTurn;
  }
  // Finer steps for larger arcs of the frame, within bounds.
  const double radius = std::max(rx * axis_scale(t.a, t.b), ry * axis_scale(t.c, t.d));
  // For example, a frame radius of 0.01 gives 20.48, rounded up to 21 and raised to 32 per turn; a
  // quarter sweep then takes 8 steps, or 9 points.
  const double per_turn = std::clamp(std::ceil(radius * 2048), 32.0, 1024.0);
  const auto steps = static_cast<int>(std::max(2.0, std::ceil(sweep / kTurn * per_turn)));
  std::vector<Metafile_Point> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  // steps + 1 points, which include both ends of the arc.
  for (int i = 0; i <= steps; ++i) {
    const double angle = t0 + sense * sweep * i / steps;
    points.push_back(map({cx + rx * std::cos(angle), cy + ry * std::sin(angle)}));
  }
  return points;
}

void Metafile_Builder::text(Metafile_Logical_Point at, std::string utf8) {
  if (utf8.empty()) return;
  if (utf8.size() > text_left_) {
    fail("too much text");
    return;
  }
  // The text budget is charged before the point, so a failure on the point still uses up the text
  // allowance.
  text_left_ -= utf8.size();
  if (!take_points(1)) return;
  sync_text_style();
  Metafile_Op op;
  op.step = Metafile_Step::kText;
  op.first = static_cast<std::uint32_t>(out_.points.size());
  op.count = 1;
  keep_text(op, utf8);
  const bool update = (state_.text_align & static_cast<int>(TA_UPDATECP)) != 0;
  // With TA_UPDATECP the current position is used in place of `at`.
  out_.points.push_back(map(update ? state_.position : at));
  push(std::move(op));
}

void Metafile_Builder::pixel(Metafile_Logical_Point at, COLORREF colour) {
  // A pixel carries its own colour and syncs no pen or brush style.
  if (!take_points(1)) return;
  Metafile_Op op;
  op.step = Metafile_Step::kPixel;
  op.first = static_cast<std::uint32_t>(out_.points.size());
  op.count = 1;
  op.colour = colour & 0xFFFFFF;
  out_.points.push_back(map(at));
  push(op);
}

// ---- paths -------------------------------------------------------------------------------

void Metafile_Builder::begin_path() {
  // Any path already begun is discarded.
  path_.clear();
  path_open_ = true;
  new_figure_ = true;
}

void Metafile_Builder::close_figure() {
  if (!path_.empty()) path_.back().closed = true;
  new_figure_ = true;
}

void Metafile_Builder::abort_path() {
  path_.clear();
  path_open_ = false;
}

void Metafile_Builder::draw_path(Path_Use use) {
  // The path is taken and closed before drawing, so figures added after this start a new path only
  // through begin_path. Points were already charged while the path was built.
  std::vector<Path_Figure> figures = std::exchange(path_, {});
  path_open_ = false;
  std::vector<std::vector<Metafile_Point>> points;
  std::vector<bool> closed;
  for (Path_Figure& f : figures) {
    // Figures with fewer than two points are dropped.
    if (f.points.size() < 2) continue;
    closed.push_back(f.closed);
    points.push_back(std::move(f.points));
  }
  if (points.empty()) return;
  sync_figure_style();
  switch (use) {
    case Path_Use::kFill:
      emit_figures(Metafile_Step::kFillOnly, points, closed);
      break;
    case Path_Use::kStroke:
      emit_figures(Metafile_Step::kPolyline, points, closed);
      break;
    case Path_Use::kStrokeAndFill:
      // Stroking and filling together closes every figure, whatever its own flag.
      emit_figures(Metafile_Step::kPolygon, points, std::vector<bool>(points.size(), true));
      break;
  }
}
