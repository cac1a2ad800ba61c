// The encoder table over the picture class's writers.
#include "platform/picture/image_encoders.h"

#include "platform/picture/picture.h"

namespace {

// One family of class ids, told apart by the first field.
ImageCodecInfo Encoder(std::uint32_t first, const wchar_t* mime, const wchar_t* extension,
                       DWORD format) {
  // All ids share every field but the first, so the table entries differ only in the value passed
  // as `first`.
  CLSID id{first, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  return ImageCodecInfo{id, mime, extension, format};
}

}  // namespace

const std::vector<ImageCodecInfo>& GetImageEncoders() {
  // Built once on first use; the returned reference stays valid for the rest of the program.
  static const std::vector<ImageCodecInfo> encoders = {
      Encoder(0x557cf400, L"image/bmp", L"*.BMP;*.DIB;*.RLE", kPictureBmp),
      Encoder(0x557cf401, L"image/jpeg", L"*.JPG;*.JPEG;*.JPE;*.JFIF", kPictureJpg),
      Encoder(0x557cf402, L"image/gif", L"*.GIF", kPictureGif),
      Encoder(0x557cf405, L"image/tiff", L"*.TIF;*.TIFF", kPictureTif),
      Encoder(0x557cf406, L"image/png", L"*.PNG", kPicturePng),
  };
  return encoders;
}

bool SaveImageToFile(const CxImage& picture, const char* path, const CLSID& encoder) {
  for (const ImageCodecInfo& info : GetImageEncoders())
    if (info.Clsid == encoder) return picture.IsValid() && picture.Save(path, info.Format);
  return false;
}
