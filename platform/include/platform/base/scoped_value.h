#pragma once
// Gives a variable a value for one scope and puts the earlier value back when
// the scope ends, however it ends: process-wide settings changed for a while
// (by a test, say) are left as they were found.
#include <utility>

namespace platform {

template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& variable, T value) : variable_(variable), saved_(std::move(variable)) {
    variable_ = std::move(value);
  }
  ~ScopedValue() { variable_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& variable_;
  T saved_;
};

}  // namespace platform
