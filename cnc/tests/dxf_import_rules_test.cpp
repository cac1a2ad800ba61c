// The rules of the DXF import, case by case on small inline files: numbers,
// colours and layers, polylines, arcs, block references and the machine
// axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/polyline.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/text_style.h"
#include "dxf/dxf_reader.h"
#include "dxf_support.h"
#include "geomkit/values/axis_flags.h"

namespace {

// What one imported entity must be. Its points are compared within 1e-9, or 1e-12 for a POINT. Its
// layer is compared with GetColor() and its colour with general().color(), and -1 in either skips
// that check.
struct Expect {
  std::vector<Gk_Pt> points;  // of a polyline; one point for a point entity
  int layer = -1;             // -1: not checked
  // A packed colour. Red is expected as 0x0000FF, and a true colour 420 of 1193046 (0x123456) is
  // expected as 0x563412, with its bytes in the reverse order.
  long colour = -1;
};

// One rule: pipe-separated "code value" pairs for the ENTITIES, TABLES and BLOCKS sections, all
// passed to DxfFile. `made` lists the entities expected, in order; an empty list means the import
// makes nothing.
struct Case {
  const char* name;
  std::string entities;
  std::string tables;
  std::string blocks;
  std::vector<Expect> made;
};

std::vector<Case> Cases() {
  // L5 has colour 5, and the cases expect it on layer 1 as 0xFF0000. TWICE is defined with 3 and
  // then 6, and only the later definition counts: layer 16, 0xFF00FF.
  const std::string layer5 = "0 TABLE|2 LAYER|0 LAYER|2 L5|62 5|0 LAYER|2 TWICE|62 3|0 LAYER|2 TWICE|62 6|0 ENDTAB";
  return {
      {"a decimal comma reads as a point", "0 LINE|10 1,5|20 0|11 2,25|21 -0,5",
       "", "", {{{{1.5, 0, 0}, {2.25, -0.5, 0}}}}},
      {"colour 1 is red on layer 2", "0 LINE|62 1|11 1", "", "",
       {{{{0, 0, 0}, {1, 0, 0}}, 2, 0x0000FF}}},
      {"colour 0 (by block) is white on layer 0", "0 LINE|62 0|11 1", "", "",
       {{{{0, 0, 0}, {1, 0, 0}}, 0, 0xFFFFFF}}},
      {"by layer takes the layer's colour", "0 LINE|8 L5|62 256|11 1", layer5, "",
       {{{{0, 0, 0}, {1, 0, 0}}, 1, 0xFF0000}}},
      {"the later of two layers of a name wins", "0 LINE|8 TWICE|11 1", layer5, "",
       {{{{0, 0, 0}, {1, 0, 0}}, 16, 0xFF00FF}}},
      {"a true colour takes the first free slot", "0 LINE|62 1|420 1193046|11 1", "", "",
       {{{{0, 0, 0}, {1, 0, 0}}, 16, 0x563412}}},
      {"a LWPOLYLINE without its count makes nothing, a later one takes the last count",
       "0 LWPOLYLINE|10 0|20 0|10 5|20 0|"
       "0 LWPOLYLINE|90 2|10 1|20 1|10 2|20 2|10 3|20 3|"
       "0 LWPOLYLINE|10 4|20 4|10 5|20 5",
       "", "", {{{{1, 1, 0}, {2, 2, 0}}}, {{{4, 4, 0}, {5, 5, 0}}}}},
      {"a closed LWPOLYLINE square ends where it starts",
       "0 LWPOLYLINE|90 4|70 1|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10", "", "",
       {{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}}}},
      {"POLYLINE flags 1 close it, 129 leave it open",
       "0 POLYLINE|70 1|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 0|0 VERTEX|10 1|20 1|0 SEQEND|"
       "0 POLYLINE|70 129|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 0|0 VERTEX|10 1|20 1|0 SEQEND",
       "", "", {{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}}, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}}},
      {"a face record of a polyface mesh is no vertex",
       "0 POLYLINE|70 64|0 VERTEX|70 192|10 0|20 0|0 VERTEX|70 192|10 2|20 0|"
       "0 VERTEX|70 128|10 9|20 9|71 1|72 2|0 SEQEND",
       "", "", {{{{0, 0, 0}, {2, 0, 0}}}}},
      {"a POLYLINE keeps its own colour, not its last vertex's",
       "0 POLYLINE|62 3|0 VERTEX|62 1|10 0|20 0|0 VERTEX|62 1|10 1|20 0|0 SEQEND", "", "",
       {{{{0, 0, 0}, {1, 0, 0}}, 3, 0x00FF00}}},
      {"an ARC seen from below is mirrored in x, from above it is not",
       "0 ARC|10 0|20 0|40 1|50 0|51 90|230 -1|0 ARC|10 0|20 0|40 1|50 0|51 90|230 1", "", "",
       {{{{0, 1, 0}}}, {{{1, 0, 0}}}}},
      {"an INSERT of A with the block a defined stays unbound",
       "0 INSERT|2 A|10 0|20 0", "", "0 BLOCK|2 a|10 0|20 0|0 LINE|11 1|0 ENDBLK", {}},
      {"an INSERT mirrored in x with its base point lands at its insertion point",
       "0 INSERT|2 B|10 100|20 0|41 -1|42 1", "", "0 BLOCK|2 B|10 5|20 0|0 LINE|10 5|20 0|11 6|21 0|0 ENDBLK",
       {{{{100, 0, 0}, {99, 0, 0}}}}},
      {"an INSERT turned by 90 degrees turns its block",
       "0 INSERT|2 B|10 10|20 0|50 90", "", "0 BLOCK|2 B|10 0|20 0|0 LINE|11 1|0 ENDBLK",
       {{{{10, 0, 0}, {10, 1, 0}}}}},
      {"a POINT stays a point on the layer of its colour", "0 POINT|10 3|20 4|62 3", "", "",
       {{{{3, 4, 0}}, 3, 0x00FF00}}},
      {"an XLINE is a construction line: nothing to cut", "0 XLINE|10 0|20 0|11 1|21 0", "", "", {}},
  };
}

