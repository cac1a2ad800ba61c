#pragma once
// Bounds-checked reading of file bytes: every read past the end sets the
// failed flag and answers 0, so parsers check once after a group of reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

class Byte_Reader {
 public:
  explicit Byte_Reader(std::span<std::uint8_t const> data) : data_(data) {}

  std::size_t pos() const { return pos_; }
  std::size_t size() const { return data_.size(); }
  std::size_t left() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  bool failed() const { return failed_; }
  bool ok() const { return !failed_; }

  void seek(std::size_t p) {
    if (p > data_.size()) {
      failed_ = true;
      pos_ = data_.size();
    } else {
      pos_ = p;
    }
  }
  void skip(std::size_t n) {
    if (n > left()) {
      failed_ = true;
      pos_ = data_.size();
    } else {
      pos_ += n;
    }
  }
  std::uint8_t u8() {
    if (pos_ >= data_.size()) {
      failed_ = true;
      return 0;
    }
    return data_[pos_++];
  }
  std::uint16_t u16le() {
    std::uint16_t a = u8();
    return static_cast<std::uint16_t>(a | (u8() << 8));
  }
  std::uint16_t u16be() {
    std::uint16_t a = u8();
    return static_cast<std::uint16_t>((a << 8) | u8());
  }
  std::uint32_t u32le() {
    std::uint32_t a = u16le();
    return a | (static_cast<std::uint32_t>(u16le()) << 16);
  }
  std::uint32_t u32be() {
    std::uint32_t a = u16be();
    return (a << 16) | u16be();
  }
  std::int32_t i32le() { return static_cast<std::int32_t>(u32le()); }
  // The next n bytes, or an empty span (and the failed flag) when fewer are left.
  std::span<std::uint8_t const> bytes(std::size_t n) {
    if (n > left()) {
      failed_ = true;
      pos_ = data_.size();
      return {};
    }
    auto out = data_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  std::span<std::uint8_t const> rest() const { return data_.subspan(std::min(pos_, data_.size())); }

 private:
  std::span<std::uint8_t const> data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};
