// The affine map that curves are drawn through and the sink that
// tessellation hands its points to.
#pragma once

#include "geomkit/curves/curve_arrays.h"

// P' = M·P + t with M row by row; a new map is the identity.
class CAffineMap {
 public:
  CAffineMap();
  virtual ~CAffineMap();
  virtual int is_affine() const { return 1; }
  virtual CPoint3 map_point(const CPoint3& p) const;
  virtual int map_vector(const CPoint3& v, CPoint3& out) const;
  virtual int map_points(CPointArray& points) const;
  // kCurveBadArgument when out is shorter than in.
  virtual int map_points(const CPointArray& in, CPointArray& out) const;

  // M becomes the inverse of other's matrix and t = −M⁻¹·t_other;
  // kCurveTinyDivisor (this map unchanged) when |det| < 1e-9.
  int invert_from(const CAffineMap& other);

  double m[9];
  double t[3];
};

// Receives points one by one; a non-zero add_point result stops the producer
// and becomes its result.
class CPointSink {
 public:
  virtual ~CPointSink();
  virtual int begin() { return -1; }
  // The point where the ray from p along d leaves the ±32767 square.
  virtual int add_ray(const CPoint3& p, const CPoint3& d);
  virtual int add_point(const CPoint3& p, double t);
  virtual int add_point(const CPoint3& p) { return add_point(p, 0.0); }
  virtual int unused_a() { return -1; }
  virtual int unused_b() { return -1; }
  // True: the producer does not repeat the start point of a range.
  virtual int has_points() const { return 1; }
};
