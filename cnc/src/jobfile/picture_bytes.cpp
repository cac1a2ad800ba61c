/*
 * Decides, for each picture record, which bitmap bytes the save writes and how many. A raster
 * picture with pixels gives its own DIB. A metafile picture is drawn at its layer's STEP the first
 * time Carries sees it, and the result is kept in drawn_, or the picture is noted in refused_.
 * Size and Write go through Drawn, and so through Carries, so they reuse that answer and never
 * draw again.
 */
#include "jobfile/picture_bytes.h"

#include "cadcore/entities/image.h"
#include "platform/picture/metafile_pixels.h"

namespace jobfile {
namespace {

bool HasPixels(const Dw_Image& picture) {
  return picture.image() != nullptr && picture.image()->GetDIB() != nullptr &&
         picture.image()->GetSize() > 0;
}

}  // namespace

PictureBytes::PictureBytes(const std::vector<LayerInfo>& bitmap_layers) : layers_(bitmap_layers) {}

bool PictureBytes::PixelSize(Dw_Image& picture, long long& columns, long long& rows) const {
  const int layer = picture.GetColor();
  // A layer number outside the table gives a step of 0; what pixel size that yields is left to
  // MetafilePixelSize.
  const double step = layer >= 0 && static_cast<std::size_t>(layer) < layers_.size()
                          ? layers_[static_cast<std::size_t>(layer)].STEP
                          : 0.0;
  return MetafilePixelSize(picture.width(), picture.height(), step, columns, rows);
}

bool PictureBytes::Carries(Dw_Image& picture) {
  if (HasPixels(picture)) return true;
  if (picture.ole_picture() == nullptr || refused_.contains(&picture)) return false;
  if (drawn_.contains(&picture)) return true;
  long long columns = 0;
  long long rows = 0;
  std::shared_ptr<Packed_Picture const> pixels;
  if (PixelSize(picture, columns, rows))
    pixels = picture.metafile_pixels(static_cast<long>(columns), static_cast<long>(rows));
  // Both a size beyond the limits and a drawing that yields no pixels end here; the refusal is
  // kept so a second call answers false without drawing.
  if (pixels == nullptr) {
    refused_.insert(&picture);
    return false;
  }
  drawn_.emplace(&picture, std::move(pixels));
  return true;
}

const Packed_Picture* PictureBytes::Drawn(Dw_Image& picture) {
  if (!Carries(picture)) return nullptr;
  const auto found = drawn_.find(&picture);
  return found != drawn_.end() ? found->second.get() : nullptr;
}

std::size_t PictureBytes::Size(Dw_Image& picture) {
  if (HasPixels(picture)) return picture.image()->GetSize();
  const Packed_Picture* drawn = Drawn(picture);
  return drawn != nullptr ? drawn->bitmap_bytes() : 0;
}

void PictureBytes::Write(Dw_Image& picture, JobOutput& out) {
  if (HasPixels(picture)) {
    out.Bytes(picture.image()->GetDIB(), picture.image()->GetSize());
    return;
  }
  if (const Packed_Picture* drawn = Drawn(picture))
    drawn->write(
        [&out](std::span<const std::uint8_t> chunk) { out.Bytes(chunk.data(), chunk.size()); });
}

}  // namespace jobfile
