// Records exchanged between the job builders and the velocity planner.
// They travel in standard vectors across the library boundary, so field
// order and defaults are part of the interface; records are copied whole.
#pragma once

#include <cstdint>
#include <vector>

#include "geomkit/values/vectors.h"  // dpoint2D

// One point of a planned or to-be-planned path.
struct MyPoint {
  std::uint8_t bReserved = 0;
  // Trapezoidal road: first, last and every local minimum of the planned
  // speed. S-curve road: a slow-down that cannot be planned forward.
  std::uint8_t bSpeedMin = 0;
  std::uint8_t bCut = 0;  // the move that leaves this point is cut
  int nRamp = -1;         // 1 on a ramp (phase) boundary
  int nStyle = -1;  // 4 arc point; 6 classified; 7 slow-down not reachable; 3 inserted boundary
  int nPos = -1;    // 1 first, 2 interior, 3 last of a lead-out, 0 last of a path
  int nReserved = 0;
  int nEnd = -1;      // 0 first point or travel target, 1 last point of the path
  int nRun = -1;      // run mark of the older builders
  int nCounted = -1;  // S-curve road: code of the phase ending here, −1 inside a phase
  double x = 0.0;
  double y = 0.0;
  double dAngle = 0.0;   // corner angle in degrees, 180 straight on
  double dVel = 0.0;     // speed limit, after planning the planned speed
  double dMaxVel = 0.0;  // cruise speed of a segment
  double dRadius = 0.0;
  double dAcc = 0.0;  // acceleration of a segment
  double dLen = 0.0;  // S-curve road: length of the segment ending here
  double dPeakAcc = 0.0;
  double dBoundVel = 0.0;
  double dTime = 0.0;
};

// Arc speed table entry: arcs of radius up to dSize / 2 run at most dVel.
struct CirclePara {
  double dSize = 0.0;
  double dVel = 0.0;
};

// A travel move or stretch of the S-curve road.
struct Lines_List {
  std::vector<MyPoint> in;
  std::vector<MyPoint> out;
  double dLength = 0.0;
  double dTime = 0.0;
};
