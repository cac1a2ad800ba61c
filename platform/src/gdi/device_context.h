#pragma once
// The state behind an HDC: what it draws into, the selected objects, the
// settings, the current position and an open path.
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "surface.h"

namespace platform::detail {
struct RegionShape;
class ClipMask;
}  // namespace platform::detail

struct HDC__ {
  enum class Kind { kMemory, kWindow, kRecording, kNull };
  enum class PathState { kNone, kOpen, kClosed };
  struct Figure {
    std::vector<POINT> points;
    bool closed = false;
  };

  Kind kind = Kind::kNull;
  HBITMAP bitmap = nullptr;  // memory DCs
  HWND window = nullptr;     // window DCs
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  POINT position{0, 0};
  int rop2 = R2_COPYPEN;
  int bk_mode = OPAQUE;
  COLORREF bk_color = RGB(255, 255, 255);
  COLORREF text_color = RGB(0, 0, 0);
  UINT text_align = TA_LEFT | TA_TOP;
  int arc_direction = AD_COUNTERCLOCKWISE;
  PathState path_state = PathState::kNone;
  std::vector<Figure> path;
  // The selected clip region (null: none) and its pixels on the last surface
  // drawn into, made when first needed (clip_region.h).
  std::shared_ptr<const platform::detail::RegionShape> clip;
  mutable std::shared_ptr<const platform::detail::ClipMask> clip_mask;
  platform::GdiCallLog* log = nullptr;
};

namespace platform::detail {

// Makes a DC with the default objects selected.
HDC NewDC(HDC__::Kind kind, HWND window);
// Null unless `dc` is a live DC.
HDC__* FindDC(HDC dc);
// Deselects everything and frees the DC; false for a dead handle.
bool DestroyDC(HDC dc);

// The pixels the DC draws into, null when it draws nowhere.
Surface* TargetSurface(const HDC__& dc);

// Appends a call to the DC's log, if it has one.
void Record(const HDC__& dc, const char* name, std::vector<long> args, std::string text = {});
// Describes a GDI object for the log: "pen(0,1,0x0000FF)", "brush(solid,0x...)".
std::string DescribeObject(HGDIOBJ object);
// "brush(null)", "brush(solid,0x0000FF)", "brush(hatch3,0x0000FF)".
std::string DescribeBrush(const BrushInfo& brush);

}  // namespace platform::detail
