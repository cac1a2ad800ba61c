#include "entities/shown_metafile.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/picture/metafile.h"

// A top-down 32-bit surface in a memory DC, freed with the object.
class Shown_Metafile::Pixels : public platform::ScopedSurface {
 public:
  using ScopedSurface::ScopedSurface;
};

namespace {

// The ground a picture is played over: a colour a picture is not expected
// to paint (white and black are everywhere), so that what the play left of
// it is where the surface shows through.
constexpr std::uint32_t kUnpainted = 0x01FE03;  // red 1, green 254, blue 3

using Box = Shown_Metafile::Box;

bool contains(Box const& outer, Box const& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

Box moved(Box r, long dx, long dy) {
  return Box{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

Shown_Metafile::Shown_Metafile() = default;
Shown_Metafile::~Shown_Metafile() = default;

Shown_Metafile::Outcome Shown_Metafile::show(const Metafile& picture, HDC dc, Box box) {
  long const cx = box.right - box.left;
  long const cy = box.bottom - box.top;
  BITMAP surface{};
  HGDIOBJ const bitmap = dc != nullptr ? GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
  if (cx <= 0 || cy <= 0 || bitmap == nullptr ||
      GetObject(bitmap, sizeof surface, &surface) != sizeof surface || surface.bmWidth <= 0 ||
      surface.bmHeight <= 0)
    return Outcome::kCannot;
  long const sw = surface.bmWidth;
  long const sh = surface.bmHeight;
  Box const visible{std::max(box.left, 0L), std::max(box.top, 0L), std::min(box.right, sw),
                    std::min(box.bottom, sh)};
  if (visible.left >= visible.right || visible.top >= visible.bottom) return Outcome::kFromKept;
  Box const wanted = moved(visible, -box.left, -box.top);
  Outcome outcome = Outcome::kFromKept;
  if (kept_ == nullptr || cx != cx_ || cy != cy_ || !contains(part_, wanted)) {
    // The whole picture when it has no more pixels than the surface, so
    // that pans show it without playing; else the part on the surface.
    bool const whole = cx <= sw * sh / cy;
    if (!play(picture, whole ? Box{0, 0, cx, cy} : wanted, cx, cy, sw, sh)) return Outcome::kCannot;
    outcome = Outcome::kPlayed;
  }
  lay(dc, visible, box);
  return outcome;
}

bool Shown_Metafile::play(const Metafile& picture, Box part, long cx, long cy, long surface_w,
                          long surface_h) {
  kept_.reset();
  auto pixels = std::make_unique<Pixels>(part.right - part.left, part.bottom - part.top);
  if (!pixels->ok()) return false;
  pixels->Fill(kUnpainted);
  // The work one play straight onto the surface may do.
  Metafile_Work work;
  work.budget = metafile_play_budget(surface_w, surface_h);
  // From the bottom edge upwards over the source from its origin: upright.
  picture.Render(pixels->dc(), -part.left, cy - part.top, cx, -cy, 0, 0, picture.GetWidth(),
                 picture.GetHeight(), &work);
  kept_ = std::move(pixels);
  cx_ = cx;
  cy_ = cy;
  part_ = part;
  return true;
}

void Shown_Metafile::lay(HDC dc, Box visible, Box box) const {
  long const w = visible.right - visible.left;
  long const h = visible.bottom - visible.top;
  Pixels under(w, h);
  if (!under.ok()) return;
  BitBlt(under.dc(), 0, 0, static_cast<int>(w), static_cast<int>(h), dc,
         static_cast<int>(visible.left), static_cast<int>(visible.top), SRCCOPY);
  long const x0 = visible.left - box.left - part_.left;
  long const y0 = visible.top - box.top - part_.top;
  for (long y = 0; y < h; ++y) {
    std::uint32_t const* from = kept_->row(y0 + y) + x0;
    std::uint32_t* to = under.row(y);
    for (long x = 0; x < w; ++x) {
      std::uint32_t const colour = from[x] & 0x00FFFFFFu;
      if (colour != kUnpainted) to[x] = colour | (to[x] & 0xFF000000u);
    }
  }
  BitBlt(dc, static_cast<int>(visible.left), static_cast<int>(visible.top), static_cast<int>(w),
         static_cast<int>(h), under.dc(), 0, 0, SRCCOPY);
}
