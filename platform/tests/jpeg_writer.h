#pragma once
// JPEG files written with libjpeg for the picture tests, in the codings
// writers use.
#include <jpeglib.h>

#include <cstdlib>
#include <vector>

#include "platform/base/win_types.h"

namespace platform::testing {

enum class Coding {
  kDefault,      // libjpeg's standard tables, as most writers
  kOptimized,    // tables made for the picture: two bits a blank block
  kDcOnly,       // progressive, one DC scan of every component: one bit a blank block
  kArithmetic,   // arithmetic coding
  kProgressive,  // libjpeg's standard progression: DC scans, then AC scans
};

// A libjpeg compressor that writes into memory, set up with libjpeg's
// defaults for a picture of `width` x `height` in `components` (1 grey,
// 3 RGB); the caller sets the rest and writes the picture.
class JpegToMemory {
 public:
  JpegToMemory(unsigned width, unsigned height, int components) {
    c.err = jpeg_std_error(&error_);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buffer_, &size_);
    c.image_width = width;
    c.image_height = height;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
  }
  ~JpegToMemory() {
    jpeg_destroy_compress(&c);
    std::free(buffer_);
  }
  JpegToMemory(const JpegToMemory&) = delete;
  JpegToMemory& operator=(const JpegToMemory&) = delete;

  // The file, the picture written.
  std::vector<BYTE> Finish() {
    jpeg_finish_compress(&c);
    return std::vector<BYTE>(buffer_, buffer_ + size_);
  }

  jpeg_compress_struct c{};

 private:
  jpeg_error_mgr error_{};
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

// A JPEG written with libjpeg from `pixel(x, y, component)`; none for a
// blank (white) picture.
using Pixel = BYTE (*)(unsigned x, unsigned y, int component);

inline std::vector<BYTE> WriteJpeg(unsigned width, unsigned height, int components, Coding coding,
                                   Pixel pixel) {
  JpegToMemory writer(width, height, components);
  jpeg_compress_struct& c = writer.c;
  jpeg_set_quality(&c, 90, TRUE);
  c.optimize_coding = coding == Coding::kOptimized || coding == Coding::kDcOnly;
  c.arith_code = coding == Coding::kArithmetic;
  if (coding == Coding::kProgressive) jpeg_simple_progression(&c);
  jpeg_scan_info dc_scan{};
  if (coding == Coding::kDcOnly) {
    dc_scan.comps_in_scan = c.num_components;
    for (int i = 0; i < c.num_components; ++i) dc_scan.component_index[i] = i;
    c.scan_info = &dc_scan;
    c.num_scans = 1;
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<BYTE> line(static_cast<std::size_t>(width) * components, 255);
  while (c.next_scanline < height) {
    for (unsigned x = 0; pixel != nullptr && x < width; ++x)
      for (int k = 0; k < components; ++k) line[x * components + k] = pixel(x, c.next_scanline, k);
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&c, &row, 1);
  }
  return writer.Finish();
}

}  // namespace platform::testing
