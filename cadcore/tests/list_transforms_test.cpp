// Mirroring, rotating and scaling lists of entities kind by kind, the hook a
// later kind installs its rules in, and moving layers between drawings.
#include "cadcore/api/list_transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "cadcore/api/list_transform_rules.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/polyline.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/text/line_type.h"
#include "curve_support.h"
#include "test_support.h"

namespace {

// The value of π for the angles and rotations below.
constexpr double kListPi = std::numbers::pi;

// Collects raw pointers into an untyped list without taking ownership; the entities stay owned by
// whoever made them.
Gk_Void_List list_of(std::initializer_list<void*> items) {
  Gk_Void_List l;
  for (void* p : items) l.add(p);
  return l;
}

// A block holding one line from (0, 0) to (1, 0), in the drawing's list.
Dw_Block* unit_block(Dw_Drawing& d, char const* name) {
  // Built before it is appended, so its line has geometry whenever an insert draws the block. Once
  // appended, the drawing's block list owns the block.
  auto* b = new Dw_Block(Gk_Pt(), Dw_String(name), Dw_String(""));
  b->object_list().add_tail(new Dw_Line(Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0)));
  b->build_draw();
  d.block_list().add_tail(b);
  return b;
}

// add builds each entity before appending it, so the transforms work on geometry that already
// exists.
class DwListTransforms : public ContextTest {
 protected:
  template <typename T>
  T* add(T* e) {
    e->build_draw();
    entities().add_tail(e);
    return e;
  }
  // Mirrors one entity about the line through p along u; the copy made.
  Dw_Drawable* mirror(Dw_Drawable* e, Gk_Pt p, Gk_Uvec u) {
    Gk_Void_List in = list_of({e}), out;
    EXPECT_TRUE(api_dw_mirror_entity_list(in, p, u, out));
    EXPECT_EQ(out.count(), 1);
    return static_cast<Dw_Drawable*>(out.first());
  }
  Gk_Uvec const y_axis_{0, 1, 0};
};

// Mirroring about the y axis sends (1, 0) to (-1, 0) and (3, 2) to (-3, 2). The copy goes to the
// end of the entity list and into g_temp_list, already built. An empty list makes all three
// transforms return false.
TEST_F(DwListTransforms, MirroredCopiesJoinTheDrawingAndOriginalsStay) {
  auto* line = add(new Dw_Line(Gk_Pt(1, 0, 0), Gk_Pt(3, 2, 0)));
  auto* copy = static_cast<Dw_Line*>(mirror(line, Gk_Pt(), y_axis_));
  EXPECT_NE(copy, line);
  expect_near_xy(line->start(), 1, 0);
  expect_near_xy(copy->start(), -1, 0);
  expect_near_xy(copy->end(), -3, 2);
  EXPECT_EQ(entities().get_tail(), copy);
  EXPECT_TRUE(g_temp_list.contains(copy));
  EXPECT_GT(copy->segment_set().count(), 0);

  Gk_Void_List empty, out;
  EXPECT_FALSE(api_dw_mirror_entity_list(empty, Gk_Pt(), y_axis_, out));
  EXPECT_FALSE(api_dw_rotate_entity_list(empty, Gk_Pt(), 1));
  EXPECT_FALSE(api_dw_scale_entity_list(empty, Gk_Pt(), 2, 2));
}

