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

#include "geomkit/loop.h"
#include "loop_rings.h"

namespace gk_planar {

class CrossingGraph {
 public:
  // Relation 2·p + d leaves position p of a ring's marked sequence
  // forwards (d = 0) or backwards (d = 1); every edge between two
  // neighbouring points has one relation each way.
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
  const Gk_Pt& node_point(int node) const { return node_pts_[node]; }
  bool is_crossing(int node) const { return node >= rings_.size(); }
  int from_node(int rel) const { return seq_[rel / 2]; }
  int to_node(int rel) const { return seq_[target(rel)]; }
  // The segment (of rings()) that carries the edge of rel.
  int segment_of(int rel) const {
    return seg_of_pos_[rel % 2 == 0 ? rel / 2 : prev_[rel / 2]];
  }
  int relation_count() const { return 2 * static_cast<int>(seq_.size()); }
  // A new loop of the points of nodes, as the search makes its result loops.
  Gk_Loop* make_loop(const std::vector<int>& nodes) const;

 private:
  struct Crossing {
    int s, t;  // segments, s < t in the search's order
    Gk_Pt at;
  };

  bool check_rings(double margin) const;
  bool find_crossings(double margin);
  bool crossings_apart(double margin) const;
  bool mark_rings();
  bool order_crossing_relations();
  int target(int rel) const { return rel % 2 == 0 ? next_[rel / 2] : prev_[rel / 2]; }
  // The relations leaving node in the search's angle order (2 or 4).
  int relations_of(int node, int* rels);
  bool walk(Walk kind, int p0, int r0, const std::function<bool(const Face&)>& found,
            bool& stop);

  const LoopRings& rings_;
  std::vector<Crossing> crossings_;
  std::vector<Gk_Pt> node_pts_;
  // The marked sequences: ring by ring, each vertex followed by the
  // crossings on its segment in order along it.
  std::vector<int> seq_;
  std::vector<int> next_, prev_;
  std::vector<int> seg_of_pos_;      // the segment whose edge starts at each position
  std::vector<int> node_pos_;        // a position of each node (a crossing's first)
  std::vector<int> crossing_pos2_;   // a crossing's second position
  std::vector<int> crossing_rels_;   // four per crossing, in angle order
  std::vector<double> crossing_angles_;
  std::vector<double> vertex_angles_;  // two per vertex (forwards, backwards), NaN until needed
  std::vector<unsigned char> used_;    // relation states: 1 once a loop has used it
  // Walk scratch.
  std::vector<int> path_nodes_, path_rels_, face_nodes_, face_rels_;
  std::vector<int> node_stamp_, node_index_, rel_stamp_;
  int stamp_ = 0;
};

}  // namespace gk_planar
