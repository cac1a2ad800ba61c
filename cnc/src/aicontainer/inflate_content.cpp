#include "inflate_content.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "cnc/aicontainer/container_limits.h"
#include "cnc/base/abort_flag.h"
#include "cnc/module/file_module.h"

namespace {

// Input moves through zlib in pieces of this size, output in blocks of the
// other: large blocks spare zlib copying small ones into its window.
constexpr std::size_t kPiece = std::size_t{1} << 16;
constexpr std::size_t kBlock = std::size_t{1} << 16;

class InflateStream {
 public:
  InflateStream() { ok_ = inflateInit(&z_) == Z_OK; }
  ~InflateStream() {
    if (ok_) inflateEnd(&z_);
  }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  bool ok() const { return ok_; }
  z_stream& z() { return z_; }

 private:
  z_stream z_{};
  bool ok_ = false;
};

}  // namespace

IllustratorLimits& illustrator_limits() {
  static IllustratorLimits limits;
  return limits;
}

InflateResult InflateInto(std::string_view in, std::string& out, const bool& abort,
                          std::size_t limit) {
  InflateStream stream;
  if (!stream.ok()) return InflateResult::kDamaged;
  z_stream& z = stream.z();
  std::vector<Bytef> block(kBlock);
  // Room for what text usually inflates to (within the ceiling), so that
  // large content is not copied again and again as it grows.
  if (out.size() < limit) out.reserve(out.size() + std::min(limit - out.size(), 4 * in.size()));
  std::size_t used = 0;
  while (used < in.size()) {
    if (AbortRequested(abort)) return InflateResult::kAborted;
    const std::size_t piece = std::min(kPiece, in.size() - used);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + used));
    z.avail_in = static_cast<uInt>(piece);
    used += piece;
    // Blocks of output until zlib leaves one not full.
    do {
      if (AbortRequested(abort)) return InflateResult::kAborted;
      z.next_out = block.data();
      z.avail_out = static_cast<uInt>(kBlock);
      const int rc = inflate(&z, Z_NO_FLUSH);
      const std::size_t made = kBlock - z.avail_out;
      if (made > limit || out.size() > limit - made) return InflateResult::kTooLarge;
      out.append(reinterpret_cast<const char*>(block.data()), made);
      if (rc == Z_STREAM_END) return InflateResult::kDone;
      if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
        return InflateResult::kDamaged;
      if (rc == Z_BUF_ERROR) break;  // no progress: the piece is used up
    } while (z.avail_out == 0);
  }
  return InflateResult::kDone;  // the input ended before the stream did
}

bool CFileModule::decompressAIData(std::string_view content, std::string& body, bool& abort,
                                   bool* too_large) {
  constexpr std::size_t kMarker = 20;  // "%AI12_CompressedData"
  body.clear();
  const std::string_view data = content.size() > kMarker ? content.substr(kMarker) : "";
  const InflateResult r = InflateInto(data, body, abort, illustrator_limits().max_body_bytes);
  if (too_large != nullptr) *too_large = r == InflateResult::kTooLarge;
  if (r == InflateResult::kDone) return true;
  body.clear();
  return false;
}