TEST_F(DwListTransforms, MirroredBulgesAndArcsStayOnTheirSide) {
  // A half circle from (0, 0) to (2, 0) about (1, 0), counter-clockwise: below.
  auto* vertices = new Dw_Pline_Pos[2]();
  vertices[0] = {Gk_Pt(0, 0, 0), 1.0, 0, 0};
  vertices[1] = {Gk_Pt(2, 0, 0), 0.0, 0, 0};
  auto* pl = add(new Dw_Polyline(false, 2, vertices));
  auto* copy = static_cast<Dw_Polyline*>(mirror(pl, Gk_Pt(), y_axis_));
  // A bulge of 1 is a half circle. The mirror flips its sign once, so the arc stays below the axis
  // on the circle of radius 1 about (-1, 0).
  EXPECT_EQ(copy->pline_pos()[0].bulge, -1.0);  // turned round once, not twice
  Gk_Pt_Set const& c = copy->segment_set();
  ASSERT_GT(c.count(), 4);
  for (int i = 0; i < c.count(); ++i) {
    EXPECT_NEAR(std::hypot(c[i].x() + 1, c[i].y()), 1.0, 1e-6);
    EXPECT_LE(c[i].y(), 1e-9);
  }

  // The quarter arc from 0 to π/2 about (2, 0), mirrored about the y axis, becomes π/2 to π about
  // (-2, 0); the start and end swap so that it stays counter-clockwise.
  auto* arc = add(new Dw_Arc(Gk_Pt(2, 0, 0), 1, 0, kListPi / 2));
  auto* mirrored = static_cast<Dw_Arc*>(mirror(arc, Gk_Pt(), y_axis_));
  expect_near_xy(mirrored->center(), -2, 0);
  EXPECT_NEAR(mirrored->start_angle(), kListPi / 2, 1e-9);
  EXPECT_NEAR(mirrored->end_angle(), kListPi, 1e-9);
}

// The combined path is what the machine cuts; it must go where the curve went.
TEST_F(DwListTransforms, CuttingPathsGoWithTheirCurves) {
  // An empty path fails the check, so a path that was never made cannot pass as one on the circle.
  auto on_circle = [](Gk_Pt_Set const& path, Gk_Pt c, double r) {
    if (path.count() == 0) return false;
    for (int i = 0; i < path.count(); ++i)
      if (std::fabs(std::hypot(path[i].x() - c.x(), path[i].y() - c.y()) - r) > 1e-6) return false;
    return true;
  };
  auto* circle = add(new Dw_Circle(Gk_Pt(5, 0, 0), 1));
  auto* lines = add(new Dw_Lines(2));
  lines->points()[1] = Gk_Pt(1, 0, 0);
  // Re-initialising from its own points stores the path, so the transforms below must move the
  // stored path itself.
  lines->init(2, lines->points());
  ASSERT_TRUE(on_circle(circle->edge_New(), Gk_Pt(5, 0, 0), 1));

  auto* copy = static_cast<Dw_Circle*>(mirror(circle, Gk_Pt(), y_axis_));
  EXPECT_TRUE(on_circle(copy->edge_New(), Gk_Pt(-5, 0, 0), 1));

  Gk_Void_List list = list_of({circle, lines});
  // A quarter turn about the origin moves the circle's centre (5, 0) to (0, 5) and the polyline's
  // vertex (1, 0) to (0, 1). Scaling by 2 then takes them to (0, 10) with radius 2, and to (0, 2).
  api_dw_rotate_entity_list(list, Gk_Pt(), kListPi / 2);
  EXPECT_TRUE(on_circle(circle->edge_New(), Gk_Pt(0, 5, 0), 1));
  expect_near_xy(lines->edge_New()[1], 0, 1);
  api_dw_scale_entity_list(list, Gk_Pt(), 2, 2);
  EXPECT_TRUE(on_circle(circle->edge_New(), Gk_Pt(0, 10, 0), 2));
  expect_near_xy(lines->edge_New()[1], 0, 2);
}

// The insert sits at (3, 1), turned by 0.3, with scales 2, 1.5 and 1. It is mirrored about the
// line through (1, 1) along (1, 1). The copy negates only the x scale and keeps the same block.
TEST_F(DwListTransforms, MirroredReferencesShowTheMirroredBlock) {
  Dw_Block* block = unit_block(drawing(), "U");
  auto* insert = new Dw_Insert(Gk_Pt(3, 1, 0), 0.3, 2, 1.5, 1);
  insert->block(block);
  add(insert);
  Gk_Pt const p(1, 1, 0);
  Gk_Uvec const u = normalise(Gk_Vec(1, 1, 0));
  auto* copy = static_cast<Dw_Insert*>(mirror(insert, p, u));
  EXPECT_EQ(copy->scale()[0], -2.0);
  EXPECT_EQ(copy->scale()[1], 1.5);
  EXPECT_EQ(copy->block(), block);
  // The reference mirror moves p to the origin, reflects in the plane whose normal is u × z, then
  // moves back. For each sample point, the copy's transform must equal the original's followed by
  // this mirror.
  Gk_Tran const m = translate_transf(Gk_Pt() - p) * reflect_transf(u * Gk_Vec(0, 0, 1)) *
                    translate_transf(p - Gk_Pt());
  for (Gk_Pt q : {Gk_Pt(0, 0, 0), Gk_Pt(1, 0.5, 0), Gk_Pt(-2, 3, 0)}) {
    Gk_Pt const want = q * insert->trans() * m;
    Gk_Pt const got = q * copy->trans();
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
  }
}

