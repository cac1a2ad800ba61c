#pragma once
// The installed picture encoders, each known by a class id and a MIME type,
// the way callers pick the format a picture is written in. Only the
// formats the picture class can write are installed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

class CxImage;

struct CLSID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};
  friend bool operator==(const CLSID&, const CLSID&) = default;
};

struct ImageCodecInfo {
  CLSID Clsid;
  std::wstring MimeType;   // "image/bmp", "image/jpeg", ...
  std::wstring Extension;  // "*.BMP;*.DIB;*.RLE", ...
  DWORD Format;            // the picture class's format code
};

// The encoder records in a fixed order (BMP, JPEG, GIF, TIFF, PNG).
const std::vector<ImageCodecInfo>& GetImageEncoders();

// Writes the picture through the encoder with that class id; false for an
// unknown class id, a picture without pixels or a failed write.
bool SaveImageToFile(const CxImage& picture, const char* path, const CLSID& encoder);
