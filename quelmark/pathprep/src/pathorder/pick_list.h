#pragma once
// The candidates of a run of picks: PickNext again and again on one list
// until it is empty, with contours joining at the end now and then. A long
// list is searched through a box tree over the candidates' paths, or a grid
// over their first points when every way in starts there, instead of
// measured in full at every pick; the picks, their starts and directions
// are the same as PickNext's on the plain list.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "geomkit/lists/point_set.h"
#include "geomkit/values/vectors.h"
#include "pathorder/box_tree.h"
#include "pathorder/contour_facts.h"
#include "pathorder/nearest_index.h"
#include "pathorder/point_grid.h"
#include "pathprep/pathorder/contour_nest.h"

class CContourNest::PickList {
 public:
  // With `facts`, the tree reads the paths through them.
  PickList(CContourNest& nest, std::vector<int> candidates, bool stDir, bool start,
           pathorder::ContourFactsCache* facts = nullptr);

  bool empty() const { return left_ == 0; }
  // Whether the node is in the list now.
  bool holds(int node) const;
  // The node joins the list at its end.
  void push_back(int node);
  // As PickNext: takes one candidate out, prepares its path from c, appends
  // its index to picked and leaves c at the end of its cut.
  void pick(Gk_Pt& c, std::vector<int>& picked);

 private:
  // Shorter lists are measured in full: a tree would not pay.
  static constexpr size_t kTreeFrom = 64;

  void build_tree();
  // The plain list's pick when every way in starts at a path's first point.
  void pick_by_first_points(Gk_Pt& c, std::vector<int>& picked);
  size_t first_left();
  void take(size_t entry);

  CContourNest& nest_;
  bool const st_dir_;
  bool const start_;
  pathorder::ContourFactsCache* const facts_;
  bool use_tree_ = false;
  std::vector<int> ids_;  // the entries, in list order
  std::vector<char> in_;  // whether each entry is still in the list
  mutable std::unordered_map<int, size_t> entry_of_;  // node -> entry, once asked
  size_t left_ = 0;
  size_t first_ = 0;    // no entry before it is still in the list
  size_t in_tree_ = 0;  // entries [0, in_tree_) are in the tree, the rest measured
  size_t tree_left_ = 0;  // of those, still in the list
  size_t next_try_ = kTreeFrom;  // a plain list this long tries a tree again
  size_t last_ = pathorder::NearestIndex::kNone;  // the entry taken last
  bool starts_only_ = false;    // every way in starts at a path's first point
  std::vector<Gk_Pt> firsts_;   // of the entries in the tree, with starts_only_
  // With starts_only_ the entries' first points are searched in a grid,
  // else their paths' boxes in a tree.
  pathorder::NearestIndex tree_;
  pathorder::PointGrid grid_;
  // The plain list of a pick, kept between picks for their room.
  std::vector<int> plain_;
  std::vector<size_t> entries_;
  std::vector<int> rest_;
};
