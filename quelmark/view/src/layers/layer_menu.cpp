// The layer buttons of tool bar 127 (current layer and assignment of the
// selection) and the layer pop-up menu 228 of the drawing bar, which chooses
// the layer new entities are drawn on.
#include <array>
#include <string>

#include "platform/frame/frame.h"
#include "platform/menus/menu.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/view/layer_ids.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kLayerMenu = 228;
constexpr UINT kLayerButton = 32873;

}  // namespace

void CQuelmarkView::OnLayerButton(int layer) {
  m_nCurrentLayer = layer;
  AssignSelectionToLayer(layer, true);
}

void CQuelmarkView::OnLayerMenu() {
  HMENU menu = LoadMenu(nullptr, kLayerMenu);
  if (menu == nullptr) return;
  HMENU popup = GetSubMenu(menu, 0);
  std::vector<HBITMAP> bitmaps;
  for (int layer = 0; layer < kMenuLayerCount; ++layer) {
    const LayerMenuItem& item = kLayerMenuItems[static_cast<std::size_t>(layer)];
    const std::string text = GetLangString(item.text);
    ModifyMenu(popup, item.command, MF_BYCOMMAND | MF_STRING, item.command, text.c_str());
    if (HBITMAP bitmap = LoadBitmap(nullptr, item.bitmap)) {
      SetMenuItemBitmaps(popup, item.command, MF_BYCOMMAND, bitmap, bitmap);
      bitmaps.push_back(bitmap);
    }
  }
  // At the pointer, which is on the tool bar's layer button when it runs
  // the command, wherever the mouse last crossed the view.
  POINT at{0, 0};
  GetCursorPos(&at);
  TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
  DestroyMenu(menu);
  for (HBITMAP b : bitmaps) DeleteObject(b);
}

void CQuelmarkView::OnLayerMenuItem(int layer) {
  if (layer < 0 || layer >= kMenuLayerCount) return;
  document_.m_currentLayer = layer;
  platform::Frame* frame = Frame();
  if (frame == nullptr) return;
  // The frame keeps showing the icon: each is loaded once and kept.
  static std::array<HICON, kMenuLayerCount> icons{};
  HICON& icon = icons[static_cast<std::size_t>(layer)];
  if (icon == nullptr) icon = LoadIcon(nullptr, kLayerMenuItems[static_cast<std::size_t>(layer)].icon);
  if (icon != nullptr) frame->SetControlIcon(kLayerButton, icon);
  frame->UpdateCommandUi();
}
