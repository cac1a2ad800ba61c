#pragma once
// Base of every curve and area entity: the tessellated contour and the
// lead model of laser cutting. A lead-in runs onto the contour and ends at
// the lead point, a lead-out leaves from it; the combined cutting path is the
// lead-in, the contour restarted at the lead point, then the lead-out. That
// combined path is the only geometry the job builders and the velocity
// planner read from a curve.
#include <cstdint>
#include <memory>
#include <vector>

#include "cadcore/kernel/drawable.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"

class Dw_Geom : public Dw_Drawable {
 public:
  Dw_Geom();
  ~Dw_Geom() override;

  Dw_Type object_type() const override { return kGeometry; }
  // Copies leads, contour, combined path and the spare word into an existing
  // target, then the drawable part.
  bool copy_to(Dw_Object*& target) override;
  // The display node when there is one, else lead-in, contour and lead-out.
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  // Mode 1 also moves the contour, the combined path and the leads.
  void translate(Gk_Tran const& t, short mode) override;

  // Parametric slots; a curve that has a parameter overrides them.
  virtual double get_param(Gk_Pt const& p);
  virtual Gk_Pt get_point_by_param(double t);
  virtual bool get_ptlist_by_params(double t1, double t2, Gk_Pt_List& out);
  virtual bool build_by_param(Dw_Geom*& out, double t1, double t2);
  // The points build_draw makes the contour of, into `out` (its content
  // replaced): a caller that keeps the points elsewhere has them made once,
  // in its own buffer. By default build_draw's contour, copied.
  virtual void contour_points(std::vector<Gk_Pt>& out);

  // Closed when the contour has more than two points and its ends lie less
  // than 0.01 apart; stored in the drawable's closed flag.
  bool SetClosed();
  bool IsClosed() const { return Dw_Drawable::closed() != 0; }

  Gk_Pt_Set& segment_set() { return segment_set_; }
  Gk_Pt_Set& edge() { return segment_set_; }
  // The leads; asking for one to change it makes the lead store of an
  // entity that has none yet.
  Gk_Pt_Set& start_edge() { return lead_paths().start_edge; }
  Gk_Pt_Set& end_edge() { return lead_paths().end_edge; }
  Gk_Pt_Set const& segment_set() const { return segment_set_; }

  // The combined cutting path; an empty one is rebuilt first when the
  // contour has points (and stays empty while the leads do not fit).
  Gk_Pt_Set& edge_New();
  // 0 no lead, 1 lead-in only, 2 lead-out only, 3 both.
  int GetLineInfo() const;
  // Replaces each lead whose list is not empty, then rebuilds the combined
  // path; false (nothing recorded) when both lists are empty.
  bool SetStartAndEndEdge(Gk_Pt_List lead_in, Gk_Pt_List lead_out);
  // Empties the flagged leads; false when no flag is set or there is no lead.
  bool DeleteStartAndEndEdge(bool lead_in, bool lead_out);
  // Rebuilds the combined path from the leads and the contour; false, with
  // the path left empty, when the lead point does not lie on the contour.
  // Without leads the path is a copy of the contour; a curve whose path is
  // made from its contour when read (path_made_when_read) keeps it so.
  bool UpEdgeNew();
  // The combined path is not stored and UpEdgeNew leaves it so: a curve
  // without leads whose contour is its own geometry (contour_is_geometry)
  // and whose path nothing has stored. edge_New copies the contour when it
  // is read: the points UpEdgeNew would have copied, unless the vertices
  // were changed since without a rebuild, which the path then follows too.
  bool path_made_when_read() const;

  std::int32_t spare_word() const { return spare_word_; }
  void spare_word(std::int32_t w) { spare_word_ = w; }

 protected:
  // The vertex keys of a point run: an index ≥ 0, kKeyStart the first and
  // kKeyEnd the last point. False for any other key; an index outside the
  // run reads the origin.
  static bool vertex_point(Gk_Pt_Set const& run, int key, Gk_Pt& out);
  // Sets the point of a vertex key; false for any other key. An index
  // outside the run, or an end of an empty run, changes nothing.
  static bool set_vertex_point(Gk_Pt_Set& run, long key, Gk_Pt const& value);
  // The length (open: no closing segment) and the area of the contour;
  // other keys get the drawable's answer.
  double contour_real(int key);

  // Whether the contour is the curve's geometry itself (a polyline's
  // vertices), which build_draw keeps, rather than made anew by it from
  // other values (a circle's from its centre and radius). A copy of a
  // contour that build_draw makes keeps the points it had: a contour
  // turned round by hand, its path rebuilt, is cut turned round even after
  // the next build_draw made it afresh.
  virtual bool contour_is_geometry() const { return false; }

  // The combined path as stored, without the lazy rebuild of edge_New.
  Gk_Pt_Set& stored_path() { return lead_paths().edge_new; }
  // Empties the stored combined path without making a lead store for it.
  void forget_stored_path();
  // Maps the combined path and both leads (a one-point lead too: it is the
  // lead point of its entity).
  void translate_lead_paths(Gk_Tran const& t);
  // Bounding box of the contour widened by each lead of two points or more.
  Gk_Rect contour_and_leads_box() const;
  // The leads as they are, an empty set for a curve without leads: for
  // reading, which never makes the lead store.
  Gk_Pt_Set const& lead_in() const;
  Gk_Pt_Set const& lead_out() const;

 private:
  // How far the contour's chords stray from it when a draw takes only every
  // 2nd, 4th, ... 128th point (drawing units, negative until measured). Each
  // is measured at the first draw that needs it and kept until the contour
  // changes: its array, count and ends and the entity's box tell, and
  // translate forgets them.
  struct Sampling {
    static constexpr int kLevels = 7;
    int count = 0;
    std::uint64_t key = 0;
    double deviation[kLevels];
  };

  // Every how many contour points a draw through t takes one: as many as keep
  // the drawn chords within a quarter pixel of the contour.
  int contour_stride(Gk_Tran const& t);
  // Draws every stride-th point of the set (always its first and last).
  void draw_edge(Gk_Pt_Set const& set, HDC dc, Gk_Tran const& t, int stride = 1) const;
  void draw_edge(Gk_Pt_Set const& set, Gk_Qdc& qdc, Gk_Tran const& t, int stride = 1) const;
  void draw_direction(Gk_Qdc& qdc, Gk_Tran const& t);

  // The leads and the combined path. Most curves (every one an import
  // makes) have no lead and are never cut, or not yet: they keep one
  // pointer instead of three empty sets, and the store is made the first
  // time a lead or the combined path is set.
  struct LeadPaths {
    Gk_Pt_Set start_edge;
    Gk_Pt_Set edge_new;
    Gk_Pt_Set end_edge;
  };
  LeadPaths& lead_paths();
  // UpEdgeNew's rebuild, whatever the curve.
  bool rebuild_path();

  Gk_Pt_Set segment_set_;
  std::unique_ptr<LeadPaths> lead_paths_;
  std::unique_ptr<Sampling> sampling_;  // made at the first draw of a contour of 3 points or more
  // Last, so that a derived curve's small members fill the padding after it.
  std::int32_t spare_word_ = 0;
};

// The kernel's contour reader (dw_curve_contour): a curve entity's contour,
// null for any other drawable.
Gk_Pt_Set const* dw_read_curve_contour(Dw_Drawable& e);
