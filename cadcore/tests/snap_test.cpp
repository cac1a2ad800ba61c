// Object snap and tracking of the mouse-tool base, with entities whose pick
// answers what each case asks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cadcore/curves/line.h"
#include "cadcore/tools/mouse_tool.h"
#include "cadcore/tools/relation.h"
#include "cadcore/undo/undo_redo.h"
#include "pick_support.h"
#include "platform/base/scoped_value.h"
#include "view_support.h"

namespace {

// Each test builds a 200 by 100 view and a snapping mouse tool on the fixture's context, puts
// FakePick entities into the render's display list, moves the cursor and reads the relations and
// the snapped point back off the tool.
class DwSnap : public DwViewTest {
 protected:
  void SetUp() override {
    make_view(200, 100);
    tool = new Dw_Mouse_Tool(1, "snap", op.get());  // owned by the context
    // Every test relies on snapping being on from the start; RelationBookkeeping later switches it
    // off with snap_stop.
    tool->is_snap(true);
  }
  // The display list gets only the raw pointer, so picks owns each entity and keeps it alive while
  // the list refers to it.
  FakePick* shown(Gk_Pt hit, int code) {
    picks.push_back(std::make_unique<FakePick>(hit, code));
    render().display_list().add(picks.back().get());
    return picks.back().get();
  }
  // A mouse move with no buttons or keys; in these tests each call is what runs a snap pass.
  void move_to(Gk_Pt const& p) { tool->process_mouse_event(WM_MOUSEMOVE, 0, 0, p, 0); }
  // Copies the tool's relation list head to tail so a case can index it; element 0 is the
  // candidate in front.
  std::vector<Dw_Relation*> current() {
    std::vector<Dw_Relation*> out;
    for (Gk_Void_Node* n = tool->relation_list().head(); n != nullptr; n = n->next())
      out.push_back(static_cast<Dw_Relation*>(n->entity()));
    return out;
  }
  Dw_System_Setting& settings() { return op->system_setting(); }

