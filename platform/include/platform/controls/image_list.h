#pragma once
// Image lists (icons for combo boxes, trees, tabs and list views) and icons:
// 32-bit images held as pixels, drawn by the GDI layer or shown by a backend.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/control_messages.h"

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Adds the bitmap cut into images of the list's width; answers the first
// index, -1 on failure. With a mask colour, pixels of that colour are clear.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);  // -1 appends
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
  return ImageList_ReplaceIcon(list, -1, icon);
}
BOOL ImageList_Remove(HIMAGELIST list, int index);  // -1: all
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// Icons: an image with alpha.
HICON CreateIconFromPixels(int width, int height, const std::uint32_t* argb);
BOOL DestroyIcon(HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH brush,
                UINT flags);

namespace platform {
// An image's pixels, 0xAARRGGBB, rows top-down.
struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
ImagePixels ImageListImage(HIMAGELIST list, int index);
ImagePixels IconImage(HICON icon);
// The system's sign of a kind (`sign` one of MB_ICONERROR, MB_ICONQUESTION,
// MB_ICONWARNING, MB_ICONINFORMATION; null for any other value): one shared
// icon each, without pixels of its own, which a backend draws as it draws
// the sign of its message boxes.
HICON SignIcon(UINT sign);
// The MB_ICON* value of a sign icon; 0 for every other icon.
UINT IconSign(HICON icon);
// The pixels of a bitmap (HBITMAP), opaque.
ImagePixels BitmapImage(HBITMAP bitmap);
}  // namespace platform
