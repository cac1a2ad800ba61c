// Undo takes a curve back through copy_to: after lead changes and vertex
// edits every kind of curve must come back field by field, and a move must
// carry every lead, one-point leads included, along with its entity.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "cadcore/curves/bspline.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/curves/polygon.h"
#include "cadcore/curves/polyline.h"
#include "cadcore/curves/solid.h"
#include "curve_support.h"
#include "test_support.h"

namespace {

using std::numbers::pi;

// The combined path as stored: edge_New would rebuild an empty one and hide
// a path that a copy lost.
struct StoredPath : Dw_Geom {
  // The pointer to member is taken through the derived struct and applied to a plain Dw_Geom, so
  // no StoredPath object is ever built. The read bypasses edge_New, so a combined path that a copy
  // dropped shows up as empty instead of being rebuilt.
  static Gk_Pt_Set& of(Dw_Geom& g) { return (g.*(&StoredPath::stored_path))(); }
};

using Field = std::pair<std::string, std::vector<double>>;
using Fields = std::vector<Field>;

// Appends x, y and z in that order, so two points compare equal only when all three coordinates
// match exactly.
void add(std::vector<double>& v, Gk_Pt const& p) {
  v.insert(v.end(), {p.x(), p.y(), p.z()});
}

// The count comes first, so sets of different length never compare equal by accident. For example,
// a two-point set flattens to seven doubles, and an empty set to the single value 0.
std::vector<double> flat(Gk_Pt_Set const& s) {
  std::vector<double> v{static_cast<double>(s.count())};
  for (int i = 0; i < s.count(); ++i) add(v, s[i]);
  return v;
}

// Six doubles: the lt corner, then the rb corner.
std::vector<double> flat(Gk_Rect const& r) {
  std::vector<double> v;
  add(v, r.lt());
  add(v, r.rb());
  return v;
}

// Each dynamic_cast is tested on its own rather than as an else-if chain, so an object matching
// several of these types adds a record for each match. The records are always added in this fixed
// order, which expect_same relies on when it compares by position.
void own_fields(Dw_Geom& g, Fields& f) {
  if (auto* l = dynamic_cast<Dw_Line*>(&g)) {
    std::vector<double> v;
    add(v, l->start());
    add(v, l->end());
    f.emplace_back("end points", v);
  }
  if (auto* c = dynamic_cast<Dw_Circle*>(&g)) {
    std::vector<double> v{c->radius()};
    add(v, c->center());
    f.emplace_back("centre and radius", v);
  }
  if (auto* a = dynamic_cast<Dw_Arc*>(&g)) {
    std::vector<double> v{a->start_angle(), a->end_angle()};
    add(v, a->start());
    add(v, a->end());
    f.emplace_back("arc angles and ends", v);
  }
  if (auto* e = dynamic_cast<Dw_Ellipse*>(&g)) {
    std::vector<double> v{e->major(), e->minor(), e->angle()};
    add(v, e->center());
    f.emplace_back("ellipse", v);
  }
  if (auto* a = dynamic_cast<Dw_Ellipse_Arc*>(&g)) {
    std::vector<double> v{a->start_angle(), a->end_angle()};
    add(v, a->get_beg_pt());
    add(v, a->get_end_pt());
    f.emplace_back("elliptic arc", v);
  }
  if (auto* p = dynamic_cast<Dw_Polyline*>(&g)) {
    // The count, the closed flag as 1 or 0, the fit type and the global width come before the
    // vertices. A vertex added by an edit therefore changes both the count and the length of the
    // record.
    std::vector<double> v{static_cast<double>(p->count()), p->closed() ? 1.0 : 0.0,
                          static_cast<double>(p->fittype()), p->global_width()};
    // Each vertex adds six doubles: its point, its bulge and its two widths.
    for (unsigned long i = 0; i < p->count(); ++i) {
      Dw_Pline_Pos const& q = p->pline_pos()[i];
      add(v, q.pt);
      v.insert(v.end(), {q.bulge, q.start_width, q.end_width});
    }
    f.emplace_back("vertices", v);
  }
  // The Lines cast is recorded apart from the generic closed field that state_of reads.
  if (auto* l = dynamic_cast<Dw_Lines*>(&g))
    f.emplace_back("own closed", std::vector<double>{l->closed() ? 1.0 : 0.0});
  if (auto* s = dynamic_cast<Dw_Bspline*>(&g)) {
    std::vector<double> v{
        static_cast<double>(s->degree()),      s->fittol(),
        static_cast<double>(s->spline_flag()), s->weight(),
        static_cast<double>(s->built()),       static_cast<double>(s->knot_number())};
    // The loop is guarded against a null knot array, so a spline without knots contributes only
    // its knot_number.
    for (unsigned long i = 0; i < s->knot_number() && s->knot() != nullptr; ++i)
      v.push_back(s->knot()[i]);
    add(v, s->get_point(-15));
    add(v, s->get_point(-16));
    f.emplace_back("spline", v);
    f.emplace_back("fit points", flat(s->fitpts()));
    f.emplace_back("control points", flat(s->ctlpts()));
  }
  if (auto* p = dynamic_cast<Dw_Polygon*>(&g)) {
    std::vector<double> v{static_cast<double>(p->count()), p->radius()};
    add(v, p->center());
    f.emplace_back("polygon", v);
  }
  if (auto* p = dynamic_cast<Dw_Point*>(&g)) {
    std::vector<double> v{static_cast<double>(p->point_type()), p->size()};
    add(v, p->pos());
    f.emplace_back("point", v);
  }
  // The solid is read as a point set, so its corners are flattened with their count in front. A
  // fifth corner left behind by undo would show up in the count.
  if (auto* s = dynamic_cast<Dw_Solid*>(&g))
    f.emplace_back("corners", flat(static_cast<Gk_Pt_Set const&>(*s)));
}

// The generic fields come first and the kind-specific records after them. The name of each record
// is used only to label failures, because expect_same compares just the values.
Fields state_of(Dw_Geom& g) {
  Fields f;
  f.emplace_back("kind", std::vector<double>{static_cast<double>(g.object_id())});
  f.emplace_back("lead-in", flat(g.start_edge()));
  f.emplace_back("contour", flat(g.segment_set()));
  f.emplace_back("combined path", flat(StoredPath::of(g)));
  f.emplace_back("lead-out", flat(g.end_edge()));
  f.emplace_back("spare word", std::vector<double>{static_cast<double>(g.spare_word())});
  f.emplace_back("closed", std::vector<double>{static_cast<double>(g.closed())});
  f.emplace_back("colour", std::vector<double>{static_cast<double>(g.general().color())});
  f.emplace_back("extents", flat(g.rect()));
  f.emplace_back("overall", flat(g.all_rect()));
  own_fields(g, f);
  return f;
}

// Values are compared exactly, with no tolerance, so undo and redo must restore bit-identical
// doubles. A size mismatch stops the comparison at once, since positions would no longer line up.
void expect_same(Fields const& got, Fields const& want, char const* when) {
  ASSERT_EQ(got.size(), want.size()) << when;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].second, want[i].second) << when << ": " << want[i].first;
  }
}