using DxfImportRulesTest = DxfTest;

// Init_Color_list resets the colour slots on every pass, so a slot taken by a true colour in one
// case cannot move where a later case lands.
TEST_F(DxfImportRulesTest, CasesOfTheRules) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    module.Init_Color_list();
    const std::vector<Dw_Drawable*> made = Import(DxfFile(c.entities, c.tables, c.blocks));
    // Every case, including those expected to make nothing, must report result 1: a rule that
    // drops an entity does not fail the import.
    EXPECT_EQ(result, 1);
    // The count is asserted before indexing, so a missing entity stops this case instead of
    // reading past `c.made`.
    ASSERT_EQ(made.size(), c.made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
      const Expect& want = c.made[i];
      if (want.layer >= 0) {
        EXPECT_EQ(made[i]->GetColor(), want.layer) << "entity " << i;
      }
      if (want.colour >= 0) {
        EXPECT_EQ(made[i]->general().color(), want.colour) << "entity " << i;
      }
      // A POINT entity has no polyline points, so it is compared by its single point and then
      // skips the polyline checks.
      if (auto* point = dynamic_cast<Dw_Point*>(made[i])) {
        ASSERT_EQ(want.points.size(), 1u);
        EXPECT_LT(Distance(point->point(), want.points[0]), 1e-12);
        continue;
      }
      const std::vector<Gk_Pt> got = Points(made[i]);
      ASSERT_FALSE(got.empty());
      // A single expected point checks only where a curve starts. The two ARC cases rely on this:
      // the same 0 to 90 degree arc starts at (0, 1) when its extrusion is -1, and at (1, 0) when
      // it is +1.
      if (want.points.size() == 1) {  // only where it starts
        EXPECT_LT(Distance(got.front(), want.points[0]), 1e-9) << "entity " << i;
        continue;
      }
      ASSERT_EQ(got.size(), want.points.size()) << "entity " << i;
      for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_LT(Distance(got[k], want.points[k]), 1e-9) << "entity " << i << " point " << k;
    }
    // Each case starts from an empty drawing, so `made` holds only that case's entities.
    ClearDrawing();
  }
}

