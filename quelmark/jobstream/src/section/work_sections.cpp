#include "jobstream/section/work_sections.h"

#include <algorithm>
#include <cmath>
#include <charconv>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/kernel/property_keys.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"

namespace {

// User slots copied from the source entity into each piece by Inherit. Seam circles get slots 6
// and 7 set to -1 instead.
constexpr int kLayoutSlots[] = {6, 7, 8};

bool SamePoint(const Gk_Pt& a, const Gk_Pt& b) {
  return std::fabs(a.x() - b.x()) < resabs && std::fabs(a.y() - b.y()) < resabs;
}

// Display colours of pieces by layer (0x00BBGGRR); other layers keep theirs.
long PieceColour(int layer) {
  // One entry for each of layers 0 to 8. Any other layer gets -1, and the caller then leaves that
  // piece's colour unchanged.
  static const long kColours[] = {0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0xFF00FF,
                                  0x00FFFF, 0xFFFF00, 0x000080, 0x008080};
  return layer >= 0 && layer < 9 ? kColours[layer] : -1;
}

// The box of an entity as (min, max).
void BoxOf(Dw_Drawable& e, Gk_Pt& lo, Gk_Pt& hi) {
  const Gk_Rect& r = e.rect();
  lo = Gk_Pt(std::min(r.lt().x(), r.rb().x()), std::min(r.lt().y(), r.rb().y()), 0.0);
  hi = Gk_Pt(std::max(r.lt().x(), r.rb().x()), std::max(r.lt().y(), r.rb().y()), 0.0);
}

// Rounded to nine decimals the way "%.9f" prints it and strtod reads it
// back in the C locale: to_chars and from_chars never look at the locale.
double Round9(double v) {
  // 400 chars is more than the fixed form of the largest double needs: about 309 integer digits, a
  // sign, a point and nine decimals. If nothing parses, from_chars leaves out unchanged, so v
  // itself is returned.
  char buf[400];
  const auto printed = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 9);
  double out = v;
  std::from_chars(buf, printed.ptr, out);
  return out;
}

// Returns null when the maker fails. A made piece takes the source entity's colour and is built
// for drawing before it is returned.
Dw_Lines* MakePiece(const std::vector<Gk_Pt>& pts, Dw_Geom& from) {
  Dw_Lines* piece = nullptr;
  std::vector<Gk_Pt> copy = pts;
  if (!api_dw_make_lines(piece, copy.data(), static_cast<int>(copy.size())) || piece == nullptr)
    return nullptr;
  piece->SetColor(from.GetColor(), false);
  piece->build_draw();
  return piece;
}

// A seam circle at x, as a polyline in the entity's colour.
Dw_Lines* SeamCircle(const Gk_Pt& x, double r, Dw_Geom& from) {
  // The circle exists only to yield its segmented outline. It is deleted once its points are
  // copied, and an outline of fewer than 2 points gives null.
  Dw_Circle* circle = nullptr;
  if (!api_dw_make_circle(circle, x, r) || circle == nullptr) return nullptr;
  circle->build_draw();
  const Gk_Pt_Set& outline = circle->segment_set();
  std::vector<Gk_Pt> pts;
  for (int i = 0; i < outline.count(); ++i) pts.push_back(outline[i]);
  delete circle;
  if (pts.size() < 2) return nullptr;
  return MakePiece(pts, from);
}

// Copies only the kLayoutSlots values. It does nothing when the piece has no user data.
void Inherit(Dw_Object& piece, const Dw_Object& from) {
  std::int32_t* d = piece.user_data();
  if (d == nullptr) return;
  for (int slot : kLayoutSlots) d[slot] = from.user_value(slot);
}

}  // namespace

int SectionMark(const Dw_Drawable& e) {
  return e.user_value(kSectionSlot);
}

// The mark is written only when user_value reports the same number as the raw slot. An entity
// whose reported value differs from its stored one keeps its mark.
void SetSectionMark(Dw_Drawable& e, int mark) {
  std::int32_t* d = e.user_data();
  if (d != nullptr && e.user_value(kSectionSlot) == d[kSectionSlot]) d[kSectionSlot] = mark;
}

