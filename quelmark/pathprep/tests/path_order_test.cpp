// The processing order: which entities a job takes, layer by layer, in what
// order, where the head is left after each layer, and the table check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geomkit/values/axis_flags.h"
#include "order_fixture.h"

namespace {

class PathOrderTest : public NestTest {
 protected:
  PathOrderTest() { order.SetSource(&src); }

  void input(std::vector<Dw_Drawable*> const& es) {
    for (Dw_Drawable* e : es) order.m_input.add(e);
  }
  // What the view does: options, block chaining, collection.
  int run(PathSortParam const& p = PathSortParam()) {
    order.m_output.emptyYourself();
    order.SetParam(p);
    order.OrderEntities(&order.m_input);
    return order.CollectOutput();
  }

  FakeOrderSource src;
  Parts parts;
  CPathOrder order;
};

TEST_F(PathOrderTest, LayersGiveTheirEntitiesInUsedLayerOrderAfterBlockMembers) {
  src.use_bitmap(5);
  src.use_vector(1, 1);         // engraving
  src.use_vector(2, 2);         // cut
  src.use_vector(3, 4);         // dot
  src.use_vector(4, 2, false);  // not output
  Dw_Lines* outer = parts.square(100, 100, 100, 2);
  Dw_Lines* hole = parts.square(120, 120, 20, 2);
  Dw_Image* pic = parts.picture(300, 300, 50, 50, 5);
  Dw_Lines* engraved = parts.square(400, 100, 30, 1);
  auto* fill = parts.container<Dw_Group>({engraved}, 1);
  Dw_Point* dot = parts.point(700, 700, 3);
  Dw_Lines* hidden = parts.square(800, 800, 10, 4);
  Dw_Lines* in_block = parts.square(500, 500, 20, 2);
  Dw_Lines* in_inner = parts.square(600, 600, 20, 2);
  Dw_Lines* in_block_hidden = parts.square(650, 500, 20, 4);
  auto* inner = parts.container<Dw_BlockNew>({in_inner}, 2);
  auto* block = parts.container<Dw_BlockNew>({in_block, inner, in_block_hidden}, 2);
  input({outer, block, pic, fill, hole, dot, hidden});

  ASSERT_EQ(run(), 0);
  std::vector<Dw_Drawable*> const out = output_of(order);
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[0], in_inner);
  EXPECT_EQ(out[1], in_block);
  EXPECT_EQ(out[2], pic);
  // The engraving layer becomes one group of the program's own, sharing the
  // members of the drawing's groups and cut without its outline.
  ASSERT_EQ(out[3]->object_id(), Dw_Object::kGroup);
  auto* g = static_cast<Dw_Group*>(out[3]);
  EXPECT_NE(g, fill);
  EXPECT_EQ(g->object_list().first(), engraved);
  EXPECT_EQ(g->flag1(), 0);
  EXPECT_EQ(g->GetColor(), 1);
  EXPECT_EQ(src.records, std::vector<Dw_Group*>{g});
  EXPECT_EQ(out[4], hole) << "holes come before the part around them";
  EXPECT_EQ(out[5], outer);
  EXPECT_EQ(out[6], dot);
  EXPECT_TRUE(order.m_input.is_empty());
  EXPECT_TRUE(outer->IsClosed());
}

TEST_F(PathOrderTest, AOneLayerJobWithABlockAmongItsContoursCollectsEveryContourOnce) {
  // The walk that gathers a one-layer job's contours meets the block only
  // after some of them: the job then collects as a job with blocks does.
  src.use_vector(2, 2);
  Dw_Lines* outer = parts.square(100, 100, 100, 2);
  Dw_Lines* hole = parts.square(120, 120, 20, 2);
  Dw_Lines* after = parts.square(300, 100, 50, 2);
  Dw_Lines* in_block = parts.square(500, 500, 20, 2);
  auto* block = parts.container<Dw_BlockNew>({in_block}, 2);
  input({outer, hole, block, after});
  // Without OrderEntities, which would move the block to the end.
  order.SetParam(PathSortParam());
  ASSERT_EQ(order.CollectOutput(), 0);
  std::vector<Dw_Drawable*> const out = output_of(order);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], in_block);
  EXPECT_EQ(std::vector<Dw_Drawable*>(out.begin() + 1, out.end()),
            (std::vector<Dw_Drawable*>{after, hole, outer}));
  EXPECT_EQ(src.nests.size(), 1u);
}