// A false g_x_dir or g_y_dir mirrors that axis: (10, 5) lands at (-10, 5) with x false. Passing
// keep as Import's second argument leaves the file's coordinates as they are, whatever the flags.
TEST_F(DxfImportRulesTest, TheMachineAxesMirrorUnlessTheAxesAreKept) {
  struct Axes {
    bool x_dir, y_dir, keep;
    double x, y;  // where (10, 5) lands
  };
  const Axes axes[] = {
      {true, true, false, 10, 5},  {false, true, false, -10, 5}, {true, false, false, 10, -5},
      {false, false, false, -10, -5}, {false, false, true, 10, 5}, {false, true, true, 10, 5},
  };
  for (const Axes& a : axes) {
    SCOPED_TRACE(testing::Message() << a.x_dir << a.y_dir << a.keep);
    // ScopedValue puts each global back after its pass, so later tests see the flags they started
    // with.
    platform::ScopedValue<bool> x(g_x_dir, a.x_dir);
    platform::ScopedValue<bool> y(g_y_dir, a.y_dir);
    // Both a LINE's end and a POINT are checked, so the mirror must reach curves and points alike.
    const auto made = Import(DxfFile("0 LINE|10 0|20 0|11 10|21 5|0 POINT|10 10|20 5"), a.keep);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_LT(Distance(Points(made[0]).back(), Gk_Pt(a.x, a.y, 0)), 1e-12);
    EXPECT_LT(Distance(static_cast<Dw_Point*>(made[1])->point(), Gk_Pt(a.x, a.y, 0)), 1e-12);
  }
}

// Like every other curve, a line drops an end equal to the one before it: a
// line of no length is a one-point polyline, also inside a block reference.
TEST_F(DxfImportRulesTest, ALineOfNoLengthIsOnePoint) {
  // Ends closer than the point tolerance merge: a 1e-7 LINE collapses to one point, while a 0.001
  // LINE keeps two. In the block case, (1, 1) from a block based at (0, 0) and inserted at x 100
  // lands at (101, 1).
  struct Line {
    const char* what;
    std::string entities, blocks;
    std::vector<Gk_Pt> points;
  };
  const Line lines[] = {
      {"no length", "0 LINE|10 3|20 4|11 3|21 4", "", {{3, 4, 0}}},
      {"shorter than the point tolerance", "0 LINE|10 3|20 4|11 3.0000001|21 4", "", {{3, 4, 0}}},
      {"a thousandth of a millimetre", "0 LINE|10 3|20 4|11 3.001|21 4", "",
       {{3, 4, 0}, {3.001, 4, 0}}},
      {"no length in a block", "0 INSERT|2 B|10 100|20 0",
       "0 BLOCK|2 B|10 0|20 0|0 LINE|10 1|20 1|11 1|21 1|0 ENDBLK", {{101, 1, 0}}},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.what);
    const auto made = Import(DxfFile(l.entities, "", l.blocks));
    ASSERT_EQ(made.size(), 1u);
    const std::vector<Gk_Pt> got = Points(made[0]);
    ASSERT_EQ(got.size(), l.points.size());
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_LT(Distance(got[k], l.points[k]), 1e-9) << "point " << k;
    ClearDrawing();
  }
}

