// Apply of the layer parameter dialog: the checks of the chosen work mode,
// the store into the record, the regrouping under one undo step, the
// refresh of the pane and the layer's settings sections.
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "layers/dialog/layer_dialog_text.h"
#include "layers/dialog/layer_param_dlg.h"
#include "layers/regroup/layer_regroup.h"
#include "platform/files/ini_file.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_tree.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "view/view/quelmark_view.h"

namespace {

// The layer mode of each work-mode list entry, in list order: 0 cut, 1 engraving, 2 cut after
// engraving, 3 dot. It must agree with kWorkModeOfEntry and the layout tables in
// layer_param_dlg.cpp.
constexpr int kModeOfWorkEntry[] = {kLayerModeCut, kLayerModeEngrave, kLayerModeCutAfterEngrave,
                                    kLayerModeDot};

// Gathers the machine's speed and acceleration limits from the program state into the form the
// checks take.
LayerParamLimits LimitsOf(const CAppState& s) {
  LayerParamLimits m;
  m.startVel = s.m_dStartVel;
  m.dkStartVel = s.m_dDkStartVel;
  m.startAcc = s.m_dStartAcc;
  m.sCurve = s.m_bBsVel;
  m.maxVel = s.m_dMaxVel;
  m.maxAcc = s.m_dMaxAcc;
  m.maxBmpVel = s.m_dMaxBmpVel;
  m.maxBmpAcc = s.m_dMaxBmpAcc;
  return m;
}

}  // namespace

// A bitmap row is kBitmap whatever its one-entry list shows. For a vector row the list entry picks
// the layout, and no selection (-1) or any other index gives kNone.
CLayerParamDlg::Layout CLayerParamDlg::ChosenLayout() const {
  if (IsBitmapRow()) return Layout::kBitmap;
  switch (static_cast<int>(SendDlgItemMessage(kWorkMode, CB_GETCURSEL, 0, 0))) {
    case 0:
      return Layout::kCut;
    case 1:
      return Layout::kEngrave;
    case 2:
      return Layout::kEngraveOutline;
    case 3:
      return Layout::kDot;
    default:
      return Layout::kNone;
  }
}

bool CLayerParamDlg::Refuse(const LayerParamRefusal& refusal) {
  return RefuseLayerField(m_hWnd, refusal.field, LayerDialogText(IDD, refusal.textId),
                          refusal.range);
}

// Any return of false leaves the dialog open, and the record keeps its old values, because the
// checks run before anything is stored.
bool CLayerParamDlg::OnApply() {
  CQuelmarkView* view = View();
  if (view != nullptr) {
    // Shown at once: a refused field below keeps the dialog open, and the
    // entities must not still look selected behind it.
    view->Operation().clear_selectlist(false);
    view->Invalidate();
  }
  LayerInfo* record = Record();
  if (record == nullptr) return false;
  if (!UpdateData(TRUE)) return false;
  // The boxes are exchanged as ints. Same-power counts as set only at state 1.
  m_values.option = m_option != 0;
  m_values.samePower = m_same == 1;
  const Layout checks = ChosenLayout();
  // No work mode selected: nothing is checked, stored or written.
  if (checks == Layout::kNone) return false;
  if (auto refusal = CheckLayerParams(RuleLayout(checks), m_values, LimitsOf(state_)))
    return Refuse(*refusal);

  const bool bitmap = IsBitmapRow();
  if (bitmap) {
    m_chosenMode = 0;
  } else {
    // Here the entry is 0..3, because a vector row reaching this line had a layout other than
    // kNone.
    const int entry = static_cast<int>(SendDlgItemMessage(kWorkMode, CB_GETCURSEL, 0, 0));
    record->mode = kModeOfWorkEntry[entry];
    m_chosenMode = record->mode;
    record->pause = m_pause != 0 ? 1 : 0;
  }
  // Kept open to the end, where the layer's two sections are written through it.
  IniFile ini(ConfigIniPath().string().c_str());
  // The same-power state is remembered per layout key in FILEDOWN, and it is written before the
  // store, which reads m_values.samePower.
  ini.WriteInt("FILEDOWN", SamePowerKey(checks), m_same);
  StoreLayerParams(RuleLayout(checks), m_values, *record, bitmap);
  MembersToControls();  // the store may have clamped or copied fields

  const int layer = LayerIndex();
  if (view != nullptr) {
    Dw_Operation& op = view->Operation();
    // The regroup of the layer's entities goes into one undo command, so one undo takes the whole
    // mode change back.
    op.rec_cmd_begin("LAY");
    RegroupLayerForMode(*view, layer, m_shownMode, m_chosenMode);
    op.rec_cmd_end();
  }
  m_modified = false;
  if (view != nullptr) {
    view->Operation().clear_selectlist(false);
    view->Invalidate();
  }
  // Posted, so the pane rebuilds its rows from the used-layer table after this handler returns.
  if (pane_ != nullptr) ::PostMessage(pane_, WM_USER + 1, 0, 0);
  // m_shownMode follows the applied mode only here, so a second Apply in the same mode passes
  // equal modes to the regroup.
  if (m_chosenMode != m_shownMode) {
    if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
    m_shownMode = m_chosenMode;
  }
  CFileModule* module = Module();
  const auto at = static_cast<std::size_t>(layer);
  // The sections are written only when both tables hold the layer's index. Otherwise the record
  // stays stored in memory but is not written.
  if (module != nullptr && at < module->m_vLayInfo.size() && at < module->m_vBmpLayInfo.size())
    WriteLayerParamKeys(ini, layer, module->m_vLayInfo[at], module->m_vBmpLayInfo[at]);
  return true;
}