TEST_F(PathOrderTest, OnlyNonOutputEntitiesLeaveTheOutputAsItWas) {
  src.use_vector(4, 2, false);
  Dw_Lines* kept = parts.square(0, 0, 5, 4);
  order.m_output.add(kept);
  order.m_input.add(parts.square(10, 10, 5, 4));
  EXPECT_EQ(order.CollectOutput(), 0);
  EXPECT_EQ(output_of(order), std::vector<Dw_Drawable*>{kept});
}

TEST_F(PathOrderTest, KeptContoursAreMarkedAndClosedByTheirPointsWithOrWithoutBlocks) {
  for (bool with_block : {false, true}) {
    SCOPED_TRACE(with_block);
    FakeOrderSource s;
    s.use_vector(2, 2);
    s.use_vector(4, 2, false);
    Parts p;
    Dw_Lines* kept = p.square(10, 10, 10, 2);
    Dw_Lines* left_out = p.square(50, 10, 10, 4);
    for (Dw_Lines* e : {kept, left_out}) {
      e->user_flag(7);
      e->closed(0);
    }
    CPathOrder o(&s);
    o.m_input.add(kept);
    o.m_input.add(left_out);
    if (with_block) o.m_input.add(p.container<Dw_BlockNew>({p.square(80, 10, 5, 2)}, 2));
    o.SetParam(PathSortParam());
    EXPECT_EQ(o.CollectOutput(), 0);
    EXPECT_EQ(kept->user_flag(), 0);
    EXPECT_TRUE(kept->IsClosed());
    // An entity the job does not take is not touched.
    EXPECT_EQ(left_out->user_flag(), 7);
    EXPECT_FALSE(left_out->IsClosed());
  }
}

// Each contour's cut as a collection leaves it: its place in the output and
// the points of its path.
std::vector<std::vector<double>> cuts_of(CPathOrder const& o, std::vector<Dw_Lines*> const& job) {
  std::vector<std::vector<double>> out;
  for (Dw_Drawable* e : output_of(o)) {
    auto* g = static_cast<Dw_Lines*>(e);
    std::vector<double> cut{
        static_cast<double>(std::find(job.begin(), job.end(), g) - job.begin())};
    Gk_Pt_Set const& path = g->edge_New();
    for (int i = 0; i < path.count(); ++i) cut.insert(cut.end(), {path[i].x(), path[i].y()});
    out.push_back(cut);
  }
  return out;
}

TEST_F(PathOrderTest, ACollectionCutsThePathsALastOneTurnedAsFreshOnes) {
  // The first collection starts each path where the head comes and may
  // turn it; the second leaves paths as they are, so it shows whether they
  // were given back their contours' points first.
  PathSortParam turning;
  turning.Start = true;
  turning.StDir = true;
  for (bool by_layer : {false, true}) {
    for (int layers : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "by layer " << by_layer << ", layers " << layers);
      auto job = [layers, by_layer](FakeOrderSource& s, Parts& p) {
        s.global.Lay = by_layer;
        for (int l = 1; l <= layers; ++l) s.use_vector(l, 2);
        std::vector<Dw_Lines*> out;
        for (int i = 0; i < 40; ++i) {
          double const x = (i % 8) * 20.0 + (i % 3) * 2.0;
          double const y = (i / 8) * 20.0 + (i % 5);
          out.push_back(p.contour(polygon_ring(x + 10, y + 10, 4 + i % 4, 5 + i % 3, 0.3 * i),
                                  1 + i % layers));
        }
        return out;
      };
      auto collect = [](FakeOrderSource& s, std::vector<Dw_Lines*> const& es,
                        PathSortParam const& o) {
        CPathOrder order(&s);
        for (Dw_Lines* e : es) order.m_input.add(e);
        order.SetParam(o);
        EXPECT_EQ(order.CollectOutput(), 0);
        return cuts_of(order, es);
      };
      FakeOrderSource fresh_src;
      Parts fresh_parts;
      std::vector<Dw_Lines*> const fresh = job(fresh_src, fresh_parts);
      FakeOrderSource used_src;
      Parts used_parts;
      std::vector<Dw_Lines*> const used = job(used_src, used_parts);

      collect(used_src, used, turning);
      int turned = 0;
      for (Dw_Lines* e : used) {
        Gk_Pt const a = e->edge_New().start_pos();
        Gk_Pt const b = e->segment_set().start_pos();
        turned += a.x() != b.x() || a.y() != b.y() ? 1 : 0;
      }
      ASSERT_GT(turned, 0);  // else the second collection shows nothing
      std::vector<std::vector<double>> const again = collect(used_src, used, PathSortParam());
      EXPECT_EQ(again.size(), used.size());
      EXPECT_EQ(again, collect(fresh_src, fresh, PathSortParam()));
    }
  }
}

