#pragma once
// The contours of one ordering or classification held as a containment tree,
// and the cut orders that walk it.
//
// Every contour becomes a node; a contour lying inside another becomes its
// child. The caller inserts a large frame first, which becomes the root, so
// every real contour lies below it. Containment is decided by a cheap integer
// box test and then an even-odd test of one contour's first point. The
// orderings mark nodes as visited and collect the contours, in cutting
// order, in the result list; they rotate and reverse the combined cutting
// path of contours without leads to give each its start and direction.
#include <memory>
#include <vector>

#include "geomkit/lists/rect.h"
#include "geomkit/values/vectors.h"
#include "pathprep/options/path_sort_param.h"

class Dw_Geom;
class Gk_Pt_Set;
namespace pathorder {
class ContourFactsCache;
}

// The flags sit together at the end, so a node takes 48 bytes: the
// orderings stream the node array of a large nest several times.
struct ContourNode {
  std::vector<int> children;   // node indices, in insertion order
  Dw_Geom* contour = nullptr;  // not owned
  int parent = -2;             // -2 root, -1 inserted without containment, else a node
  int depth = -1;              // set by Walk
  int index = 0;               // position in the nest
  bool taken = false;          // taken by a die-cut line group
  bool visited = false;        // picked for the result list
};

// A chain of collinear straight rules, cut in one direction.
struct LineGroup {
  std::vector<ContourNode*> segments;  // in cutting order
  Gk_Pt start;                         // start of the first segment
  Gk_Pt end;                           // end of the last segment
  bool horizontal = true;

  // Sorts segments first..last (inclusive) by start x (horizontal) or start
  // y (vertical), ascending; equal starts keep their order.
  void SortSegments(int first, int last);
};

class CContourNest {
 public:
  CContourNest();
  ~CContourNest();
  CContourNest(CContourNest const&) = delete;
  CContourNest& operator=(CContourNest const&) = delete;

  // Deletes the nodes and empties every list; the start point stays.
  void Clear();
  // Room for this many nodes, so that a large nest is not copied as it grows.
  void Reserve(size_t nodes);
  // Adds a node for the contour and returns its index. The first contour
  // becomes the root; without containment a contour hangs under the root.
  int Insert(Dw_Geom* contour, bool contain);
  // 1 when a contains b, 2 when b contains a, 0 otherwise.
  static int Contains(Dw_Geom* a, Dw_Geom* b);
  // The exact part of Contains: one contour's first point in the other.
  static int ContainsExact(Dw_Geom* a, Dw_Geom* b);
  // Even-odd test of p against the ring points[0..n-2] (the last point
  // repeats the first); a point on the boundary is inside.
  static bool PointInContour(Gk_Pt const& p, Gk_Pt const* points, int n);
  // Reads now what the next ordering reads of the node's contour (its
  // cutting path's ends, box and count, its closed flag, its overall box),
  // for a caller that has the contour at hand: in a large layer the
  // ordering would otherwise visit every contour again, far apart in
  // memory. Until that ordering the contour must not change, and its
  // closed flag must be the one SetClosed gives.
  void KeepFacts(int node);
  // Drops what KeepFacts kept; the next ordering reads the contours.
  void ForgetKeptFacts();
  ContourNode* FindRoot();
  // Depths and nesting parity (user-data slot 9: -1 root, 0 outer, 1 hole,
  // alternating) of the node and every node below it.
  void Walk(ContourNode* node);

  // Candidate queries, each a new list of node indices in node order.
  std::vector<int> OpenNodes() const;      // not root, not visited, not taken
  std::vector<int> ReadyNodes() const;     // open, every child visited
  std::vector<int> TopLevelNodes() const;  // not visited, parent the root
  // Union of the overall rectangles of the nodes' contours.
  Gk_Rect CandidateExtents(std::vector<int> const& nodes);