TEST_F(DwListTransforms, MirroredPicturesTurnTheirAngle) {
  auto* image = new Dw_Image();
  image->center(Gk_Pt(5, 0, 0));
  image->angle(0.5);
  add(image);
  // Across the x axis: φ = π, so the angle becomes 2π − 0.5.
  auto* copy = static_cast<Dw_Image*>(mirror(image, Gk_Pt(), Gk_Uvec(1, 0, 0)));
  EXPECT_NEAR(copy->angle(), 2 * kListPi - 0.5, 1e-12);
  expect_near_xy(copy->center(), 5, 0);
  // The mirrored angle 2π - 0 comes back as 0, not 2π.
  EXPECT_EQ(dw_mirrored_angle(kListPi, 0.0), 0.0);  // 2π is taken back by one turn
}

// The group copy is mirrored as a whole and joins the drawing. The Dw_BlockNew copy does not join
// the drawing, so the test deletes it at the end. The entity list then holds the group, the nested
// block and the group copy, while the original member stays at (1, 0).
TEST_F(DwListTransforms, GroupsMirrorAsOneAndOtherKindsOnlyCopy) {
  auto* a = new Dw_Circle(Gk_Pt(1, 0, 0), 0.5);
  auto* b = new Dw_Circle(Gk_Pt(3, 0, 0), 0.5);
  a->build_draw();
  b->build_draw();
  auto* group = new Dw_Group(a);
  group->object_list().add(b);
  add(group);
  auto* nested = new Dw_BlockNew;
  add(nested);
  Gk_Void_List in = list_of({group, nested}), out;
  ASSERT_TRUE(api_dw_mirror_entity_list(in, Gk_Pt(), y_axis_, out));
  ASSERT_EQ(out.count(), 2);
  auto* group_copy = static_cast<Dw_Group*>(out.get(0));
  EXPECT_EQ(entities().get_tail(), group_copy);
  EXPECT_FALSE(entities().contains(static_cast<Dw_Object*>(out.get(1))));
  // The copy is the mirrored group: its members are mirrored clones.
  std::vector<void*> const inside = members(group_copy->object_list());
  ASSERT_EQ(inside.size(), 2u);
  expect_near_xy(static_cast<Dw_Circle*>(inside[0])->center(), -1, 0);
  expect_near_xy(static_cast<Dw_Circle*>(inside[1])->center(), -3, 0);
  EXPECT_EQ(members(entities()).size(), 3u);
  expect_near_xy(a->center(), 1, 0);
  delete static_cast<Dw_Object*>(out.get(1));
}

// A kind without rules (as arc texts are), given rules through the hook.
class LaterText : public Dw_Drawable {
 public:
  // These counters are static and shared across tests, so each test that uses them resets them
  // first.
  static inline int mirrored = 0, rotated = 0, scaled = 0;
  Dw_ID object_id() const override { return kArcText; }
  Dw_Type object_type() const override { return kTextFamily; }
  // A null target gets a fresh LaterText, so the base copy always fills an object of this kind.
  bool copy_to(Dw_Object*& target) override {
    if (target == nullptr) target = new LaterText;
    return Dw_Drawable::copy_to(target);
  }
};

