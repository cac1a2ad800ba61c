// Jerk-limited kinematics of the S-curve road: the ramp model, its root
// solvers, one ramp, the work style of a stretch and the segment planner.
//
// A ramp changes the speed between a lower speed u and a higher speed w with
// an acceleration that starts at a0, rises with jerk J to a peak (held at A
// when it reaches it) and falls back to a0; a slow-down is its mirror image
// in time. Speeds mm/s, lengths mm, accelerations mm/s², jerk mm/s³, times s.
//
// Accelerations and the jerk must be above 0 (a0 may be 0): every function
// refuses the rest instead of dividing by them. The solvers stop after a
// bounded number of steps and then report failure.
#pragma once

#include <functional>
#include <string>

// One phase of a planned segment: a ramp, possibly followed by a stretch at
// constant speed (included in `time` and `dist`).
struct RampPhase {
  int kind = 0;        // GetRamp_S: 1 the ramp holds A; segment planners: 1 both records valid
  double vmid = 0.0;   // boundary speed: where the last jerk stretch begins
  double vend = 0.0;   // speed at the end of the phase
  double apeak = 0.0;  // peak acceleration
  double time = 0.0;   // duration
  double dist = 0.0;   // distance
};

using SpeedplanReport = std::function<void(const std::string& text)>;

// Newton's method in single precision on c3·x³ + c2·x² + c1·x + c0 from
// `start`; the estimate from before the last step (under 1e-6, or under the
// float resolution of large roots). False when it does not settle or the
// derivative vanishes.
bool SolveCubic_S(float c3, float c2, float c1, float c0, float start, float& root);
// Real roots of a·x² + b·x + c in single precision; false (roots untouched)
// when there are none.
bool SolveQuadratic_S(float a, float b, float c, double& root1, double& root2);

// The speed change from vs to ve within at most L (0 failed, 1 pure S,
// 2 holds A). The record describes the ramp upwards from the lower speed;
// for a slow-down `vend` is the higher speed reached or needed and `vmid`
// the boundary speed of the slow-down's last jerk stretch.
int GetRamp_S(double vs, double ve, double a0, double A, double J, double L, RampPhase& rec);

// How a stretch of length L is run from vs to ve with cruise vc: work style
// 0..12 (0 invalid or unsolvable; `report` hears "error" for the latter).
int GetStretchWorkStyle_S(double vs, double ve, double vc, double a0, double A, double J, double L,
                          RampPhase& first, RampPhase& second,
                          const SpeedplanReport* report = nullptr);

// Top speed of two pure-S ramps (from vs and down to ve) covering L.
bool SolveTopVel_S(double vs, double ve, double a0, double J, double start, double L, double& top);
// Speed a pure-S ramp from vs reaches over L.
bool SolveReachVel_S(double vs, double a0, double J, double start, double L, double& reach);
// Top speed of a rise from vs that holds A and a pure-S fall to ve over L.
bool SolveTopVelA_S(double vs, double ve, double a0, double A, double J, double start, double L,
                    double& top);

// Plans one segment (or joined run) of length L from vs to ve with cruise
// vmax: code 0 invalid, 1 two phases in path order, 6 the same mirrored,
// 3 / 8 one phase (path order / mirrored), 2 / 7 the end speed cannot be
// reached / the start speed is too high. `reverse` tells that vs belongs to
// the segment's end; `shortcut` drops peaks that gain less than 3 ms.
int GetSegmentVel_S(double vs, double ve, double vmax, double a0, double A, double J, double L,
                    double vX, RampPhase& first, RampPhase& second, bool reverse, bool shortcut);
// The case of GetSegmentVel_S where the rise to ve holds A and no cruise fits.
int GetSegmentVelNoCruise_S(bool reverse, double vs, double ve, double vmax, double a0, double A,
                            double J, double vsA, double start, double L, double vX,
                            RampPhase& first, RampPhase& second, bool shortcut);
// An acceleration from vs up to at most ve within L: 1 when ve is reached
// (or no rise is asked: vs is held), 0 when only a lower speed is; the
// record is then complete. −1 on invalid input or an unsolvable reach, the
// record untouched.
int GetRiseVel_S(double vs, double ve, double a0, double A, double J, double L, RampPhase& rec);
