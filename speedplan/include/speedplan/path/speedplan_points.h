// A preprocessed path in compact form, as the job builders hand it from the
// preprocessing to the planning: each point's position, and its limits in a
// table that consecutive points with the same limits share. A fillet's arc
// points differ only in position, so a path of fine fillets takes a sixth of
// the room full records would; a list of corners, whose limits all differ,
// a little over half.
//
// It holds what the preprocessings write (position, speeds, acceleration,
// corner angle and radius, the cut, style, position and end marks); a record
// read back has every other field at its default. Values come back bit for
// bit as they went in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "speedplan/path/speedplan_records.h"

class SpeedplanPoints {
 public:
  std::size_t size() const { return at_.size(); }
  bool empty() const { return at_.empty(); }
  // Keeps the storage for the next path.
  void clear();
  // Room for that many points, and for that many different limits.
  void reserve(std::size_t points, std::size_t limits);

  MyPoint operator[](std::size_t i) const;
  MyPoint back() const { return (*this)[size() - 1]; }
  void push_back(const MyPoint& p);
  void pop_back();
  // Replaces the last point (its limits stay shared with no other point).
  void set_back(const MyPoint& p);

  // Calls f(speed limit, cruise speed) once for every point's speed limit,
  // where f may change the limit: once per shared entry, so f must depend on
  // nothing but its two arguments.
  template <typename F>
  void ForEachSpeed(F&& f) {
    for (Limits& l : limits_) f(l.vel, l.max_vel);
  }

 private:
  struct Limits {
    double vel = 0.0;
    double max_vel = 0.0;
    double acc = 0.0;
    double angle = 0.0;
    double radius = 0.0;
    // The marks the preprocessings write are small codes (−1 to 4).
    std::int16_t style = -1;
    std::int16_t pos = -1;
    std::int16_t end = -1;
    std::uint8_t cut = 0;
  };
  static Limits LimitsOf(const MyPoint& p);
  static bool Same(const Limits& a, const Limits& b);
  // Whether the last point is the only one with the last limits.
  bool LastOwnsLimits() const;

  std::vector<dpoint2D> at_;
  std::vector<std::uint32_t> limit_of_;  // index into limits_, rising
  std::vector<Limits> limits_;
};

// Inline: the planners read every point through it.
inline MyPoint SpeedplanPoints::operator[](std::size_t i) const {
  const Limits& l = limits_[limit_of_[i]];
  MyPoint p;
  p.x = at_[i].x;
  p.y = at_[i].y;
  p.dVel = l.vel;
  p.dMaxVel = l.max_vel;
  p.dAcc = l.acc;
  p.dAngle = l.angle;
  p.dRadius = l.radius;
  p.nStyle = l.style;
  p.nPos = l.pos;
  p.nEnd = l.end;
  p.bCut = l.cut;
  return p;
}