TEST_F(PathOrderTest, LayerByLayerDecidesWhereContoursOfEveryModeGo) {
  for (bool by_layer : {true, false}) {
    SCOPED_TRACE(by_layer);
    FakeOrderSource s;
    s.global.Lay = by_layer;
    s.use_vector(1, 1);
    s.use_vector(2, 2);
    s.use_vector(3, 4);
    Parts p;
    Dw_Lines* engraved = p.square(400, 100, 30, 1);
    auto* fill = p.container<Dw_Group>({engraved}, 1);
    Dw_Lines* plain_on_engraving = p.square(10, 10, 10, 1);
    Dw_Lines* cut = p.square(50, 10, 10, 2);
    Dw_Point* dot = p.point(90, 15, 3);
    CPathOrder o(&s);
    for (Dw_Drawable* e : std::vector<Dw_Drawable*>{fill, plain_on_engraving, cut, dot})
      o.m_input.add(e);
    PathSortParam opt;
    opt.Lay = by_layer;
    o.SetParam(opt);
    ASSERT_EQ(o.CollectOutput(), 0);
    std::vector<Dw_Drawable*> out = output_of(o);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0]->object_id(), Dw_Object::kGroup) << "the engraving keeps its own slot";
    out.erase(out.begin());
    ASSERT_EQ(o.Slots().size(), by_layer ? 3u : 4u);
    if (by_layer) {
      // A plain contour on an engraving layer reaches no slot.
      EXPECT_EQ(out, (std::vector<Dw_Drawable*>{cut, dot}));
    } else {
      // Everything else is ordered as one set, points included.
      std::vector<Dw_Drawable*> const& last = o.Slots().back();
      EXPECT_EQ(last.size(), 3u);
      EXPECT_EQ(out.size(), 3u);
      for (Dw_Drawable* e : std::vector<Dw_Drawable*>{plain_on_engraving, cut, dot})
        EXPECT_NE(std::find(last.begin(), last.end(), e), last.end());
    }
  }
}

TEST_F(PathOrderTest, DrawingBeyondTheTableIsRefusedUnlessCutContinuously) {
  struct Case {
    double left, right;
    bool continuous;
    int result;
  };
  for (Case c : std::vector<Case>{{900, 1000.005, false, 0},
                                  {900, 1000.02, false, 1},
                                  {900, 1000.02, true, 0},
                                  {-0.005, 100, false, 0},
                                  {-0.02, 100, false, 1},
                                  {-0.02, 100, true, 0}}) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right << " cc " << c.continuous);
    FakeOrderSource s;
    s.continuous = c.continuous;
    s.use_vector(2, 2);
    Parts p;
    Dw_Lines* sq = p.contour(
        {xy(c.left, 10), xy(c.right, 10), xy(c.right, 50), xy(c.left, 50), xy(c.left, 10)}, 2);
    CPathOrder o(&s);
    o.m_input.add(sq);
    o.SetParam(PathSortParam());
    EXPECT_EQ(o.CollectOutput(), c.result);
    if (c.result == 1) {
      EXPECT_EQ(s.messages, std::vector<int>{CPathOrder::kOutOfTableText});
      EXPECT_TRUE(o.m_output.is_empty());
    } else {
      EXPECT_TRUE(s.messages.empty());
      EXPECT_EQ(output_of(o), std::vector<Dw_Drawable*>{sq});
    }
  }
}

