/*
 * Checks stored picture bytes as a packed bitmap before the picture class decodes them. The data
 * must be at least 40 bytes long, its header size field must lie from 40 to 124 and fit in the
 * data, and its compression field must name uncompressed or bit-field rows. Each refusal fills why
 * with a report text and a log line and returns null.
 */
#include "jobfile/stored_picture.h"

#include "jobfile/job_bytes.h"

namespace jobfile {
namespace {

constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

}  // namespace

std::unique_ptr<CxImage> DecodeStoredPicture(std::span<const std::uint8_t> bytes,
                                             ReportDetail& why) {
  if (bytes.size() < 40) {
    why = {report_text::kJobPictureTooShort, {}, "picture data shorter than a bitmap header"};
    return nullptr;
  }
  // The header size is at byte 0 and the compression field at byte 16; both lie within the 40
  // bytes checked above.
  const std::uint32_t header = GetU32(bytes.data());
  const std::uint32_t compression = GetU32(bytes.data() + 16);
  // For example, a header size of 124 in a 100-byte buffer is refused here.
  if (header < 40 || header > 124 || header > bytes.size()) {
    why = {report_text::kJobPictureNoHeader, {}, "picture data without a bitmap header"};
    return nullptr;
  }
  if (compression != kUncompressed && compression != kBitFields &&
      compression != kAlphaBitFields) {
    why = {report_text::kJobPictureCompressed, {}, "compressed picture data"};
    return nullptr;
  }
  auto picture = std::make_unique<CxImage>(bytes.data(), static_cast<DWORD>(bytes.size()),
                                           kPictureBmp);
  if (!picture->IsValid()) {
    // The picture class's own words are for the log only.
    why = {report_text::kJobPictureUndecodable,
           {},
           "picture data the picture class refuses: " + picture->GetLastError()};
    return nullptr;
  }
  return picture;
}

}  // namespace jobfile
