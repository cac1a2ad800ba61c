#pragma once
// Helpers of the snap, tool and rubber suites: an entity whose pick answers
// what the test asks, and a snapshot of a window's pixels.
#include <vector>

#include "cadcore/kernel/drawable.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

// Picked whenever the snap pass asks: reports `hit` and `code`. Its box is
// the rectangle of lt and rb.
class FakePick : public Dw_Drawable {
 public:
  FakePick(Gk_Pt hit, int code, Gk_Pt lt = Gk_Pt(-100, 100, 0), Gk_Pt rb = Gk_Pt(100, -100, 0),
           Dw_ID id = kLines)
      : hit_(hit), code_(code), id_(id) {
    rect() = Gk_Rect(lt, rb);
  }
  Dw_ID object_id() const override { return id_; }
  Dw_Type object_type() const override { return kGeometry; }
  bool pick(Gk_Pt const&, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code, int&) override {
    ++picks;
    last_tolerance = tolerance;
    if (!answers) return false;
    hit = hit_;
    if (code_ >= 0) code = code_;  // a negative code leaves the caller's value
    return true;
  }

  bool answers = true;
  int picks = 0;
  double last_tolerance = -1.0;

 private:
  Gk_Pt hit_;
  int code_;
  Dw_ID id_;
};

// Every pixel of the window's client area, row by row.
inline std::vector<COLORREF> window_pixels(HWND wnd) {
  RECT client{};
  GetClientRect(wnd, &client);
  HDC dc = GetDC(wnd);
  std::vector<COLORREF> out;
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < client.right; ++x) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(wnd, dc);
  return out;
}
