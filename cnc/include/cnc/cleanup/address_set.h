#pragma once
// A set of addresses in one open-addressed table. The clean-up passes and
// the import test every entity of a drawing against sets as large as the
// drawing; a node per member (std::unordered_set) costs an allocation per
// insert and a cache miss per probe, which at a hundred thousand entities
// outweighed the work the sets serve. Null is never a member.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cleanup {

// Where an address's search starts in a table of 2^(64 - shift) slots:
// Fibonacci hashing of the address without its alignment bits, since
// entities are allocated in runs and their low bits alone would cluster.
inline std::size_t AddressHome(const void* p, int shift) {
  const auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)) >> 4;
  return static_cast<std::size_t>((a * 0x9E3779B97F4A7C15ull) >> shift);
}

// The shift for a table of `capacity` slots, a power of two.
inline int AddressShift(std::size_t capacity) {
  int shift = 64;
  for (std::size_t c = capacity; c > 1; c >>= 1) --shift;
  return shift;
}

class AddressSet {
 public:
  AddressSet() = default;
  // Room for `expected` members without growing.
  explicit AddressSet(std::size_t expected) { reserve(expected); }

  void reserve(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;  // at most half full
    if (capacity > slots_.size()) rehash(capacity);
  }

  // True when p was not a member yet (false for null).
  bool insert(const void* p) {
    if (p == nullptr) return false;
    if (2 * (count_ + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
    std::size_t i = home(p);
    while (slots_[i] != nullptr) {
      if (slots_[i] == p) return false;
      i = (i + 1) & mask_;
    }
    slots_[i] = p;
    ++count_;
    return true;
  }

  bool contains(const void* p) const {
    if (p == nullptr || count_ == 0) return false;
    for (std::size_t i = home(p); slots_[i] != nullptr; i = (i + 1) & mask_)
      if (slots_[i] == p) return true;
    return false;
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  std::size_t home(const void* p) const { return AddressHome(p, shift_); }

  void rehash(std::size_t capacity) {
    std::vector<const void*> old(capacity, nullptr);
    old.swap(slots_);
    mask_ = capacity - 1;
    shift_ = AddressShift(capacity);
    count_ = 0;
    for (const void* p : old)
      if (p != nullptr) insert(p);
  }

  std::vector<const void*> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t count_ = 0;
};

}  // namespace cleanup
