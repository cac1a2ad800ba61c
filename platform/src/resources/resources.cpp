/*
 * Finds the resource folder, which is either an override or "resources" beside the program, and
 * loads picture files into ARGB pixels. Icons and bitmaps are built from the icon and bitmap
 * atlases. LoadIcon maps four stock ids to sign icons and takes every other id from the icon
 * atlas. LoadBitmap turns a bitmap-atlas picture into a 32-bit top-down DIB section.
 * MissingResources reports ids that an atlas does not place.
 */
#include "platform/resources/resources.h"

#include <cstring>
#include <mutex>

#include "picture_atlas.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/picture/picture.h"

namespace platform {
namespace {

struct Folder {
  std::mutex mutex;
  std::filesystem::path override_folder;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

std::filesystem::path IconFolder() {
  return ResourceFolder() / "icons";
}
std::filesystem::path BitmapFolder() {
  return ResourceFolder() / "bitmaps";
}

std::string MissingPicture(const std::filesystem::path& folder, int id) {
  return (folder / "atlas.png").string() + ": no picture " + std::to_string(id);
}

}  // namespace

std::filesystem::path ResourceFolder() {
  std::lock_guard lock(TheFolder().mutex);
  // An empty override means none is set, so setting an empty path restores the default folder.
  if (!TheFolder().override_folder.empty()) return TheFolder().override_folder;
  return ProgramFolder() / "resources";
}

void SetResourceFolderOverride(const std::filesystem::path& folder) {
  std::lock_guard lock(TheFolder().mutex);
  TheFolder().override_folder = folder;
}

std::optional<ImagePixels> LoadPicturePixels(const std::filesystem::path& file) {
  CxImage picture;
  if (!picture.Load(file.c_str())) return std::nullopt;
  // Refuse sizes that would not fit the layer's surfaces.
  const DWORD w = picture.GetWidth(), h = picture.GetHeight();
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return std::nullopt;
  ImagePixels out;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.argb = picture.ArgbPixels();
  return out;
}

HBITMAP CreateBitmapFromPixels(const ImagePixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = pixels.width;
  // A negative height stores rows top first, so pixel index y * width + x in argb lands at the
  // same index in the section.
  info.bmiHeader.biHeight = -pixels.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  // Clear pixels show as white, as on a dialog's face.
  auto* out = static_cast<std::uint32_t*>(bits);
  for (std::size_t i = 0; i < pixels.argb.size(); ++i) {
    const std::uint32_t p = pixels.argb[i];
    // Alpha is dropped: a pixel with alpha below 128 becomes white, and any other keeps its RGB.
    // For example, 0x7FFF0000 gives 0x00FFFFFF, while 0x80FF0000 gives 0x00FF0000.
    out[i] = (p >> 24) < 128 ? 0x00FFFFFFu : (p & 0x00FFFFFFu);
  }
  return bitmap;
}

std::vector<std::string> MissingResources(std::span<const int> icons,
                                          std::span<const int> bitmaps) {
  std::vector<std::string> missing;
  // Each lookup reads the folder's atlas on first use, so this call also loads and caches both
  // atlases.
  for (int id : icons)
    if (!AtlasPicture(IconFolder(), id)) missing.push_back(MissingPicture(IconFolder(), id));
  for (int id : bitmaps)
    if (!AtlasPicture(BitmapFolder(), id)) missing.push_back(MissingPicture(BitmapFolder(), id));
  return missing;
}

}  // namespace platform

HICON LoadIcon(void* /*instance*/, int id) {
  // Only these four stock ids bypass the atlas; every other id, including an unknown one, is
  // looked up in the icon atlas.
  switch (id) {
    case IDI_HAND:
      return platform::SignIcon(MB_ICONERROR);
    case IDI_QUESTION:
      return platform::SignIcon(MB_ICONQUESTION);
    case IDI_EXCLAMATION:
      return platform::SignIcon(MB_ICONWARNING);
    case IDI_ASTERISK:
      return platform::SignIcon(MB_ICONINFORMATION);
  }
  std::optional<platform::ImagePixels> p = platform::AtlasPicture(platform::IconFolder(), id);
  return p ? CreateIconFromPixels(p->width, p->height, p->argb.data()) : nullptr;
}

HBITMAP LoadBitmap(void* /*instance*/, int id) {
  std::optional<platform::ImagePixels> p = platform::AtlasPicture(platform::BitmapFolder(), id);
  return p ? platform::CreateBitmapFromPixels(*p) : nullptr;
}
