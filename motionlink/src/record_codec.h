/*
 * Encodes and decodes records field by field in little-endian order. A record's static Fields
 * function calls the visitor it is given with each field's byte offset and a reference to the
 * field: FieldWriter stores into a byte span and FieldReader loads from one. Arrays are walked
 * element by element at the offset plus the index times the element size, and a char is copied as
 * one byte. EncodeRecord zero-fills a kSize array first, so any byte that no field covers stays
 * zero.
 */
#pragma once
// Field-by-field little-endian encoding of the controller records, driven by
// each record's Fields list.
#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

#include "byte_order.h"

namespace motionlink {

class FieldWriter {
 public:
  explicit FieldWriter(std::span<std::uint8_t> out) : out_(out) {}
  template <class T>
  void operator()(std::size_t at, const T& field) {
    if constexpr (std::is_array_v<T>) {
      using E = std::remove_extent_t<T>;
      // Nested arrays recurse, so a char[2][16] field becomes 32 single bytes laid out row after
      // row.
      for (std::size_t i = 0; i < std::extent_v<T>; ++i) (*this)(at + i * sizeof(E), field[i]);
    } else if constexpr (std::is_same_v<T, char>) {
      out_[at] = static_cast<std::uint8_t>(field);
    } else {
      PutLe<T>(out_.data() + at, field);
    }
  }

 private:
  std::span<std::uint8_t> out_;
};

class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> in) : in_(in) {}
  template <class T>
  void operator()(std::size_t at, T& field) {
    if constexpr (std::is_array_v<T>) {
      using E = std::remove_extent_t<T>;
      for (std::size_t i = 0; i < std::extent_v<T>; ++i) (*this)(at + i * sizeof(E), field[i]);
    } else if constexpr (std::is_same_v<T, char>) {
      field = static_cast<char>(in_[at]);
    } else {
      field = GetLe<T>(in_.data() + at);
    }
  }

 private:
  std::span<const std::uint8_t> in_;
};

template <class Record>
std::array<std::uint8_t, Record::kSize> EncodeRecord(const Record& record) {
  std::array<std::uint8_t, Record::kSize> bytes{};
  FieldWriter writer(bytes);
  // Fields decides which bytes are written; offsets are used exactly as Fields gives them.
  Record::Fields(record, writer);
  return bytes;
}

template <class Record>
Record DecodeRecord(std::span<const std::uint8_t, Record::kSize> bytes) {
  // The record is default-constructed, so any member that Fields does not visit keeps its default
  // value.
  Record record;
  FieldReader reader(bytes);
  Record::Fields(record, reader);
  return record;
}

}  // namespace motionlink
