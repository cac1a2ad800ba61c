#pragma once
// Metafiles made in the tests with libuemf's writer (a different program
// from the reader under test): a WMF with its placeable header, or an EMF,
// built record by record and read back as bytes; where a record of a kind
// sits in them, for tests that damage it; and the bytes of a picture drawn
// from them, to compare drawings byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/picture/metafile.h"
#include "platform/picture/picture.h"

extern "C" {
#include <uemf.h>
#include <uemf_utf.h>
#include <uwmf.h>
}

namespace platform::testing {

inline std::vector<unsigned char> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The metafile of `bytes`, which the test expects to decode.
inline Metafile Decoded(const std::vector<unsigned char>& bytes) {
  Metafile m;
  EXPECT_TRUE(m.Decode(bytes.data(), bytes.size())) << m.GetLastError();
  return m;
}

// The bytes of a picture's DIB, none without one.
inline std::vector<BYTE> DibOf(const CxImage& p) {
  const auto* d = static_cast<const BYTE*>(p.GetDIB());
  return d == nullptr ? std::vector<BYTE>{} : std::vector<BYTE>(d, d + p.GetSize());
}

inline U_COLORREF UColour(unsigned r, unsigned g, unsigned b) {
  return colorref3_set(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// A WMF whose frame is (0, 0)-(width, height) logical units at
// `units_per_inch`.
class WmfWriter {
 public:
  WmfWriter(const std::filesystem::path& file, int width, int height, unsigned units_per_inch)
      : file_(file) {
    wmf_start(file.c_str(), 4096, 4096, &track_);
    wmf_htable_create(64, 64, &handles_);
    U_PAIRF size{static_cast<float>(width) / units_per_inch,
                 static_cast<float>(height) / units_per_inch};
    wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(&size, units_per_inch)),
                      track_, 1);
  }
  ~WmfWriter() {
    if (track_ != nullptr) wmf_free(&track_);
    if (handles_ != nullptr) wmf_htable_free(&handles_);
  }
  void Add(char* record) { wmf_append(reinterpret_cast<U_METARECORD*>(record), track_, 1); }
  // Objects take the lowest free entry; selecting returns nothing.
  void Pen(uint16_t style, uint16_t width, U_COLORREF colour) {
    uint32_t ih = 0;
    Add(wcreatepenindirect_set(&ih, handles_, U_PEN_set(style, width, colour)));
    Add(wselectobject_set(ih, handles_));
  }
  void Brush(uint16_t style, U_COLORREF colour, uint16_t hatch = 0) {
    uint32_t ih = 0;
    Add(wcreatebrushindirect_set(&ih, handles_, U_WLOGBRUSH_set(style, colour, hatch)));
    Add(wselectobject_set(ih, handles_));
  }
  void Font(int16_t height, const char* face, int16_t width = 0, int16_t weight = 400,
            int16_t escapement = 0) {
    uint32_t ih = 0;
    U_FONT* font = U_FONT_set(height, width, escapement, escapement, weight, 0, 0, 0,
                              U_ANSI_CHARSET, 0, 0, 0, 0, const_cast<char*>(face));
    Add(wcreatefontindirect_set(&ih, handles_, font));
    std::free(font);
    Add(wselectobject_set(ih, handles_));
  }
  std::vector<unsigned char> Finish() {
    Add(U_WMREOF_set());
    wmf_finish(track_);
    wmf_free(&track_);
    return FileBytes(file_);
  }

 private:
  std::filesystem::path file_;
  WMFTRACK* track_ = nullptr;
  WMFHANDLES* handles_ = nullptr;
};

// An EMF whose frame is (0, 0)-(width, height) reference-device pixels, at
// ten pixels to the millimetre, so that MM_TEXT units are those pixels.
class EmfWriter {
 public:
  EmfWriter(const std::filesystem::path& file, int width, int height) : file_(file) {
    emf_start(file.c_str(), 4096, 4096, &track_);
    emf_htable_create(64, 64, &handles_);
    const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(width, height));
    const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(width * 10, height * 10));
    Add(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(1000, 1000),
                        sizel_set(100, 100), 0));
  }
  ~EmfWriter() {
    if (track_ != nullptr) emf_free(&track_);
    if (handles_ != nullptr) emf_htable_free(&handles_);
  }
  void Add(char* record) { emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), track_, 1); }
  void Pen(uint32_t style, int32_t width, U_COLORREF colour) {
    uint32_t ih = 0;
    Add(createpen_set(&ih, handles_, logpen_set(style, point32_set(width, 0), colour)));
    Add(selectobject_set(ih, handles_));
  }
  void Brush(uint32_t style, U_COLORREF colour, int32_t hatch = 0) {
    uint32_t ih = 0;
    Add(createbrushindirect_set(&ih, handles_, logbrush_set(style, colour, hatch)));
    Add(selectobject_set(ih, handles_));
  }
  void Font(int32_t height, const char* face, int32_t escapement = 0) {
    uint32_t ih = 0;
    uint16_t* name = U_Utf8ToUtf16le(face, 0, nullptr);
    U_LOGFONT lf = logfont_set(height, 0, escapement, escapement, 400, 0, 0, 0, U_DEFAULT_CHARSET,
                               0, 0, 0, 0, name);
    std::free(name);
    Add(extcreatefontindirectw_set(&ih, handles_, reinterpret_cast<const char*>(&lf), nullptr));
    Add(selectobject_set(ih, handles_));
  }
  void Text(int32_t x, int32_t y, const char* utf8) {
    size_t length = 0;
    uint16_t* text = U_Utf8ToUtf16le(utf8, 0, &length);
    std::vector<uint32_t> dx(length, 0);
    const U_RECTL none = rectl_set(pointl_set(0, 0), pointl_set(-1, -1));
    char* emrtext = emrtext_set(pointl_set(x, y), static_cast<U_NUM_STR>(length), 2, text,
                                U_ETO_NONE, none, dx.data());
    Add(U_EMREXTTEXTOUTW_set(none, U_GM_COMPATIBLE, 1.0f, 1.0f,
                             reinterpret_cast<PU_EMRTEXT>(emrtext)));
    std::free(emrtext);
    std::free(text);
  }
  std::vector<unsigned char> Finish() {
    Add(U_EMREOF_set(0, nullptr, track_));
    emf_finish(track_, handles_);
    emf_free(&track_);
    return FileBytes(file_);
  }

 private:
  std::filesystem::path file_;
  EMFTRACK* track_ = nullptr;
  EMFHANDLES* handles_ = nullptr;
};

// Offset of the first WMF record of that kind (the low byte of its
// function), after the placeable header and the header; 0 when none.
inline std::size_t FindWmfRecord(const std::vector<unsigned char>& bytes, int type) {
  std::size_t at = 22 + 18;
  while (at + 6 <= bytes.size()) {
    std::uint32_t words = 0;
    std::memcpy(&words, &bytes[at], 4);
    if (bytes[at + 4] == type) return at;
    if (words < 3) return 0;
    at += 2 * std::size_t{words};
  }
  return 0;
}

inline std::size_t FindEmfRecord(const std::vector<unsigned char>& bytes, std::uint32_t type) {
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    std::uint32_t kind = 0, size = 0;
    std::memcpy(&kind, &bytes[at], 4);
    std::memcpy(&size, &bytes[at + 4], 4);
    if (kind == type) return at;
    if (size < 8) return 0;
    at += size;
  }
  return 0;
}

template <class T>
void Poke(std::vector<unsigned char>& bytes, std::size_t at, T value) {
  ASSERT_LE(at + sizeof(T), bytes.size());
  std::memcpy(&bytes[at], &value, sizeof(T));
}

}  // namespace platform::testing
