// Entry points that turn a spline description into a polyline through the
// curve library: control points with knots and weights (gr_splinegen1), or
// fit points with optional end tangents (GetFittingSpline, gr_splinegen2 and
// the Generate_Spline holder).
//
// gr_splinegen1 and gr_splinegen2 answer 0, −1 (invalid argument), −2 (out
// of memory), 933 (curvature bound) or −3 (any other failure). Every array
// they hand out is allocated with new[] and released by the caller with
// delete[]; after a failure none is left allocated and the counts are 0.
#pragma once

#include "geomkit/curves/nurbs.h"

int gr_splinegen_status(int library_status);

int gr_splinegen1(int degree, int flags, int knot_count, double* knots, double knot_tol, int npts,
                  double (*pts)[3], double* weights, double fit_tol, double precision,
                  int* out_count, double (**out_pts)[3]);

// The length one knot of a fit through the points counts: 1 (knots are the
// chord lengths themselves) unless the points lie so far out that the sum
// of their chord lengths could pass the largest double, and then a power
// of two a sixteenth of the largest coordinate's, so that the fit is
// parametrised all the same. A derivative of such a fit's curve is per that length.
double fit_knot_unit(int n, const double (*pts)[3]);

// Cubic interpolation of the fit points with chord-length parameters,
// counted in fit_knot_unit; the curve (null on failure) belongs to the
// caller. Answers the library status.
long GetFittingSpline(int n, double (*pts)[3], double fit_tol, double* start_tangent,
                      double* end_tangent, int closed, CNURBS*& curve);

int gr_splinegen2(int degree, int n, double (*pts)[3], double fit_tol, double* start_tangent,
                  double* end_tangent, int closed, double precision, int* poly_count,
                  double (**poly)[3], int* ctrl_count, double (**ctrl)[3], int* knot_count,
                  double** knots);

// The most fit points one open fit takes: its knots, with the three copies
// of the first that clamp it, are no more than kMaxKnots.
inline constexpr int kMostFitPoints = kMaxKnots - 2;

// The open fit of GetFittingSpline through more points than one curve
// takes, in consecutive curves of at most kMostFitPoints points: each starts
// on the point where the one before was cut, with the one before's
// derivative there, so that the whole runs on without a kink, and each is
// fitted some points past its cut, so that its free end does not bend what
// is kept. The tessellation of gr_splinegen2 at `precision` goes to `sink`
// as it is made, cut by cut (a point where two curves meet once); a sink
// that answers other than kCurveOk stops the fit with its answer. Answers
// the library status; fewer points than one curve takes are fitted whole.
int gr_splinegen_in_pieces(int n, const double (*pts)[3], double fit_tol,
                           const double* start_tangent, const double* end_tangent, double precision,
                           CPointSink& sink);

// Inputs and outputs of one gr_splinegen2 call. Copying is refused: the
// object owns its arrays.
class Generate_Spline {
 public:
  Generate_Spline();
  Generate_Spline(int degree, int count, double fit_tol, const double* start_tangent,
                  const double* end_tangent, int closed, double precision);
  Generate_Spline(const Generate_Spline&) = delete;
  Generate_Spline& operator=(const Generate_Spline&) = delete;
  ~Generate_Spline();

  void init(int degree, int count, double fit_tol, const double* start_tangent,
            const double* end_tangent, int closed, double precision);
  // Fits the fit points; the outputs of an earlier call are released first.
  // Answers the status of gr_splinegen2 (0 when there are no fit points).
  int generate();
  double (*fpt())[3] { return m_fpt; }

  int m_degree = 3;
  int m_count = 0;
  double (*m_fpt)[3] = nullptr;
  double m_fit_tol = 0.1;
  double m_start_tangent[3] = {0.0, 0.0, 0.0};
  double m_end_tangent[3] = {0.0, 0.0, 0.0};
  int m_closed = 0;
  double m_precision = 0.1;
  int m_poly_count = 0;
  double (*m_poly)[3] = nullptr;
  int m_ctrl_count = 0;
  double (*m_ctrl)[3] = nullptr;
  int m_knot_count = 0;
  double* m_knots = nullptr;

 private:
  void release_outputs();
};

extern Generate_Spline g_computer_spline;
