/*
 * Image lists and icons are heap objects whose own address serves as the handle, kept in two
 * mutex-guarded tables, and every entry point first validates its handle through Find, answering
 * -1, FALSE, nullptr or an empty image when it is unknown. Pixels are held as 32-bit ARGB: bitmaps
 * are read fully opaque through BitmapImage and cut into cells of the list's size, and icons are
 * copied from caller pixels and scaled to the list's size when put into one. Drawing writes pixels
 * one at a time with SetPixel and skips those under half alpha. The four system sign icons are
 * made once, carry no pixels, and survive DestroyIcon.
 */
#include "platform/controls/image_list.h"

#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "gdi/gdi_objects.h"
#include "gdi/surface.h"

// cx and cy fix the size of every image; images are addressed by position, so removing one shifts
// later indexes down.
struct HIMAGELIST__ {
  int cx = 0, cy = 0;
  std::vector<platform::ImagePixels> images;
};
struct HICON__ {
  platform::ImagePixels pixels;
  UINT sign = 0;  // MB_ICON* of one of the system's signs
};

namespace {

// The map key is the object's own address, so a handle is the pointer itself and Find rejects any
// value not returned by Add or already removed; Remove destroys the object by erasing its owner.
template <class T>
struct Table {
  std::mutex mutex;
  std::unordered_map<T*, std::unique_ptr<T>> live;
  T* Find(T* h) {
    std::lock_guard lock(mutex);
    auto it = live.find(h);
    return it == live.end() ? nullptr : it->second.get();
  }
  T* Add(std::unique_ptr<T> p) {
    T* h = p.get();
    std::lock_guard lock(mutex);
    live.emplace(h, std::move(p));
    return h;
  }
  bool Remove(T* h) {
    std::lock_guard lock(mutex);
    return live.erase(h) > 0;
  }
};

Table<HIMAGELIST__>& Lists() {
  static Table<HIMAGELIST__> t;
  return t;
}
Table<HICON__>& Icons() {
  static Table<HICON__> t;
  return t;
}

// Cuts a strip left to right into cells of the list's width: 48 pixels with cx 16 gives three
// images, 40 gives two and drops the last 8 columns. Rows past the strip's height stay 0, fully
// clear. Returns the first new index, or -1 when the strip is narrower than a cell.
int AddStrip(HIMAGELIST list, HBITMAP image, bool use_mask, COLORREF mask) {
  HIMAGELIST__* l = Lists().Find(list);
  platform::ImagePixels strip = platform::BitmapImage(image);
  if (l == nullptr || strip.width <= 0 || l->cx <= 0) return -1;
  const int first = static_cast<int>(l->images.size());
  for (int x0 = 0; x0 + l->cx <= strip.width; x0 += l->cx) {
    platform::ImagePixels one{
        l->cx, l->cy, std::vector<std::uint32_t>(static_cast<std::size_t>(l->cx) * l->cy, 0)};
    for (int y = 0; y < l->cy && y < strip.height; ++y)
      for (int x = 0; x < l->cx; ++x) {
        const std::uint32_t p = strip.argb[static_cast<std::size_t>(y) * strip.width + x0 + x];
        const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        // A pixel whose RGB equals the mask colour becomes 0, which DrawPixels skips because its
        // alpha is 0.
        one.argb[static_cast<std::size_t>(y) * l->cx + x] = (use_mask && c == mask) ? 0 : p;
      }
    l->images.push_back(std::move(one));
  }
  return static_cast<int>(l->images.size()) > first ? first : -1;
}

}  // namespace

// Flags and growth hints are ignored; only the cell size is kept.
HIMAGELIST ImageList_Create(int cx, int cy, UINT /*flags*/, int /*initial*/, int /*grow*/) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto l = std::make_unique<HIMAGELIST__>();
  l->cx = cx, l->cy = cy;
  return Lists().Add(std::move(l));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  return Lists().Remove(list) ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP /*mask*/) {
  return AddStrip(list, image, false, 0);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  return AddStrip(list, image, true, mask);
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  HIMAGELIST__* l = Lists().Find(list);
  HICON__* i = Icons().Find(icon);
  // A sign has no pixels here to put into the list.
  if (l == nullptr || i == nullptr || i->pixels.width <= 0) return -1;
  // Scaled to the list's size by nearest pixel.
  platform::ImagePixels one{l->cx, l->cy,
                            std::vector<std::uint32_t>(static_cast<std::size_t>(l->cx) * l->cy)};
  // Nearest pixel: a 32x32 icon in a 16x16 list reads source column x*32/16, so destination column
  // 5 takes source column 10.
  for (int y = 0; y < l->cy; ++y)
    for (int x = 0; x < l->cx; ++x)
      one.argb[static_cast<std::size_t>(y) * l->cx + x] =
          i->pixels.argb[static_cast<std::size_t>(y * i->pixels.height / l->cy) * i->pixels.width +
                         x * i->pixels.width / l->cx];
  // An index out of range, -1 included, appends; otherwise the image there is replaced.
  if (index < 0 || index >= static_cast<int>(l->images.size())) {
    l->images.push_back(std::move(one));
    return static_cast<int>(l->images.size()) - 1;
  }
  l->images[index] = std::move(one);
  return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  HIMAGELIST__* l = Lists().Find(list);
  if (l == nullptr) return FALSE;
  // A negative index removes every image.
  if (index < 0) {
    l->images.clear();
    return TRUE;
  }
  if (index >= static_cast<int>(l->images.size())) return FALSE;
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  HIMAGELIST__* l = Lists().Find(list);
  return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  HIMAGELIST__* l = Lists().Find(list);
  if (l == nullptr) return FALSE;
  if (cx) *cx = l->cx;
  if (cy) *cy = l->cy;
  return TRUE;
}