// make returns a raw new object, which add_curve builds and hands to the drawing. edit makes one
// change and, except for the point-list polyline and the regular polygon, calls bakup before
// changing anything.
struct Kind {
  std::string name;
  std::function<Dw_Geom*()> make;
  // A vertex or shape edit as an editing command makes it.
  std::function<void(Dw_Geom&)> edit;
};

// Five points: the last one repeats the first, so the square is closed.
std::vector<Gk_Pt> const kSquareCorners = {Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 10, 0),
                                           Gk_Pt(0, 10, 0), Gk_Pt(0, 0, 0)};

std::vector<Kind> kinds() {
  return {
      {"line", [] { return new Dw_Line(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0)); },
       [](Dw_Geom& g) {
         g.bakup();
         static_cast<Dw_Line&>(g).end(Gk_Pt(10, 6, 0));
         g.build_draw();
       }},
      {"ray", [] { return new Dw_Ray(Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0)); },
       [](Dw_Geom& g) {
         g.bakup();
         static_cast<Dw_Ray&>(g).end(Gk_Pt(0, 1, 0));
       }},
      {"circle", [] { return new Dw_Circle(Gk_Pt(0, 0, 0), 10); },
       [](Dw_Geom& g) {
         g.bakup();
         static_cast<Dw_Circle&>(g).radius(12);
         g.build_draw();
       }},
      {"arc", [] { return new Dw_Arc(Gk_Pt(0, 0, 0), 10, 0, pi / 2); },
       [](Dw_Geom& g) {
         g.bakup();
         auto& a = static_cast<Dw_Arc&>(g);
         // build_start_end_pos runs after the angle change, so the stored start and end points
         // follow the new angle. Without it, the arc-angles-and-ends record would hold stale ends.
         a.end_angle(pi);
         a.build_start_end_pos();
         g.build_draw();
       }},
      {"ellipse", [] { return new Dw_Ellipse(Gk_Pt(0, 0, 0), 10, 5, 0); },
       [](Dw_Geom& g) {
         g.bakup();
         static_cast<Dw_Ellipse&>(g).major(14);
         g.build_draw();
       }},
      {"elliptic arc",
       [] {
         return new Dw_Ellipse_Arc(Gk_Pt(0, 0, 0), 10, 5, 0, 0, pi, Gk_Pt(10, 0, 0),
                                   Gk_Pt(-10, 0, 0));
       },
       [](Dw_Geom& g) {
         g.bakup();
         static_cast<Dw_Ellipse_Arc&>(g).end_angle(pi / 2);
         g.build_draw();
       }},
      {"bulge polyline",
       [] {
         // The polyline is created with four vertices, and each one is filled with a square
         // corner. The bulge on vertex 1 curves the segment that starts there.
         Dw_Polyline* p = api_dw_create_polyline(4);
         for (int i = 0; i < 4; ++i) p->pline_pos()[i].pt = kSquareCorners[static_cast<size_t>(i)];
         p->pline_pos()[1].bulge = 0.5;
         p->closed(true);
         return p;
       },
       [](Dw_Geom& g) {
         g.bakup();  // a vertex more: undo must not keep it
         static_cast<Dw_Polyline&>(g).get_new_pline_pos().pt = Gk_Pt(-5, 5, 0);
         g.build_draw();
       }},
      {"point-list polyline",
       [] {
         auto* l = new Dw_Lines;
         l->init(static_cast<int>(kSquareCorners.size()), kSquareCorners.data());
         return l;
       },
       [](Dw_Geom& g) {
         // The point lies midway along the first edge, from (0,0) to (10,0). This edit has no
         // bakup call before it.
         static_cast<Dw_Lines&>(g).add_or_remove_pt(Gk_Pt(5, 0, 0), 0.5);
         g.build_draw();
       }},
      {"spline",
       [] {
         // The spline is built from an empty list and four points. Its edit appends a point to
         // fitpts and changes fittol, which touches the spline, fit-point and control-point
         // records.
         return new Dw_Bspline(Gk_Pt_List(), pt_list({{0, 0}, {5, 4}, {10, 0}, {15, 3}}));
       },
       [](Dw_Geom& g) {
         g.bakup();
         auto& s = static_cast<Dw_Bspline&>(g);
         s.fitpts().add_point(Gk_Pt(20, 0, 0));
         s.fittol(0.01);
         g.build_draw();
       }},
      {"regular polygon",
       [] {
         auto* p = new Dw_Polygon;
         // The polygon is set up through the keyed setters. Its edit later writes the same integer
         // key with 7.
         p->set_int(-204, 5);
         p->set_real(-103, 10);
         return p;
       },
       [](Dw_Geom& g) {
         g.set_int(-204, 7);  // records its own backup
         g.build_draw();
       }},
      {"point", [] { return new Dw_Point(Gk_Pt(1, 1, 0)); },
       [](Dw_Geom& g) {
         g.bakup();
         static_cast<Dw_Point&>(g).point(Gk_Pt(4, 4, 0));
         g.build_draw();
       }},
      {"solid",
       [] {
         return new Dw_Solid(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 10, 0), Gk_Pt(0, 10, 0));
       },
       [](Dw_Geom& g) {
         g.bakup();  // a corner more: undo must not keep it
         auto& s = static_cast<Dw_Solid&>(g);
         // init grows the set from the four corners to five, and the next line overwrites the
         // fifth corner.
         s.init(5, kSquareCorners.data());
         s.points()[4] = Gk_Pt(-5, 5, 0);
         g.build_draw();
       }},
  };
}

