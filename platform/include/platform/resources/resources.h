#pragma once
// Icons and bitmaps named by resource id, read from the program's resource
// folder: each of resources/icons and resources/bitmaps holds one atlas
// (atlas.png, with atlas.txt placing every id in it), read once. A program
// checks the ones it needs at start (MissingResources) and stops with a
// clear message instead of running on without them.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/controls/image_list.h"
#include "platform/loop/message_loop.h"

// The system's signs, as LoadIcon gives them (platform::SignIcon).
inline constexpr int IDI_HAND = 32513;
inline constexpr int IDI_QUESTION = 32514;
inline constexpr int IDI_EXCLAMATION = 32515;
inline constexpr int IDI_ASTERISK = 32516;
inline constexpr int IDI_ERROR = IDI_HAND;
inline constexpr int IDI_WARNING = IDI_EXCLAMATION;
inline constexpr int IDI_INFORMATION = IDI_ASTERISK;

// The program's icon `id`, or for an IDI_* id the system's sign; null when
// missing.
HICON LoadIcon(void* instance, int id);
HBITMAP LoadBitmap(void* instance, int id);  // 32-bit, top-down; null when missing
// A cursor of the program's own, by name: resources/cursors/<name>.png with
// its hot spot from the "<name> x y" line of resources/cursors/hotspots.txt
// (the picture's centre when it has none). The same name answers the same
// cursor; null when the picture is missing or unreadable.
HCURSOR LoadCursor(void* instance, const char* name);

namespace platform {

// <program folder>/resources, or the override (empty restores it).
std::filesystem::path ResourceFolder();
void SetResourceFolderOverride(const std::filesystem::path& folder);
// Decodes a picture file of any format the picture class reads into
// top-down 0xAARRGGBB pixels (opaque where the picture has no alpha).
std::optional<ImagePixels> LoadPicturePixels(const std::filesystem::path& file);
HBITMAP CreateBitmapFromPixels(const ImagePixels& pixels);
// What is wrong with the listed icons and bitmaps: one message naming the
// atlas for each id it cannot give (an unreadable atlas gives none).
std::vector<std::string> MissingResources(std::span<const int> icons, std::span<const int> bitmaps);

// A cursor LoadCursor made by name: its picture and hot spot, for the
// backends; null for the system cursors.
struct NamedCursor {
  std::string name;
  ImagePixels pixels;
  POINT hotspot{0, 0};
};
const NamedCursor* FindNamedCursor(int cursor_id);

}  // namespace platform
