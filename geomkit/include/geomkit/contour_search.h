// Contour search among crossing straight segments: the input (loops, point
// lists or point sets) becomes Gk_Segment objects, every crossing becomes a
// shared Gk_Intersect_Point, neighbouring crossings along a segment are
// linked by Gk_Intersect_Relation records sorted by direction, and the graph
// is walked along its outer boundary (search_max_loops) or around its
// smallest faces (search_min_loops).
//
// A walk ends when it closes, turns right of its start or meets a relation
// a second time, so degenerate input (repeated points, zero-length or
// overlapping edges) always ends.
#pragma once

#include <functional>

#include "geomkit/lists/void_list.h"
#include "geomkit/planar/edge.h"
#include "geomkit/planar/loop.h"
#include "platform/base/win_types.h"

class Gk_Intersect_Point {
 public:
  Gk_Intersect_Point(double x, double y, Gk_Segment* first, Gk_Segment* second);
  Gk_Intersect_Point(const Gk_Intersect_Point&) = delete;
  Gk_Intersect_Point& operator=(const Gk_Intersect_Point&) = delete;
  virtual ~Gk_Intersect_Point();  // deletes its relations

  Gk_Pt& point() { return point_; }
  const Gk_Pt& point() const { return point_; }
  // Gk_Intersect_Relation* leaving this point, by ascending angle (owned).
  Gk_Void_List& relations() { return relations_; }
  // Gk_Segment* through this point; the two that made it come first.
  Gk_Void_List& segments() { return segments_; }

 private:
  Gk_Pt point_;
  Gk_Void_List relations_;
  Gk_Void_List segments_;
};

class Gk_Intersect_Relation {
 public:
  Gk_Intersect_Relation(Gk_Intersect_Point* from, Gk_Intersect_Point* to);
  virtual ~Gk_Intersect_Relation();

  Gk_Intersect_Point* from() const { return from_; }
  Gk_Intersect_Point* to() const { return to_; }
  double angle() const { return angle_; }  // of to − from, in [0, 2π)
  int state() const { return state_; }     // 0 free, 1 used, −1 not a start
  void state(int s) { state_ = s; }

 private:
  Gk_Intersect_Point* from_;
  Gk_Intersect_Point* to_;
  double angle_;
  int state_ = 0;
};

class Gk_Search_Loops {
 public:
  Gk_Search_Loops() = default;
  // The object owns its segments, points and result loops: not copyable.
  Gk_Search_Loops(const Gk_Search_Loops&) = delete;
  Gk_Search_Loops& operator=(const Gk_Search_Loops&) = delete;
  virtual ~Gk_Search_Loops();

  Gk_Void_List& input_list() { return input_list_; }
  Gk_Void_List& segment_list() { return segment_list_; }
  Gk_Void_List& intersect_list() { return intersect_list_; }
  Gk_Void_List& result_list() { return result_list_; }

  // Input conversion: the input items are Gk_Loop*, Gk_Pt_List* or
  // Gk_Pt_Set* respectively; each appends segments whose parent is the item.
  void loop2segments();
  void ptlist2segments();
  void ptset2segments();
  void remove_error_segment();  // segments shorter than resabs
  // remove_error_segment and the four graph steps; answers 1.
  int init();
  void bulid_intersect();
  void del_invalid_intersect();
  void create_intersect_relation();
  void order_add_remove_error_intersect_points();
  // The outer boundaries; with max_results > 0 the search stops after that
  // many loops.
  void search_max_loops(int max_results = 0);
  void search_min_loops();
  // The same, stopping after the first new loop for which done answers true.
  void search_min_loops(const std::function<bool(const Gk_Loop&)>& done);

  // A new point where s and t cross (made with s and t), or null.
  Gk_Intersect_Point* segment_lines_insertion(Gk_Segment* s, Gk_Segment* t);
  // Result loops by the x of their box centres, ascending (stable).
  void order_result_list();
  void draw_test(HDC dc, Gk_Tran& t);

 private:
  enum class Walk { kMax, kMin };
  void search_loops(Walk kind, int max_results,
                    const std::function<bool(const Gk_Loop&)>* done = nullptr);
  // One walk from relation r of p0: the outer walk turns to the relation
  // after the one leading back at every point, the inner walk to the one
  // before it. False when it found no loop.
  bool walk(Gk_Intersect_Point* p0, Gk_Intersect_Relation* r, Walk kind);
  void add_result(Gk_Void_Node* first_point);

  Gk_Void_List input_list_;
  Gk_Void_List segment_list_;
  Gk_Void_List intersect_list_;
  Gk_Void_List path_points_;
  Gk_Void_List path_relations_;
  Gk_Void_List result_list_;
};

// A holder of Gk_Loop* (not owned); copies hold the same pointers.
class Gk_Region {
 public:
  Gk_Region() = default;
  Gk_Region(const Gk_Region& src) : loop_list_(src.loop_list_) {}
  Gk_Region& operator=(const Gk_Region& src) {
    if (this != &src) src.loop_list_.copy(loop_list_);
    return *this;
  }
  virtual ~Gk_Region();
  Gk_Void_List& loop_list() { return loop_list_; }

 private:
  Gk_Void_List loop_list_;
};

// --- Cutting by loops --------------------------------------------------------------------

// The parts of a–b inside the polygon pts[0 .. n−1] as one new Gk_Pt_Sets
// (runs of two points) appended to out; false with fewer than two crossings.
bool segment_loop_intersection(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt* pts, int n,
                               Gk_Void_List& out);
// The faces of loop not inside any cutter, as new loops appended to out.
bool cut_loop_by_loops(Gk_Loop& loop, Gk_Void_List& cutters, Gk_Void_List& out);
// a–b split at every crossing with the loops, as new Gk_Segment objects.
bool cut_segment_by_loops(const Gk_Pt& a, const Gk_Pt& b, Gk_Void_List& loops, Gk_Void_List& out);
// Hatch lines at angle and spacing clipped to the region of the loops (a
// loop inside another is a hole), as new Gk_Segment objects.
void cut_segments_by_loops(Gk_Void_List& loops, double angle, double spacing, Gk_Void_List& out);
