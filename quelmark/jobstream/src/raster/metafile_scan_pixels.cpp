// The pixels a metafile picture is scanned from.
#include <memory>
#include <string>

#include "cnc/base/layer_info.h"
#include "jobstream/context/job_context.h"
#include "jobstream/raster/raster_scan.h"
#include "platform/picture/metafile_pixels.h"

MetafileScanPixels::MetafileScanPixels(JobContext& ctx, Dw_Image* image, const LayerInfo& r) {
  if (image == nullptr || image->image() != nullptr || image->ole_picture() == nullptr) return;
  // Without a step or an extent there is no scan line to draw pixels for.
  if (!(r.STEP > 0.0) || image->width() == 0.0 || image->height() == 0.0) return;
  long long columns = 0;
  long long rows = 0;
  auto pixels = std::make_unique<CxImage>();
  // The pixels a save or an earlier job at this step drew are drawn once.
  std::shared_ptr<Packed_Picture const> drawn;
  if (MetafilePixelSize(image->width(), image->height(), r.STEP, columns, rows))
    drawn = image->metafile_pixels(static_cast<long>(columns), static_cast<long>(rows));
  if (drawn == nullptr || !drawn->unpack(*pixels)) {
    refused_ = true;
    ctx.Show(job_text::kMetafileTooLarge, std::to_string(columns) + " x " + std::to_string(rows) +
                                              " px, STEP " + JobNumberText(r.STEP) + " mm");
    return;
  }
  image->image(pixels.release());
  lent_to_ = image;
}

MetafileScanPixels::~MetafileScanPixels() {
  if (lent_to_ != nullptr) lent_to_->image(nullptr);
}
