#pragma once
// The packed bitmap each picture record carries. A raster picture carries
// its own. A metafile picture has no pixels, and the layout has no record
// for a metafile, so it is stored as the picture record every reader of the
// layout knows, with pixels drawn from the metafile (black where it draws,
// 1 bit per pixel), one per STEP of its bitmap layer each way: opened again,
// it engraves as the metafile did. Only what is saved changes; the drawing
// keeps its metafile.
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "cnc/base/layer_info.h"
#include "platform/picture/picture.h"

class Dw_Image;

namespace jobfile {

class PictureBytes {
 public:
  // The bitmap layer records by layer number, whose STEP a metafile
  // picture's pixels are drawn at.
  explicit PictureBytes(const std::vector<LayerInfo>& bitmap_layers);

  // Whether the picture has a record to carry: a raster picture with pixels,
  // or a metafile picture whose pixels at its layer's step stay within the
  // picture limits (one that does not is counted in refused()).
  bool Carries(Dw_Image& picture);
  // The bytes of a carried picture's record, valid until the next call. A
  // metafile picture is drawn now, so that a save holds one drawn picture
  // at a time; should that fail all the same (memory), the record holds a
  // blank pixel, so that the file stays whole, and failed() counts it.
  std::span<const std::uint8_t> Of(Dw_Image& picture);

  long refused() const { return static_cast<long>(refused_.size()); }
  long failed() const { return failed_; }

 private:
  // The metafile picture's pixels at its layer's step; false beyond the limits.
  bool PixelSize(Dw_Image& picture, long long& columns, long long& rows) const;

  const std::vector<LayerInfo>& layers_;
  std::set<const Dw_Image*> refused_;
  CxImage drawn_;
  CxImage blank_;
  long failed_ = 0;
};

}  // namespace jobfile