TEST_F(PathOrderTest, AJobRefusedBeyondTheTableIsLeftAsItWasGiven) {
  // The walk that keeps and marks the entities (and gathers the contours
  // of a one-layer job) is the walk that finds the job too large, so all
  // it did must be put back: marks, paths, the list, the nests.
  struct Case {
    int layers;
    bool block;
  };
  for (Case const c : std::vector<Case>{{1, false}, {2, false}, {1, true}, {2, true}}) {
    SCOPED_TRACE(testing::Message() << c.layers << " layers, block " << c.block);
    FakeOrderSource s;
    for (int l = 1; l <= c.layers; ++l) s.use_vector(l, 2);
    // Layer 9 is not used, so not output: its entity is left out.
    Parts p;
    std::vector<Dw_Lines*> contours;
    for (int i = 0; i < 24; ++i)
      contours.push_back(
          p.contour(polygon_ring(20.0 + (i % 6) * 15.0, 20.0 + (i / 6) * 15.0, 5, 6, 0.4 * i),
                    1 + i % c.layers));
    // A first collection: it turns the paths and leaves its nests.
    CPathOrder o(&s);
    PathSortParam turning;
    turning.Start = true;
    turning.StDir = true;
    o.SetParam(turning);
    for (Dw_Lines* e : contours) o.m_input.add(e);
    ASSERT_EQ(o.CollectOutput(), 0);
    ASSERT_FALSE(s.nests.empty());
    std::vector<CContourNest*> nests;
    for (auto const& n : s.nests) nests.push_back(n.get());
    Dw_Lines* const frame = o.m_frame;

    std::vector<Dw_Drawable*> given(contours.begin(), contours.end());
    given.insert(given.begin() + 5, p.square(300, 300, 5, 9));  // left out
    if (c.block)
      given.insert(given.begin() + 12, p.container<Dw_BlockNew>({p.square(400, 400, 5, 1)}, 1));
    given.push_back(p.square(990, 990, 20, 1));  // beyond the table
    o.m_output.emptyYourself();
    o.m_input.emptyYourself();
    for (Dw_Drawable* e : given) o.m_input.add(e);
    // What the job could change of a contour: its marks and its path.
    auto state_of = [](Dw_Lines* e) {
      std::vector<double> state{static_cast<double>(e->user_flag()),
                                static_cast<double>(e->closed())};
      Gk_Pt_Set const& path = e->edge_New();
      for (int i = 0; i < path.count(); ++i) state.insert(state.end(), {path[i].x(), path[i].y()});
      return state;
    };
    std::vector<std::vector<double>> before;
    int turned = 0;
    for (Dw_Lines* e : contours) {
      e->user_flag(static_cast<std::uint8_t>(3 + before.size() % 2));
      e->closed(0);
      turned += e->edge_New().start_pos().x() != e->segment_set().start_pos().x() ? 1 : 0;
      before.push_back(state_of(e));
    }
    ASSERT_GT(turned, 0);  // else no path would show a change

    EXPECT_EQ(o.CollectOutput(), 1);
    EXPECT_EQ(s.messages, std::vector<int>{CPathOrder::kOutOfTableText});
    EXPECT_TRUE(o.m_output.is_empty());
    EXPECT_EQ(entities_of(o.m_input), given);
    ASSERT_EQ(s.nests.size(), nests.size());
    for (size_t i = 0; i < nests.size(); ++i) EXPECT_EQ(s.nests[i].get(), nests[i]);
    // The frame the last nest hangs from is still the one kept.
    EXPECT_EQ(o.m_frame, frame);
    EXPECT_EQ(s.nests.back()->node(0)->contour, frame);
    for (size_t i = 0; i < contours.size(); ++i) EXPECT_EQ(state_of(contours[i]), before[i]) << i;
  }
}

TEST_F(PathOrderTest, AutomaticBandHeightFollowsTheTallContours) {
  std::vector<Dw_Geom*> mixed;
  for (int i = 0; i < 10; ++i) mixed.push_back(parts.square(i * 20.0, 0, 300, 2));
  for (int i = 0; i < 100; ++i)
    mixed.push_back(parts.contour({xy(i * 3.0, 400), xy(i * 3.0 + 1, 400), xy(i * 3.0 + 1, 401),
                                   xy(i * 3.0, 401), xy(i * 3.0, 400)},
                                  2));
  std::vector<Dw_Geom*> even;
  for (int i = 0; i < 30; ++i) even.push_back(parts.square(i * 20.0, 0, 10, 2));
  EXPECT_NEAR(CPathOrder::AutomaticBandHeight(mixed, 0), 3000.0 / 11.0, 1e-9);
  EXPECT_NEAR(3000.0 / 11.0, 272.7, 0.05);
  EXPECT_EQ(CPathOrder::AutomaticBandHeight(even, 1), 100.0);
  // Columns measure widths: the tall squares are as wide as they are high,
  // the small ones 1 mm.
  EXPECT_NEAR(CPathOrder::AutomaticBandHeight(mixed, 2), 3000.0 / 11.0, 1e-9);

  // The collection stores it in its own options; continuous cut uses 20 mm.
  for (bool continuous : {false, true}) {
    FakeOrderSource s;
    s.continuous = continuous;
    s.use_vector(2, 2);
    CPathOrder o(&s);
    for (Dw_Geom* g : mixed) o.m_input.add(g);
    o.SetParam(PathSortParam());
    ASSERT_EQ(o.CollectOutput(), 0);
    EXPECT_NEAR(o.m_options.BlockH, continuous ? 20.0 : 3000.0 / 11.0, 1e-9);
    EXPECT_EQ(o.m_output.size(), 110);
  }
}

