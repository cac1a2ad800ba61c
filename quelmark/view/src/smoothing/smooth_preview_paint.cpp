// The preview pane of the smoothing dialog: the shown entities fitted into
// the pane as the main view would show them (its axis directions), then
// the user's wheel zoom; painted into a memory bitmap the pane shows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cadcore/kernel/drawable.h"
#include "geomkit/surface/qdc.h"
#include "geomkit/values/axis_flags.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/window/control_messages.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"
#include "view/smoothing/smooth_preview_dialog.h"

namespace {

// Same control as the dialog's preview pane; the two ids must stay equal.
constexpr int kPreviewPaneId = 1477;
constexpr int kPreviewFitMargin = 10;  // pixels kept free around the fitted picture
// Results are always drawn in this colour, whatever their own colour is.
constexpr COLORREF kPreviewResultColour = RGB(255, 0, 0);
// A source displayed in this colour is drawn black, so it shows on the white bitmap.
constexpr COLORREF kPreviewWhite = RGB(255, 255, 255);

Gk_Tran PreviewTranslation(double x, double y) {
  return translate_transf(Gk_Vec(x, y, 0.0));
}

}  // namespace

void CSmoothPreviewDlg::CreatePreviewSurface() {
  CWnd* pane = GetDlgItem(kPreviewPaneId);
  if (pane == nullptr) return;
  POINT origin{0, 0};
  pane->ClientToScreen(&origin);
  // Converts the pane's client origin into dialog coordinates, so the surface covers the pane
  // exactly, with the size taken from m_pane.
  ScreenToClient(&origin);
  surface_ = CreateWindowEx(0, "", "", WS_CHILD | WS_VISIBLE, origin.x, origin.y,
                            m_pane.right - m_pane.left, m_pane.bottom - m_pane.top, m_hWnd, nullptr,
                            nullptr, nullptr);
  if (surface_ == nullptr) return;
  platform::SetWindowHandler(surface_, [this](HWND h, UINT m, WPARAM w, LPARAM l) {
    return OnPreviewSurface(h, m, w, l);
  });
}

LRESULT CSmoothPreviewDlg::OnPreviewSurface(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      if (m_previewBitmap != nullptr) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, m_previewBitmap);
        BitBlt(dc, 0, 0, m_pane.right - m_pane.left, m_pane.bottom - m_pane.top, mem, 0, 0,
               SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // The background is not erased, since the bitmap copy paints the whole surface.
      return 1;
    case WM_MOUSEWHEEL: {
      // The surface sits on the pane, so its client coordinates match the pane's.
      POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      ::ScreenToClient(window, &p);
      OnMouseWheel(static_cast<short>(HIWORD(wparam)), p);
      return 0;
    }
    default:
      return ::DefWindowProc(window, message, wparam, lparam);
  }
}

// The full transform from the last DrawPreview, including the zoom.
Gk_Tran CSmoothPreviewDlg::PreviewTransform() const {
  return shown_;
}

void CSmoothPreviewDlg::DrawPreview() {
  const Gk_Rect box = ShownBox();
  const bool source_shown = m_hideSource == 0 && !Sources().empty();
  const bool result_shown = m_hideResult == 0 && !Results().empty();
  m_previewBox = box;
  // A box dimension below 1 counts as 1, so a flat or empty box does not divide by zero.
  const double f = std::max(box.width(), 1.0);
  const double g = std::max(box.heigh(), 1.0);
  const int width = m_pane.right - m_pane.left;
  const int height = m_pane.bottom - m_pane.top;
  const double fit_w = width - 2 * kPreviewFitMargin;
  const double fit_h = height - 2 * kPreviewFitMargin;
  // Scale to fit: a 300 by 200 pane leaves 280 by 180 inside the margins. A 50 by 20 box then
  // gives min(270 / 50, 170 / 20) = 5.4.
  const double sigma = std::min((fit_w - 10) / f, (fit_h - 10) / g);
  const Gk_Pt pane_centre((m_pane.left + m_pane.right) / 2, (m_pane.top + m_pane.bottom) / 2, 0);
  // x0 and y0 put the scaled box centred on the pane centre.
  const double x0 = pane_centre.x() - static_cast<long>(std::trunc(f * sigma)) / 2;
  const double y0 = pane_centre.y() - static_cast<long>(std::trunc(g * sigma)) / 2;

  // Mirrored about the box centre as the main view shows the drawing, then
  // scaled with the box's low corner on (x0, y0).
  const Gk_Pt c = box.center();
  Gk_Tran t = PreviewTranslation(-c.x(), -c.y());
  if (!g_x_dir) t = t * reflect_transf(Gk_Vec(1.0, 0.0, 0.0));
  if (g_y_dir) t = t * reflect_transf(Gk_Vec(0.0, 1.0, 0.0));
  t = t * PreviewTranslation(c.x(), c.y()) * scale_transf(sigma);
  // Moves the box's low corner (lt.x, rb.y) onto (x0, y0).
  t = t * PreviewTranslation(x0 - sigma * box.lt().x(), y0 - sigma * box.rb().y());
  fitted_ = t;
  // The user's view: the point under the anchor stays put between steps.
  const Gk_Pt A(pane_centre.x() - (m_panCentre.x() - m_anchor.x()) / m_previousZoom,
                pane_centre.y() - (m_panCentre.y() - m_anchor.y()) / m_previousZoom, 0);
  t = t * PreviewTranslation(-A.x(), -A.y()) * scale_transf(m_zoom) *
      PreviewTranslation(m_anchor.x(), m_anchor.y());
  shown_ = t;
  m_previousZoom = m_zoom;
  // Records where the pane centre's point ends up, for the next wheel step.
  m_panCentre = Gk_Pt((pane_centre.x() - A.x()) * m_zoom + m_anchor.x(),
                      (pane_centre.y() - A.y()) * m_zoom + m_anchor.y(), 0);

  // The transforms are updated even when nothing can be painted.
  if (width <= 0 || height <= 0 || m_hWnd == nullptr) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height makes a bottom-up bitmap.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC mem = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    DeleteDC(mem);
    return;
  }
  // Fills all four bytes of every pixel with 0xFF, which gives a white background.
  std::memset(bits, 0xFF, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  HGDIOBJ old = SelectObject(mem, bitmap);
  Gk_Qdc unused_surface;
  if (source_shown) {
    for (const auto& e : Sources()) {
      auto colour = static_cast<COLORREF>(e->general().display_color());
      if (colour == kPreviewWhite) colour = RGB(0, 0, 0);
      platform::ScopedPen pen(mem, PS_SOLID, 1, colour);
      e->draw(mem, unused_surface, t);
    }
  }
  if (result_shown) {
    platform::ScopedPen pen(mem, PS_SOLID, 1, kPreviewResultColour);
    for (const Result& r : Results()) r.entity->draw(mem, unused_surface, t);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  // The pane returns the bitmap it showed before, which is deleted unless it is the new one. The
  // destructor frees the last one.
  auto* previous = reinterpret_cast<HBITMAP>(SendDlgItemMessage(
      kPreviewPaneId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  if (previous != nullptr && previous != bitmap) DeleteObject(previous);
  m_previewBitmap = bitmap;
  // Repaints the surface without erasing it.
  if (surface_ != nullptr) ::InvalidateRect(surface_, nullptr, FALSE);
}
