// The controller job file: a 26-byte header, the 260-byte job information
// record, the job's 1-bit thumbnail and the job stream. The same bytes are
// downloaded to the controller or written to disk.
//
// Every writer of a job file follows one order: build the stream, record
// the estimate (RecordJobEstimate), make the file (MakeJobFile: thumbnail
// and container), send or write it, then empty the stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/win_types.h"

class JobContext;
class JobStream;
struct JobThumbnail;
struct _WORK_INFO_V0;

// The head of a job file; every offset and size little-endian.
struct JobFileHeader {
  static constexpr std::size_t kSize = 26;
  static constexpr std::int32_t kInfoOffset = 26;
  static constexpr std::int32_t kThumbnailOffset = 286;

  std::uint8_t tag[2] = {0x28, 0x10};
  std::int32_t info_size = 260;
  std::int32_t info_offset = kInfoOffset;
  std::int32_t thumbnail_size = 0;  // the thumbnail block: 6 + width × height / 8
  std::int32_t thumbnail_offset = kThumbnailOffset;
  std::int32_t stream_size = 0;
  std::int32_t stream_offset = 0;  // 286 + the thumbnail block

  static JobFileHeader For(std::int32_t thumbnail_block, std::int32_t stream_size);
  std::array<std::uint8_t, kSize> ToBytes() const;
};

// The thumbnail size of a RESOLUTION value: 0 184 × 156, 2 352 × 300, any
// other 288 × 216.
void JobThumbnailSize(int resolution, int& width, int& height);

// Estimates the built job and puts the whole seconds into the record's
// estimated time. Returns the time in seconds.
double RecordJobEstimate(JobContext& ctx, double& laser_on_length, double& travel_length);

// The container around the record, the thumbnail and the stream. The
// stream's length word is set to its size first, in the stream itself.
std::vector<std::uint8_t> AssembleJobFile(const _WORK_INFO_V0& info, const JobThumbnail& thumbnail,
                                          JobStream& stream);

// The job file of the built stream: the thumbnail at the RESOLUTION size
// (kept in the context, reallocated only when the size changes), then the
// container. Empty when the stream is empty or the thumbnail fails.
std::vector<std::uint8_t> MakeJobFile(JobContext& ctx);

// Makes the job file and writes it to `path` in one write, then empties the
// stream. 0 when nothing could be written (an empty stream, or the file
// cannot be created: message 32895).
int WriteJobFile(JobContext& ctx, const std::filesystem::path& path);

// Renders the job into a 24-bit picture and packs it one bit per pixel, rows
// from the top, the leftmost pixel in the high bit: 1 wherever the picture is
// not pure white. −1 for a null buffer, else 1. `reserved` has no effect.
int MakeJobThumbnail(JobContext& ctx, unsigned char* bits, int width, int height, int reserved);
// Draws the job (every copy of the array machining grid) scaled into a
// width × height device context, on white.
void DrawJobThumbnail(JobContext& ctx, HDC dc, int width, int height, int reserved);
