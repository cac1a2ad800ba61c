#pragma once
// The job file's bytes: little-endian fields one by one (int32, IEEE double,
// single bytes), written into a buffer that goes to the disk in large
// pieces, and read from an open file through a buffer that knows how many
// bytes are left, so that a count can be checked against the rest of the
// file before anything is made for it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "geomkit/values/vectors.h"

namespace jobfile {

inline void PutU32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU64(std::uint8_t* at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint32_t GetU32(const std::uint8_t* at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
inline std::uint64_t GetU64(const std::uint8_t* at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

// Where written bytes go: the file being made, or memory.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Put(const std::uint8_t* data, std::size_t size) = 0;
};

// Field writer. A failed write of the sink sticks: every later call does
// nothing, and Finish answers false.
class JobOutput {
 public:
  explicit JobOutput(ByteSink& sink) : sink_(sink) { buffer_.reserve(kBufferBytes); }

  void U8(std::uint8_t v) { Room(1)[0] = v; }
  void I32(std::int32_t v) { PutU32(Room(4), static_cast<std::uint32_t>(v)); }
  void F64(double v) { PutU64(Room(8), std::bit_cast<std::uint64_t>(v)); }
  void Zeros(std::size_t n);
  void Bytes(const void* data, std::size_t size);
  void Point(const Gk_Pt& p) {
    std::uint8_t* at = Room(24);
    PutU64(at, std::bit_cast<std::uint64_t>(p.x()));
    PutU64(at + 8, std::bit_cast<std::uint64_t>(p.y()));
    PutU64(at + 16, std::bit_cast<std::uint64_t>(p.z()));
  }
  // Sends what is buffered; false when any write failed.
  bool Finish();
  // Bytes written so far: where the next field lands in the file.
  std::uint64_t offset() const { return sent_ + buffer_.size(); }

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
  // `n` (at most 24) bytes at the end of the buffer to fill in.
  std::uint8_t* Room(std::size_t n) {
    if (buffer_.size() + n > kBufferBytes) Flush();
    const std::size_t at = buffer_.size();
    buffer_.resize(at + n);
    return buffer_.data() + at;
  }
  void Flush();

  ByteSink& sink_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t sent_ = 0;  // bytes handed to the sink, or meant for it
  bool failed_ = false;
};

// Field reader over an open file of a known size. A short read sticks:
// failed() turns true, every later read answers zeros, and the offset
// stays where the file ended. A seek back into what the buffer still holds
// reads nothing again from the disk: a reader that tries where a part of
// the file ends goes back and forth over the same bytes, and work() counts
// each pass over them, and each byte the buffer reads from the disk again
// after a seek out of what it holds.
class JobInput {
 public:
  JobInput(int fd, std::uint64_t size);

  // The bytes read so far: every byte taken, passed over or read at a
  // place, each time it was, and every byte the buffer took from the disk
  // again.
  std::uint64_t bytes_read() const {
    return passed_ + read_at_ + refilled_ + (consumed_ - counted_from_);
  }
  // The work of the read so far: bytes_read() and the units CountWork added.
  std::uint64_t work() const { return bytes_read() + work_; }
  // Work done on what was read (a contour a lead is checked against).
  void CountWork(std::uint64_t units) { work_ += units; }

  std::uint64_t offset() const { return consumed_; }
  // Where reads end: the file's end, or the end of the part Limit set.
  std::uint64_t size() const { return size_; }
  std::uint64_t file_size() const { return file_size_; }
  std::uint64_t remaining() const { return size_ - consumed_; }
  bool failed() const { return failed_; }

  // Reads end at `end`, never later than they did: one past it fails as
  // one past the file's end does.
  void Limit(std::uint64_t end);
  // Reads go on from `at` (within the file) to the file's end, a failed
  // read forgotten.
  bool Seek(std::uint64_t at);
  // Seek(at), then Limit(end).
  bool SeekWithin(std::uint64_t at, std::uint64_t end) {
    if (!Seek(at)) return false;
    Limit(end);
    return true;
  }
  // out.size() bytes from `at`, wherever reads are; false when the file
  // does not hold them.
  bool ReadAt(std::uint64_t at, std::span<std::uint8_t> out) const;

  std::uint8_t U8() {
    const std::uint8_t* at = Take(1);
    return at != nullptr ? at[0] : 0;
  }
  std::int32_t I32() {
    const std::uint8_t* at = Take(4);
    return at != nullptr ? static_cast<std::int32_t>(GetU32(at)) : 0;
  }
  double F64() {
    const std::uint8_t* at = Take(8);
    return at != nullptr ? std::bit_cast<double>(GetU64(at)) : 0.0;
  }
  Gk_Pt Point() {
    const std::uint8_t* at = Take(24);
    if (at == nullptr) return {};
    return Gk_Pt(std::bit_cast<double>(GetU64(at)), std::bit_cast<double>(GetU64(at + 8)),
                 std::bit_cast<double>(GetU64(at + 16)));
  }
  // Exactly out.size() bytes, else false (and failed()).
  bool Bytes(std::span<std::uint8_t> out);
  bool Skip(std::uint64_t n);

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{256} << 10;
  // `n` (at most 24) bytes from the buffer, refilled as needed; null on a
  // short read.
  const std::uint8_t* Take(std::size_t n) {
    if (size_ - consumed_ < n) {
      Fail();
      return nullptr;
    }
    if (end_ - pos_ < n && !Fill(n)) return nullptr;
    const std::uint8_t* at = buffer_.data() + pos_;
    pos_ += n;
    consumed_ += n;
    return at;
  }
  bool Fill(std::size_t need);
  bool Fail();
  // Reads go on from `at`: the pass that ends here is counted.
  void MoveTo(std::uint64_t at) {
    passed_ += consumed_ - counted_from_;
    consumed_ = counted_from_ = at;
  }
  // Reads up to `size` bytes straight from the file; the count read.
  std::size_t ReadRaw(std::uint8_t* into, std::size_t size);

  int fd_;
  std::uint64_t file_size_;
  std::uint64_t size_;
  std::uint64_t consumed_ = 0;
  // The buffer holds the file's bytes from buffer_at_ on, end_ of them
  // (read past the limit too: reads check the limit themselves), and the
  // file's own position is right after them. kNoBuffer: it holds nothing
  // a seek may go back to.
  static constexpr std::uint64_t kNoBuffer = ~std::uint64_t{0};
  std::vector<std::uint8_t> buffer_;
  std::uint64_t buffer_at_ = 0;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool failed_ = false;
  // bytes_read(): what earlier passes took, and where this pass began;
  // work(): the units beside them.
  std::uint64_t passed_ = 0;
  // How far into the file the disk has been read, and the bytes before
  // that the buffer read from it again.
  std::uint64_t disk_read_to_ = 0;
  std::uint64_t refilled_ = 0;
  std::uint64_t counted_from_ = 0;
  std::uint64_t work_ = 0;
  mutable std::uint64_t read_at_ = 0;
};

}  // namespace jobfile