// With no rule for the kind, the mirror only copies, and the copy stays out of the drawing. Once a
// rule is installed, each transform calls it once. A mirror rule that returns true brings the copy
// into the drawing; this one returns true only when it is handed 1.5π for the y axis.
TEST_F(DwListTransforms, KindsWithoutRulesAreLeftAloneUntilTheyInstallOne) {
  LaterText::mirrored = LaterText::rotated = LaterText::scaled = 0;
  auto* text = add(new LaterText);
  Gk_Void_List in = list_of({text}), out;
  api_dw_mirror_entity_list(in, Gk_Pt(), y_axis_, out);
  ASSERT_EQ(out.count(), 1);
  EXPECT_FALSE(entities().contains(static_cast<Dw_Object*>(out.first())));
  delete static_cast<Dw_Object*>(out.first());
  out.clear();

  Dw_List_Transform_Rule& rule = dw_list_transform_rule(Dw_Object::kArcText);
  Dw_List_Transform_Rule const saved = rule;
  rule.mirror = [](Dw_Drawable&, Dw_List_Map const& m) {
    ++LaterText::mirrored;
    return m.mirror_angle == 1.5 * kListPi;
  };
  rule.rotate = [](Dw_Drawable&, Dw_List_Map const& m) { LaterText::rotated += m.angle == 2.0; };
  rule.scale = [](Dw_Drawable&, Dw_List_Map const& m) { LaterText::scaled += m.sy == 3.0; };
  api_dw_mirror_entity_list(in, Gk_Pt(), y_axis_, out);
  api_dw_rotate_entity_list(in, Gk_Pt(), 2.0);
  api_dw_scale_entity_list(in, Gk_Pt(), 1.0, 3.0);
  // The shared rule table is put back before any check. The last line shows that an id with no
  // rule installed has an empty mirror.
  rule = saved;
  EXPECT_EQ(LaterText::mirrored, 1);
  EXPECT_EQ(LaterText::rotated, 1);
  EXPECT_EQ(LaterText::scaled, 1);
  EXPECT_TRUE(entities().contains(static_cast<Dw_Object*>(out.first())));
  EXPECT_EQ(dw_list_transform_rule(500).mirror, nullptr);
}

// A quarter turn about (1, 0) moves the circle from (2, 0) to (1, 1), keeping its radius. The
// insert's point (0, 0) goes to (1, -1) and its angle grows by π/2. The group turns about the same
// point as its base (1, 0), so its base and member stay where they are. A half turn about the
// origin then moves the member to (-1, 0), and with radius 0.25 the group's right edge lands at
// -0.75.
TEST_F(DwListTransforms, RotationsTurnCentresGroupsAndReferences) {
  auto* circle = add(new Dw_Circle(Gk_Pt(2, 0, 0), 0.5));
  Dw_Block* block = unit_block(drawing(), "U");
  auto* insert = new Dw_Insert(Gk_Pt(0, 0, 0), 0.25, 1, 1, 1);
  insert->block(block);
  add(insert);
  auto* member = new Dw_Circle(Gk_Pt(1, 0, 0), 0.25);
  member->build_draw();
  auto* group = new Dw_Group(member);
  Gk_Pt base(1, 0, 0);
  group->base_pt(base);
  add(group);
  auto* entity = add(new TestEntity);
  int const builds = entity->builds;

  Gk_Void_List list = list_of({circle, insert, group});
  ASSERT_TRUE(api_dw_rotate_entity_list(list, Gk_Pt(1, 0, 0), kListPi / 2));
  expect_near_xy(circle->center(), 1, 1);
  EXPECT_EQ(circle->radius(), 0.5);
  EXPECT_NEAR(circle->rect().lt().y(), 1.5, 0.01);  // rebuilt where it is now
  EXPECT_NEAR(insert->angle(), 0.25 + kListPi / 2, 1e-9);
  expect_near_xy(insert->point(), 1, -1);
  expect_near_xy(group->base_pt(), 1, 0);
  expect_near_xy(member->center(), 1, 0);

  Gk_Void_List moved = list_of({group});
  api_dw_rotate_entity_list(moved, Gk_Pt(0, 0, 0), kListPi);
  expect_near_xy(member->center(), -1, 0);
  EXPECT_NEAR(group->rect().rb().x(), -0.75, 0.01);  // the group's extents follow

  Gk_Void_List one = list_of({entity});
  api_dw_rotate_entity_list(one, Gk_Pt(), 1);
  // Rotating TestEntity rebuilds it once; scaling it adds no rebuild.
  EXPECT_EQ(entity->builds, builds + 1);
  api_dw_scale_entity_list(one, Gk_Pt(), 2, 2);
  EXPECT_EQ(entity->builds, builds + 1);  // plain curves scale with their points
}