static void DrawPixels(HDC dc, int x, int y, const platform::ImagePixels& p) {
  for (int r = 0; r < p.height; ++r)
    for (int c = 0; c < p.width; ++c) {
      const std::uint32_t v = p.argb[static_cast<std::size_t>(r) * p.width + c];
      if ((v >> 24) < 128) continue;  // no blending: half-clear pixels are clear
      SetPixel(dc, x + c, y + r, RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    }
}

// The style is ignored and the image is drawn at its stored size.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT /*style*/) {
  HIMAGELIST__* l = Lists().Find(list);
  if (l == nullptr || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  DrawPixels(dc, x, y, l->images[index]);
  return TRUE;
}

HICON CreateIconFromPixels(int width, int height, const std::uint32_t* argb) {
  if (width <= 0 || height <= 0 || argb == nullptr) return nullptr;
  auto i = std::make_unique<HICON__>();
  // Copies width*height values, so the caller's buffer must hold at least that many.
  i->pixels = platform::ImagePixels{
      width, height,
      std::vector<std::uint32_t>(argb, argb + static_cast<std::size_t>(width) * height)};
  return Icons().Add(std::move(i));
}

BOOL DestroyIcon(HICON icon) {
  // The system's signs are shared: destroying one leaves it.
  if (platform::IconSign(icon) != 0) return TRUE;
  return Icons().Remove(icon) ? TRUE : FALSE;
}

// Size, step, brush and flags are ignored; a sign icon has no pixels, so it draws nothing yet
// returns TRUE.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int /*width*/, int /*height*/, UINT /*step*/,
                HBRUSH /*brush*/, UINT /*flags*/) {
  HICON__* i = Icons().Find(icon);
  if (i == nullptr) return FALSE;
  DrawPixels(dc, x, y, i->pixels);
  return TRUE;
}

namespace platform {

ImagePixels ImageListImage(HIMAGELIST list, int index) {
  HIMAGELIST__* l = Lists().Find(list);
  if (l == nullptr || index < 0 || index >= static_cast<int>(l->images.size())) return {};
  return l->images[index];
}

ImagePixels IconImage(HICON icon) {
  HICON__* i = Icons().Find(icon);
  return i ? i->pixels : ImagePixels{};
}

HICON SignIcon(UINT sign) {
  static constexpr UINT kSigns[] = {MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING,
                                    MB_ICONINFORMATION};
  // Built once on the first call, in kSigns order, so the loop below finds a sign's icon by
  // position; an unknown sign gives nullptr.
  static const std::vector<HICON> icons = [] {
    std::vector<HICON> made;
    for (const UINT s : kSigns) {
      auto i = std::make_unique<HICON__>();
      i->sign = s;
      made.push_back(Icons().Add(std::move(i)));
    }
    return made;
  }();
  for (std::size_t k = 0; k < std::size(kSigns); ++k)
    if (kSigns[k] == sign) return icons[k];
  return nullptr;
}

UINT IconSign(HICON icon) {
  HICON__* i = Icons().Find(icon);
  // Zero for unknown handles and for icons made from pixels, which is how DestroyIcon tells them
  // from signs.
  return i ? i->sign : 0;
}

ImagePixels BitmapImage(HBITMAP bitmap) {
  // Read straight from the bitmap's pixels, as GetPixel reads them.
  const detail::BitmapObject* b = detail::FindBitmap(bitmap);
  if (b == nullptr || b->surface == nullptr || b->surface->width() <= 0) return {};
  const detail::Surface& s = *b->surface;
  ImagePixels out{s.width(), s.height(),
                  std::vector<std::uint32_t>(static_cast<std::size_t>(s.width()) * s.height())};
  std::uint32_t* to = out.argb.data();
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const COLORREF c = s.ColorFromPixel(s.Read(x, y));
      *to++ = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  return out;
}

}  // namespace platform