TEST_F(PathOrderTest, EngravingWithOutlineTakesGroupMembersAndCutsOtherEntitiesAsThemselves) {
  src.use_vector(6, 3);
  Dw_Lines* a = parts.square(10, 10, 10, 6);
  Dw_Lines* b = parts.square(30, 10, 10, 6);
  auto* fill = parts.container<Dw_Group>({a, b}, 6);
  Dw_Lines* loose = parts.square(60, 10, 10, 6);
  Dw_Image* pic = parts.picture(100, 10, 10, 10, 6);
  input({loose, fill, pic});
  ASSERT_EQ(run(), 0);
  std::vector<Dw_Drawable*> const out = output_of(order);
  ASSERT_EQ(out.size(), 2u);
  ASSERT_EQ(out[0]->object_id(), Dw_Object::kGroup);
  auto* g = static_cast<Dw_Group*>(out[0]);
  EXPECT_EQ(g->flag1(), 1) << "the outline is cut after the fill";
  EXPECT_EQ(g->object_list().size(), 2);
  EXPECT_EQ(out[1], loose);
  // The head stands at the end of the last thing cut.
  expect_near_xy(order.m_current, 60, 10);
}

TEST_F(PathOrderTest, ScanEndFollowsTheLayersOwnScanDirection) {
  struct Case {
    int scan;
    bool x_dir, y_dir;
    int global_dir;
    double x, y;  // expected end on the picture 300..350 × 300..350
  };
  for (Case c : std::vector<Case>{{0, true, true, 0, 325, 350},
                                  {0, true, false, 0, 325, 300},
                                  {1, true, true, 0, 325, 300},
                                  {2, true, true, 0, 350, 325},
                                  {2, false, true, 0, 300, 325},
                                  {3, false, true, 0, 350, 325},
                                  {4, true, false, 1, 325, 300},
                                  {4, false, false, 2, 350, 325}}) {
    SCOPED_TRACE(testing::Message() << "scan " << c.scan << " x " << c.x_dir << " y " << c.y_dir);
    platform::ScopedValue<bool> xd(g_x_dir, c.x_dir);
    platform::ScopedValue<bool> yd(g_y_dir, c.y_dir);
    FakeOrderSource s;
    s.global.Dir = c.global_dir;
    // The picture's entry is the second one; the record at that position
    // of the bitmap table scans differently and must not be read.
    s.use_vector(1, 2);
    s.use_bitmap(7, true, c.scan);
    s.use_bitmap(1, true, c.scan == 1 ? 0 : 1);
    Parts p;
    CPathOrder o(&s);
    o.m_input.add(p.picture(300, 300, 50, 50, 7));
    o.SetParam(PathSortParam());
    ASSERT_EQ(o.CollectOutput(), 0);
    expect_near_xy(o.m_current, c.x, c.y);
  }
}

TEST_F(PathOrderTest, BlockGroupsChainFromTheStartEdgeAndTiesKeepListOrder) {
  src.use_vector(2, 2);
  Dw_Lines* left = parts.square(0, 0, 10, 2);
  Dw_Lines* right = parts.square(20, 0, 10, 2);
  Dw_Lines* far = parts.square(200, 0, 10, 2);
  auto* bl = parts.container<Dw_BlockNew>({left}, 2);
  auto* br = parts.container<Dw_BlockNew>({right}, 2);
  auto* bf = parts.container<Dw_BlockNew>({far}, 2);
  Dw_Lines* plain = parts.square(500, 500, 10, 2);
  // Top middle of all is x 105: the right block is nearer than the left.
  input({bl, plain, bf, br});
  order.SetParam(PathSortParam());
  order.OrderEntities(&order.m_input);
  std::vector<void*> got;
  for (Gk_Void_Node* n = order.m_input.head(); n != nullptr; n = n->next())
    got.push_back(n->entity());
  EXPECT_EQ(got, (std::vector<void*>{plain, br, bl, bf}));

  // Equal distances: the earlier group first, whichever it is.
  for (bool swap : {false, true}) {
    CPathOrder o(&src);
    o.SetParam(PathSortParam());
    Dw_BlockNew* first = swap ? br : bl;
    Dw_BlockNew* second = swap ? bl : br;
    o.m_input.add(first);
    o.m_input.add(second);
    o.OrderEntities(&o.m_input);
    EXPECT_EQ(o.m_input.first(), first);
  }
}

}  // namespace

