// The knot sequence of a NURBS curve: one period of stored knots u_0 .. u_{m−1}
// and the period length L, extended to any index i as u_{i mod m} + k·L.
// A clamped curve repeats its first knot degree + 1 times; a vector whose
// u_p differs from u_0 is periodic. Also evaluates the B-spline basis.
#pragma once

#include "geomkit/curves/curve_arrays.h"

class CKnotVector : public CRealArray {
 public:
  // n zero knots; kCurveBadKnots when n > kMaxKnots or p is outside 1..9.
  CKnotVector(int p, int n, int& status);
  CKnotVector(const CKnotVector& src, int& status);
  // The clamped knots of src on [a, b] (see the sub-range rules).
  CKnotVector(const CKnotVector& src, double a, double b, int p, int& status);

  int degree() const { return degree_; }
  double length() const { return length_; }
  void set_length(double l) { length_ = l; }
  int span_cache() const { return span_; }

  double knot(int i) const;
  // i == count closes the period (L = u − u_0); otherwise u_i = u.
  void set_knot(int i, double u);
  int insert_copies(double u, int at, int n);
  // Cyclic like the point array; answers count − n.
  int remove(int index, int n) override;
  int validate();
  int find_span(double t, int& span) const;
  int multiplicity(double& t, int& first, int& last, int& mult) const;
  // Inserts p − multiplicity − k copies of t (none when that is below 1).
  int insertion_count(double& t, int k, int& index, int& n);
  // New list of the parameters in [a, b] where the curve is less than C^k.
  int breaks(double a, double b, int k, CRealArray*& list) const;
  void range(double& t_min, double& t_max, double& period) const;
  bool is_periodic() const;
  int reverse_in_place();
  // Basis values (and derivatives when asked for) of the p + 1 functions
  // span − p .. span at t; arrays of at least p + 1 doubles.
  void basis(int span, double t, double* n, double* dn = nullptr, double* d2n = nullptr) const;

  void write(CWriteCursor& cursor) const;
  int write_size() const { return 8 * count() + 16; }

 private:
  int degree_ = 3;
  mutable int span_ = 0;  // the last span found: where the next search starts
  double length_ = 0.0;
};
