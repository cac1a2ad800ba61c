#pragma once
// Looking at drawn pixels: PNG files for a reviewer, text rows for tests.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

// Writes what a DC draws into (a memory DC's bitmap, a window's client
// area), a bitmap, or a window as an RGB PNG. False when there are no pixels
// or the file cannot be written.
bool WritePng(const std::filesystem::path& file, HDC dc);
bool WritePng(const std::filesystem::path& file, HBITMAP bitmap);
bool WritePng(const std::filesystem::path& file, HWND window);

// One string per row of `area` (clipped to the surface): each pixel becomes
// its character in `legend`, or `other`. Compact golden images for tests.
std::vector<std::string> PixelRows(HDC dc, const RECT& area, const std::map<COLORREF, char>& legend,
                                   char other = '?');

}  // namespace platform