  // Puts the contours in cutting order; extents are the layer's.
  std::vector<Dw_Geom*>& Order(Gk_Rect extents, PathSortParam options);
  // The band strategies: A takes contours (holes first with nBlock 2),
  // B takes whole parts, each from the inside out.
  std::vector<Dw_Geom*>& OrderBandsTop(Gk_Rect extents, PathSortParam options);
  std::vector<Dw_Geom*>& OrderBandsBottom(Gk_Rect extents, PathSortParam options);
  std::vector<Dw_Geom*>& OrderBandsLeft(Gk_Rect extents, PathSortParam options);
  std::vector<Dw_Geom*>& OrderBandsRight(Gk_Rect extents, PathSortParam options);
  std::vector<Dw_Geom*>& OrderPartsTop(Gk_Rect extents, PathSortParam options);
  std::vector<Dw_Geom*>& OrderPartsBottom(Gk_Rect extents, PathSortParam options);
  std::vector<Dw_Geom*>& OrderPartsLeft(Gk_Rect extents, PathSortParam options);
  std::vector<Dw_Geom*>& OrderPartsRight(Gk_Rect extents, PathSortParam options);
  // The order of straight steel rules: collinear rules chained into groups.
  std::vector<Dw_Geom*>& OrderDieCut(Gk_Rect extents, PathSortParam options);

  // The inside-out order of one part: children first, then the node.
  void OrderSubtree(ContourNode* node, Gk_Pt& c, std::vector<ContourNode*>& out,
                    PathSortParam const& options);
  // Takes one candidate out of the list, prepares its path from c, appends
  // its index to picked and leaves c at the end of its cut.
  void PickNext(std::vector<int>& candidates, Gk_Pt& c, std::vector<int>& picked, bool stDir,
                bool start);
  // Takes the contour or line group whose start is nearest to c, or the one
  // that continues the line just cut; moves previous and c.
  void PickNearestStart(std::vector<int>& candidates,
                        std::vector<std::unique_ptr<LineGroup>>& groups, Gk_Pt& previous, Gk_Pt& c,
                        std::vector<int>& picked, bool& wasGroup);

  // The band height Order uses for a large nest: smaller bands, fewer
  // members per band.
  static double CappedBandHeight(int nodeCount, Gk_Rect const& extents, double blockH);

  int node_count() const { return static_cast<int>(nodes_.size()); }
  // Valid until the next Insert or Clear: the nodes lie in one array.
  ContourNode* node(int i) { return &nodes_[static_cast<size_t>(i)]; }
  ContourNode const* node(int i) const { return &nodes_[static_cast<size_t>(i)]; }
  std::vector<Dw_Geom*>& result() { return result_; }
  // Where the orderings start with bFromLastEnd; the caller's current point.
  Gk_Pt& start_point() { return start_point_; }

 private:
  struct Index;  // the containment accelerators of the nodes
  class BandSweep;
  class PickList;  // the candidates of a run of picks

  ContourNode& add_node(Dw_Geom* contour, int parent);
  void attach(int parent, int child);
  // The children of `level` whose boxes overlap the new contour's strictly,
  // in child-list order.
  void overlapping_children(int level, int newcomer, std::vector<int>& out);
  // Contains for a node being inserted against a node of the nest, with the
  // indexed point test.
  int contains_nodes(int a, int b);
  bool point_in_node(Gk_Pt const& p, int n);

  std::vector<Dw_Geom*>& sweep_bands(Gk_Rect const& extents, PathSortParam options, int dir,
                                     bool parts);
  void pick_nearest(std::vector<int>& candidates, Gk_Pt& c, std::vector<int>& picked, bool stDir,
                    bool start);
  void pick_single(std::vector<int>& candidates, Gk_Pt& c, std::vector<int>& picked, bool stDir,
                   bool start);
  void build_line_groups(std::vector<int> const& candidates,
                         std::vector<std::unique_ptr<LineGroup>>& groups);
  // Appends, in nearest order from c, every non-root node no ordering reached.
  void append_leftovers(Gk_Pt& c, PathSortParam const& options);
  bool all_children_visited(ContourNode const& n) const;

  // One array rather than a node each: the orderings walk every node
  // several times, and a large nest no longer fits the caches.
  std::vector<ContourNode> nodes_;
  std::vector<int> contained_;  // work lists of Insert
  std::vector<int> containing_;
  std::vector<int> overlapping_;
  std::vector<int> subtree_one_;  // work lists of OrderSubtree, kept for their room
  std::vector<int> subtree_taken_;
  std::vector<Dw_Geom*> result_;
  Gk_Pt start_point_;
  std::unique_ptr<Index> index_;
  std::unique_ptr<pathorder::ContourFactsCache> kept_facts_;  // for the next ordering
};
