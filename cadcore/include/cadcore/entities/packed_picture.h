#pragma once
// A picture kept for later in as little memory as its rows allow: the rows of
// its packed bitmap are stored as runs of equal bytes, which is what the
// black and white pixels drawn from a metafile mostly are, and a picture
// whose rows do not shrink that way is kept as it is. Either way it gives
// back the same packed bitmap, byte for byte.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/picture/picture.h"

class Packed_Picture {
 public:
  // Takes the picture over; an invalid one keeps nothing (valid() false).
  explicit Packed_Picture(CxImage&& picture);

  bool valid() const { return bitmap_bytes_ > 0; }
  long width() const { return width_; }
  long height() const { return height_; }
  // The size of the picture's packed bitmap (CxImage::GetSize).
  std::size_t bitmap_bytes() const { return bitmap_bytes_; }
  // What is kept, in bytes.
  std::size_t kept_bytes() const;

  // The packed bitmap, handed to `sink` in order a chunk at a time, so that
  // writing it out takes no copy of the whole.
  void write(const std::function<void(std::span<const std::uint8_t>)>& sink) const;
  // The picture again: pixels, colour table, resolution and format (not an
  // alpha channel or a transparent colour). False, `out` as it was, when it
  // cannot be made.
  bool unpack(CxImage& out) const;

 private:
  long width_ = 0;
  long height_ = 0;
  WORD bpp_ = 0;
  DWORD type_ = kPictureUnknown;
  long xdpi_ = 0;
  long ydpi_ = 0;
  std::size_t bitmap_bytes_ = 0;
  // Header and colour table as the picture had them; the rows as runs.
  std::vector<std::uint8_t> head_;
  std::vector<std::uint8_t> runs_;
  // The picture itself when its rows do not shrink as runs.
  CxImage whole_;
  bool packed_ = false;
};