// Circles, arcs and bulged polylines become exactly the kernel's contour of
// the same curve (without repeated points), an entity after a larger one no
// more than its own points, and every
// polyline's cutting path (made from its points when first asked for) is
// its points, after the machine axes' mirror and in a copy too.
TEST_F(DxfImportRulesTest, CurvesAreTheKernelsContourAndTheirPathFollowsThem) {
  // DXF angles are in degrees, while the kernel's arcs take radians.
  const double deg = std::numbers::pi / 180.0;
  Dw_Circle circle(Gk_Pt(1, 2, 0), 30);
  Dw_Arc arc(Gk_Pt(-4, 5, 0), 2.5, 15 * deg, 200 * deg);
  // 30 to 390 degrees is a whole turn starting at 30 degrees, the same as the file's ARC with the
  // centre left out.
  Dw_Arc whole(Gk_Pt(0, 0, 0), 1, 30 * deg, 390 * deg);
  const std::string file = DxfFile(
      "0 CIRCLE|10 1|20 2|40 30|0 LINE|10 7|20 8|11 9|21 8|"
      "0 ARC|10 -4|20 5|40 2.5|50 15|51 200|0 ARC|40 1|50 30|51 390|"
      "0 LWPOLYLINE|90 3|10 0|20 0|42 1|10 4|20 0|10 4|20 4|"
      "0 ELLIPSE|10 0|20 0|11 5|21 0|40 0.5|0 INSERT|2 B|10 100",
      "", "0 BLOCK|2 B|0 CIRCLE|40 3|0 ENDBLK");
  // The kernel twin of the file's LWPOLYLINE: a bulge of 1 on the first vertex makes a half circle
  // from (0, 0) to (4, 0), followed by a straight segment up to (4, 4).
  Dw_Polyline bulged(false, 3,
                     new Dw_Pline_Pos[3]{{Gk_Pt(0, 0, 0), 1, 0, 0},
                                         {Gk_Pt(4, 0, 0), 0, 0, 0},
                                         {Gk_Pt(4, 4, 0), 0, 0, 0}});
  std::vector<std::vector<Gk_Pt>> kernel;
  // Each kernel curve is built and its segment set is copied, keeping a point only when it differs
  // from the last kept one by more than resabs. This is the contour the import must reproduce
  // exactly.
  for (Dw_Geom* g : std::initializer_list<Dw_Geom*>{&circle, &arc, &whole, &bulged}) {
    g->build_draw();
    std::vector<Gk_Pt>& distinct = kernel.emplace_back();
    for (int i = 0; i < g->segment_set().count(); ++i) {
      const Gk_Pt p = g->segment_set()[i];
      if (distinct.empty() || !same_point(distinct.back(), p, resabs)) distinct.push_back(p);
    }
  }
  // The bulged polyline's kernel contour must contain repeated points, so the deduplication is
  // really exercised.
  ASSERT_LT(kernel[3].size(), static_cast<std::size_t>(bulged.segment_set().count()));
  for (const bool keep_axes : {true, false}) {
    SCOPED_TRACE(keep_axes ? "axes kept" : "axes mirrored");
    platform::ScopedValue<bool> x(g_x_dir, false);
    const auto made = Import(file, keep_axes);
    // Seven entities are made: the block's circle, then the CIRCLE, LINE, both ARCs, the
    // LWPOLYLINE and the ELLIPSE. kernel_made maps the four kernel curves onto indices 1, 3, 4 and
    // 5.
    ASSERT_EQ(made.size(), 7u);
    // The exact comparison runs only with the axes kept, because with g_x_dir false every x is
    // negated.
    if (keep_axes) {
      // The block reference is expanded first, then the entities in order.
      const std::size_t kernel_made[] = {1, 3, 4, 5};
      for (std::size_t k = 0; k < kernel.size(); ++k) {
        const std::vector<Gk_Pt> got = Points(made[kernel_made[k]]);
        ASSERT_EQ(got.size(), kernel[k].size()) << "curve " << k;
        for (std::size_t i = 0; i < got.size(); ++i) {
          EXPECT_EQ(got[i].x(), kernel[k][i].x()) << "curve " << k << " point " << i;
          EXPECT_EQ(got[i].y(), kernel[k][i].y()) << "curve " << k << " point " << i;
        }
      }
      // The LINE follows a circle of many points, but it must still hold only its own two points.
      EXPECT_EQ(Points(made[2]).size(), 2u) << "the line after the circle";
    }
    // Every made entity must be a Dw_Lines. Its cutting path from edge_New, on the entity and on a
    // copy owned here, must match its points exactly, whether the axes were mirrored or not.
    for (Dw_Drawable* e : made) {
      auto* lines = dynamic_cast<Dw_Lines*>(e);
      ASSERT_NE(lines, nullptr);
      Dw_Object* copied = nullptr;
      ASSERT_TRUE(lines->copy_to(copied));
      std::unique_ptr<Dw_Lines> copy(static_cast<Dw_Lines*>(copied));
      for (Dw_Lines* l : {lines, copy.get()}) {
        const Gk_Pt_Set& path = l->edge_New();
        ASSERT_EQ(path.count(), lines->count());
        for (int i = 0; i < path.count(); ++i) {
          EXPECT_EQ(path[i].x(), lines->points()[i].x()) << "point " << i;
          EXPECT_EQ(path[i].y(), lines->points()[i].y()) << "point " << i;
        }
      }
    }
    ClearDrawing();
  }
}

