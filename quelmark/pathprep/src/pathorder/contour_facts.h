#pragma once
// What the orderings read of a candidate's contour, read once and kept in
// one array by node: the lists of a large ordering visit contours in the
// order of their cells, far apart in memory, and each visit of a contour is
// a cache miss or several. A contour's path changes only when it is cut,
// and a contour that was cut joins no list of the ordering again.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "geomkit/lists/point_set.h"
#include "geomkit/lists/rect.h"
#include "geomkit/values/vectors.h"
#include "pathorder/box_tree.h"

class Dw_Geom;

namespace pathorder {

// What a long list reads of a candidate's path: the box of its points (all
// of them numbers, else `finite` is false) and their count. Its first point
// is the path's start_pos, which the contour's facts keep.
struct PathFacts {
  Box box{0.0, 0.0, 0.0, 0.0};
  int count = 0;
  bool finite = false;
};
PathFacts path_facts(Gk_Pt_Set const& path);

// An overall rectangle as the four numbers of its corners, in a little more
// than half the room of a Gk_Rect: the band sweep goes over all of them at
// every band. Their union takes them exactly as Gk_Rect::union_rect does.
struct Corners {
  double left, top, right, bottom;

  static Corners of(Gk_Rect const& r) { return {r.lt().x(), r.lt().y(), r.rb().x(), r.rb().y()}; }
  void union_with(Corners const& o) {
    double const l = std::min(left, o.left);
    double const t = std::max(top, o.top);
    double const r = std::max(right, o.right);
    double const b = std::min(bottom, o.bottom);
    *this = {std::min(l, r), std::max(t, b), std::max(l, r), std::min(t, b)};
  }
  // As pathorder::box_of of the rectangle.
  Box box() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
  }
};

// Everything the band sweep and its picks read of a contour that was not
// cut yet: its cutting path (as edge_New gives it), the path's ends as
// start_pos and end_pos give them, the closed flag and the overall box.
// A large ordering reads these back far apart in memory, so a record takes
// two whole cache lines. The first holds all that the sweep's intake reads
// without a start to choose (the overall box and the start) and all that a
// pick by first points reads (the start, the point count and whether they
// are numbers); the end and the path's box, read less often, follow.
struct alignas(64) ContourFacts {
  Corners overall{0.0, 0.0, 0.0, 0.0};
  double start_x = 0.0, start_y = 0.0, start_z = 0.0;
  int count = 0;        // as PathFacts::count
  bool finite = false;  // as PathFacts::finite
  bool closed = false;
  double end_x = 0.0, end_y = 0.0, end_z = 0.0;
  Box box{0.0, 0.0, 0.0, 0.0};  // as PathFacts::box

  Gk_Pt start() const { return {start_x, start_y, start_z}; }
  Gk_Pt end() const { return {end_x, end_y, end_z}; }
  void set_ends(Gk_Pt const& s, Gk_Pt const& e) {
    start_x = s.x();
    start_y = s.y();
    start_z = s.z();
    end_x = e.x();
    end_y = e.y();
    end_z = e.z();
  }
  void set_path(PathFacts const& p) {
    box = p.box;
    count = p.count;
    finite = p.finite;
  }
};
static_assert(sizeof(ContourFacts) == 128 && offsetof(ContourFacts, end_x) == 64);

// prepare_path at vertex 0, forwards, without choosing a direction, from
// the facts of the path: the path stays as it is (a closed one restarts
// where it starts), and the head goes to its first point when it is
// closed, else to its last.
inline void enter_at_first_point(ContourFacts const& f, Gk_Pt& c) {
  if (f.count == 0) return;
  c = f.closed ? f.start() : f.end();
}

// The facts of one ordering's nodes, each read the first time it is asked
// for.
class ContourFactsCache {
 public:
  explicit ContourFactsCache(size_t nodes = 0) : facts_(nodes), known_(nodes, 0) {}
  // Room to grow to this many nodes without moving the facts.
  void reserve(size_t nodes) {
    facts_.reserve(nodes);
    known_.reserve(nodes);
  }
  // Room for this many nodes; facts already read stay.
  void resize(size_t nodes) {
    if (nodes <= facts_.size()) return;
    facts_.resize(nodes);
    known_.resize(nodes, 0);
  }
  ContourFacts const& of(int node, Dw_Geom& contour);
  // As of, for a caller that gives the nodes in turn: the next node's facts
  // are read straight into their place rather than into a record made
  // empty first.
  void keep(int node, Dw_Geom& contour);

 private:
  static ContourFacts read(Dw_Geom& contour);

  std::vector<ContourFacts> facts_;
  std::vector<char> known_;
};

}  // namespace pathorder
