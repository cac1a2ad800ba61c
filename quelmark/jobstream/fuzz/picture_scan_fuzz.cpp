// Pictures come from files: any bytes the picture loader accepts must scan
// without reading outside the picture or the scan arrays, whatever the
// pixel pitch, scan step, laser response and scan mode, and the picture
// must come back unturned. The first 8 bytes pick the values, the rest is
// the picture file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cadcore/entities/image.h"
#include "cnc/module/file_module.h"
#include "jobstream/context/job_context.h"
#include "jobstream/output/raster_output.h"

namespace {

// Every pixel's colour (the padding bits of a row are not part of the
// picture).
std::vector<std::uint32_t> PixelBytes(const CxImage& p) {
  std::vector<std::uint32_t> out;
  for (DWORD y = 0; y < p.GetHeight(); ++y)
    for (DWORD x = 0; x < p.GetWidth(); ++x) {
      const RGBQUAD c = p.GetPixelColor(static_cast<long>(x), static_cast<long>(y), false);
      out.push_back(static_cast<std::uint32_t>(c.rgbRed) << 16 | c.rgbGreen << 8 | c.rgbBlue);
    }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // Small pictures only: the scan is linear in the pixels.
  Picture_Limits& limits = picture_limits();
  limits.max_pixels = 1 << 16;
  limits.max_total_pixels = 1 << 17;
  limits.max_side = 2048;
  auto* picture = new CxImage(data + 8, static_cast<DWORD>(size - 8), kPictureUnknown);
  if (!picture->IsValid()) {
    delete picture;
    return 0;
  }
  Dw_Image image;
  image.image(picture);
  const double pitch = (data[0] + 1) * 0.01;  // 0.01 .. 2.56 mm a pixel
  image.width(pitch * picture->GetWidth() * (data[1] % 4 == 0 ? 0.0 : 1.0));
  image.height(pitch * picture->GetHeight());
  image.center(Gk_Pt(10, 10, 0));
  CFileModule layers;
  layers.m_vBmpLayInfo.resize(1);
  LayerInfo& r = layers.m_vBmpLayInfo[0];
  r.STEP = data[2] * 0.005;  // 0 included: no scan line at all
  r.BMPVEL = 10.0 + data[3];
  r.BMPACC = 500.0 + data[4] * 10;
  r.SCANMODE = data[5] % 3;
  r.SCANDIR = data[6] % 5;
  r.LASERBMPENERGY = 50;
  JobContext ctx;
  ctx.layers = &layers;
  ctx.settings.bmp_mode = data[7] & 1;
  ctx.settings.laser_delay = (data[7] >> 1) * 20.0;
  ctx.settings.x_dir = (data[1] & 4) != 0;
  ctx.settings.y_dir = (data[1] & 8) != 0;
  const std::vector<std::uint32_t> before = PixelBytes(*picture);
  Gk_Pt position, first;
  bool started = false;
  if (EmitBitmap(ctx, &image, 0, position, Gk_Pt(), first, started) != 1) std::abort();
  if (PixelBytes(*picture) != before) std::abort();  // turned back on every way out
  limits = Picture_Limits{};
  return 0;
}