  Dw_Mouse_Tool* tool = nullptr;
  std::vector<std::unique_ptr<FakePick>> picks;
  // Starts every test with g_Undo_Redo_operation null, which is why SnapToleranceAndTheOneShotSnap
  // first sees no context.
  platform::ScopedValue<Dw_Operation*> undo_target_{g_Undo_Redo_operation, nullptr};
};

TEST_F(DwSnap, CandidateOrderAndTheSnappedPoint) {
  // Cursor at the origin; each case lists (code, hit) in display-list order
  // and which one must end in front. The snapped point is always the front
  // candidate's hit.
  struct Hit {
    int code;
    Gk_Pt at;
  };
  struct Case {
    char const* what;
    std::vector<Hit> hits;
    // Index into hits, and so also into picks, of the candidate that must end in front.
    size_t front;
  } const cases[] = {
      {"lower code wins", {{60, {1, 0, 0}}, {22, {3, 0, 0}}}, 1},
      {"strictly nearer wins", {{60, {3, 0, 0}}, {60, {0, 1, 0}}}, 1},
      {"ties keep list order", {{60, {2, 0, 0}}, {60, {0, 2, 0}}}, 0},
      {"an earlier vertex yields to a nearer hit", {{22, {3, 0, 0}}, {60, {1, 0, 0}}}, 1},
      {"an earlier vertex stays before a farther hit", {{22, {1, 0, 0}}, {60, {0, 3, 0}}}, 0},
      {"an earlier vertex stays at the same distance", {{22, {0, 2, 0}}, {60, {2, 0, 0}}}, 0},
  };
  // Horizontal and vertical tracking off, so only the picked hits decide the snapped point.
  settings().set_snap_val(Dw_System_Setting::kTrackHorizontal, 0);
  settings().set_snap_val(Dw_System_Setting::kTrackVertical, 0);
  for (Case const& c : cases) {
    // Nothing drawn clears the relations of the case before.
    render().display_list().clear();
    move_to(Gk_Pt(0, 0, 0));
    // The old entities are freed only after the empty pass, once the display list no longer holds
    // them.
    picks.clear();
    for (Hit const& h : c.hits) shown(h.at, h.code);
    // The second move is the one measured; the first only cleared the previous case.
    move_to(Gk_Pt(0, 0, 0));
    auto const relations = current();
    // Every hit must become a relation, which also guards the indexing of relations[0] below.
    ASSERT_EQ(relations.size(), c.hits.size()) << c.what;
    EXPECT_EQ(relations[0]->type(), c.hits[c.front].code) << c.what;
    EXPECT_EQ(relations[0]->ent_list().first(), picks[c.front].get()) << c.what;
    // A tolerance of 0.0: the snapped point must equal the front hit exactly.
    EXPECT_TRUE(near_point(tool->snap_pos(), c.hits[c.front].at, 0.0)) << c.what;
    EXPECT_TRUE(near_point(relations[0]->ret_pos(), c.hits[c.front].at, 0.0)) << c.what;
  }
}

TEST_F(DwSnap, ApertureIsScaledToTheViewAndTheBoxTestIncludesItsEdge) {
  op->scale_view(2.0);  // two pixels per drawing unit: 4 pixels are 2 units
  // The box spans x 10 to 20 and y 10 to 20, with its hit in the middle; at scale 2 the default
  // aperture gives a tolerance of 2 units.
  picks.push_back(
      std::make_unique<FakePick>(Gk_Pt(15, 15, 0), 22, Gk_Pt(10, 20, 0), Gk_Pt(20, 10, 0)));
  FakePick* box = picks.back().get();
  render().display_list().add(box);
  // x 22 is exactly 2 past the right edge at x 20, so the entity is asked.
  move_to(Gk_Pt(22, 15, 0));
  EXPECT_EQ(box->picks, 1) << "exactly the tolerance from the box edge";
  EXPECT_NEAR(box->last_tolerance, 2.0, 1e-12);
  move_to(Gk_Pt(22.01, 15, 0));
  EXPECT_EQ(box->picks, 1) << "beyond the tolerance the entity is not asked";
  // y 7.99 is 2.01 below the bottom edge at y 10, so this move asks nothing either.
  move_to(Gk_Pt(15, 7.99, 0));
  EXPECT_EQ(box->picks, 1);
  // 8 pixels at scale 2 is 4 units, so x 22.01, now 2.01 from the edge, falls inside and the
  // entity is asked again with tolerance 4.
  settings().set_long_val(Dw_System_Setting::kSnapAperture, 8);
  move_to(Gk_Pt(22.01, 15, 0));
  EXPECT_EQ(box->picks, 2);
  EXPECT_NEAR(box->last_tolerance, 4.0, 1e-12);
}

TEST_F(DwSnap, EntitiesThatAreNotAsked) {
  FakePick* hidden = shown(Gk_Pt(1, 0, 0), 22);
  hidden->general().visibility(false);
  FakePick* locked = shown(Gk_Pt(2, 0, 0), 22);
  locked->general().lock(true);
  // The picture's box covers the origin, so only its image kind together with skip_image keeps it
  // from being asked.
  picks.push_back(std::make_unique<FakePick>(Gk_Pt(3, 0, 0), 83, Gk_Pt(-100, 100, 0),
                                             Gk_Pt(100, -100, 0), Dw_Object::kImage));
  FakePick* picture = picks.back().get();
  render().display_list().add(picture);
  op->skip_image(true);
  move_to(Gk_Pt(0, 0, 0));
  EXPECT_EQ(hidden->picks + locked->picks + picture->picks, 0);
  EXPECT_EQ(tool->get_relation(), nullptr);

  settings().set_bool_val(Dw_System_Setting::kSnapLockedEntities, 1);
  {
    // Ctrl is held only inside this scope, for the one move.
    platform::ScopedKeys ctrl({VK_CONTROL});
    move_to(Gk_Pt(0, 0, 0));
  }
  EXPECT_EQ(hidden->picks, 0);
  EXPECT_EQ(locked->picks, 1);
  EXPECT_EQ(picture->picks, 1) << "Ctrl lets pictures snap";
}

TEST_F(DwSnap, StoredPointsAndTrackingMoveTheSnappedPoint) {
  FakePick* vertex = shown(Gk_Pt(1, 1, 0), 22);
  // The cursor goes to the origin and the tolerance is 4, so (4, 0) lies exactly at the limit and
  // (9, 9) is out of range; the vertex at (1, 1) is nearer, yet the stored point takes the snap.
  tool->pos_list().add_tail(Gk_Pt(9, 9, 0));
  tool->pos_list().add_tail(Gk_Pt(4, 0, 0));
  move_to(Gk_Pt(0, 0, 0));
  EXPECT_TRUE(near_point(tool->snap_pos(), Gk_Pt(4, 0, 0), 0.0))
      << "a stored point exactly the tolerance away takes the snap";
  ASSERT_NE(tool->get_relation(), nullptr);
  EXPECT_EQ(tool->get_relation()->type(), 22) << "the relation stays the entity's";
  EXPECT_EQ(tool->get_snap_entity(), vertex);

  // With the default switches only horizontal and vertical alignment with
  // the last stored point apply.
  vertex->answers = false;
  tool->pos_list().kill_all();
  tool->pos_list().add_tail(Gk_Pt(10, 10, 0));
  struct {
    Gk_Pt cursor, snapped;
  } const aligned[] = {
      {{13, 11.5, 0}, {10, 10, 0}},
      {{13, 30, 0}, {10, 30, 0}},
      {{30, 14, 0}, {30, 10, 0}},
      {{30, 14.5, 0}, {30, 14.5, 0}},
  };
  // Stored point (10, 10), tolerance 4: (13, 11.5) is 3 and 1.5 off and snaps on both axes; (13,
  // 30) snaps only x; (30, 14) is exactly 4 off and snaps y; (30, 14.5) is 4.5 off and stays.
  for (auto const& c : aligned) {
    move_to(c.cursor);
    EXPECT_TRUE(near_point(tool->snap_pos(), c.snapped, 1e-12))
        << c.cursor.x() << "," << c.cursor.y();
  }
  EXPECT_EQ(g_Undo_Redo_operation, op.get()) << "horizontal tracking names the context";
}

TEST_F(DwSnap, ExtensionAndPerpendicularTrackingFollowRecentLines) {
  settings().set_snap_val(Dw_System_Setting::kTrackHorizontal, 0);
  settings().set_snap_val(Dw_System_Setting::kTrackVertical, 0);
  settings().set_snap_val(Dw_System_Setting::kTrackExtension, 1);
  settings().set_snap_val(Dw_System_Setting::kTrackPerpendicular, 1);
  // With a context recorded, api_dw_get_snap_tol gives 4 at the default scale instead of 0.
  g_Undo_Redo_operation = op.get();
  shown(Gk_Pt(), 22)->answers = false;  // the view drew something: snapping runs
  Dw_Line line(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0));
  tool->add_obj_to_queue_list(&line);