// A spline without knots: its control points in groups of four, each a
// Bézier piece of its own sampled at equal parameter steps (2n samples, or
// five per unit of control polygon length up to 200), joined by straight
// segments.
TEST_F(DxfImportRulesTest, SplinesWithoutKnotsSampleGroupsOfFour) {
  // De Casteljau evaluation in the plane: each pass blends neighbours by t until one point
  // remains, so the curve's degree follows the group size.
  auto bezier = [](std::vector<Gk_Pt> p, double t) {
    for (std::size_t n = p.size(); n > 1; --n)
      for (std::size_t i = 0; i + 1 < n; ++i)
        p[i] = Gk_Pt(p[i].x() + (p[i + 1].x() - p[i].x()) * t, p[i].y() + (p[i + 1].y() - p[i].y()) * t, 0);
    return p[0];
  };
  auto polygon_length = [](const std::vector<Gk_Pt>& p) {
    double l = 0;
    for (std::size_t i = 1; i < p.size(); ++i) l += Distance(p[i - 1], p[i]);
    return l;
  };
  // With n = 4 there is one cubic group. With n = 7 a second group is formed from control points 4
  // to 6, which is quadratic and starts apart from the first group's end.
  const std::vector<Gk_Pt> control = {{0, 0, 0},  {1, 2, 0},  {3, 2, 0},  {4, 0, 0},
                                      {6, -1, 0}, {7, 0, 0}, {8, 3, 0}};
  for (int n : {4, 7}) {
    SCOPED_TRACE(n);
    std::string spline = "0 SPLINE|71 3|73 " + std::to_string(n);
    for (int i = 0; i < n; ++i) {
      spline += "|10 " + std::to_string(control[static_cast<std::size_t>(i)].x()) + "|20 " +
                std::to_string(control[static_cast<std::size_t>(i)].y());
    }
    const auto made = Import(DxfFile(spline));
    ASSERT_EQ(made.size(), 1u);
    const std::vector<Gk_Pt> got = Points(made[0]);
    std::vector<Gk_Pt> want;
    // For example, the first group's polygon is about 2.236 + 2 + 2.236 = 6.47 long, which gives
    // max(8, min(32, 200)) = 32 samples. The second group's polygon is about 1.414 + 3.162 = 4.58,
    // which gives max(6, 22) = 22, so n = 7 makes 54 points.
    for (std::size_t start = 0; start < static_cast<std::size_t>(n); start += 4) {
      const std::vector<Gk_Pt> group(control.begin() + static_cast<long>(start),
                                     control.begin() + std::min<long>(start + 4, n));
      const int m = std::max(2 * static_cast<int>(group.size()),
                             std::min(static_cast<int>(5 * polygon_length(group)), 200));
      // Dividing by m - 1 makes the first and last samples land on the group's end control points
      // exactly.
      for (int s = 0; s < m; ++s) want.push_back(bezier(group, s / (m - 1.0)));
    }
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_LT(Distance(got[i], want[i]), 1e-9) << i;
    ClearDrawing();
  }
}

// Text styles name their fonts: "txt" is the default SHX font's file, any
// other name is taken as written (a face name without its extension), and
// a file named with folders is looked for by its base name, the default
// font standing in when the program has no such file. Styles are read only
// with texts.
TEST_F(DxfImportRulesTest, StylesNameTheirFonts) {
  // Style A "txt" maps to txt.shx, and B "TXT" is kept as written, so the match is case-sensitive.
  // C's path names romans.shx, which is absent, so the default stands in. D keeps its base name,
  // and the last style has no group 2, so it is dropped.
  const std::string tables =
      "0 TABLE|2 STYLE|0 STYLE|2 A|3 txt|0 STYLE|2 B|3 TXT|0 STYLE|2 C|3 C:\\CAD\\Fonts\\romans.shx|"
      "0 STYLE|2 D|3 /usr/fonts/gbcbig.shx|0 STYLE|3 nameless|0 ENDTAB";
  DxfReader reader;
  bool abort = false;
  ASSERT_TRUE(reader.ReadBytes(DxfFile("", tables), abort, true));
  const auto& styles = reader.text_styles();
  ASSERT_EQ(styles.size(), 4u) << "a style without a name makes nothing";
  auto font = [&](std::size_t i) { return std::string(styles[i]->font_lib()->file_name()); };
  EXPECT_EQ(font(0), "txt.shx");
  EXPECT_EQ(font(1), "TXT");
  EXPECT_EQ(font(2), "txt.shx") << "romans.shx is not among the program's fonts";
  EXPECT_EQ(font(3), "gbcbig.shx");
  // Read with texts off, the same tables yield no styles, and the TEXT and MTEXT records make no
  // top-level entities.
  DxfReader without;
  ASSERT_TRUE(without.ReadBytes(DxfFile("0 TEXT|1 HH|0 MTEXT|1 HH", tables), abort, false));
  EXPECT_TRUE(without.text_styles().empty());
  EXPECT_TRUE(without.top_level().empty());
}