// Scaling by (2, 3) about the origin. The circle's centre (1, 1) goes to (2, 3) and its radius
// becomes 2, from the x scale. The flat ellipse's major axis lies along x, so it becomes 8, and
// its minor axis becomes 2 * 3 = 6. The upright ellipse's major axis lies along y, so it becomes
// 12, and its minor axis becomes 4. The image becomes 8 by 18, and the insert's scales (1, 2, 5)
// become (2, 6, 5).
TEST_F(DwListTransforms, ScalingFollowsEachKindsRule) {
  auto* circle = add(new Dw_Circle(Gk_Pt(1, 1, 0), 1));
  auto* arc = add(new Dw_Arc(Gk_Pt(0, 0, 0), 1, 0, kListPi / 2));
  auto* flat = add(new Dw_Ellipse(Gk_Pt(0, 0, 0), 4, 2, 0));
  auto* upright = add(new Dw_Ellipse(Gk_Pt(0, 0, 0), 4, 2, kListPi / 2));
  auto* image = new Dw_Image();
  image->center(Gk_Pt(10, 10, 0));
  image->width(4);
  image->height(6);
  add(image);
  Dw_Block* block = unit_block(drawing(), "U");
  auto* insert = new Dw_Insert(Gk_Pt(1, 0, 0), 0, 1, 2, 5);
  insert->block(block);
  add(insert);
  auto* lines = add(new Dw_Lines(2));
  lines->points()[1] = Gk_Pt(1, 1, 0);

  Gk_Void_List list = list_of({circle, arc, flat, upright, image, insert, lines});
  ASSERT_TRUE(api_dw_scale_entity_list(list, Gk_Pt(0, 0, 0), 2, 3));
  expect_near_xy(circle->center(), 2, 3);
  EXPECT_DOUBLE_EQ(circle->radius(), 2.0);  // the radius follows the x scale
  EXPECT_DOUBLE_EQ(arc->radius(), 2.0);
  EXPECT_EQ(arc->end_angle(), kListPi / 2);
  EXPECT_DOUBLE_EQ(flat->major(), 8.0);
  EXPECT_DOUBLE_EQ(flat->minor(), 6.0);
  EXPECT_DOUBLE_EQ(upright->major(), 12.0);
  EXPECT_DOUBLE_EQ(upright->minor(), 4.0);
  EXPECT_EQ(upright->angle(), kListPi / 2);
  expect_near_xy(image->center(), 20, 30);
  EXPECT_DOUBLE_EQ(image->width(), 8.0);
  EXPECT_DOUBLE_EQ(image->height(), 18.0);
  EXPECT_DOUBLE_EQ(insert->scale()[0], 2.0);  // scaled once, not by its translate too
  EXPECT_DOUBLE_EQ(insert->scale()[1], 6.0);
  EXPECT_DOUBLE_EQ(insert->scale()[2], 5.0);
  expect_near_xy(insert->point(), 2, 0);
  expect_near_xy(lines->points()[1], 2, 3);

  Gk_Void_List wide = list_of({image});
  // A scale of 2 in x only doubles the width again, to 16, and leaves the height at 18.
  api_dw_scale_entity_list(wide, Gk_Pt(0, 0, 0), 2, 1);
  EXPECT_DOUBLE_EQ(image->width(), 16.0);
  EXPECT_DOUBLE_EQ(image->height(), 18.0);
}

// ---- layers between drawings and unused blocks -----------------------------------

class DwLayerMerge : public ContextTest {
 protected:
  // The source drawing has a layer Cut and the blocks Part, referenced by the insert, and Unused.
  // The circle on Cut uses the line type dashed, and the second circle is on no layer.
  void SetUp() override {
    ContextTest::SetUp();
    src = std::make_unique<Dw_Drawing>(Dw_String("src"));
    src_layer = new Dw_Layer(Dw_String("Cut"));
    src->layer_list().add_tail(src_layer);
    src_block = unit_block(*src, "Part");
    unit_block(*src, "Unused");
    line_type = new Dw_Line_Type;
    line_type->name("dashed");
    src->line_type_list().add_tail(line_type);
    circle = new Dw_Circle(Gk_Pt(), 1);
    circle->general().layer(src_layer);
    circle->general().line_type(line_type);
    src->object_list().add_tail(circle);
    insert = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
    insert->block(src_block);
    insert->general().layer(src_layer);
    src->object_list().add_tail(insert);
    other = new Dw_Circle(Gk_Pt(), 2);
    src->object_list().add_tail(other);
  }
  void TearDown() override {
    // The source is freed before the base teardown.
    src.reset();
    ContextTest::TearDown();
  }
  std::unique_ptr<Dw_Drawing> src;
  Dw_Layer* src_layer = nullptr;
  Dw_Block* src_block = nullptr;
  Dw_Line_Type* line_type = nullptr;
  Dw_Circle* circle = nullptr;
  Dw_Insert* insert = nullptr;
  Dw_Circle* other = nullptr;
};

