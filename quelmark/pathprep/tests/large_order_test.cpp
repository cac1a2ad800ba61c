// Large nests in every band mode: the cut order, each contour's start and
// direction. Cells here hold hundreds of contours, so the picks and the
// candidate lists run on their large-list paths; a digest of the result
// pins the order these sets have always been cut in, ties included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "nest_support.h"

namespace {

// FNV-1a over the cut order: each contour's position in the sheet and every
// point of its prepared path.
struct Digest {
  std::uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t n) {
    auto const* p = static_cast<unsigned char const*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
};

// Nested parts, a grid of equal squares (equal distances everywhere) and
// open lines of both directions, in one sheet.
struct Mixed {
  Mixed() {
    NestedSet const set = random_nested_set(11, 150, 2);
    for (Ring const& r : set.rings) s.add(r);
    for (int i = 0; i < 900; ++i) {
      double const x = 2000 + (i % 30) * 10.0;
      double const y = (i / 30) * 10.0;
      s.add(square_ring(x, y, 6));
    }
    for (int i = 0; i < 300; ++i) {
      double const x = 2400 + (i % 15) * 12.0;
      double const y = (i / 15) * 9.0;
      if (i % 2 == 0)
        s.line(x, y, x + 8, y + 3);
      else
        s.line(x + 8, y, x, y + 3);
    }
    cs = s.contours();
    for (size_t i = 0; i < cs.size(); ++i) position[cs[i]] = i;
  }
  Sheet s;
  std::vector<Dw_Lines*> cs;
  std::map<Dw_Geom const*, size_t> position;
};

// With keep, the nest keeps the facts of each contour as it is inserted,
// as the processing order has it do; the order must not change.
std::uint64_t order_digest(PathSortParam const& o, bool contain, bool keep) {
  Mixed m;
  NestWithFrame f;
  for (Dw_Lines* c : m.cs) {
    int const node = f.nest.Insert(c, contain);
    if (keep) f.nest.KeepFacts(node);
  }
  std::vector<Dw_Geom*> const out = f.nest.Order(m.s.extents(), o);
  EXPECT_EQ(out.size(), m.cs.size());
  Digest d;
  for (Dw_Geom* g : out) {
    size_t const at = m.position.at(g);
    d.add(&at, sizeof at);
    Gk_Pt_Set const& path = g->edge_New();
    d.add(path.points(), sizeof(Gk_Pt) * static_cast<size_t>(path.count()));
  }
  return d.h;
}

TEST_F(NestTest, LargeNestsKeepTheirCutOrder) {
  struct Case {
    int dir, nblock;
    bool start, st_dir, gap, block;
    std::uint64_t want;
  };
  for (Case const c : std::vector<Case>{
           {0, 1, false, false, false, true, 3332721788605506016ull},  // the shipped options
           {0, 0, false, false, false, false, 6583434022363659604ull},
           {1, 2, true, false, false, false, 8130013029908527033ull},
           {2, 1, true, true, false, false, 15914887438753044949ull},
           {3, 2, false, true, true, false, 4597921290372650486ull},
           {0, 0, true, true, true, true, 10332054603742077726ull},
           {1, 1, false, false, true, true, 14356009568977339854ull},
           {2, 2, false, true, false, true, 841139186514687544ull},
       }) {
    std::string const name = "dir " + std::to_string(c.dir) + ", nBlock " +
                             std::to_string(c.nblock) + ", start " + std::to_string(c.start) +
                             ", stDir " + std::to_string(c.st_dir) + ", gap " +
                             std::to_string(c.gap) + ", auto " + std::to_string(c.block);
    SCOPED_TRACE(name);
    platform::ScopedValue<std::uint8_t> gap(Bjianxi, c.gap ? 1 : 0);
    PathSortParam o;
    o.Dir = c.dir;
    o.nBlock = c.nblock;
    o.Start = c.start;
    o.StDir = c.st_dir;
    o.Block = c.block;
    o.BlockH = 400;
    o.bFromLastEnd = false;
    EXPECT_EQ(order_digest(o, c.nblock != 0, false), c.want);
    EXPECT_EQ(order_digest(o, c.nblock != 0, true), c.want) << "with kept facts";
  }
}

// Contours of every kind under the frame (no containment): equal squares
// on a grid, nested-set rings, open lines both ways and contours with
// leads. Made the same way twice, so that one copy can be picked as a plain
// list and the other through OrderSubtree, whose long child list is searched
// through a tree.
struct Twin {
  explicit Twin(int squares) {
    for (int i = 0; i < squares; ++i) s.add(square_ring((i % 20) * 10.0, (i / 20) * 10.0, 6));
    NestedSet const set = random_nested_set(5, 30, 0);
    for (Ring const& r : set.rings) s.add(r);
    for (int i = 0; i < 60; ++i) {
      double const x = 300 + (i % 6) * 14.0;
      double const y = (i / 6) * 11.0;
      if (i % 3 == 0) {
        Sheet::lead_in(s.add(square_ring(x, y, 5)), x - 2, y - 2);
      } else if (i % 3 == 1) {
        s.line(x, y, x + 9, y + 4);
      } else {
        s.line(x + 9, y, x, y + 4);
      }
    }
    f.insert_all(s.contours(), false);
  }
  Sheet s;
  NestWithFrame f;
};

std::vector<std::vector<double>> paths(Sheet const& s) {
  std::vector<std::vector<double>> out;
  for (Dw_Lines* l : s.contours()) {
    Gk_Pt_Set const& p = l->edge_New();
    std::vector<double>& v = out.emplace_back();
    for (int i = 0; i < p.count(); ++i) v.insert(v.end(), {p[i].x(), p[i].y()});
  }
  return out;
}

TEST_F(NestTest, LongChildListsPickAsThePlainList) {
  struct Case {
    int squares;
    bool start, st_dir, gap;
    double x, y;
  };
  for (Case const c : std::vector<Case>{
           {400, false, false, false, 0, 0},
           {400, true, false, false, 55, 35},
           {400, true, true, false, 500, -20},
           {300, false, true, true, 95, 1000},
           {0, true, true, false, 2, 3},
           {40, false, false, false, std::nan(""), 0},
       }) {
    SCOPED_TRACE(testing::Message() << c.squares << " squares, start " << c.start << ", stDir "
                                    << c.st_dir << ", gap " << c.gap << ", from " << c.x);
    platform::ScopedValue<std::uint8_t> gap(Bjianxi, c.gap ? 1 : 0);
    PathSortParam o;
    o.Start = c.start;
    o.StDir = c.st_dir;

    // The plain list: PickNext until it is empty, then each child cut alone
    // and the frame last, as OrderSubtree does.
    Twin plain(c.squares);
    CContourNest& pn = plain.f.nest;
    Gk_Pt pc = xy(c.x, c.y);
    std::vector<int> order;
    std::vector<int> rest = pn.node(0)->children;
    ASSERT_GE(rest.size(), 64u);  // long enough for the tree
    Gk_Pt const saved = pc;
    while (!rest.empty()) pn.PickNext(rest, pc, order, o.StDir, o.Start);
    pc = saved;
    order.push_back(0);
    for (int i : order) {
      std::vector<int> one{i};
      std::vector<int> taken;
      pn.PickNext(one, pc, taken, o.StDir, o.Start);
    }

    Twin tree(c.squares);
    Gk_Pt tc = xy(c.x, c.y);
    std::vector<ContourNode*> out;
    tree.f.nest.OrderSubtree(tree.f.nest.node(0), tc, out, o);
    std::vector<int> got;
    for (ContourNode* n : out) got.push_back(n->index);

    EXPECT_EQ(got, order);
    EXPECT_EQ(paths(tree.s), paths(plain.s));
    if (!std::isnan(c.x)) {
      EXPECT_EQ(tc.x(), pc.x());
      EXPECT_EQ(tc.y(), pc.y());
    }
  }
}

}  // namespace