// TEXT group 71: 2 runs the text backwards, 4 upside down.
TEST_F(DxfImportRulesTest, TextGenerationFlagsMirrorTheGlyphs) {
  struct Case {
    int flags;
    bool left_of_start, below_base;
  };
  // Each case pairs flags 71 with where the glyphs must fall relative to the insertion point (100,
  // 50). Flag 6 combines backwards (2) and upside down (4).
  for (Case c : {Case{0, false, false}, Case{2, true, false}, Case{4, false, true}, Case{6, true, true}}) {
    SCOPED_TRACE(c.flags);
    const auto made = Import(
        DxfFile("0 TEXT|10 100|20 50|40 10|1 HH|71 " + std::to_string(c.flags)), true, true);
    ASSERT_FALSE(made.empty());
    double x_min = 1e9, x_max = -1e9, y_min = 1e9, y_max = -1e9;
    for (Dw_Drawable* e : made) {
      for (const Gk_Pt& p : Points(e)) {
        x_min = std::min(x_min, p.x()), x_max = std::max(x_max, p.x());
        y_min = std::min(y_min, p.y()), y_max = std::max(y_max, p.y());
      }
    }
    // A 0.5 margin on a text 10 high separates glyphs lying wholly to one side of the start from
    // glyphs reaching past it.
    EXPECT_EQ(x_max < 100.5, c.left_of_start) << x_min << " " << x_max;
    EXPECT_EQ(y_max < 50.5, c.below_base) << y_min << " " << y_max;
    ClearDrawing();
  }
}

// A text's string is capped; the read goes on.
TEST_F(DxfImportRulesTest, ARecordsTextIsCapped) {
  // The string is 5000 bytes over the cap. MTEXT gets it twice as group 3 plus a group 1, so the
  // cap must hold across the joined pieces. The LINE that follows shows that reading continues.
  const std::string huge(kDxfMaxTextBytes + 5000, 'H');
  DxfReader reader;
  bool abort = false;
  ASSERT_TRUE(reader.ReadBytes(DxfFile("0 MTEXT|3 " + huge + "|3 " + huge + "|1 H|0 TEXT|1 " + huge +
                                       "|0 LINE"),
                               abort, true));
  ASSERT_EQ(reader.top_level().size(), 3u);
  EXPECT_EQ(std::string(static_cast<Dw_Mtext*>(reader.top_level()[0].get())->contents()).size(),
            kDxfMaxTextBytes);
  EXPECT_EQ(std::string(static_cast<Dw_Text*>(reader.top_level()[1].get())->text()).size(),
            kDxfMaxTextBytes);
}

TEST_F(DxfImportRulesTest, WhatWasAddedIsSelectedAndTheEarlierSelectionCleared) {
  // A line already in the drawing is selected before the import. Afterwards only the imported
  // entities are selected, and g_temp_list must be left empty.
  Dw_Lines* before = DrawingLine();
  op->add_entity_to_selection(before, false);
  const auto made = Import(DxfFile("0 LINE|11 1|0 CIRCLE|40 2|0 POINT"));
  ASSERT_EQ(made.size(), 3u);
  EXPECT_FALSE(before->is_selected());
  for (Dw_Drawable* e : made) EXPECT_TRUE(e->is_selected());
  EXPECT_TRUE(g_temp_list.is_empty()) << "the temporary list is emptied";
}

}  // namespace
