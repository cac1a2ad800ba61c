#pragma once
// The spline entity. It keeps both descriptions drawing files use for a
// spline: control points with degree and knots, or fit points with end
// tangents. Building turns whichever it has into a polyline contour through
// the spline generators of geomkit; control points win when both exist.
#include <cstdint>
#include <memory>
#include <vector>

#include "cadcore/curves/geom.h"
#include "geomkit/lists/point_set.h"

class Dw_Bspline : public Dw_Geom {
 public:
  Dw_Bspline() = default;
  // Each list that is not empty becomes the control or fit points.
  Dw_Bspline(Gk_Pt_List const& control, Gk_Pt_List const& fit);
  ~Dw_Bspline() override;

  // How fit points are fitted: points closer than the tolerance to the last
  // kept one are dropped (fixed, the entity's own fit tolerance does not
  // apply), and the curve is tessellated at the precision (a tolerance of
  // 1 / (2 precision²)).
  static constexpr double kFitTolerance = 0.00001;
  static constexpr double kFitPrecision = 3.0;

  Dw_ID object_id() const override { return kBspline; }
  // A null target becomes a new spline. The target takes the degree, the
  // points, the tangents, the knots, the fit tolerance, the flags, the
  // weights and the built state.
  bool copy_to(Dw_Object*& target) override;
  // i in 0 .. fit count - 1 fit point i, -15 start tangent, -16 end tangent.
  Gk_Pt get_point(int key) override;
  // -100 length and -101 area of the contour.
  double get_real(int key) override;
  // -209 fit points, -210 control points.
  long get_int(int key) override;
  // Moves fit point i (other keys nothing); no undo record, no rebuild.
  void set_point(long key, Gk_Pt const& value) override;
  // Fit points, then control points (first 13, last 14, others 22), then
  // on the contour 55.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  // Tessellates the control points, else the fit points. A control-point
  // spline the generator refuses falls back to its control polygon; a fit
  // that yields nothing leaves the contour as it was. Either failure leaves
  // the spline not built.
  void build_draw() override;
  // Marks every fit point.
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // Maps the control points, fit points and end tangents, so that a rebuild
  // gives the mapped curve; then the curve base's move.
  void translate(Gk_Tran const& t, short mode) override;
  // Contour points from index 1 on whose chord length from the start lies
  // in t1 .. t2.
  bool get_ptlist_by_params(double t1, double t2, Gk_Pt_List& out) override;

  Gk_Pt_Set& ctlpts() { return ctlpts_; }
  Gk_Pt_Set& fitpts() { return fitpts_; }
  Gk_Uvec starttangent() const { return starttangent_; }
  void starttangent(Gk_Uvec const& u) { starttangent_ = u; }
  void starttangent(double x, double y, double z) { starttangent_ = Gk_Uvec(x, y, z); }
  Gk_Uvec endtangent() const { return endtangent_; }
  void endtangent(Gk_Uvec const& u) { endtangent_ = u; }
  void endtangent(double x, double y, double z) { endtangent_ = Gk_Uvec(x, y, z); }
  double fittol() const { return fittol_; }
  void fittol(double t) { fittol_ = t; }
  short degree() const { return degree_; }
  void degree(short d) { degree_ = d; }
  short spline_flag() const { return spline_flag_; }
  void spline_flag(short f) { spline_flag_ = f; }
  double weight() const { return weight_; }
  void weight(double w) { weight_ = w; }
  // One weight per control point of a rational spline; empty, or of another
  // length than the control points, means every weight is 1.
  std::vector<double>& weights() { return weights_; }
  std::vector<double> const& weights() const { return weights_; }
  double* knot() { return knot_.get(); }
  unsigned long knot_number() const { return knot_number_; }
  // Sets the count only; reads never go past the array create_kont_array made.
  void knot_number(unsigned long n) { knot_number_ = static_cast<std::uint32_t>(n); }
  // Replaces the knot array by n zeroed knots for the caller to fill (none,
  // and a count of 0, when they cannot be had).
  void create_kont_array(unsigned long n);
  // 1 when the last build_draw computed a spline curve.
  std::int32_t built() const { return built_; }

 private:
  // Knots that are both counted and allocated.
  unsigned long usable_knots() const;
  // Each writes the contour and answers whether a spline curve was made:
  // the control polygon stands in for a refused control-point spline, and a
  // failed fit writes nothing.
  bool build_from_control();
  bool build_from_fit();

  Gk_Pt_Set ctlpts_;
  Gk_Pt_Set fitpts_;
  Gk_Uvec starttangent_{0.0, 0.0, 0.0};
  Gk_Uvec endtangent_{0.0, 0.0, 0.0};
  double fittol_ = 0.0;
  short degree_ = 3;
  short spline_flag_ = 0;
  std::uint32_t knot_number_ = 0;
  std::unique_ptr<double[]> knot_;
  std::uint32_t knot_capacity_ = 0;  // doubles in knot_
  double weight_ = 1.0;
  std::int32_t built_ = 0;
  std::vector<double> weights_;
};
