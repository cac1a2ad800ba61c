// The list-transform rules of the kinds built so far.
#include "cadcore/api/list_transform_rules.h"

#include <array>
#include <cmath>
#include <numbers>

#include "cadcore/annotation/hatch.h"
#include "cadcore/api/list_transforms.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/entities/insert.h"

namespace {

// ---- rules every kind of these lists shares ------------------------------------
// The entities move with everything they carry (mode 1): a curve's leads and
// combined cutting path, which a rebuild does not make again, go with its
// contour, so that a moved or mirrored curve is never cut where it was.

bool mirror_by_translate(Dw_Drawable& e, Dw_List_Map const& m) {
  e.translate(m.map, 1);
  e.build_draw();
  return true;
}

void move_and_rebuild(Dw_Drawable& e, Dw_List_Map const& m) {
  e.translate(m.map, 1);
  e.build_draw();
}

void move_with_points(Dw_Drawable& e, Dw_List_Map const& m) {
  e.translate(m.map, 1);
}

// ---- circles and ellipses: radius and axes follow the map of their ends ------

void scale_circle(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& c = static_cast<Dw_Circle&>(e);
  Gk_Pt const centre = c.center() * m.map;
  Gk_Pt const end = (c.center() + Gk_Vec(c.radius(), 0.0, 0.0)) * m.map;
  c.translate(m.map, 1);
  c.center(centre);
  c.radius((end - centre).len());
  c.build_draw();
}

// The axes keep their directions and take the stretch of their own vectors;
// an arc keeps its angles.
void scale_ellipse(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& el = static_cast<Dw_Ellipse&>(e);
  Gk_Pt const centre = el.center() * m.map;
  double const major = ((el.center() + el.get_major_vector()) * m.map - centre).len();
  double const minor = ((el.center() + el.get_minor_vector()) * m.map - centre).len();
  double const angle = el.angle();
  auto* arc =
      el.object_id() == Dw_Object::kEllipseArc ? static_cast<Dw_Ellipse_Arc*>(&el) : nullptr;
  double const start = arc != nullptr ? arc->start_angle() : 0.0;
  double const end = arc != nullptr ? arc->end_angle() : 0.0;
  el.translate(m.map, 1);
  el.center(centre);
  el.major(major);
  el.minor(minor);
  el.angle(angle);
  if (arc != nullptr) {
    arc->start_angle(start);
    arc->end_angle(end);
  }
  el.build_draw();
}

// ---- references: scale and turn are stored, not left to the point map --------

bool mirror_insert(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& ins = static_cast<Dw_Insert&>(e);
  double scale[3] = {-ins.scale()[0], ins.scale()[1], ins.scale()[2]};
  double const angle = dw_mirrored_angle(m.mirror_angle, ins.angle() + std::numbers::pi);
  ins.translate(m.map, 1);
  ins.scale(scale);
  ins.angle(angle);
  ins.build_draw();
  return true;
}

void scale_insert(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& ins = static_cast<Dw_Insert&>(e);
  double scale[3] = {ins.scale()[0] * m.sx, ins.scale()[1] * m.sy, ins.scale()[2]};
  double const angle = ins.angle();
  ins.translate(m.map, 1);
  ins.scale(scale);
  ins.angle(angle);
  ins.build_draw();
}

// ---- pictures --------------------------------------------------------------------

bool mirror_image(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& img = static_cast<Dw_Image&>(e);
  img.translate(m.map, 1);
  img.angle(dw_mirrored_angle(m.mirror_angle, img.angle()));
  img.build_draw();
  return true;
}

void rotate_image(Dw_Drawable& e, Dw_List_Map const& m) {
  e.translate(m.map, 1);
  e.set_real(kKeyAngle, m.angle);  // the picture itself turns
  e.build_draw();
}

void scale_image(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& img = static_cast<Dw_Image&>(e);
  Gk_Pt const c = img.center();
  double const w = img.width(), h = img.height();
  Gk_Pt const a = Gk_Pt(c.x() - w / 2.0, c.y() + h / 2.0, c.z()) * m.map;
  Gk_Pt const b = Gk_Pt(c.x() + w / 2.0, c.y() - h / 2.0, c.z()) * m.map;
  img.center(Gk_Pt((a.x() + b.x()) / 2.0, (a.y() + b.y()) / 2.0, 0.0));
  img.width(std::fabs(a.x() - b.x()));
  img.height(std::fabs(a.y() - b.y()));
  img.build_draw();
}

// ---- hatches: the pattern angle turns with the lines ------------------------------
// The angle is in degrees and the scan fill lays the lines along
// (cos a, -sin a), clockwise: a turn by t takes t from the angle, a mirror
// about a line at phi makes it -2 phi - a. Whole degrees are what the fill
// uses, so a value a hair off one is taken as that degree.

double hatch_degrees(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0.0) a += 360.0;
  double const whole = std::round(a);
  if (std::fabs(a - whole) < 1e-9) a = whole;
  return a >= 360.0 ? a - 360.0 : a;
}

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

