/*
 * Lays a string out along a path as one Dw_Text per character, and can fill the glyph outlines
 * with a hatch pattern. build_draw drives the work in order: path_from_owner refreshes path_ from
 * the owning curve (whole, or between two parameters) while the drawing still holds that curve.
 * trimmed then cuts the start and end offsets, place_characters spaces the characters using a
 * generated dash pattern, and fill_characters turns each character's outline runs into loops that
 * htype_ hatches. draw, pick and translate work only on the characters_, hatch_loops_ and
 * hatch_lines_ left by the last build_draw. Character and hatch objects are made and freed with
 * undo recording paused.
 */
#include "cadcore/annotation/trace_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cadcore/annotation/text.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/geom.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/hatch_type.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/system_setting.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/text_style.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/planar/loop.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"
#include "geomkit/surface/qdc.h"
#include "kernel/active_context.h"
#include "kernel/c_numbers.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

// Number of points sampled along a partial arc or circle to form the path.
constexpr int kArcPathPoints = 50;
constexpr double kCharacterShare = 0.8;  // of a character's width taken off the path's length
// Passed to the spacing line type as its repeat limit in place_characters.
constexpr double kMostRepeats = 100000;
// Font style given to each character when backwards_ is set.
constexpr long kBackwardsFlag = 0x80;

// Whether the drawing holds the object anywhere (groups and blocks
// included); pointers are compared only, never followed.
bool holds(Dw_Object_List& list, Dw_Object const* o, int depth);

// Searches a container's member list, recursing into a member's own container members while depth
// is below kMostContainerDepth, which bounds the walk through nested groups. Block entities are
// searched only by the Dw_Object_List overload.
bool holds(Gk_Void_List& members, Dw_Object const* o, int depth) {
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m == o) return true;
    if (depth < kMostContainerDepth)
      if (Gk_Void_List* inner = dw_container_members(m); inner && holds(*inner, o, depth + 1))
        return true;
  }
  return false;
}

// Same search over an object list, also descending into a member's block entities; the two
// overloads call each other, each step adding one to depth.
bool holds(Dw_Object_List& list, Dw_Object const* o, int depth) {
  for (Dw_Object* m = list.get_head(); m != nullptr; m = m->next()) {
    if (m == o) return true;
    if (depth < kMostContainerDepth) {
      if (Gk_Void_List* inner = dw_container_members(m); inner && holds(*inner, o, depth + 1))
        return true;
      if (Dw_Object_List* blk = dw_block_entities(m); blk && holds(*blk, o, depth + 1)) return true;
    }
  }
  return false;
}

// Top-level objects and blocks are searched from depth 0, the open temp block's list from depth 1,
// so it gets one level less of nesting. A null drawing or object gives false.
bool drawing_holds(Dw_Drawing* d, Dw_Object const* o) {
  if (d == nullptr || o == nullptr) return false;
  if (holds(d->object_list(), o, 0) || holds(d->block_list(), o, 0)) return true;
  return d->temp_block() != nullptr && holds(d->temp_block()->object_list(), o, 1);
}

// Sum of segment lengths; 0 for fewer than two points.
double open_length(std::vector<Gk_Pt> const& p) {
  double l = 0;
  for (std::size_t i = 1; i < p.size(); ++i) l += (p[i] - p[i - 1]).len();
  return l;
}

// The point `d` along the path and the index of the first vertex after it.
std::pair<Gk_Pt, std::size_t> point_at(std::vector<Gk_Pt> const& p, double d) {
  // On (0,0),(10,0),(10,10): d=15 gives (10,5) and index 2; d=10 lands on the vertex and gives
  // (10,0) with index 2; d=0 gives (0,0) with index 1; d past the end gives the last point and
  // p.size().
  double walked = 0;
  for (std::size_t i = 1; i < p.size(); ++i) {
    double const seg = (p[i] - p[i - 1]).len();
    if (walked + seg >= d) {
      if (walked + seg == d) return {p[i], i + 1};  // on the vertex: the vertex itself
      // A zero-length segment takes t=0, so there is no division by zero.
      double const t = seg > 0 ? (d - walked) / seg : 0;
      return {p[i - 1] + (p[i] - p[i - 1]) * t, i};
    }
    walked += seg;
  }
  return {p.back(), p.size()};
}

