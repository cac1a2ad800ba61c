/*
 * Tests rectangle selection in a 200 by 200 view, using test shapes whose kind, type and point
 * list decide the outcome. InstallReaders replaces the kernel's entity readers with ones that read
 * a TestShape's contour, points and last point, and its destructor reinstalls the kernel hooks.
 * The fixture names each shape so that selected() can compare the selection by name. The cases
 * cover window versus crossing by drag direction and axis flags, states that keep entities out,
 * edge contact, ranked versus ordinary entities, and direct adds to the selection.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cadcore/api/kernel_hooks.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/layer.h"
#include "view_support.h"

namespace {

// Contours of the test shapes and text positions of the test dimensions.
struct InstallReaders {
  // Each reader casts to TestShape, so these readers hold only while every drawable queried is a
  // TestShape.
  InstallReaders() {
    dw_entity_readers().contour = [](Dw_Drawable& e) -> Gk_Pt_Set const* {
      return &static_cast<TestShape&>(e).contour;
    };
    // A dimension's text middle is its last point, so "dimension text in" at (5,5) lies in the box
    // and "out" at (15,15) does not.
    dw_entity_readers().dimension_text_mid = [](Dw_Drawable& e, Gk_Pt& mid) {
      mid = static_cast<TestShape&>(e).points.back();
      return true;
    };
    // Character positions are the shape's points. (5,5) brings "trace char in" inside, while
    // (8,11) and (12,8) both fall outside.
    dw_entity_readers().char_positions = [](Dw_Drawable& e) {
      return static_cast<TestShape&>(e).points;
    };
  }
  // Reinstalling the kernel hooks means later tests read real entities again.
  ~InstallReaders() { dw_install_kernel_hooks(); }
};

class DwRectSelect : public DwViewTest {
 protected:
  void SetUp() override { make_view(200, 200); }

  TestShape* shape(std::string const& name, std::vector<Gk_Pt> pts,
                   Dw_Object::Dw_ID id = Dw_Object::kLines,
                   Dw_Object::Dw_Type type = Dw_Object::kGeometry) {
    TestShape* s = add_shape(std::move(pts), id, type);
    names[s] = name;
    return s;
  }
  // The map's operator[] would insert an empty name for a drawable the test did not name.
  std::set<std::string> selected() {
    std::set<std::string> out;
    for (Gk_Void_Node* n = op->selection().head(); n != nullptr; n = n->next())
      out.insert(names[static_cast<Dw_Drawable*>(n->entity())]);
    return out;
  }

  // As a member, the readers are installed when the fixture is built and restored when it is
  // destroyed.
  InstallReaders readers;
  std::map<Dw_Drawable*, std::string> names;
};

// The box is (0, 0)-(10, 10) in every case.
TEST_F(DwRectSelect, WindowAndCrossingPerKind) {
  shape("inside", {{2, 2, 0}, {4, 4, 0}});
  shape("crossing curve", {{8, 5, 0}, {15, 5, 0}});
  shape("curve around the corner",
        {{-2, 12, 0}, {12, 12, 0}, {12, -2, 0}});  // box overlaps, contour outside
  shape("text partly in", {{8, 8, 0}, {14, 14, 0}}, Dw_Object::kText, Dw_Object::kTextFamily);
  shape("text around", {{-3, 11, 0}, {11, 11, 0}, {11, -3, 0}}, Dw_Object::kText,
        Dw_Object::kTextFamily);
  shape("mtext partly in", {{8, 8, 0}, {14, 14, 0}}, Dw_Object::kMtext, Dw_Object::kTextFamily);
  shape("picture partly in", {{8, 8, 0}, {14, 14, 0}}, Dw_Object::kImage, Dw_Object::kPicture);
  shape("group partly in", {{-5, -5, 0}, {1, 1, 0}}, Dw_Object::kGroup, Dw_Object::kContainer);
  shape("dimension text in", {{-5, -5, 0}, {5, 5, 0}}, Dw_Object::kDimension,
        Dw_Object::kTextFamily);
  shape("dimension text out", {{5, 5, 0}, {15, 15, 0}}, Dw_Object::kDimension,
        Dw_Object::kTextFamily);
  shape("trace char in", {{-5, -5, 0}, {5, 5, 0}}, Dw_Object::kTraceText, Dw_Object::kTextFamily);
  shape("trace chars out", {{8, 11, 0}, {12, 8, 0}}, Dw_Object::kTraceText, Dw_Object::kTextFamily);
  shape("block group partly in", {{8, 8, 0}, {14, 14, 0}}, Dw_Object::kBlockNew,
        Dw_Object::kContainer);
  shape("group of all partly in", {{8, 8, 0}, {14, 14, 0}}, Dw_Object::kGroupAll,
        Dw_Object::kGroupOfAll);
  // A kind without a crossing rule is never crossing-selected.
  shape("hatch partly in", {{8, 8, 0}, {14, 14, 0}}, Dw_Object::kHatch, Dw_Object::kTextFamily);
  shape("far away", {{50, 50, 0}, {60, 60, 0}});

  // x_dir and swapped set the axis flags, p1 and p2 are the drag corners, and window tells which
  // expected set applies.
  struct Case {
    bool x_dir, swapped;
    Gk_Pt p1, p2;
    bool window;
  } const cases[] = {
      {true, false, {0, 0, 0}, {10, 10, 0}, true},  {true, false, {10, 10, 0}, {0, 0, 0}, false},
      {false, false, {10, 0, 0}, {0, 10, 0}, true}, {false, false, {0, 0, 0}, {10, 10, 0}, false},
      {true, true, {10, 0, 0}, {0, 10, 0}, true},   {true, true, {0, 10, 0}, {10, 0, 0}, false},
  };
  std::set<std::string> const window = {"inside"};
  std::set<std::string> const crossing = {"inside",
                                          "crossing curve",
                                          "text partly in",
                                          "picture partly in",
                                          "group partly in",
                                          "dimension text in",
                                          "trace char in",
                                          "block group partly in",
                                          "group of all partly in"};
  // With x_dir set and no swap, (0,0) to (10,10) is a window and the reverse is a crossing.
  // Clearing x_dir flips this, and swapping makes (10,0) to (0,10) the window.
  for (Case const& c : cases) {
    AxisFlags flags(c.x_dir, true, c.swapped);
    // changed is cleared first so the check after it proves rect_select set it.
    op->changed(false);
    EXPECT_TRUE(op->rect_select(c.p1, c.p2, false));
    EXPECT_TRUE(op->changed());
    EXPECT_EQ(selected(), c.window ? window : crossing)
        << "x_dir " << c.x_dir << " swapped " << c.swapped;
  }
}

TEST_F(DwRectSelect, StateThatKeepsEntitiesOut) {
  auto* frozen = new Dw_Layer(Dw_String("frozen"));
  frozen->visibility(true);
  frozen->freeze(true);
  op->drawing()->layer_list().add_tail(frozen);
  auto* shown = new Dw_Layer(Dw_String("shown"));
  shown->visibility(true);
  op->drawing()->layer_list().add_tail(shown);

  // User data slot 1 of 0 or 10000 keeps a shape out, while 10001 and the unset shape stay in.
  // Locked, hidden and frozen-layer shapes are also left out.
  shape("slot1 10000", {{2, 2, 0}, {3, 3, 0}})->user_data()[1] = 10000;
  shape("slot1 0", {{2, 2, 0}, {3, 3, 0}})->user_data()[1] = 0;
  shape("slot1 10001", {{2, 2, 0}, {3, 3, 0}})->user_data()[1] = 10001;
  shape("slot1 -1", {{2, 2, 0}, {3, 3, 0}});
  shape("locked", {{2, 2, 0}, {3, 3, 0}})->general().lock(true);
  shape("hidden", {{2, 2, 0}, {3, 3, 0}})->flag(Dw_Drawable::kHidden);
  shape("on frozen layer", {{2, 2, 0}, {3, 3, 0}})->general().layer(frozen);
  shape("on shown layer", {{2, 2, 0}, {3, 3, 0}})->general().layer(shown);
  op->rect_select(Gk_Pt(0, 0, 0), Gk_Pt(10, 10, 0), false);
  EXPECT_EQ(selected(), (std::set<std::string>{"slot1 10001", "slot1 -1", "on shown layer"}));
}

TEST_F(DwRectSelect, TouchingTheBoxDependsOnTheYDirection) {
  shape("touching", {{0, 0, 0}, {5, 5, 0}});
  {
    // With the second flag set, a shape starting on the edge at (0,0) is not strictly inside.
    // Clearing it lets the shape in.
    AxisFlags flags(true, true, false);
    op->rect_select(Gk_Pt(0, 0, 0), Gk_Pt(10, 10, 0), false);
    EXPECT_TRUE(selected().empty()) << "strictly inside with g_y_dir";
  }
  AxisFlags flags(true, false, false);
  op->rect_select(Gk_Pt(0, 0, 0), Gk_Pt(10, 10, 0), false);
  EXPECT_EQ(selected(), std::set<std::string>{"touching"});
}

TEST_F(DwRectSelect, OrdinaryEntitiesWinOverRankedOnes) {
  // User data slot 3 ranks a shape. Once ordinary shapes are found, the ranked ones are dropped
  // and left unselected.
  shape("ranked 5", {{2, 2, 0}, {3, 3, 0}})->user_data()[3] = 5;
  shape("ordinary", {{2, 2, 0}, {3, 3, 0}});
  shape("ranked 7", {{2, 2, 0}, {3, 3, 0}})->user_data()[3] = 7;
  shape("ordinary too", {{2, 2, 0}, {3, 3, 0}});
  op->rect_select(Gk_Pt(0, 0, 0), Gk_Pt(10, 10, 0), false);
  EXPECT_EQ(selected(), (std::set<std::string>{"ordinary", "ordinary too"}));
  for (auto& [e, name] : names) EXPECT_EQ(e->is_selected(), name.starts_with("ordinary")) << name;
}

TEST_F(DwRectSelect, CrossingWithARankedEntityTouchingOnly) {
  // A ranked entity selected first, then an ordinary one that only overlaps
  // the box and is not of a selectable kind: it clears the selection and
  // is not selected itself.
  shape("ranked", {{2, 2, 0}, {3, 3, 0}})->user_data()[3] = 4;
  shape("mtext across", {{8, 8, 0}, {14, 14, 0}}, Dw_Object::kMtext, Dw_Object::kTextFamily);
  // The reversed corners make this a crossing.
  op->rect_select(Gk_Pt(10, 10, 0), Gk_Pt(0, 0, 0), false);
  EXPECT_TRUE(selected().empty());
}

TEST_F(DwRectSelect, LockedEntitiesCannotBeSelected) {
  TestShape* locked = shape("locked", {{2, 2, 0}, {3, 3, 0}});
  locked->general().lock(true);
  // A locked shape is refused and changed stays false.
  op->changed(false);
  EXPECT_FALSE(op->add_entity_to_selection(locked, false));
  EXPECT_FALSE(op->changed());
  TestShape* free = shape("free", {{2, 2, 0}, {3, 3, 0}});
  // The update flag is cleared first so the later check proves the add raised it. Adding the same
  // shape twice keeps one entry and sets its node flag to 1.
  render().update_flag(false);
  EXPECT_TRUE(op->add_entity_to_selection(free, true));
  EXPECT_TRUE(op->add_entity_to_selection(free, false));
  EXPECT_EQ(op->selection().count(), 1);
  EXPECT_TRUE(render().update_flag());
  EXPECT_TRUE(free->is_selected());
  EXPECT_EQ(free->draw_node()->flag(), 1);
  op->clear_selectlist(false);
  EXPECT_FALSE(free->is_selected());
}

}  // namespace
