/*
 * Wraps one reentrant GEOS context for tests that cross-check geometry results against GEOS. A
 * Geos owns its context handle for its whole life and cannot be copied. Every geometry it creates
 * comes back as a Geom unique_ptr whose deleter holds that handle, so each Geom must be destroyed
 * before the Geos that made it. Closed rings become hole-free polygon shells, which the helpers
 * can measure, test for containment and distance, or combine by union, difference and
 * intersection.
 */
#pragma once
// GEOS (C API) with RAII for the geometry cross-checks.
#include <geos_c.h>

#include <memory>
#include <vector>

#include "geomkit/values/vectors.h"

namespace gktest {

using Ring = std::vector<Gk_Pt>;  // closed: last point repeats the first

class Geos {
 public:
  Geos() : ctx_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(ctx_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  struct GeomDeleter {
    GEOSContextHandle_t ctx;
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(ctx, g); }
  };
  using Geom = std::unique_ptr<GEOSGeometry, GeomDeleter>;

  // The ring must already be closed. GEOS takes over the coordinate sequence when it builds the
  // ring, and the shell when it builds the polygon, so only the returned polygon needs freeing.
  Geom polygon(const Ring& ring) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(ring.size()), 2);
    for (size_t i = 0; i < ring.size(); ++i) {
      GEOSCoordSeq_setXY_r(ctx_, seq, static_cast<unsigned>(i), ring[i].x(), ring[i].y());
    }
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(ctx_, seq);
    return wrap(GEOSGeom_createPolygon_r(ctx_, shell, nullptr, 0));
  }
  Geom point(double x, double y) const { return wrap(GEOSGeom_createPointFromXY_r(ctx_, x, y)); }
  Geom boundary(const GEOSGeometry* g) const { return wrap(GEOSBoundary_r(ctx_, g)); }
  Geom mitre_buffer(const GEOSGeometry* g, double d) const {
    // The arguments are 8 segments per quadrant, flat caps, mitre joins and a mitre limit of 1e9,
    // so corners stay sharp instead of being bevelled.
    return wrap(GEOSBufferWithStyle_r(ctx_, g, d, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 1e9));
  }

  double area(const GEOSGeometry* g) const {
    // Starts at −1, a value no real area can have, so a result GEOS never wrote stands out.
    double a = -1;
    GEOSArea_r(ctx_, g, &a);
    return a;
  }
  double distance(const GEOSGeometry* a, const GEOSGeometry* b) const {
    double d = -1;
    GEOSDistance_r(ctx_, a, b, &d);
    return d;
  }
  bool contains(const GEOSGeometry* poly, const GEOSGeometry* pt) const {
    // GEOSContains_r returns 2 on an error, so comparing with 1 makes an error read as not
    // contained.
    return GEOSContains_r(ctx_, poly, pt) == 1;
  }
  int vertex_count(const GEOSGeometry* g) const { return GEOSGetNumCoordinates_r(ctx_, g); }

  Geom unite(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return wrap(GEOSUnion_r(ctx_, a, b));
  }
  Geom difference(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return wrap(GEOSDifference_r(ctx_, a, b));
  }
  Geom intersection(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return wrap(GEOSIntersection_r(ctx_, a, b));
  }
  // The polygons of a polygon or multi-polygon.
  std::vector<const GEOSGeometry*> parts(const GEOSGeometry* g) const {
    std::vector<const GEOSGeometry*> out;
    const int n = GEOSGetNumGeometries_r(ctx_, g);
    // The pointers belong to g and are only valid while g lives; none of them may be freed or
    // outlive it.
    for (int i = 0; i < n; ++i) out.push_back(GEOSGetGeometryN_r(ctx_, g, i));
    return out;
  }
  int holes(const GEOSGeometry* polygon) const { return GEOSGetNumInteriorRings_r(ctx_, polygon); }
  // The area inside a polygon's outer ring.
  double shell_area(const GEOSGeometry* polygon) const {
    // The exterior ring still belongs to the polygon, so a clone is made for the new polygon to
    // take over.
    GEOSGeometry* shell = GEOSGeom_clone_r(ctx_, GEOSGetExteriorRing_r(ctx_, polygon));
    Geom filled = wrap(GEOSGeom_createPolygon_r(ctx_, shell, nullptr, 0));
    return area(filled.get());
  }

 private:
  // Every created geometry gets a deleter bound to this context.
  Geom wrap(GEOSGeometry* g) const { return Geom(g, GeomDeleter{ctx_}); }

  GEOSContextHandle_t ctx_;
};

}  // namespace gktest
