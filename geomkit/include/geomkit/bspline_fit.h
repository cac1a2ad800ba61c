// Interactive cubic B-spline through picked points: points are appended,
// the last one moved or removed while the user drags, and the control points
// can be solved and the curve sampled at any time. Chord-length knots with
// four equal knots at each end; three end conditions.
#pragma once

#include <cstddef>
#include <vector>

#include "geomkit/values/vectors.h"

class CBSpline_fit {
 public:
  // End conditions: zero end tangents, zero end second derivatives, or a
  // continuous third derivative at the first and last interior knots.
  enum { kZeroTangent = 0, kZeroCurvature = 1, kNotAKnot = 2 };

  CBSpline_fit();  // type 1
  explicit CBSpline_fit(int type);
  explicit CBSpline_fit(const CBSpline_fit* src);  // deep copy
  CBSpline_fit(const CBSpline_fit& src) = default;
  CBSpline_fit& operator=(const CBSpline_fit& src) = default;
  ~CBSpline_fit();

  int GetType() const { return m_type; }
  double GetOffset() const { return m_offset; }
  void SetOffset(double offset) { m_offset = offset; }
  int GetControlCount() const { return m_control_count; }

  void SetFitPts(const Gk_Pt* pts, long n);
  void ReSetData();
  void Calc_knot();
  void AddPoint(Gk_Pt p);
  void MovePoint(Gk_Pt p);
  void RemovePoint();

  // N_{i,k}(t) over the knots (Cox–de Boor, 0/0 counting as 0).
  double Base(int i, int k, double t) const;
  // Solves the control points; false (none kept) for an end condition other
  // than the three, fewer than two fit points or a singular system.
  bool GetControlPt(bool unused = false);
  long GetOutPtCount() const;
  // Writes the sampled curve from out[0]; count is the number written.
  long GetOutPt(Gk_Pt* out, long& count) const;

  const std::vector<Gk_Pt>& fit_points() const { return m_fit_pts; }
  const std::vector<Gk_Pt>& control_points() const { return m_control_pts; }
  const std::vector<double>& knots() const { return m_knot_vec; }

 private:
  double chord(size_t j) const;  // |F_j − F_{j−1}| in x and y
  double third_derivative_jump(int i, int j) const;

  int m_type = 1;
  double m_offset = 1.0;
  int m_control_count = 2;
  std::vector<Gk_Pt> m_fit_pts;
  std::vector<Gk_Pt> m_control_pts;
  std::vector<double> m_knot_vec;
};