// Compares the boxes of the pairs after rounding every bound to nine decimals, so values that
// print alike compare equal. The x test is inclusive but the y test is strict. For a horizontal
// cut line at y = 100, an entity spanning y 50..100 does not meet it: 100 > 100 fails.
bool BoxesMeet(const Gk_Pt& p1, const Gk_Pt& p2, const Gk_Pt& p3, const Gk_Pt& p4) {
  const double min1x = Round9(std::min(p1.x(), p2.x()));
  const double max1x = Round9(std::max(p1.x(), p2.x()));
  const double min1y = Round9(std::min(p1.y(), p2.y()));
  const double max1y = Round9(std::max(p1.y(), p2.y()));
  const double min2x = Round9(std::min(p3.x(), p4.x()));
  const double max2x = Round9(std::max(p3.x(), p4.x()));
  const double min2y = Round9(std::min(p3.y(), p4.y()));
  const double max2y = Round9(std::max(p3.y(), p4.y()));
  return min1x <= max2x && max1x >= min2x && max2y > min1y && max1y > min2y;
}

// First, an end of a–b that coincides with p or q is returned as the crossing. Next, disjoint
// boxes are rejected and axis-aligned pairs are solved directly. Last, the general line
// intersection is taken and kept only within resmch of both boxes. Parallel lines, collinear ones
// included, give false.
bool SegmentCrossing(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& p, const Gk_Pt& q, Gk_Pt& x) {
  for (const Gk_Pt* end : {&a, &b}) {
    if (SamePoint(*end, p) || SamePoint(*end, q)) {
      x = *end;
      return true;
    }
  }
  const auto lo = [](double u, double v) { return std::min(u, v); };
  const auto hi = [](double u, double v) { return std::max(u, v); };
  const bool overlap = lo(a.x(), b.x()) <= hi(p.x(), q.x()) && hi(a.x(), b.x()) >= lo(p.x(), q.x()) &&
                       lo(a.y(), b.y()) <= hi(p.y(), q.y()) && hi(a.y(), b.y()) >= lo(p.y(), q.y());
  if (!overlap) return false;
  const bool seg_vertical = std::fabs(a.x() - b.x()) < resabs;
  const bool seg_horizontal = std::fabs(a.y() - b.y()) < resabs;
  const bool line_horizontal = std::fabs(p.y() - q.y()) < resabs;
  const bool line_vertical = std::fabs(p.x() - q.x()) < resabs;
  // The box overlap test above has already put a.x within the line's x range and p.y within the
  // segment's y range.
  if (seg_vertical && line_horizontal) {
    x = Gk_Pt(a.x(), p.y(), 0.0);
    return true;
  }
  if (seg_horizontal && line_vertical) {
    x = Gk_Pt(p.x(), a.y(), 0.0);
    return true;
  }
  const double d1x = b.x() - a.x();
  const double d1y = b.y() - a.y();
  const double d2x = q.x() - p.x();
  const double d2y = q.y() - p.y();
  const double den = d1x * d2y - d1y * d2x;
  if (den == 0.0) return false;  // parallel
  // t is the parameter along a–b. Example: a=(0,0), b=(10,10), p=(0,4), q=(10,4) gives d1=(10,10),
  // d2=(10,0), den=-100, t=(0·0−4·10)/−100=0.4, so c=(4,4).
  const double t = ((p.x() - a.x()) * d2y - (p.y() - a.y()) * d2x) / den;
  const Gk_Pt c(a.x() + t * d1x, a.y() + t * d1y, 0.0);
  const double e = resmch;
  const auto inside = [&](const Gk_Pt& u, const Gk_Pt& v) {
    return c.x() >= lo(u.x(), v.x()) - e && c.x() <= hi(u.x(), v.x()) + e &&
           c.y() >= lo(u.y(), v.y()) - e && c.y() <= hi(u.y(), v.y()) + e;
  };
  if (!inside(a, b) || !inside(p, q)) return false;
  x = c;
  return true;
}

