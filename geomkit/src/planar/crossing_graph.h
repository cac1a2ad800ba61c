// The graph the contour search would build from whole loops, held the way
// the loop booleans need it: points only at the vertices and at the true
// crossings (segments sharing a vertex are never paired), each loop's
// vertex array split at its few crossings, relations addressed by index in
// contiguous arrays, angles worked out only where a walk may start. Its
// walks give the contour search's answers, loop for loop; input the search
// would treat otherwise (repeated or nearly touching points, a vertex on
// another segment, nearly parallel turns) is refused, and the caller then
// runs the contour search itself (not exported).
#pragma once

#include <functional>
#include <vector>

#include "geomkit/planar/loop.h"
#include "loop_rings.h"

namespace gk_planar {

class CrossingGraph {
 public:
  // Each ring becomes a sequence of positions: every vertex followed by
  // the crossings on its segment in order along it. Relation 2·p + d
  // leaves position p forwards (d = 0) or backwards (d = 1): every edge
  // between neighbouring points has one relation each way.
  struct Face {
    const std::vector<int>& nodes;      // the points of the loop found, in order
    const std::vector<int>& relations;  // the edge after each of them
  };
  enum class Walk { kMax, kMin };

  explicit CrossingGraph(const LoopRings& rings) : rings_(rings) {}

  // False when the rings hold anything the contour search would treat
  // otherwise than as plain vertices and crossings.
  bool build();

  // The walks of the contour search (search_max_loops, search_min_loops):
  // every loop it would add goes to found, which answers true to end the
  // search there.
  void search(Walk kind, const std::function<bool(const Face&)>& found);

  const LoopRings& rings() const { return rings_; }
  // Points 0 .. rings().size() − 1 are the vertices, then the crossings;
  // all lie in z = 0, as the search's own points do.
  bool is_crossing(int node) const { return node >= rings_.size(); }
  const Gk_Pt& node_point(int node) const {
    return is_crossing(node) ? crossings_[node - rings_.size()].at : rings_.point(node);
  }
  int from_node(int rel) const { return seq_[rel / 2]; }
  int to_node(int rel) const { return seq_[target(rel)]; }
  // The segment (of rings()) that carries the edge of rel.
  int segment_of(int rel) const;
  // The run of edges between two crossings (or the whole ring) that holds
  // the edge of rel: an index below chain_count().
  int chain_of(int rel) const;
  int chain_count() const {
    return static_cast<int>(crossing_positions_.size()) + rings_.ring_count();
  }
  // Whether a midpoint of segment seg (taken either way) may lie on a
  // segment of ring: where none does, the midpoints of a run of edges
  // crossing nothing lie all inside that ring or all outside it.
  bool midpoint_near(int seg, int ring) const;
  int relation_count() const { return 2 * static_cast<int>(seq_.size()); }
  int node_count() const { return rings_.size() + static_cast<int>(crossings_.size()); }
  // A new loop of the points of nodes, as the search makes its result loops.
  Gk_Loop* make_loop(const std::vector<int>& nodes) const;

 private:
  struct Crossing {
    int s, t;  // segments, s < t in the search's order
    Gk_Pt at;
    int pos[2] = {-1, -1};  // its positions, on segment seg[i] of ring[i]
    int seg[2] = {-1, -1};
    int ring[2] = {-1, -1};
    int rels[4] = {};  // the relations leaving it, in angle order
    double angles[4] = {};
  };

  bool check_rings(double margin) const;
  bool find_crossings(double margin);
  bool crossings_apart(double margin) const;
  bool mark_rings();
  bool order_crossing_relations();
  int ring_of_position(int p) const { return pos_ring_[p]; }
  int next_position(int p) const {
    const int r = pos_ring_[p];
    return p + 1 < ring_pos_[r + 1] ? p + 1 : ring_pos_[r];
  }
  int prev_position(int p) const {
    const int r = pos_ring_[p];
    return p > ring_pos_[r] ? p - 1 : ring_pos_[r + 1] - 1;
  }
  int target(int rel) const {
    return rel % 2 == 0 ? next_position(rel / 2) : prev_position(rel / 2);
  }
  int vertex_position(int v) const;
  // The relations leaving node in the search's angle order (2 or 4), with
  // their angles.
  int relations_of(int node, int pos, int* rels, double* angles) const;
  bool walk(Walk kind, int p0, int r0, const std::function<bool(const Face&)>& found, bool& stop);
  void use_all_relations(int pos);

  const LoopRings& rings_;
  std::vector<Crossing> crossings_;
  std::vector<int> seq_;                   // the node at each position
  std::vector<int> pos_ring_;              // the ring of each position
  std::vector<int> ring_pos_;              // the first position of each ring, and the end
  std::vector<int> on_segment_;            // the segment of every crossing position, ascending
  std::vector<int> crossing_positions_;    // ascending
  std::vector<std::pair<int, int>> near_;  // segment, ring: see midpoint_near
  std::vector<unsigned char> used_;        // relation states: 1 once a loop has used it
  // Walk scratch: the path (positions, relations), and per crossing the
  // walk and index it was last put on the path with, and the walk that last
  // left it by each relation.
  std::vector<int> path_nodes_, path_rels_, face_nodes_, face_rels_;
  std::vector<int> crossing_index_, crossing_walked_;
  int walk_id_ = 0;
};

}  // namespace gk_planar
