#include "jobfile/picture_bytes.h"

#include "cadcore/entities/image.h"
#include "platform/picture/metafile_pixels.h"

namespace jobfile {
namespace {

std::span<const std::uint8_t> BytesOf(const CxImage& picture) {
  if (picture.GetDIB() == nullptr) return {};
  return {static_cast<const std::uint8_t*>(picture.GetDIB()), picture.GetSize()};
}

bool HasPixels(const Dw_Image& picture) {
  return picture.image() != nullptr && picture.image()->GetDIB() != nullptr &&
         picture.image()->GetSize() > 0;
}

}  // namespace

PictureBytes::PictureBytes(const std::vector<LayerInfo>& bitmap_layers)
    : layers_(bitmap_layers), drawn_(kPictureBmp), blank_(kPictureBmp) {
  blank_.Create(1, 1, 1, kPictureBmp);
}

bool PictureBytes::PixelSize(Dw_Image& picture, long long& columns, long long& rows) const {
  const int layer = picture.GetColor();
  const double step = layer >= 0 && static_cast<std::size_t>(layer) < layers_.size()
                          ? layers_[static_cast<std::size_t>(layer)].STEP
                          : 0.0;
  return MetafilePixelSize(picture.width(), picture.height(), step, columns, rows);
}

bool PictureBytes::Carries(Dw_Image& picture) {
  if (HasPixels(picture)) return true;
  if (picture.ole_picture() == nullptr) return false;
  long long columns = 0;
  long long rows = 0;
  if (PixelSize(picture, columns, rows)) return true;
  refused_.insert(&picture);
  return false;
}

std::span<const std::uint8_t> PictureBytes::Of(Dw_Image& picture) {
  if (HasPixels(picture)) return BytesOf(*picture.image());
  long long columns = 0;
  long long rows = 0;
  if (picture.ole_picture() != nullptr && PixelSize(picture, columns, rows) &&
      DrawMetafilePixels(*picture.ole_picture(), static_cast<long>(columns),
                         static_cast<long>(rows), drawn_))
    return BytesOf(drawn_);
  ++failed_;
  return BytesOf(blank_);
}

}  // namespace jobfile