  // (20, 1) is 1 from the line's extension y = 0, so it lands on (20, 0); at y 4.5 it is beyond
  // the tolerance of 4.
  move_to(Gk_Pt(20, 1, 0));
  EXPECT_NEAR(api_dw_get_snap_tol(), 4.0, 1e-12);
  EXPECT_TRUE(near_point(tool->snap_pos(), Gk_Pt(20, 0, 0), 1e-12)) << "on the extension";
  move_to(Gk_Pt(20, 4.5, 0));
  EXPECT_TRUE(near_point(tool->snap_pos(), Gk_Pt(20, 4.5, 0), 1e-12));

  // From the stored point (5, 10) the perpendicular onto the line is x = 5.
  tool->pos_list().add_tail(Gk_Pt(5, 10, 0));
  // (6, 30) is 1 from the perpendicular x = 5, so x moves to 5.
  move_to(Gk_Pt(6, 30, 0));
  EXPECT_TRUE(near_point(tool->snap_pos(), Gk_Pt(5, 30, 0), 1e-12));
  EXPECT_EQ(tool->snap_rubber().old_list().count(), 1) << "a marker at the foot";
  // Both lines of the tracking at once: the extension first, then the
  // perpendicular from the moved point.
  move_to(Gk_Pt(6, 1, 0));
  EXPECT_TRUE(near_point(tool->snap_pos(), Gk_Pt(5, 0, 0), 1e-12));
}

TEST_F(DwSnap, RelationBookkeeping) {
  FakePick* a = shown(Gk_Pt(1, 0, 0), 22);
  move_to(Gk_Pt(0, 0, 0));
  Dw_Relation* first = tool->get_relation();
  ASSERT_NE(first, nullptr);
  // Half a unit on, with the same entity and code, the relation object is reused rather than
  // rebuilt.
  move_to(Gk_Pt(0.5, 0, 0));
  EXPECT_EQ(tool->get_relation(), first) << "the same snap keeps its relation";
  tool->push_pos();
  // push_pos stores the point with the current relation's code, 22, as its node flag.
  EXPECT_EQ(tool->pos_list().tail()->flag(), 22);

  FakePick* centre = shown(Gk_Pt(0, 0, 0), Dw_Relation::kCentre);
  move_to(Gk_Pt(0, 0, 0));
  EXPECT_NE(tool->get_relation(), first);
  EXPECT_EQ(tool->get_relation()->type(), Dw_Relation::kCentre);
  EXPECT_EQ(tool->get_snap_entity(), nullptr) << "a centre gives no snap entity";

  // A container picks without a code: its relation is a hit inside an area.
  centre->answers = false;
  a->answers = false;
  shown(Gk_Pt(2, 2, 0), -1);
  move_to(Gk_Pt(0, 0, 0));
  EXPECT_EQ(tool->get_relation()->type(), Dw_Relation::kInsideArea);

  // The queue keeps the three entities met last.
  for (int i = 0; i < 3; ++i) shown(Gk_Pt(i, 0, 0), 60);
  move_to(Gk_Pt(0, 0, 0));
  ASSERT_EQ(tool->queue_list().count(), 3);
  // Indexes 0 to 2 of picks are a, the centre and the container, so picks[3] is the earliest of
  // the three just drawn.
  EXPECT_EQ(tool->queue_list().first(), picks[3].get());

  // snap_stop both turns snapping off and drops the current relation.
  tool->snap_stop();
  EXPECT_FALSE(tool->is_snap());
  EXPECT_EQ(tool->get_relation(), nullptr);
  tool->pos_list().kill_all();
  tool->push_pos();
  EXPECT_EQ(tool->pos_list().tail()->flag(), 0) << "no relation: the node keeps its default";
  // restart empties both the stored points and the queue of recent entities.
  tool->restart();
  EXPECT_EQ(tool->pos_list().count(), 0);
  EXPECT_TRUE(tool->queue_list().is_empty());
}

