#pragma once
// What one import may make: entities (polylines, points, pictures) and the
// points the polylines hold. A few bytes can ask for any amount of either
// (a grid of block references, compressed content, curves flattened into
// hundreds of points), so a reader counts what it makes against a budget,
// ahead of the work where the file states it and as it goes elsewhere, and
// refuses the whole read past it. Each reader names its budgets beside its
// other ceilings; the document, the open dialog's preview and the drawing
// hand-over read through the same readers and so share them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cnc/base/read_report.h"

// The language texts of a refusal, shown with the file's name and the limit.
inline constexpr int kTextTooManyEntities = 34870;
inline constexpr int kTextTooManyPoints = 34871;
// Content that unpacks past its ceiling, the limit in MB.
inline constexpr int kTextContentTooLarge = 34872;

struct ImportBudget {
  std::size_t entities = 0;
  std::size_t points = 0;
};

// a + b, or the largest size where that does not fit; a × b likewise.
std::size_t SaturatingAdd(std::size_t a, std::size_t b);
std::size_t SaturatingMultiply(std::size_t a, std::size_t b);

// Memory counted in points (a point is 24 bytes). A polyline's own object
// with its point set (some 370 bytes), and the import's note of it: what
// each entity made holds beside its points. Millions of small polylines
// hold more in their objects than in their points.
inline constexpr std::size_t kEntityPoints = 16;

// The points that `bytes` bytes of memory hold, rounded up.
constexpr std::size_t PointsOfBytes(std::size_t bytes) {
  return (bytes + 23) / 24;
}

// What `entities` objects made, holding `points` points among them, hold
// in all, in points.
std::size_t PointsWorth(std::size_t entities, std::size_t points);

class BudgetCounter {
 public:
  explicit BudgetCounter(const ImportBudget& budget) : budget_(budget) {}

  // Counts `entities` more entities holding `points` more points; false,
  // and exceeded() from then on, once that passes the budget.
  bool Take(std::size_t entities, std::size_t points);
  // The same for entities made as objects of their own (polylines,
  // points): their objects count among the points (PointsWorth).
  bool TakeObjects(std::size_t entities, std::size_t points);
  // What was let go, as Take counted it. A budget passed stays passed.
  void Give(std::size_t entities, std::size_t points);
  // Whether that much more would still fit; counts nothing.
  bool Fits(std::size_t entities, std::size_t points) const;
  // The points that would still fit, for a maker that counts as it goes.
  std::size_t points_left() const;
  bool exceeded() const { return exceeded_; }
  std::size_t entities() const { return entities_; }
  std::size_t points() const { return points_; }
  // The most points counted at once.
  std::size_t peak_points() const { return peak_points_; }

  // The refusal of a read that passed the budget: the text and the limit
  // of whichever of the two it passed first, `what` for the log.
  ReadReport Refusal(const std::string& what) const;

 private:
  ImportBudget budget_;
  std::size_t entities_ = 0;
  std::size_t points_ = 0;
  std::size_t peak_points_ = 0;
  bool exceeded_ = false;
  bool points_passed_ = false;
};
