// A mirrored block reference or group is the mirror image of what it shows:
// its drawn points are the mirror of the original's, whether the mirror
// comes from the list mirror or from a transform with a reflection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cadcore/api/list_transforms.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/insert.h"
#include "curve_support.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/recording_dc.h"
#include "test_support.h"

namespace {

// Drawing units to device units: a thousandth of a unit per pixel.
constexpr double kDeviceScale = 1000.0;

struct MirrorLine {
  char const* name;
  Gk_Pt p;
  Gk_Uvec u;
};

std::vector<MirrorLine> const kMirrorLines = {
    {"the y axis", Gk_Pt(0, 0, 0), Gk_Uvec(0, 1, 0)},
    {"a slanted line", Gk_Pt(1, -2, 0), normalise(Gk_Vec(2, 1, 0))},
};

Gk_Tran mirror_map(MirrorLine const& l) {
  return translate_transf(Gk_Pt() - l.p) * reflect_transf(l.u * Gk_Vec(0, 0, 1)) *
         translate_transf(l.p - Gk_Pt());
}

// Every point the entity draws, in drawing units, in drawing order.
std::vector<Gk_Pt> drawn_points(Dw_Drawable& e) {
  platform::RecordingDC dc;
  Gk_Qdc unused;
  Gk_Tran view = scale_transf(kDeviceScale);
  e.draw(dc.hdc(), unused, view);
  std::vector<Gk_Pt> out;
  for (platform::GdiCall const& c : dc.Calls()) {
    if (c.name != "Polyline" && c.name != "MoveToEx" && c.name != "LineTo") continue;
    for (size_t i = 0; i + 1 < c.args.size(); i += 2)
      out.emplace_back(c.args[i] / kDeviceScale, c.args[i + 1] / kDeviceScale, 0.0);
  }
  return out;
}

// Within two device units (the truncation of both sides).
void expect_mirrored(std::vector<Gk_Pt> const& got, std::vector<Gk_Pt> const& original,
                     Gk_Tran const& m) {
  ASSERT_EQ(got.size(), original.size());
  ASSERT_GT(got.size(), 3u);
  for (size_t i = 0; i < got.size(); ++i) {
    Gk_Pt const want = original[i] * m;
    EXPECT_NEAR(got[i].x(), want.x(), 2.0 / kDeviceScale) << i;
    EXPECT_NEAR(got[i].y(), want.y(), 2.0 / kDeviceScale) << i;
  }
}

class MirrorContainers : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // A block that is not symmetric about any line: an L and a stem.
    block_ = new Dw_Block(Gk_Pt(), Dw_String("L"), Dw_String(""));
    auto* ell = new Dw_Lines;
    std::vector<Gk_Pt> const corner = {Gk_Pt(0, 0, 0), Gk_Pt(2, 0, 0), Gk_Pt(2, 1, 0)};
    ell->init(3, corner.data());
    auto* stem = new Dw_Line(Gk_Pt(0, 0, 0), Gk_Pt(0, 3, 0));
    for (Dw_Geom* m : {static_cast<Dw_Geom*>(ell), static_cast<Dw_Geom*>(stem)}) {
      m->build_draw();
      block_->object_list().add_tail(m);
    }
    block_->build_draw();
    drawing().block_list().add_tail(block_);
  }
  Dw_Insert* reference(Gk_Pt at, double angle, double sx, double sy) {
    auto* r = new Dw_Insert(at, angle, sx, sy, 1);
    r->block(block_);
    r->build_draw();
    return r;
  }
  // A group of a polyline and a reference, in the drawing.
  Dw_Group* group() {
    auto* lines = new Dw_Lines;
    std::vector<Gk_Pt> const zig = {Gk_Pt(5, 5, 0), Gk_Pt(8, 5, 0), Gk_Pt(8, 7, 0)};
    lines->init(3, zig.data());
    lines->build_draw();
    auto* g = new Dw_Group(lines);
    g->object_list().add(reference(Gk_Pt(-4, 2, 0), 1.1, 1, -0.5));
    g->build_draw();
    drawing().add_object(g);
    return g;
  }
  Dw_Drawable* mirror(Dw_Drawable* e, MirrorLine const& l) {
    Gk_Void_List in, out;
    in.add(e);
    EXPECT_TRUE(api_dw_mirror_entity_list(in, l.p, l.u, out));
    EXPECT_EQ(out.count(), 1);
    return static_cast<Dw_Drawable*>(out.first());
  }
  Dw_Block* block_ = nullptr;
};

TEST_F(MirrorContainers, ListMirrorOfAReferenceDrawsTheMirroredBlock) {
  for (MirrorLine const& l : kMirrorLines) {
    SCOPED_TRACE(l.name);
    Dw_Insert* original = reference(Gk_Pt(3, 1, 0), 0.3, 2, 1.5);
    drawing().add_object(original);
    std::vector<Gk_Pt> const before = drawn_points(*original);
    Dw_Drawable* copy = mirror(original, l);
    EXPECT_TRUE(entities().contains(copy));
    expect_mirrored(drawn_points(*copy), before, mirror_map(l));
    EXPECT_EQ(drawn_points(*original).size(), before.size());
  }
}

TEST_F(MirrorContainers, ReferenceMovedByAReflectionShowsTheMirroredBlock) {
  for (MirrorLine const& l : kMirrorLines) {
    SCOPED_TRACE(l.name);
    Dw_Insert* r = reference(Gk_Pt(3, 1, 0), 0.3, 2, 1.5);
    drawing().add_object(r);
    std::vector<Gk_Pt> const before = drawn_points(*r);
    r->translate(mirror_map(l), 1);
    r->build_draw();
    expect_mirrored(drawn_points(*r), before, mirror_map(l));
  }
}

// The mirrored group is one group in the drawing whose members, a
// reference among them, are mirrored; the original stays as it was.
TEST_F(MirrorContainers, ListMirrorOfAGroupGivesTheMirroredGroup) {
  for (MirrorLine const& l : kMirrorLines) {
    SCOPED_TRACE(l.name);
    Dw_Group* original = group();
    std::vector<Gk_Pt> const before = drawn_points(*original);
    size_t const entity_count = members(entities()).size();
    Dw_Drawable* copy = mirror(original, l);
    ASSERT_EQ(copy->object_id(), Dw_Object::kGroup);
    EXPECT_EQ(entities().get_tail(), copy);
    EXPECT_EQ(members(entities()).size(), entity_count + 1) << "the members stay in the group";
    EXPECT_EQ(static_cast<Dw_Group*>(copy)->object_list().count(), 2);
    expect_mirrored(drawn_points(*copy), before, mirror_map(l));
    std::vector<Gk_Pt> const again = drawn_points(*original);
    ASSERT_EQ(again.size(), before.size());
    for (size_t i = 0; i < again.size(); ++i) {
      EXPECT_EQ(again[i].x(), before[i].x());
      EXPECT_EQ(again[i].y(), before[i].y());
    }
  }
}

TEST_F(MirrorContainers, GroupMovedByAReflectionMirrorsItsMembers) {
  for (MirrorLine const& l : kMirrorLines) {
    SCOPED_TRACE(l.name);
    Dw_Group* g = group();
    std::vector<Gk_Pt> const before = drawn_points(*g);
    g->translate(mirror_map(l), 1);
    expect_mirrored(drawn_points(*g), before, mirror_map(l));
  }
}

}  // namespace
