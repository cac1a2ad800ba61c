// Where a preprocessing writes its records: the vector of full records the
// exported calls fill, or the compact list of the job builders' road. One
// preprocessing serves both; the two differ only in how a record is kept.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/memory_hints.h"
#include "speedplan/path/speedplan_points.h"
#include "speedplan/path/speedplan_records.h"

namespace speedplan_detail {

class PointsOut {
 public:
  // Implicit, so that either list can be handed on as it is.
  PointsOut(std::vector<MyPoint>& records) : records_(&records) {}  // NOLINT: implicit
  PointsOut(SpeedplanPoints& compact) : compact_(&compact) {}       // NOLINT: implicit

  std::size_t size() const { return records_ ? records_->size() : compact_->size(); }
  bool empty() const { return records_ ? records_->empty() : compact_->empty(); }
  void clear() {
    if (records_) {
      records_->clear();
    } else {
      compact_->clear();
    }
  }
  // Room for that many records, of which at most `limits` differ in more
  // than their position.
  void reserve(std::size_t n, std::size_t limits) {
    if (records_) {
      platform::ReserveLarge(*records_, n);
    } else {
      compact_->reserve(n, limits);
    }
  }
  void push_back(const MyPoint& p) {
    if (records_) {
      records_->push_back(p);
    } else {
      compact_->push_back(p);
    }
  }
  MyPoint back() const { return records_ ? records_->back() : compact_->back(); }
  void set_back(const MyPoint& p) {
    if (records_) {
      records_->back() = p;
    } else {
      compact_->set_back(p);
    }
  }
  void pop_back() {
    if (records_) {
      records_->pop_back();
    } else {
      compact_->pop_back();
    }
  }
  // f(speed limit, cruise speed) for every record; see
  // SpeedplanPoints::ForEachSpeed.
  template <typename F>
  void ForEachSpeed(F&& f) {
    if (records_) {
      for (MyPoint& rec : *records_) f(rec.dVel, rec.dMaxVel);
    } else {
      compact_->ForEachSpeed(f);
    }
  }

 private:
  std::vector<MyPoint>* records_ = nullptr;
  SpeedplanPoints* compact_ = nullptr;
};

}  // namespace speedplan_detail