TEST_F(DwSnap, NothingDrawnClearsTheRelations) {
  shown(Gk_Pt(1, 0, 0), 22);
  move_to(Gk_Pt(0, 0, 0));
  ASSERT_NE(tool->get_relation(), nullptr);
  render().display_list().clear();
  move_to(Gk_Pt(0, 0, 0));
  EXPECT_EQ(tool->get_relation(), nullptr);
  EXPECT_TRUE(tool->new_relation_list().is_empty());
}

TEST_F(DwSnap, SnapToleranceAndTheOneShotSnap) {
  EXPECT_DOUBLE_EQ(api_dw_get_snap_tol(), 0.0) << "no context recorded yet";
  g_Undo_Redo_operation = op.get();
  op->scale_view(4.0);
  // At scale 4 the default 4-pixel aperture is 1 drawing unit.
  EXPECT_NEAR(api_dw_get_snap_tol(), 1.0, 1e-12);

  FakePick* e = shown(Gk_Pt(3, 4, 0), 13);
  Gk_Pt out;
  int type = 0;
  Gk_Void_List ents;
  // The cursor is half a unit from the hit (3, 4), inside the tolerance of 1.
  EXPECT_TRUE(api_get_snap_pos(render(), Gk_Pt(3, 3.5, 0), out, type, ents));
  EXPECT_TRUE(near_point(out, Gk_Pt(3, 4, 0), 0.0));
  EXPECT_EQ(type, 13);
  EXPECT_EQ(ents.first(), e);
  e->answers = false;
  EXPECT_FALSE(api_get_snap_pos(render(), Gk_Pt(3, 3.5, 0), out, type, ents));
  Dw_Draw_Render unbound;
  // A render bound to no view gives no snap at all.
  EXPECT_FALSE(api_get_snap_pos(unbound, Gk_Pt(), out, type, ents));
}

}  // namespace

namespace {

TEST_F(DwSnap, ARelationNotesItsLineInARubber) {
  Dw_Line line(Gk_Pt(0, 0, 0), Gk_Pt(10, 5, 0));
  Dw_Relation relation(Dw_Relation::kOnLine, op->drawing());
  Dw_Rubber rubber;
  // The rubber must begin drawing before notes are added to its new list.
  rubber.draw_begin();
  relation.add_draw_note_to_rubber(rubber);
  EXPECT_TRUE(rubber.new_list().is_empty()) << "no entity, no note";
  relation.ent_list().add(&line);
  relation.add_draw_note_to_rubber(rubber);
  ASSERT_EQ(rubber.new_list().count(), 1);
  auto* note = static_cast<Dw_Rubber_Lines*>(rubber.new_list().first());
  ASSERT_EQ(note->count(), 2);
  // The note's second point is the line's end point.
  EXPECT_TRUE(near_point(note->points()[1], Gk_Pt(10, 5, 0), 0.0));
  EXPECT_EQ(note->style(), 0);
  // The expression works out to 0xFF00FF.
  EXPECT_EQ(note->color(), (~0x00FF00L ^ 0L) & 0xFFFFFF);

  FakePick other(Gk_Pt(), 22);
  Dw_Relation copy = relation;
  EXPECT_TRUE(copy.is_same(relation));
  // put replaces the entity at index 0, so the two relations no longer share it.
  copy.ent_list().put(&other, 0);
  EXPECT_FALSE(copy.is_same(relation));
  Dw_Relation empty_a;
  Dw_Relation empty_b;
  EXPECT_FALSE(empty_a.is_same(empty_b)) << "no entities: never the same";
}

}  // namespace
