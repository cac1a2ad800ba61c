// The reference-point command of the modify bar: the dialog chooses which
// point of the selection box the X and Y edits show; the choice is kept in
// "Config.ini" [CUSTOMER] "SelectPos" and shown by the button's icon.
#include <cstdio>
#include <map>

#include "cadcore/kernel/entity_extents.h"
#include "platform/files/ini_file.h"
#include "platform/frame/frame.h"
#include "platform/resources/resources.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "view/commands/reference_point.h"
#include "view/commands/selection_dialogs.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr UINT kReferenceButton = 32797;

std::string ThreeDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

void CQuelmarkView::OnReferencePoint() {
  CRefPointDlg dialog;
  dialog.m_position = state_.m_iSelectPos;
  if (dialog.DoModal() != IDOK) return;
  state_.m_iSelectPos = dialog.m_position;
  Gk_Rect box, overall;
  api_dw_get_entity_list_rect(m_operation.selection(), box, overall);
  const Gk_Pt r = ReferencePoint(box, state_.m_iSelectPos);
  if (platform::Frame* frame = Frame()) {
    // The frame keeps showing the icon: each is loaded once and kept.
    static std::map<int, HICON> icons;
    const int id = ReferencePointIcon(state_.m_iSelectPos);
    HICON& icon = icons[id];
    if (icon == nullptr) icon = LoadIcon(nullptr, id);
    if (icon != nullptr) frame->SetControlIcon(kReferenceButton, icon);
  }
  if (state_.m_pEditX != nullptr) state_.m_pEditX->SetWindowText(ThreeDecimals(r.x()));
  if (state_.m_pEditY != nullptr) state_.m_pEditY->SetWindowText(ThreeDecimals(r.y()));
  IniFile config(ConfigIniPath().c_str());
  config.WriteInt("CUSTOMER", "SelectPos", state_.m_iSelectPos);
}
