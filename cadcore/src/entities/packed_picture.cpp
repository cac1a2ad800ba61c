#include "cadcore/entities/packed_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Runs as in the PackBits scheme: a control byte c below 128 is followed by
// c + 1 bytes as they are; one from 129 up by one byte that stands 257 - c
// times (2 to 128).
constexpr std::size_t kLongestRun = 128;

// False, `out` to be thrown away, once the runs would be no smaller than
// the bytes themselves.
bool PackRuns(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(in.size() / 16 + 64);
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < kLongestRun && in[i + run] == in[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(in[i]);
      i += run;
    } else {
      // Bytes as they are, up to where two equal ones begin a run.
      const std::size_t start = i;
      while (i < n && i - start < kLongestRun && !(i + 1 < n && in[i] == in[i + 1])) ++i;
      out.push_back(static_cast<std::uint8_t>(i - start - 1));
      out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(start),
                 in.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (out.size() >= n) return false;
  }
  return true;
}

// Reads runs back into bytes, as far as each call's room goes.
class RunReader {
 public:
  explicit RunReader(std::span<const std::uint8_t> runs) : runs_(runs) {}

  // The count of bytes put into `out`: all of it unless the runs end first.
  std::size_t Read(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
      if (left_ == 0 && !Next()) break;
      const std::size_t n = std::min(left_, out.size() - done);
      if (repeat_) {
        std::memset(out.data() + done, value_, n);
      } else {
        std::memcpy(out.data() + done, runs_.data() + at_, n);
        at_ += n;
      }
      left_ -= n;
      done += n;
    }
    return done;
  }

 private:
  bool Next() {
    if (at_ >= runs_.size()) return false;
    const std::uint8_t c = runs_[at_++];
    if (c < 128) {
      repeat_ = false;
      left_ = std::min<std::size_t>(c + 1u, runs_.size() - at_);
    } else {
      if (at_ >= runs_.size()) return false;
      repeat_ = true;
      left_ = 257u - c;
      value_ = runs_[at_++];
    }
    return left_ > 0;
  }

  std::span<const std::uint8_t> runs_;
  std::size_t at_ = 0;
  std::size_t left_ = 0;
  bool repeat_ = false;
  std::uint8_t value_ = 0;
};

}  // namespace

Packed_Picture::Packed_Picture(CxImage&& picture) {
  if (!picture.IsValid() || picture.GetDIB() == nullptr || picture.GetSize() == 0) return;
  width_ = static_cast<long>(picture.GetWidth());
  height_ = static_cast<long>(picture.GetHeight());
  bpp_ = picture.GetBpp();
  type_ = picture.GetType();
  xdpi_ = picture.GetXDPI();
  ydpi_ = picture.GetYDPI();
  bitmap_bytes_ = picture.GetSize();
  const std::size_t rows_bytes =
      static_cast<std::size_t>(picture.GetEffWidth()) * static_cast<std::size_t>(height_);
  const auto* dib = static_cast<const std::uint8_t*>(picture.GetDIB());
  if (rows_bytes <= bitmap_bytes_) {
    const std::size_t head = bitmap_bytes_ - rows_bytes;
    if (PackRuns({dib + head, rows_bytes}, runs_)) {
      runs_.shrink_to_fit();
      head_.assign(dib, dib + head);
      packed_ = true;
      return;
    }
  }
  std::vector<std::uint8_t>().swap(runs_);
  whole_ = std::move(picture);
}

std::size_t Packed_Picture::kept_bytes() const {
  return packed_ ? head_.size() + runs_.size() : whole_.GetSize();
}

void Packed_Picture::write(const std::function<void(std::span<const std::uint8_t>)>& sink) const {
  if (!valid()) return;
  if (!packed_) {
    sink({static_cast<const std::uint8_t*>(whole_.GetDIB()), whole_.GetSize()});
    return;
  }
  sink(head_);
  RunReader reader(runs_);
  std::array<std::uint8_t, 1 << 16> chunk;
  for (std::size_t left = bitmap_bytes_ - head_.size(); left > 0;) {
    const std::size_t n = reader.Read({chunk.data(), std::min(left, chunk.size())});
    if (n == 0) break;
    sink({chunk.data(), n});
    left -= n;
  }
}

bool Packed_Picture::unpack(CxImage& out) const {
  if (!valid()) return false;
  if (!packed_) {
    CxImage copy(whole_);
    if (!copy.IsValid()) return false;
    out = std::move(copy);
    return true;
  }
  CxImage made(type_);
  if (made.Create(static_cast<DWORD>(width_), static_cast<DWORD>(height_), bpp_, type_) ==
          nullptr ||
      made.GetSize() != bitmap_bytes_)
    return false;
  made.SetXDPI(xdpi_);
  made.SetYDPI(ydpi_);
  // The header and colour table as they were (the colour table is where
  // the pixels' indexes are looked up), then the rows.
  auto* dib = static_cast<std::uint8_t*>(made.GetDIB());
  std::memcpy(dib, head_.data(), head_.size());
  const std::size_t rows_bytes = bitmap_bytes_ - head_.size();
  RunReader reader(runs_);
  if (reader.Read({dib + head_.size(), rows_bytes}) != rows_bytes) return false;
  out = std::move(made);
  return true;
}
