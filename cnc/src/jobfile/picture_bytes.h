#pragma once
// The packed bitmap each picture record carries. A raster picture carries
// its own. A metafile picture has no pixels, and the layout has no record
// for a metafile, so it is stored as the picture record every reader of the
// layout knows, with pixels drawn from the metafile (black where it draws,
// 1 bit per pixel), one per STEP of its bitmap layer each way: opened again,
// it engraves as the metafile did. Only what is saved changes; the drawing
// keeps its metafile.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "cadcore/entities/packed_picture.h"
#include "cnc/base/layer_info.h"
#include "jobfile/job_bytes.h"

class Dw_Image;

namespace jobfile {

class PictureBytes {
 public:
  // The bitmap layer records by layer number, whose STEP a metafile
  // picture's pixels are drawn at.
  explicit PictureBytes(const std::vector<LayerInfo>& bitmap_layers);

  // Whether the picture has a record to carry: a raster picture with pixels,
  // or a metafile picture that draws at its layer's step. A metafile
  // picture is drawn here, before any count that takes its record is
  // written, so that one beyond the picture limits or its work budget is
  // left out and the file stays whole; asked again, it answers at once.
  // The pixels stay with the entity (Dw_Image::metafile_pixels): the next
  // save of an unchanged picture does not draw it again.
  bool Carries(Dw_Image& picture);
  // The byte count of a carried picture's bitmap, and the bitmap written
  // out.
  std::size_t Size(Dw_Image& picture);
  void Write(Dw_Image& picture, JobOutput& out);

 private:
  // The metafile picture's pixels at its layer's step; false beyond the limits.
  bool PixelSize(Dw_Image& picture, long long& columns, long long& rows) const;
  // The metafile pixels Carries drew; null for a picture it did not carry.
  const Packed_Picture* Drawn(Dw_Image& picture);

  const std::vector<LayerInfo>& layers_;
  std::set<const Dw_Image*> refused_;
  // Held while the save lasts, whatever the entity lets go of meanwhile.
  std::map<const Dw_Image*, std::shared_ptr<Packed_Picture const>> drawn_;
};

}  // namespace jobfile
