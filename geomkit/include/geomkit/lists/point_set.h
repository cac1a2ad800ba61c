// Array forms of point data.
//
// Gk_Pt_Set is one counted array of points (a curve's tessellated path);
// Gk_Pt_Sets holds several runs (polylines) in one array with a count per
// run. Both own their arrays. Other libraries construct these objects
// directly, so the member order is part of the interface.
#pragma once

#include <memory>
#include <vector>

#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Gk_Pt_List;
class Gk_Qdc;
class Gk_Void_List;

class Gk_Pt_Set {
 public:
  Gk_Pt_Set() = default;
  explicit Gk_Pt_Set(int n);  // n points (0,0,0)
  Gk_Pt_Set(int n, const Gk_Pt* pts);
  Gk_Pt_Set(const Gk_Pt_Set& src);
  Gk_Pt_Set& operator=(const Gk_Pt_Set& src);
  virtual ~Gk_Pt_Set();

  int count() const { return static_cast<int>(points_.size()); }
  // Null for an empty set. The points of a const set can be changed
  // through it, as callers always could.
  Gk_Pt* points() const {
    return points_.empty() ? nullptr : const_cast<Gk_Pt*>(points_.data());
  }

  void init(int n);  // n points (0,0,0); no array for n ≤ 0
  void init(int n, const Gk_Pt* pts);
  // Takes the points themselves, without copying them: a maker that built
  // a large run hands it over instead of holding it twice.
  void init(std::vector<Gk_Pt>&& pts);
  // Gives the points away, leaving the set empty.
  std::vector<Gk_Pt> release();
  void init(const Gk_Pt_List& src);    // nothing when src is empty
  void init(const Gk_Void_List& src);  // entities are Gk_Pt*; nothing when empty
  void free();

  bool add_point(const Gk_Pt& p);  // reallocates; meant for occasional appends

  Gk_Pt operator[](int i) const { return points_[i]; }  // not range checked
  int find_point(const Gk_Pt& p) const;                 // within resabs; −1 when none
  // First and last point; (0,0,0) for an empty set.
  Gk_Pt start_pos() const;
  Gk_Pt end_pos() const;

  void translate(const Gk_Tran& t);

  // One GDI polyline of all points mapped through t.
  void draw(HDC dc, const Gk_Tran& t) const;
  // The same into the memory surface; two points draw one line, skipped when
  // both land on the same pixel.
  void draw(Gk_Qdc& q, const Gk_Tran& t) const;

  // Index of the first segment that snaps p within tol (out = the snapped
  // point); −1 when none.
  int snap_lines(const Gk_Pt& p, double tol, Gk_Pt& out) const;

 private:
  std::vector<Gk_Pt> points_;
};

class Gk_Pt_Sets {
 public:
  Gk_Pt_Sets() = default;
  // pts null: every point (0,0,0).
  Gk_Pt_Sets(unsigned long n, const unsigned long* counts, const Gk_Pt* pts);
  Gk_Pt_Sets(const Gk_Pt_Sets& src);             // the filled flag is not copied
  Gk_Pt_Sets& operator=(const Gk_Pt_Sets& src);  // the filled flag is copied
  virtual ~Gk_Pt_Sets();

  Gk_Pt* points() const { return points_.get(); }
  unsigned long* vals() const { return counts_.get(); }
  unsigned long ptset_count() const { return run_count_; }
  unsigned long pts_count() const;  // total over all runs

  bool is_filled() const { return filled_; }
  void is_filled(bool on) { filled_ = on; }

  void init(unsigned long n, const unsigned long* counts, const Gk_Pt* pts);  // filled false
  void init(unsigned long n, const Gk_Pt* pts);                               // one run
  // One run per Gk_Pt_List* entity; false (nothing changes) for an empty list.
  bool init_by_ptlists(const Gk_Void_List& lists);
  void free();

  void translate(const Gk_Tran& t);
  Gk_Pt get_point(int run, int i) const;  // not range checked

  // Appends one new Gk_Pt_List per run (points mapped through t); the
  // caller owns them.
  void set_to_list(Gk_Void_List& out, const Gk_Tran& t) const;

  bool snap(const Gk_Pt& p, Gk_Pt& out, double tol) const;
  // The same on the points mapped through t; out is a mapped point.
  bool snap(const Gk_Pt& p, Gk_Pt& out, const Gk_Tran& t, double tol) const;

  // Run by run: one-point runs as a pixel in the pen's colour; closed runs
  // of a filled set as a path filled with `color`; the rest as polylines.
  void draw(HDC dc, Gk_Tran t, long color) const;

 private:
  bool snap_mapped(const Gk_Pt& p, Gk_Pt& out, const Gk_Tran* t, double tol) const;

  std::unique_ptr<Gk_Pt[]> points_;
  std::unique_ptr<unsigned long[]> counts_;
  unsigned long run_count_ = 0;
  bool filled_ = false;
};