// The target already has CUT and part, and the layer is asked for as cut, so names are matched
// regardless of case. Only the circle and the insert, the entities on that layer, move into the
// target. The circle's line type reference ends up null, and the insert is repointed to the
// target's block. Freeing the source and rebuilding the insert afterwards shows that nothing moved
// still refers to the source.
TEST_F(DwLayerMerge, EntitiesMoveOntoTheTargetsLayerAndBlocks) {
  auto* dst_layer = new Dw_Layer(Dw_String("CUT"));
  drawing().layer_list().add_tail(dst_layer);
  Dw_Block* dst_block = unit_block(drawing(), "part");

  char name[] = "cut";
  ASSERT_TRUE(api_dw_insert_layer(drawing(), *src, name));
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{circle, insert}));
  EXPECT_EQ(members(src->object_list()), (std::vector<Dw_Object*>{other}));
  EXPECT_TRUE(g_temp_list.contains(circle));
  EXPECT_EQ(circle->general().layer(), dst_layer);
  EXPECT_TRUE(src->layer_list().contains(src_layer));  // the source keeps its record
  EXPECT_EQ(circle->general().line_type(), nullptr);
  EXPECT_EQ(insert->block(), dst_block);
  EXPECT_EQ(src->find_block("Unused"), nullptr);  // unreferenced: deleted first
  src.reset();                                    // nothing of the target refers to it
  insert->build_draw();
}

// The target lacks the layer and the block, so both records move from the source to the end of the
// target's lists. The circle's layer name can still be read after the source is freed. A missing
// layer, or one with no entities on it, makes the insert return false.
TEST_F(DwLayerMerge, RecordsTheTargetLacksMoveOver) {
  char name[] = "Cut";
  ASSERT_TRUE(api_dw_insert_layer(drawing(), *src, name));
  EXPECT_EQ(drawing().layer_list().get_tail(), src_layer);
  EXPECT_FALSE(src->layer_list().contains(src_layer));
  EXPECT_EQ(insert->block(), src_block);
  EXPECT_EQ(drawing().block_list().get_tail(), src_block);
  EXPECT_FALSE(src->block_list().contains(src_block));
  src.reset();
  EXPECT_EQ(std::string(circle->general().layer()->name().ascii()), "Cut");

  Dw_Drawing empty;
  empty.layer_list().add_tail(new Dw_Layer(Dw_String("bare")));
  char none[] = "none", bare[] = "bare";
  EXPECT_FALSE(api_dw_insert_layer(drawing(), empty, none));
  EXPECT_FALSE(api_dw_insert_layer(drawing(), empty, bare));
}

// Simplifying deletes the unreferenced block Unused and keeps Part, so a second pass finds nothing
// and returns false. The block Kept lost its only insert in a recorded delete, so it is kept, and
// the undo that brings the insert back finds it still pointing at Kept.
TEST_F(DwLayerMerge, UnusedBlocksGoUnlessAHistoryCanBringAReferenceBack) {
  EXPECT_TRUE(api_dw_simplify_drawing(*src));
  EXPECT_EQ(members(src->block_list()), (std::vector<Dw_Object*>{src_block}));
  EXPECT_FALSE(api_dw_simplify_drawing(*src));

  Dw_Block* kept = unit_block(drawing(), "Kept");
  auto* ref = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
  ref->block(kept);
  entities().add_tail(ref);
  op->rec_cmd_begin("delete");
  op->delete_object(ref, false);
  op->rec_cmd_end();
  EXPECT_FALSE(entities().contains(ref));
  EXPECT_FALSE(api_dw_simplify_drawing(drawing()));
  EXPECT_TRUE(drawing().block_list().contains(kept));
  Gk_Void_List changed;
  op->undo(changed);
  EXPECT_EQ(ref->block(), kept);
}

}  // namespace
