#pragma once
// The values of one DXF record by group code (codes 0..1099); a later value
// of a code replaces an earlier one. Emptied in constant time between
// records: a slot counts only when it was set for the current record.
#include <array>
#include <cstdint>
#include <string_view>

class DxfGroupMap {
 public:
  static constexpr int kCodes = 1100;

  void Clear();
  void Set(int code, std::string_view value);
  bool Has(int code) const;
  // The value, empty when the record has none.
  std::string_view Get(int code) const;
  std::string_view Str(int code, std::string_view fallback) const;
  double Real(int code, double fallback) const;
  int Int(int code, int fallback) const;

 private:
  struct Slot {
    std::uint32_t record = 0;
    std::string_view value;
  };
  std::array<Slot, kCodes> slots_{};
  std::uint32_t record_ = 1;
};