// The path less the start and end offsets; the whole path when there are
// none or they leave nothing.
std::vector<Gk_Pt> trimmed(std::vector<Gk_Pt> const& p, double from_start, double from_end) {
  // Example: (0,0),(10,0),(10,10) has length 20; offsets 2 and 3 give first (2,0) with index 1 and
  // last (10,7) with index 2, so the result is (2,0),(10,0),(10,7).
  double const l = open_length(p);
  // Offsets that add up to the whole length or more leave the path untouched rather than empty.
  if ((from_start == 0 && from_end == 0) || l <= from_start + from_end) return p;
  auto [first, after_first] = point_at(p, from_start);
  auto [last, after_last] = point_at(p, l - from_end);
  std::vector<Gk_Pt> out{first};
  // Clamps the index point_at returns for an end that falls on the last vertex, which is one past
  // the end.
  std::size_t const stop = std::min(after_last, p.size());
  for (std::size_t i = after_first; i < stop; ++i)
    if (i < p.size() && (p[i] - last).len() > 0) out.push_back(p[i]);
  if (!same_point(out.back(), last, 0)) out.push_back(last);
  return out;
}

// Angle of d measured from the +x axis about +z; used as each character's rotation.
double direction_angle(Gk_Vec const& d) {
  return angle_between(Gk_Vec(1, 0, 0), d, Gk_Uvec(0, 0, 1));
}

}  // namespace

// Empty for a drawable that is not a trace text.
std::vector<Gk_Pt> dw_read_trace_text_char_positions(Dw_Drawable& e) {
  auto* t = dynamic_cast<Dw_Trace_Text*>(&e);
  return t != nullptr ? t->char_positions() : std::vector<Gk_Pt>{};
}

// Starts from the global text style; the hatch type is made with recording paused, so creating it
// leaves no history entry.
Dw_Trace_Text::Dw_Trace_Text() : style_(g_text_style) {
  Dw_Record_Pause paused;
  htype_ = std::make_unique<Dw_Hatch_Type>();
}

Dw_Trace_Text::~Dw_Trace_Text() {
  // Characters are freed with recording paused, as they were made.
  Dw_Record_Pause paused;
  characters_.clear();
}

// A null name becomes empty. style_ is looked up by name in the active drawing and is null when
// there is no drawing.
void Dw_Trace_Text::style_name(char const* name) {
  style_name_ = name != nullptr ? name : "";
  Dw_Drawing* d = active_drawing();
  style_ = d != nullptr ? d->find_text_style(style_name_.c_str()) : nullptr;
}

// A hatch pattern counts as set only when its name is non-empty and does not start with a space;
// build_draw and draw switch to the hatch path on this.
bool Dw_Trace_Text::is_have_htype() const {
  char const* name = htype_->name().ascii();
  return name != nullptr && name[0] != 0 && name[0] != ' ';
}

// Base position of each built character, in build order.
std::vector<Gk_Pt> Dw_Trace_Text::char_positions() const {
  std::vector<Gk_Pt> out;
  for (auto const& c : characters_) out.push_back(c->base_pos());
  return out;
}

// A null target gets a fresh trace text. A target of another type makes the copy fail with false
// and is left unchanged.
bool Dw_Trace_Text::copy_to(Dw_Object*& target) {
  if (target == nullptr) target = new Dw_Trace_Text();
  auto* t = dynamic_cast<Dw_Trace_Text*>(target);
  if (t == nullptr) return false;
  t->string_ = string_;
  // The style is found again by name in the active drawing, falling back to this text's style
  // pointer, so both texts may share one style object.
  t->style_name(style_name_.c_str());
  if (t->style_ == nullptr) t->style_ = style_;
  t->space_ = space_;
  t->rotate180_ = rotate180_;
  t->backwards_ = backwards_;
  t->alignment_ = alignment_;
  t->offset_ = offset_;
  t->loop_ = loop_;
  t->height_ = height_;
  t->width_scale_ = width_scale_;
  t->start_offset_ = start_offset_;
  t->end_offset_ = end_offset_;
  t->path_ = path_;
  // Copies the hatch type into the target's own instance.
  htype_->copy_to(t->htype_.get());
  return Dw_Drawable::copy_to(target);
}

