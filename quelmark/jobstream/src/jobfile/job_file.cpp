/*
 * Assembles and writes the controller's job file: a fixed header, the job info record at a fixed
 * offset, a thumbnail block and then the opcode stream. MakeJobFile sizes and renders the 1-bit
 * thumbnail before AssembleJobFile lays the parts out, and WriteJobFile saves the result and
 * empties the stream either way. RecordJobEstimate stores the whole-second estimate in the info
 * record, so it must run before assembly for the file to carry it.
 */
#include "jobstream/jobfile/job_file.h"

#include <cmath>
#include <fstream>
#include <limits>

#include "jobstream/context/job_context.h"
#include "jobstream/estimate/job_estimate.h"

// The stream starts right after the thumbnail block.
JobFileHeader JobFileHeader::For(std::int32_t thumbnail_block, std::int32_t stream_size) {
  JobFileHeader h;
  h.thumbnail_size = thumbnail_block;
  h.stream_size = stream_size;
  h.stream_offset = kThumbnailOffset + thumbnail_block;
  return h;
}

// Two tag bytes then six 4-byte values; any room left up to kSize stays zero.
std::array<std::uint8_t, JobFileHeader::kSize> JobFileHeader::ToBytes() const {
  std::vector<std::uint8_t> out{tag[0], tag[1]};
  for (std::int32_t v :
       {info_size, info_offset, thumbnail_size, thumbnail_offset, stream_size, stream_offset})
    AppendValue(out, v, 4);
  std::array<std::uint8_t, kSize> bytes{};
  std::copy(out.begin(), out.end(), bytes.begin());
  return bytes;
}

// Any resolution other than 0 or 2 gives 288 by 216.
void JobThumbnailSize(int resolution, int& width, int& height) {
  switch (resolution) {
    case 0:
      width = 184, height = 156;
      break;
    case 2:
      width = 352, height = 300;
      break;
    default:
      width = 288, height = 216;
      break;
  }
}

double RecordJobEstimate(JobContext& ctx, double& laser_on_length, double& travel_length) {
  const double seconds = EstimateJob(ctx, laser_on_length, travel_length);
  const double whole = std::trunc(seconds);
  // Truncated, then clamped: negative or NaN gives 0, anything at or above the int32 limit gives
  // that limit.
  ctx.info->estimatedSeconds =
      whole >= 0.0 && whole < 2147483647.0 ? static_cast<std::int32_t>(whole)
      : whole >= 0.0                       ? std::numeric_limits<std::int32_t>::max()
                                           : 0;
  return seconds;
}

std::vector<std::uint8_t> AssembleJobFile(const _WORK_INFO_V0& info, const JobThumbnail& thumbnail,
                                          JobStream& stream) {
  // Patched before the bytes are read so the copied stream holds its length.
  stream.PatchJobLength();
  const std::vector<std::uint8_t>& job = stream.bytes();
  const std::int32_t block = thumbnail.block_size();
  const JobFileHeader header = JobFileHeader::For(block, static_cast<std::int32_t>(job.size()));
  std::vector<std::uint8_t> file(static_cast<std::size_t>(header.stream_offset) + job.size(), 0);
  const auto head = header.ToBytes();
  std::copy(head.begin(), head.end(), file.begin());
  const auto record = info.ToBytes();
  std::copy(record.begin(), record.end(), file.begin() + JobFileHeader::kInfoOffset);
  std::vector<std::uint8_t> sizes;
  AppendValue(sizes, 0, 2);
  AppendValue(sizes, thumbnail.width, 2);
  AppendValue(sizes, thumbnail.height, 2);
  auto at = file.begin() + JobFileHeader::kThumbnailOffset;
  at = std::copy(sizes.begin(), sizes.end(), at);
  // The block's first 6 bytes hold three 16-bit values, so pixel bytes are limited to the rest and
  // to what the thumbnail holds.
  const std::size_t pixels = static_cast<std::size_t>(block - 6);
  std::copy_n(thumbnail.bits.begin(), std::min(pixels, thumbnail.bits.size()), at);
  std::copy(job.begin(), job.end(), file.begin() + header.stream_offset);
  return file;
}

std::vector<std::uint8_t> MakeJobFile(JobContext& ctx) {
  int width = 0;
  int height = 0;
  JobThumbnailSize(ctx.settings.resolution, width, height);
  JobThumbnail& kept = ctx.thumbnail;
  if (kept.width != width || kept.height != height) {
    kept.width = width;
    kept.height = height;
    // One bit per pixel: 288 by 216 needs 7776 bytes.
    kept.bits.assign(static_cast<std::size_t>(width * height / 8), 0);
  }
  if (MakeJobThumbnail(ctx, kept.bits.data(), width, height, 0) != 1) return {};
  if (ctx.stream.empty()) return {};
  return AssembleJobFile(*ctx.info, kept, ctx.stream);
}

int WriteJobFile(JobContext& ctx, const std::filesystem::path& path) {
  const std::vector<std::uint8_t> file = MakeJobFile(ctx);
  // The stream is cleared even when no file results.
  ctx.stream.Clear();
  if (file.empty()) return 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return ctx.Show(job_text::kFileCreateError);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) return ctx.Show(job_text::kFileCreateError);
  return 1;
}