namespace {

// Turns a closed polyline so that it starts at its first crossing with the
// line; false when it does not cross.
bool TurnToCrossing(Dw_Lines& lines, const Gk_Pt line[2]) {
  Gk_Pt_Set& pts = lines.segment_set();
  for (int i = 0; i + 1 < pts.count(); ++i) {
    Gk_Pt x;
    if (!SegmentCrossing(pts[i], pts[i + 1], line[0], line[1], x)) continue;
    // A crossing at a vertex is there already: inserting would remove it.
    bool vertex = false;
    for (int j = 0; j < pts.count() && !vertex; ++j) vertex = SamePoint(pts[j], x);
    if (!vertex) lines.add_or_remove_pt(x, 0.02);
    // The closed loop now begins and ends at the crossing, so the walk in SplitEntityAtLine starts
    // on a cut.
    lines.set_begin_pos(x);
    lines.build_draw();
    return true;
  }
  return false;
}

// A piece is marked -1 so that a later section collects it. It stays in st.new_pieces until
// SplitAtWorkArea adds it to the drawing.
void AddPiece(JobContext& ctx, SectionState& st, Dw_Lines* piece, const Dw_Geom& from) {
  (void)ctx;
  if (piece == nullptr) return;
  SetSectionMark(*piece, -1);
  Inherit(*piece, from);
  st.new_pieces.push_back(piece);
}

void AddSeamCircle(JobContext& ctx, SectionState& st, const Gk_Pt& x, Dw_Geom& from) {
  // A radius of 0.001 or less, or NaN, means no seam circles. A circle whose box leaves x
  // 0..table_width is deleted rather than queued.
  const double r = ctx.settings.seam_radius;
  if (!(r > 0.001)) return;
  Dw_Lines* circle = SeamCircle(x, r, from);
  if (circle == nullptr) return;
  Gk_Pt lo;
  Gk_Pt hi;
  BoxOf(*circle, lo, hi);
  if (lo.x() < 0.0 || hi.x() > ctx.settings.table_width) {
    delete circle;
    return;
  }
  if (std::int32_t* d = circle->user_data()) {
    d[6] = -1;
    d[7] = -1;
  }
  st.new_pieces.push_back(circle);
  // Only the two-head smart mode, with a callback set, assigns heads to the circle.
  if (ctx.settings.two_head_smart() && st.assign_heads) st.assign_heads(circle);
}

void PushPoint(std::vector<Gk_Pt>& piece, const Gk_Pt& p) {
  // Drops a point equal to the last one, so a crossing at a vertex does not double it and a piece
  // of one repeated point stays at size 1.
  if (piece.empty() || !SamePoint(piece.back(), p)) piece.push_back(p);
}

}  // namespace

