// The document's picture helpers: conversion of a picture file into another
// format through the installed encoders, grey levels and dithering of a
// picture entity.
#include <algorithm>
#include <cctype>
#include <string>

#include "cadcore/entities/image.h"
#include "platform/dialogs/message_box.h"
#include "platform/picture/image_encoders.h"
#include "platform/picture/picture.h"
#include "shell/document/document.h"
#include "shell/language/language.h"

namespace {

// The text after the last ".", lower-cased; the whole path without ".".
std::string LowerExtension(const std::string& path) {
  std::string::size_type const dot = path.rfind('.');
  // The extension is taken from the last dot anywhere in the text. For example "a/b.PNG" gives
  // "png", and "photo" with no dot gives "photo" itself.
  std::string ext = dot == std::string::npos ? path : path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

bool IsWritableType(const std::string& ext) {
  // These are the only six accepted names, so "tif" is refused even though "tiff" is accepted.
  static const char* const kTypes[] = {"bmp", "jpg", "jpeg", "png", "tiff", "gif"};
  return std::any_of(std::begin(kTypes), std::end(kTypes),
                     [&](const char* type) { return ext == type; });
}

}  // namespace

CQuelmarkDoc::Conversion CQuelmarkDoc::ConvertPicture(const std::string& source,
                                                      const std::string& destination) {
  std::string ext = LowerExtension(destination);
  if (!IsWritableType(ext)) {
    MessageBox(nullptr, GetLangString(33064), "", MB_OK);
    return Conversion::kNotWritten;
  }
  // The MIME type for JPEG is image/jpeg, so "jpg" is renamed before the lookup.
  if (ext == "jpg") ext = "jpeg";
  // The extensions accepted above are plain ASCII.
  std::wstring const mime = L"image/" + std::wstring(ext.begin(), ext.end());
  CLSID encoder;
  // When no installed encoder matches the type, the result is kNotWritten and no message is shown.
  if (!GetEncoderClsid(mime.c_str(), &encoder)) return Conversion::kNotWritten;
  CxImage picture;
  // No format is given, so the loader decides it. kUnreadable is returned only when the source
  // fails to load.
  if (!picture.Load(source.c_str(), kPictureUnknown)) return Conversion::kUnreadable;
  return SaveImageToFile(picture, destination.c_str(), encoder) ? Conversion::kWritten
                                                                : Conversion::kNotWritten;
}

// True only for kWritten. The format written follows the destination's extension, as in
// ConvertPicture.
bool CQuelmarkDoc::LoadImageAsBmp(const std::string& source, const std::string& destination) {
  return ConvertPicture(source, destination) == Conversion::kWritten;
}

int CQuelmarkDoc::GetEncoderClsid(const wchar_t* mime_type, CLSID* clsid) {
  // Returns 0 and leaves clsid unchanged for null arguments or when no encoder matches. The first
  // encoder whose MimeType compares equal wins and gives 1.
  if (mime_type == nullptr || clsid == nullptr) return 0;
  for (const ImageCodecInfo& info : GetImageEncoders()) {
    if (info.MimeType == mime_type) {
      *clsid = info.Clsid;
      return 1;
    }
  }
  return 0;
}

void CQuelmarkDoc::MakeImageGray(Dw_Image* image) {
  CxImage* picture = image != nullptr ? image->image() : nullptr;
  // Pictures that are already grey are skipped, so the drawing is not rebuilt for no change.
  if (picture == nullptr || !picture->IsValid() || picture->IsGrayScale()) return;
  // The drawable is rebuilt only when the conversion reports success; on failure the old drawing
  // stays.
  if (picture->GrayScale()) image->build_draw();
}

void CQuelmarkDoc::DitherImage(Dw_Image* image) {
  CxImage* picture = image != nullptr ? image->image() : nullptr;
  if (picture == nullptr || !picture->IsValid()) return;
  // As with grey levels, the drawing is rebuilt only after a successful dither.
  if (picture->Dither(0)) image->build_draw();
}
