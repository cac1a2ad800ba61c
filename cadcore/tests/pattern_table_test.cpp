// Standard hatch patterns over a square and a ring against the pieces ezdxf's
// hatching cuts (tests/data/hatch_patterns, written once by the script
// beside the table).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "scan_fill_support.h"

namespace {

using scan_test::Loops;
using scan_test::Points;

// One cut segment whose ends are put in a fixed order, so pieces walked in opposite directions by
// the two hatchers compare equal.
struct Piece {
  Gk_Pt a, b;  // a before b by x, or by y for an upright piece
};

Piece ordered(Gk_Pt a, Gk_Pt b) {
  // Ends less than 1e-7 apart in x count as upright, and then y decides the order.
  bool const upright = std::fabs(b.x() - a.x()) < 1e-7;
  if (upright ? b.y() < a.y() : b.x() < a.x()) std::swap(a, b);
  return {a, b};
}

struct Case {
  std::string pattern, shape;
  double scale = 1, degrees = 0;
  std::vector<std::string> definitions;
  std::vector<Piece> pieces;
};

struct Table {
  std::map<std::string, std::vector<Points>> shapes;
  std::vector<Case> cases;
};

// Skips blank and '#' lines. "shape" names the current shape, "loop n" adds an n-point ring to it,
// and "case" opens a case. "def" adds a definition line to the latest case, and "pieces n" reads
// the next n raw lines as segments.
Table read_table() {
  std::ifstream in(std::filesystem::path(QUELMARK_TEST_DATA) / "hatch_patterns" /
                   "hatch_pattern_table.txt");
  Table t;
  std::string line, current_shape;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "shape") {
      s >> current_shape;
      // Indexing the map creates the shape even before any loop is added to it.
      t.shapes[current_shape];
    } else if (word == "loop") {
      int n = 0;
      s >> n;
      Points loop(static_cast<std::size_t>(n));
      for (Gk_Pt& p : loop) {
        double x = 0, y = 0;
        s >> x >> y;
        p = Gk_Pt(x, y, 0);
      }
      t.shapes[current_shape].push_back(loop);
    } else if (word == "case") {
      Case c;
      s >> c.pattern >> c.shape >> c.scale >> c.degrees;
      t.cases.push_back(c);
    } else if (word == "def") {
      // Drops the leading "def " and keeps the rest of the line unparsed for the pattern reader.
      t.cases.back().definitions.push_back(line.substr(4));
    } else if (word == "pieces") {
      int n = 0;
      s >> n;
      for (int i = 0; i < n && std::getline(in, line); ++i) {
        std::istringstream p(line);
        double x0, y0, x1, y1;
        p >> x0 >> y0 >> x1 >> y1;
        t.cases.back().pieces.push_back(ordered(Gk_Pt(x0, y0, 0), Gk_Pt(x1, y1, 0)));
      }
    }
  }
  return t;
}

// Orders by the first end's x, then its y, using a 1e-7 tolerance, then by the second end's x.
// Matching pieces from both sides therefore sort into the same positions.
bool before(Piece const& l, Piece const& r) {
  if (std::fabs(l.a.x() - r.a.x()) > 1e-7) return l.a.x() < r.a.x();
  if (std::fabs(l.a.y() - r.a.y()) > 1e-7) return l.a.y() < r.a.y();
  return l.b.x() < r.b.x();
}

TEST(PatternTable, StandardPatternsCutTheSamePiecesAsAnIndependentHatcher) {
  Table const table = read_table();
  ASSERT_EQ(table.shapes.size(), 2u);
  ASSERT_GE(table.cases.size(), 80u);
  for (Case const& c : table.cases) {
    std::string const what = c.pattern + " over the " + c.shape + " at scale " +
                             std::to_string(c.scale) + ", " + std::to_string(c.degrees) + " deg";
    Loops loops;
    for (Points const& ring : table.shapes.at(c.shape)) loops.add(ring);
    Dw_Hatch_Type pattern;
    pattern.scale(c.scale);
    // The table gives degrees, while the record's angle is in radians.
    pattern.angle(c.degrees * std::numbers::pi / 180.0);
    for (std::string const& d : c.definitions) {
      Dw_String s(d.c_str());
      pattern.add_define_string(s);
    }
    Gk_Void_List work, out;
    pattern.render_loops_to_ptsets_list(loops.list(), work, out, 0);
    std::vector<Piece> mine;
    for (Points const& run : scan_test::take_runs(out)) {
      // Each run holds start and end pairs, so its length must be even. Pairs no longer than 1e-9
      // are dropped before comparing.
      EXPECT_EQ(run.size() % 2, 0u) << what;
      for (std::size_t j = 0; j + 1 < run.size(); j += 2)
        if ((run[j + 1] - run[j]).len() > 1e-9) mine.push_back(ordered(run[j], run[j + 1]));
    }
    std::vector<Piece> theirs = c.pieces;
    std::sort(mine.begin(), mine.end(), before);
    std::sort(theirs.begin(), theirs.end(), before);
    // Counts must match first. After both lists are sorted, each end must then lie within 1e-6 of
    // its partner.
    ASSERT_EQ(mine.size(), theirs.size()) << what;
    for (std::size_t i = 0; i < mine.size(); ++i) {
      EXPECT_LT((mine[i].a - theirs[i].a).len(), 1e-6) << what << ", piece " << i;
      EXPECT_LT((mine[i].b - theirs[i].b).len(), 1e-6) << what << ", piece " << i;
    }
  }
}

}  // namespace
