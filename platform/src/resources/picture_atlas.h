#pragma once
// The pictures of a resource folder (icons, bitmaps) come from one atlas:
// <folder>/atlas.png holds them side by side and <folder>/atlas.txt places
// each ("id x y width height" a line, "#" starts a comment). The atlas is
// read once per folder and kept for the process.
#include <filesystem>
#include <optional>

#include "platform/controls/image_list.h"

namespace platform {

// The picture `id` of the atlas in `folder`; nullopt when the atlas is
// missing or unreadable or does not place that id inside its picture.
std::optional<ImagePixels> AtlasPicture(const std::filesystem::path& folder, int id);

}  // namespace platform