bool mirror_hatch(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& h = static_cast<Dw_Hatch&>(e);
  Dw_Hatch_Type& pattern = *h.get_hatchtype();
  h.translate(m.map, 1);
  pattern.angle(hatch_degrees(-2.0 * m.mirror_angle * kDegreesPerRadian - pattern.angle()));
  h.build_draw();
  return true;
}

void rotate_hatch(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& h = static_cast<Dw_Hatch&>(e);
  Dw_Hatch_Type& pattern = *h.get_hatchtype();
  h.translate(m.map, 1);
  pattern.angle(hatch_degrees(pattern.angle() - m.angle * kDegreesPerRadian));
  h.build_draw();
}

// ---- containers: the members follow by the same rules ------------------------

// The copy holds clones of the members: each is mirrored where it is by its
// own kind's rule, so that the copy is the mirrored group and joins the
// drawing as one.
bool mirror_group(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& g = static_cast<Dw_Group&>(e);
  for (Gk_Void_Node* n = g.object_list().head(); n != nullptr; n = n->next()) {
    auto* member = static_cast<Dw_Object*>(n->entity());
    if (member == nullptr || !member->is_drawable()) continue;
    if (auto mirror = dw_list_transform_rule(member->object_id()).mirror)
      mirror(*static_cast<Dw_Drawable*>(member), m);
  }
  Gk_Pt base = g.base_pt() * m.map;
  g.base_pt(base);
  g.build_draw();
  return true;
}

void rotate_group(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& g = static_cast<Dw_Group&>(e);
  Gk_Pt base = g.base_pt() * m.map;
  g.base_pt(base);
  api_dw_rotate_entity_list(g.object_list(), m.base, m.angle);
  g.build_draw();  // the group's extents follow its members
}

void scale_block_group(Dw_Drawable& e, Dw_List_Map const& m) {
  auto& g = static_cast<Dw_BlockNew&>(e);
  Gk_Pt base = g.base_pt() * m.map;
  g.base_pt(base);
  api_dw_scale_entity_list(g.object_list(), m.base, m.sx, m.sy);
  g.build_draw();
}

using Rule_Table = std::array<Dw_List_Transform_Rule, 128>;

Rule_Table make_rules() {
  Rule_Table t{};
  using Id = Dw_Object::Dw_ID;
  // Point maps and a rebuild do for the plain curves and areas: the curves'
  // own translate turns polyline bulges round and swaps arc ends in a mirror.
  for (Id id : {Dw_Object::kPoint, Dw_Object::kLine, Dw_Object::kLines, Dw_Object::kBspline,
                Dw_Object::kCircle, Dw_Object::kSolid, Dw_Object::kPolygon, Dw_Object::kArc,
                Dw_Object::kEllipse, Dw_Object::kEllipseArc, Dw_Object::kPolyline}) {
    t[id].mirror = mirror_by_translate;
    t[id].rotate = move_and_rebuild;
  }
  t[Dw_Object::kInsert].rotate = move_and_rebuild;
  for (Id id : {Dw_Object::kPoint, Dw_Object::kLine, Dw_Object::kLines, Dw_Object::kBspline,
                Dw_Object::kSolid, Dw_Object::kPolygon, Dw_Object::kGroup, Dw_Object::kGroupAll})
    t[id].scale = move_with_points;
  t[Dw_Object::kCircle].scale = scale_circle;
  t[Dw_Object::kArc].scale = scale_circle;
  t[Dw_Object::kEllipse].scale = scale_ellipse;
  t[Dw_Object::kEllipseArc].scale = scale_ellipse;
  t[Dw_Object::kPolyline].scale = move_and_rebuild;
  t[Dw_Object::kHatch] = {mirror_hatch, rotate_hatch, move_and_rebuild};
  t[Dw_Object::kInsert] = {mirror_insert, move_and_rebuild, scale_insert};
  t[Dw_Object::kImage] = {mirror_image, rotate_image, scale_image};
  t[Dw_Object::kGroup].mirror = mirror_group;
  t[Dw_Object::kGroup].rotate = rotate_group;
  t[Dw_Object::kBlockNew].scale = scale_block_group;
  return t;
}

}  // namespace

Dw_List_Transform_Rule& dw_list_transform_rule(int object_id) {
  static Rule_Table table = make_rules();
  static Dw_List_Transform_Rule none;
  if (object_id < 0 || object_id >= static_cast<int>(table.size())) {
    none = Dw_List_Transform_Rule{};
    return none;
  }
  return table[static_cast<std::size_t>(object_id)];
}

double dw_mirrored_angle(double phi, double alpha) {
  double a = 2.0 * phi - alpha;
  if (a >= 2.0 * std::numbers::pi) a -= 2.0 * std::numbers::pi;
  return a;
}