namespace {

// A job of one cut or dot layer gathers its contours while it keeps the
// entities; it must collect, order and start every contour as a job whose
// second used layer is empty, which gathers in a walk of its own. The
// contours come unmarked: parts with holes, loose squares, open lines both
// ways, a point, and entities of a layer that is not output.
struct OneLayerJob {
  OneLayerJob(bool second_layer, int mode, bool by_layer) {
    src.use_vector(1, mode);
    if (second_layer) src.use_vector(2, 2);
    src.global.Lay = by_layer;
    src.nests.push_back(std::make_unique<CContourNest>());  // the last collection's
    order.SetSource(&src);
    for (int i = 0; i < 300; ++i) {
      double const x = (i % 20) * 12.0;
      double const y = (i / 20) * 12.0;
      if (i % 5 == 0) {
        add(parts.square(x, y, 10, 1));
        add(parts.square(x + 2, y + 2, 3, 1));
      } else if (i % 5 == 1) {
        add(parts.contour({xy(x, y), xy(x + 8, y + 3)}, 1));
      } else if (i % 5 == 2) {
        add(parts.contour({xy(x + 8, y), xy(x, y + 3)}, 1));
      } else if (i % 5 == 3) {
        add(parts.square(x, y, 6, i % 2 == 0 ? 1 : 3));
      } else {
        add(i == 4 ? static_cast<Dw_Drawable*>(parts.point(x, y, 1)) : parts.square(x, y, 4, 1));
      }
    }
  }
  void add(Dw_Drawable* e) {
    all.push_back(e);
    order.m_input.add(e);
  }
  // The cut order by entity, each with its prepared path.
  std::vector<std::vector<double>> run(PathSortParam const& p) {
    order.SetParam(p);
    order.OrderEntities(&order.m_input);
    EXPECT_EQ(order.CollectOutput(), 0);
    EXPECT_EQ(src.nests.size(), 1u);
    std::vector<std::vector<double>> out;
    for (Dw_Drawable* e : output_of(order)) {
      std::vector<double>& v = out.emplace_back();
      v.push_back(static_cast<double>(std::find(all.begin(), all.end(), e) - all.begin()));
      if (auto* g = dynamic_cast<Dw_Geom*>(e)) {
        Gk_Pt_Set const& path = g->edge_New();
        for (int i = 0; i < path.count(); ++i) v.insert(v.end(), {path[i].x(), path[i].y()});
      }
    }
    v_end = {order.m_current.x(), order.m_current.y()};
    return out;
  }
  FakeOrderSource src;
  Parts parts;
  CPathOrder order;
  std::vector<Dw_Drawable*> all;
  std::vector<double> v_end;
};

TEST_F(NestTest, OneCutLayerCollectsAsAJobOfMoreLayers) {
  struct Case {
    int mode;
    bool by_layer;
    int nblock;
    bool start, st_dir;
  };
  for (Case const c : std::vector<Case>{
           {2, true, 1, false, false},  // the shipped options
           {2, false, 1, false, false},
           {4, true, 2, false, false},
           {2, true, 0, true, false},
           {4, false, 1, true, true},
       }) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", by layer " << c.by_layer
                                    << ", nBlock " << c.nblock << ", start " << c.start);
    PathSortParam p;
    p.nBlock = c.nblock;
    p.Start = c.start;
    p.StDir = c.st_dir;
    p.BlockH = 40;
    p.Block = false;
    OneLayerJob one(false, c.mode, c.by_layer);
    OneLayerJob two(true, c.mode, c.by_layer);
    std::vector<std::vector<double>> const got = one.run(p);
    EXPECT_EQ(got.size(), 330u);  // every entity of the output layer
    EXPECT_EQ(got, two.run(p));
    EXPECT_EQ(one.v_end, two.v_end);
  }
}

}  // namespace
