#pragma once
// A small value for each of many addresses, in one open-addressed table:
// contour closing marks and numbers every piece of a large drawing, and a
// node per entry (std::unordered_map) cost an allocation each and a cache
// miss per look-up, more than the joining itself. An address never set
// reads as V{}; null is never set.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cnc/cleanup/address_set.h"

namespace cleanup {

template <class V>
class AddressMap {
 public:
  // Room for `expected` entries without growing.
  void reserve(std::size_t expected) {
    std::size_t capacity = 64;
    while (capacity < 2 * expected) capacity *= 2;  // at most half full
    if (capacity > slots_.size()) rehash(capacity);
  }

  V get(const void* p) const {
    if (p == nullptr || count_ == 0) return V{};
    for (std::size_t i = home(p); slots_[i].key != nullptr; i = (i + 1) & mask_)
      if (slots_[i].key == p) return slots_[i].value;
    return V{};
  }

  void set(const void* p, V value) {
    if (p == nullptr) return;
    if (2 * (count_ + 1) > slots_.size()) rehash(slots_.empty() ? 64 : 2 * slots_.size());
    std::size_t i = home(p);
    while (slots_[i].key != nullptr && slots_[i].key != p) i = (i + 1) & mask_;
    if (slots_[i].key == nullptr) ++count_;
    slots_[i] = Slot{p, value};
  }

  // Asks for the slot where p's entry starts its search, for a walk that
  // will look p up some steps later.
  void prefetch(const void* p) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[home(p)]);
  }

 private:
  struct Slot {
    const void* key = nullptr;
    V value{};
  };

  std::size_t home(const void* p) const { return AddressHome(p, shift_); }

  void rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    mask_ = capacity - 1;
    shift_ = AddressShift(capacity);
    count_ = 0;
    for (const Slot& s : old)
      if (s.key != nullptr) set(s.key, s.value);
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t count_ = 0;
};

}  // namespace cleanup