// The entity is marked 1 first, so no later collection takes it again. Points gather into a piece
// until a crossing, which closes the piece, adds a seam circle and starts the next piece at the
// crossing. On a turned loop the first crossing is also the path's end, so its circle is added
// only when the walk returns there.
void SplitEntityAtLine(JobContext& ctx, SectionState& st, const Gk_Pt line[2], Dw_Geom* entity) {
  SetSectionMark(*entity, 1);
  bool turned = false;
  if (entity->object_id() == Dw_Object::kLines) {
    auto* lines = static_cast<Dw_Lines*>(entity);
    const Gk_Pt_Set& c = lines->segment_set();
    if (c.count() > 2 && SamePoint(c[0], c[c.count() - 1])) turned = TurnToCrossing(*lines, line);
  }
  const Gk_Pt_Set& path = entity->edge_New();
  const int n = path.count();
  std::vector<Gk_Pt> piece;
  bool first_crossing = true;
  bool previous_ended_at_crossing = false;
  bool crossed = false;
  Gk_Pt last_crossing;
  for (int i = 0; i + 1 < n; ++i) {
    const Gk_Pt a = path[i];
    const Gk_Pt b = path[i + 1];
    PushPoint(piece, a);
    Gk_Pt x;
    if (!SegmentCrossing(a, b, line[0], line[1], x)) {
      previous_ended_at_crossing = false;
      continue;
    }
    PushPoint(piece, x);
    // The same cut met again at the start of the next segment makes
    // neither a piece nor a second circle.
    const bool repeat = SamePoint(x, a) && previous_ended_at_crossing;
    if (!repeat && !(turned && first_crossing)) AddSeamCircle(ctx, st, x, *entity);
    if (!repeat && piece.size() >= 2) AddPiece(ctx, st, MakePiece(piece, *entity), *entity);
    first_crossing = false;
    crossed = true;
    last_crossing = x;
    // When this crossing is the segment's end b, the next segment starts on it. There, repeat
    // suppresses a second piece and circle.
    previous_ended_at_crossing = SamePoint(x, b);
    piece.assign(1, x);
  }
  // The tail after the last crossing becomes a piece unless the path ends on that crossing. A tail
  // ending at the crossing would only repeat it.
  if (n > 0) {
    PushPoint(piece, path[n - 1]);
    if ((!crossed || !SamePoint(path[n - 1], last_crossing)) && piece.size() >= 2)
      AddPiece(ctx, st, MakePiece(piece, *entity), *entity);
  }
  st.split.push_back(entity);
}

bool SplitAtWorkArea(JobContext& ctx, SectionState& st) {
  st.new_pieces.clear();
  st.split.clear();
  if (ctx.clear_selection) ctx.clear_selection();
  const JobSettings& s = ctx.settings;
  Gk_Pt line[2];
  if (ctx.horizontal_feed) {
    line[0] = Gk_Pt(st.x0 + 0.1, st.y0, 0.0);
    line[1] = Gk_Pt(st.x0 + 0.1, st.y1, 0.0);
  } else {
    const double y = s.y_dir ? st.y1 - 0.1 : st.y0 + 0.1;
    line[0] = Gk_Pt(st.x0, y, 0.0);
    line[1] = Gk_Pt(st.x1, y, 0.0);
  }
  if (ctx.drawing == nullptr) return true;
  std::vector<Dw_Geom*> candidates;
  for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
    auto* g = dynamic_cast<Dw_Geom*>(o);
    if (g != nullptr && SectionMark(*g) == -1) candidates.push_back(g);
  }
  for (Dw_Geom* g : candidates) {
    Gk_Pt lo;
    Gk_Pt hi;
    BoxOf(*g, lo, hi);
    if (s.auto_break) {
      // With auto_break only entities spanning nearly the whole feed extent are split. Example:
      // table_width 1000 requires a width above 999.8 and a right edge at 500 or more.
      const bool large = ctx.horizontal_feed
                             ? hi.x() - lo.x() > s.table_width - 0.2 && hi.x() >= s.table_width / 2
                             : hi.y() - lo.y() > (st.y1 - st.y0) - 0.2 && hi.y() >= st.y1 / 2;
      if (!large) continue;
    }
    if (BoxesMeet(line[0], line[1], lo, hi)) SplitEntityAtLine(ctx, st, line, g);
  }
  // Each piece's colour number is looked up in PieceColour before the piece is appended to the
  // drawing.
  for (Dw_Drawable* piece : st.new_pieces) {
    const long colour = PieceColour(piece->GetColor());
    if (colour >= 0) piece->set_int(kKeyColour, colour);
    ctx.drawing->add_tail(piece);
  }
  st.new_pieces.clear();
  for (Dw_Drawable* e : st.split) {
    // Each original leaves the ordered list before kill_object, so that list holds no pointer to a
    // killed entity.
    if (ctx.ordered != nullptr) std::erase(*ctx.ordered, e);
    ctx.drawing->kill_object(e);
  }
  st.split.clear();
  return true;
}