// Leads that meet the contour in the middle of its first segment (at its
// only point, or the origin when there is no contour); the lead-out is a
// single point.
void give_leads(Dw_Geom& g) {
  Gk_Pt_Set const& c = g.segment_set();
  // The leads meet the contour at the midpoint of its first segment. For a contour starting at
  // (0,0) then (10,0), at is (5,0), so the lead-in runs from (2,-4) to (5,0) and the lead-out is
  // the single point (5,0).
  Gk_Pt const at = c.count() > 1 ? c[0] + (c[1] - c[0]) / 2.0 : c.count() > 0 ? c[0] : Gk_Pt();
  Gk_Pt_List in, out;
  in.add_tail(at + Gk_Vec(-3, -4, 0));
  in.add_tail(at);
  out.add_tail(at);
  // A fatal failure here returns only from give_leads, so add_curve still hands back the curve.
  ASSERT_TRUE(g.SetStartAndEndEdge(in, out));
}

class CurveStateTest : public ContextTest {
 protected:
  // The curve is built before its leads are set, because give_leads reads segment_set. The spare
  // word and colour are given distinct values so that a copy_to that loses them fails the field
  // comparison.
  Dw_Geom* add_curve(Kind const& k) {
    Dw_Geom* g = k.make();
    g->build_draw();
    g->spare_word(9);
    g->general().color(0x3366CC);
    drawing().add_object(g);
    give_leads(*g);
    return g;
  }
  template <class Change>
  void undo_and_redo(Dw_Geom& g, char const* what, Change change) {
    SCOPED_TRACE(what);
    Fields const before = state_of(g);
    op->rec_cmd_begin(what);
    change();
    op->rec_cmd_end();
    Fields const after = state_of(g);
    // This compares the names and values of every field, so a change that alters nothing stops the
    // case here.
    ASSERT_NE(after, before) << "the change must change something";
    Gk_Void_List changed;
    op->undo(changed);
    expect_same(state_of(g), before, "after undo");
    op->redo(changed);
    expect_same(state_of(g), after, "after redo");
    // The second undo checks that redo left a history that can still be undone.
    op->undo(changed);
    expect_same(state_of(g), before, "after undoing again");
  }
};