void Dw_Trace_Text::path_from_owner() {
  // A curve taken out of the drawing (or freed) is not followed, nor even
  // looked at: the text keeps the path it has.
  if (!drawing_holds(active_drawing(), owner())) return;
  auto* curve = dynamic_cast<Dw_Geom*>(owner());
  if (curve == nullptr) return;
  // Equal parameters mean the whole curve.
  bool const part = first_param_ != second_param_;
  switch (curve->object_id()) {
    case kArc:
    case kCircle:
      if (part) {
        auto* c = static_cast<Dw_Circle*>(curve);
        std::vector<Gk_Pt> along(kArcPathPoints);
        Gk_Pt* pts = along.data();
        // path_ is replaced only when the sampling succeeds; otherwise the old path is kept. The
        // B-spline case below works the same way.
        if (arc_to_ptset(c->center(), c->radius(), first_param_, second_param_, kArcPathPoints,
                         pts))
          path_.init(static_cast<int>(along.size()), along.data());
        return;
      }
      break;
    case kBspline:
      if (part) {
        Gk_Pt_List pts;
        if (curve->get_ptlist_by_params(first_param_, second_param_, pts)) path_.init(pts);
        return;
      }
      break;
    case kLine:
      if (part) {
        // A partial line becomes the two-point path between its parameter points.
        Gk_Pt const ends[2] = {curve->get_point_by_param(first_param_),
                               curve->get_point_by_param(second_param_)};
        path_.init(2, ends);
        return;
      }
      break;
    case kLines:
      // A partial polyline keeps the current path.
      if (part) return;
      break;
    default:
      break;
  }
  // The whole curve, and any kind not handled above, takes the curve's segment set.
  path_ = curve->segment_set();
}

Dw_Text* Dw_Trace_Text::add_character(std::string const& c, Gk_Pt const& at,
                                      Gk_Vec const& direction) {
  // Each character is its own text entity at `at`. Its style starts from style_ and then takes
  // this text's height and width scale.
  auto t = std::make_unique<Dw_Text>(at, c.c_str());
  t->init_text_style(style_);
  Dw_Text_Style& s = *t->text_style();
  s.height(height_);
  s.width_scale(width_scale_);
  // Colour and line width follow the trace text.
  t->general().display_color(general().display_color());
  t->general().display_width(general().display_width());
  double angle = direction_angle(direction);
  // Example: a direction angle of 3π/2 becomes π/2, turning the character over.
  if (rotate180_) angle = std::fmod(angle + std::numbers::pi, 2 * std::numbers::pi);
  s.angle(angle);
  if (backwards_) s.font_style(kBackwardsFlag);
  t->build_draw();
  // characters_ owns the text; the returned pointer lives until characters_ is cleared.
  characters_.push_back(std::move(t));
  return characters_.back().get();
}

void Dw_Trace_Text::place_characters(std::vector<Gk_Pt> const& along) {
  std::vector<std::string> const chars = dw_text_characters(string_.c_str());
  std::size_t const n = chars.size();
  // Nothing is placed for an empty string or for a path of fewer than two points.
  if (n == 0 || along.size() < 2) return;
  // Path length less 0.8 of one character width: a length of 100, a height of 5 and a width scale
  // of 1 give 96. Only kFit uses it.
  double const usable = open_length(along) - height_ * width_scale_ * kCharacterShare;
  bool const closed = same_point(along.front(), along.back(), resabs);
  double step = space_;
  if (alignment_ == kFit) {
    // A closed path needs as many gaps as characters, because the last gap comes back round to the
    // first character. Five characters on 96 units give a step of 24 when open and 19.2 when
    // closed; otherwise the step is space_.
    std::size_t const gaps = closed ? n : n - 1;
    step = gaps > 0 ? usable / static_cast<double>(gaps) : 0.0;
  }
  // Dashes of a quarter step around every step: every other piece ends
  // where a character stands.
  Dw_Line_Type spacing;
  // With a step of 10 the pattern is a 2.5 dash, a 5 gap and a 2.5 dash, one period per step, so
  // the characters after the first stand at 10, 20, 30 along the path.
  std::string const definition =
      "A," + c_fixed(step / 4, 6) + "," + c_fixed(-step / 2, 6) + "," + c_fixed(step / 4, 6);
  spacing.init_data(definition.c_str());
  spacing.max_persize(kMostRepeats);
  Gk_Pt_Sets pieces;
  // Pieces come back as consecutive point runs, with each run's point count in vals().
  spacing.render_line_type(along.data(), static_cast<int>(along.size()), 1.0, pieces);

  // The first character always stands at the path start, facing along the first segment.
  add_character(chars[0], along[0], along[1] - along[0]);
  std::size_t next = 1;
  Gk_Pt const* run = pieces.points();
  for (unsigned long r = 0; r < pieces.ptset_count(); ++r) {
    unsigned long const count = pieces.vals()[r];
    Gk_Pt const* piece = run;
    // run is advanced before the skip, so even pieces still move through the points.
    run += count;
    if (r % 2 == 0) continue;
    // Out of characters: a looping text that is not fitted starts the string again; otherwise
    // placing stops.
    if (next >= n) {
      if (!loop_ || alignment_ == kFit) break;
      next = 0;
    }
    // Each character faces along the last segment of its piece, or along the path's first segment
    // when the piece has a single point.
    Gk_Vec const direction = count >= 2 ? piece[count - 1] - piece[count - 2] : along[1] - along[0];
    add_character(chars[next++], piece[count - 1], direction);
  }
}

