#pragma once
// Recording of GDI calls, so tests can assert exact drawing sequences: a
// recording DC logs and draws nothing; a log attached to any DC (or to every DC
// a window hands out) records while that DC keeps drawing.
#include <string>
#include <utility>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

struct PenInfo {
  int style = 0;
  int width = 0;
  COLORREF color = 0;
  bool operator==(const PenInfo&) const = default;
};
struct BrushInfo {
  UINT style = 0;  // BS_SOLID, BS_NULL or BS_HATCHED
  COLORREF color = 0;
  int hatch = 0;  // HS_* of a hatched brush
  bool operator==(const BrushInfo&) const = default;
};
struct FontInfo {
  std::string face;
  int height = 0;
  int width = 0;
  int escapement = 0;
  int weight = 0;
  bool italic = false;
  bool operator==(const FontInfo&) const = default;
};

// One call with its integer arguments in order (points flattened to x, y),
// its text, and the DC state it ran with: the objects selected and the
// settings after the call.
struct GdiCall {
  std::string name;
  std::vector<long> args;
  std::string text;
  PenInfo pen;
  BrushInfo brush;
  FontInfo font;
  int rop2 = 0;
  int bk_mode = 0;
  COLORREF bk_color = 0;
  COLORREF text_color = 0;
  UINT text_align = 0;
  bool in_path = false;  // made between BeginPath and EndPath
  bool clipped = false;  // a clip region was selected

  // "LineTo(10,20)", "TextOut(5,6,\"text\")", "SelectObject(pen(0,1,0x0000FF))";
  // with_state appends the pen, brush and raster operation, and " clipped"
  // while a clip region is selected.
  std::string ToString(bool with_state = false) const;
};

class GdiCallLog {
 public:
  const std::vector<GdiCall>& Calls() const { return calls_; }
  // ToString of every call.
  std::vector<std::string> Lines(bool with_state = false) const;
  // Only the calls that draw (no SelectObject, Set* or Get*).
  std::vector<std::string> DrawingLines(bool with_state = false) const;
  void Clear() { calls_.clear(); }
  void Add(GdiCall call) { calls_.push_back(std::move(call)); }

 private:
  std::vector<GdiCall> calls_;
};

// Attaches `log` (null detaches) to one DC, or to every DC that GetDC hands out
// for `window` from now on (a null window: the screen's DCs). The log must
// outlive the attachment.
void SetCallLog(HDC dc, GdiCallLog* log);
void SetWindowCallLog(HWND window, GdiCallLog* log);

// A DC that records every call and draws nothing; owns its log.
class RecordingDC {
 public:
  RecordingDC();
  ~RecordingDC();
  RecordingDC(const RecordingDC&) = delete;
  RecordingDC& operator=(const RecordingDC&) = delete;

  HDC hdc() const { return dc_; }
  GdiCallLog& log() { return log_; }
  const std::vector<GdiCall>& Calls() const { return log_.Calls(); }
  std::vector<std::string> Lines(bool with_state = false) const { return log_.Lines(with_state); }
  std::vector<std::string> DrawingLines(bool with_state = false) const {
    return log_.DrawingLines(with_state);
  }
  void Clear() { log_.Clear(); }

 private:
  GdiCallLog log_;
  HDC dc_;
};

}  // namespace platform
