// Rasters embedded in Illustrator bodies: the parameter line before the
// data (matrix, bounds, size, type, encoding), the data in hexadecimal lines
// or as bytes, and the picture made of it. Whatever the parameters claim is
// checked against the picture class's limits and the body before anything
// is allocated or read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "cadcore/entities/image.h"
#include "cnc/base/leading_number.h"
#include "cnc/module/file_module.h"
#include "platform/picture/picture.h"
#include "raster_refusals.h"

namespace {

constexpr int kRasterFields = 17;
enum RasterField {
  kMatrixA = 0,
  kMatrixD = 3,
  kMatrixTx = 4,
  kMatrixTy = 5,
  kWidth = 10,
  kHeight = 11,
  kImageType = 13,
  kAlphaCount = 14,
  kEncoding = 16,
};
enum RasterType { kGrey = 1, kRgb = 3, kCmyk = 4 };
constexpr std::string_view kEndData = "%%EndData";

// The line from `p` to its carriage return (or the end); `p` moves onto it.
std::string_view TakeLine(std::string_view body, std::size_t& p) {
  const std::size_t cr = std::min(body.find('\r', p), body.size());
  const std::string_view line = body.substr(p, cr - p);
  p = cr;
  return line;
}

// The 17 fields of the parameter line: each runs to the next blank found
// from its second byte on.
int SplitFields(std::string_view line, std::string_view (&fields)[kRasterFields]) {
  std::size_t start = 0;
  int n = 0;
  while (n < kRasterFields && start < line.size()) {
    const std::size_t blank = std::min(line.find(' ', start + 1), line.size());
    fields[n++] = line.substr(start, blank - start);
    start = blank + 1;
  }
  return n;
}

// Hexadecimal data: the operator line after the data's start is skipped,
// then each line up to "%%EndData" gives pairs of digits after its first
// byte; bytes beyond `size` are ignored. False when the body ends first.
bool ReadHexData(std::string_view body, std::size_t& p, std::string& data, std::size_t size) {
  TakeLine(body, p);
  for (;;) {
    if (p >= body.size()) return false;
    ++p;  // the carriage return
    if (p < body.size() && body[p] == '\n') ++p;
    const std::string_view line = TakeLine(body, p);
    if (line.starts_with(kEndData)) return true;
    for (std::size_t i = 1; i + 1 < line.size() && data.size() < size; i += 2) {
      const int high = CFileModule::GetHexValue(static_cast<unsigned char>(line[i]));
      const int low = CFileModule::GetHexValue(static_cast<unsigned char>(line[i + 1]));
      data.push_back(static_cast<char>(high * 16 + low));
    }
  }
}

// Three bytes per pixel in the order the picture class takes them: blue,
// green, red (the file holds red first; taken as stored, red and blue
// would trade places).
std::vector<BYTE> Pixels(const std::string& data, int type, std::int64_t count) {
  std::vector<BYTE> pixels(static_cast<std::size_t>(count) * 3);
  const auto* d = reinterpret_cast<const unsigned char*>(data.data());
  for (std::int64_t k = 0; k < count; ++k) {
    BYTE* out = pixels.data() + k * 3;
    if (type == kGrey) {
      out[0] = out[1] = out[2] = d[k];
    } else if (type == kCmyk) {
      const unsigned char* in = d + k * 4;
      const double f = (255 - in[0]) / 255.0;
      for (int c = 0; c < 3; ++c)
        out[2 - c] = static_cast<BYTE>(std::trunc((255 - in[c + 1]) * f));
    } else {
      const unsigned char* in = d + k * 3;
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return pixels;
}

}  // namespace

long CFileModule::ReadAiRaster(std::string_view body, long& position, double points_per_mm,
                               Dw_Image*& picture, std::string& refused) {
  picture = nullptr;
  refused.clear();
  std::size_t p = static_cast<std::size_t>(std::max(position, 0L));
  // The parameter line: the last line longer than 2 bytes before a line
  // that begins with "%" (normally "%%BeginData").
  std::string params;
  for (;;) {
    while (p < body.size() && (body[p] == '\r' || body[p] == '\n')) ++p;
    if (p >= body.size()) {
      position = static_cast<long>(body.size());
      refused = kRasterEndsEarly.log;
      return 1;
    }
    const std::string_view line = TakeLine(body, p);
    if (line.starts_with('%')) break;
    if (line.size() > 2) {
      params.assign(line);
      std::erase_if(params, [](char c) { return c == '[' || c == ']'; });
    }
  }
  position = static_cast<long>(p);
  std::string_view fields[kRasterFields];
  if (SplitFields(params, fields) < kRasterFields) {
    refused = kRasterFewFields.log;
    return 1;
  }
  const int type = LeadingInteger(fields[kImageType]);
  if (type != kGrey && type != kRgb && type != kCmyk) {
    refused = kRasterImageType.log;
    return 1;
  }
  const std::int64_t width = LeadingInteger(fields[kWidth]);
  const std::int64_t height = LeadingInteger(fields[kHeight]);
  const std::int64_t alpha = LeadingInteger(fields[kAlphaCount]);
  const Picture_Limits& limits = picture_limits();
  if (width < 1 || height < 1 || width > limits.max_side || height > limits.max_side ||
      width * height > limits.max_pixels || alpha < 0) {
    refused = kRasterTooLarge.log;
    return 1;
  }
  const std::int64_t size = (type + alpha) * width * height;
  const bool hex = LeadingInteger(fields[kEncoding]) == 0;
  // The data starts after the CR LF that ends the "%" line.
  const std::size_t start = p + 2;
  const std::int64_t room =
      start <= body.size() ? static_cast<std::int64_t>(body.size() - start) : 0;
  if ((hex ? 2 * size : size) > room) {
    refused = kRasterDataBeyondEnd.log;
    return 1;
  }
  std::string data;
  if (hex) {
    data.reserve(static_cast<std::size_t>(size));
    p = start;
    const bool ended = ReadHexData(body, p, data, static_cast<std::size_t>(size));
    position = static_cast<long>(p);
    if (!ended) {
      refused = kRasterDataBeyondEnd.log;
      return 1;
    }
    data.resize(static_cast<std::size_t>(size), '\0');  // missing pairs read as 0
  } else {
    data.assign(body.substr(start, static_cast<std::size_t>(size)));
    position = static_cast<long>(start + static_cast<std::size_t>(size));
  }

  const double w = static_cast<double>(width) * LeadingNumber(fields[kMatrixA]);
  const double h = static_cast<double>(height) * LeadingNumber(fields[kMatrixD]);
  const double tx = LeadingNumber(fields[kMatrixTx]);
  const double ty = LeadingNumber(fields[kMatrixTy]);
  if (!std::isfinite(w + tx) || !std::isfinite(h + ty)) {
    refused = kRasterPlacement.log;
    return 1;
  }
  const std::vector<BYTE> pixels = Pixels(data, type, width * height);
  auto image = std::make_unique<CxImage>(kPictureUnknown);
  if (!image->CreateFromArray(pixels.data(), static_cast<DWORD>(width), static_cast<DWORD>(height),
                              24, static_cast<DWORD>(width * 3), false)) {
    refused = kRasterNotMade.log;
    return 1;
  }
  auto* made = new Dw_Image();
  made->image(image.release());
  made->width(w / points_per_mm);
  made->height(h / points_per_mm);
  made->center(Gk_Pt((tx + w / 2) / points_per_mm, (ty - h / 2) / points_per_mm, 0.0));
  made->build_draw();
  picture = made;
  return 1;
}