TEST_F(CurveStateTest, UndoBringsEveryCurveKindBackFieldByField) {
  for (Kind const& k : kinds()) {
    SCOPED_TRACE(k.name);
    Dw_Geom* g = add_curve(k);
    Gk_Pt_Set const& c = g->segment_set();
    // For contours of more than two points this takes the middle point; for example, the
    // five-point square gives c[2] = (10,10). Shorter contours fall back to (1,0,0).
    Gk_Pt const other = c.count() > 2 ? c[c.count() / 2] : Gk_Pt(1, 0, 0);
    undo_and_redo(*g, "new lead-in", [&] {
      Gk_Pt_List one;
      one.add_tail(other);
      g->SetStartAndEndEdge(one, Gk_Pt_List());
    });
    // Each undo_and_redo ends undone, so this change and the vertex edit both start from the leads
    // that give_leads set.
    undo_and_redo(*g, "leads removed", [&] { g->DeleteStartAndEndEdge(true, true); });
    undo_and_redo(*g, "vertex edit", [&] { k.edit(*g); });
  }
}

// Every lead, a one-point lead too, moves with its entity, and the moved
// leads still meet the moved contour where they met it before.
TEST_F(CurveStateTest, EveryLeadMovesWithItsEntity) {
  Gk_Vec const shift(100, 50, 0);
  Gk_Tran const move = translate_transf(shift);
  for (Kind const& k : kinds()) {
    SCOPED_TRACE(k.name);
    Dw_Geom* g = add_curve(k);
    XYs const lead_in = xy(g->start_edge());
    XYs const lead_out = xy(g->end_edge());
    // give_leads made the lead-out a single point, so this case covers a one-point lead.
    ASSERT_EQ(lead_out.size(), 1u);
    // The combined path is taken before the move, as the reference that shifted copies are
    // compared against.
    XYs const path = xy(g->edge_New());
    g->translate(move, 1);
    g->build_draw();
    // Takes the points by value and shifts a copy by the x and y of shift.
    auto moved = [&](XYs v) {
      for (auto& [x, y] : v) x += shift.x(), y += shift.y();
      return v;
    };
    EXPECT_EQ(xy(g->start_edge()), moved(lead_in));
    EXPECT_EQ(xy(g->end_edge()), moved(lead_out));
    // Rays and points have no segment for a lead to meet, before or after.
    ASSERT_EQ(g->UpEdgeNew(), !path.empty()) << "the leads left the contour behind";
    // The leads above are compared exactly, but the combined path is compared within 1e-9 because
    // it is rebuilt from moved geometry.
    XYs const got = xy(g->edge_New());
    XYs const want = moved(path);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << i;
    }
  }
}

}  // namespace