void Dw_Trace_Text::build_draw() {
  // The path is refreshed from the owning curve before anything is rebuilt.
  path_from_owner();
  hatch_loops_.clear();
  hatch_lines_.clear();
  // Fewer than two path points stops the rebuild here.
  if (path_.count() < 2) return;
  Dw_Record_Pause paused;
  // Characters are remade with recording paused, as scratch parts of this entity.
  characters_.clear();
  std::vector<Gk_Pt> const path(path_.points(), path_.points() + path_.count());
  place_characters(trimmed(path, start_offset_, end_offset_));
  if (is_have_htype()) fill_characters();
  std::vector<Dw_Drawable*> pieces;
  for (auto& c : characters_) pieces.push_back(c.get());
  // rect() and all_rect() are set from the characters' extents.
  api_dw_get_entity_list_rect(pieces, rect(), all_rect());
}

void Dw_Trace_Text::fill_characters() {
  Gk_Void_List loops, work, lines;
  for (auto& c : characters_) {
    // Only characters whose draw node is a point-set list are filled; each run of at least two
    // points is taken as one closed outline.
    auto* runs = dynamic_cast<Gk_Pt_Sets*>(c->draw_node());
    if (runs == nullptr) continue;
    Gk_Pt const* run = runs->points();
    for (unsigned long r = 0; r < runs->ptset_count(); run += runs->vals()[r++]) {
      if (runs->vals()[r] < 2) continue;
      auto loop = std::make_unique<Gk_Loop>(run, static_cast<int>(runs->vals()[r]));
      loop->closed(true);
      // loops only lists the outlines for the hatch call; hatch_loops_ owns them and keeps them
      // for draw and translate.
      loops.add(loop.get());
      hatch_loops_.push_back(std::move(loop));
    }
  }
  if (loops.is_empty()) return;
  // The hatch pattern is rendered over the loops, with the result point sets placed in lines.
  htype_->render_loops_to_ptsets_list(loops, work, lines, 0);
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next())
    hatch_lines_.emplace_back(static_cast<Gk_Pt_Sets*>(n->entity()));
}

void Dw_Trace_Text::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  if (characters_.empty()) return;
  // Without a hatch pattern each character draws itself and takes this entity's flag, so a
  // selected trace text draws its characters selected.
  if (!is_have_htype()) {
    for (auto& c : characters_) {
      c->flag(flag());
      c->draw(dc, qdc, t);
    }
    return;
  }
  // Falls back to qdc's device context; nothing is drawn without one.
  HDC const target = dc != nullptr ? dc : qdc.GetDC();
  if (target == nullptr) return;
  Dw_System_Setting const& settings = active_settings();
  bool const selected = flag() == kSelected;
  long colour = general().display_color();
  // When selected, the system's selected colour is used. A colour equal to the background is
  // inverted so it stays visible: white 0xFFFFFF becomes 0x000000.
  if (selected)
    colour = settings.get_long_val(Dw_System_Setting::kSelectedColour);
  else if (colour == settings.get_long_val(Dw_System_Setting::kBackgroundColour))
    colour = ~colour & 0xFFFFFF;
  // Dotted pen while selected, solid otherwise, held for the drawing calls below.
  platform::ScopedPen pen(target, selected ? PS_DOT : PS_SOLID,
                          static_cast<int>(general().display_width()),
                          static_cast<COLORREF>(colour));
  // Hatch lines are drawn first, then the glyph outlines over them.
  for (auto& lines : hatch_lines_) lines->draw(target, t, colour);
  for (auto& loop : hatch_loops_) loop->draw(target, t);
}

bool Dw_Trace_Text::pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit,
                         int& code, int& index) {
  // The first character hit answers, and its outputs fill hit, code and index.
  for (auto& c : characters_)
    if (c->pick(cursor, points, tolerance, hit, code, index)) return true;
  return false;
}

void Dw_Trace_Text::translate(Gk_Tran const& t, short mode) {
  // The backup is taken and the path moved in every mode.
  bakup();
  path_.translate(t);
  // Only mode 1 also moves the built characters, the hatch and the extents; other modes move the
  // path alone.
  if (mode != 1) return;
  Dw_Record_Pause paused;
  // With recording paused, the characters' own moves are not separate history entries.
  for (auto& c : characters_) c->translate(t, 1);
  for (auto& l : hatch_loops_) l->translate(t);
  for (auto& s : hatch_lines_) s->translate(t);
  rect().translate(t);
}
