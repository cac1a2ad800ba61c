/*
 * Edits one layer's work speed, acceleration, laser 1 and laser 2 minimum and maximum powers, and
 * its two delays. Record() finds the layer by going from the dialog's row through m_vUsedLay to an
 * index into m_vLayInfo. OnInitDialog copies the record into the members before the base class
 * runs, so the data exchange fills the edits with those values. OnOK reads the edits back, checks
 * their ranges, writes the record and saves the same values under the layer's ini section.
 */
#include "layers/dialog/layer_speed_dlg.h"

#include <cstdio>

#include "cnc/module/file_module.h"
#include "layers/dialog/layer_dialog_text.h"
#include "platform/files/ini_file.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"

namespace {

constexpr int kSpeedEdit = 1469, kAccEdit = 1470;
constexpr int kMin1Edit = 1610, kMax1Edit = 1611, kMin2Edit = 1612, kMax2Edit = 1613;
constexpr int kOutDelayEdit = 1614, kCloseDelayEdit = 1615;
constexpr int kSpeedInputError = 32917;

// Builds the range shown when a value is refused; for example, high = 500 gives "0.00~500.00".
std::string SpeedRangeText(double high) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2f%s%.2f", 0.0, "~", high);
  return text;
}

}  // namespace

CLayerSpeedDlg::CLayerSpeedDlg(CAppState& state, int row, CWnd* parent)
    : CDialog(IDD, parent), state_(state), m_row(row) {}

LayerInfo* CLayerSpeedDlg::Record() const {
  CFileModule* module = state_.m_pFileModule;
  // Returns null for a missing module, a row outside m_vUsedLay, or a layer index outside
  // m_vLayInfo.
  if (module == nullptr || m_row < 0 || m_row >= static_cast<int>(module->m_vUsedLay.size()))
    return nullptr;
  const int layer = module->m_vUsedLay[static_cast<std::size_t>(m_row)].layer;
  if (layer < 0 || layer >= static_cast<int>(module->m_vLayInfo.size())) return nullptr;
  return &module->m_vLayInfo[static_cast<std::size_t>(layer)];
}

BOOL CLayerSpeedDlg::OnInitDialog() {
  // Without a record the members keep their initial values.
  if (const LayerInfo* r = Record()) {
    m_speed = r->WORKSPEED;
    m_acc = r->WORKACC;
    m_min1 = r->MINLASERENERGY;
    m_max1 = r->LASERENERGY;
    m_min2 = r->MINLASERENERGY1;
    m_max2 = r->LASERENERGY1;
    m_outDelay = r->dLsOutDelay;
    m_closeDelay = r->CloseDelay;
  }
  // Must come after the member copy, because the base class runs the data exchange that puts the
  // members into the edits.
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  keys_.Watch(m_hWnd, {kSpeedEdit, kAccEdit, kMin1Edit, kMax1Edit, kMin2Edit, kMax2Edit,
                       kOutDelayEdit, kCloseDelayEdit});
  return TRUE;
}

void CLayerSpeedDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSpeedEdit, m_speed);
  DDX_Text(dx, kAccEdit, m_acc);
  DDX_Text(dx, kMin1Edit, m_min1);
  DDX_Text(dx, kMax1Edit, m_max1);
  DDX_Text(dx, kMin2Edit, m_min2);
  DDX_Text(dx, kMax2Edit, m_max2);
  DDX_Text(dx, kOutDelayEdit, m_outDelay);
  DDX_Text(dx, kCloseDelayEdit, m_closeDelay);
}

void CLayerSpeedDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const std::string error = LayerDialogText(IDD, kSpeedInputError);
  // The range is written negated so that a NaN fails too; the first failing field is reported and
  // the dialog stays open.
  if (!(m_speed >= 0.0 && m_speed <= state_.m_dMaxVel)) {
    RefuseLayerField(m_hWnd, kSpeedEdit, error, SpeedRangeText(state_.m_dMaxVel));
    return;
  }
  if (!(m_acc >= 0.0 && m_acc <= state_.m_dMaxAcc)) {
    RefuseLayerField(m_hWnd, kAccEdit, error, SpeedRangeText(state_.m_dMaxAcc));
    return;
  }
  // The powers allow a slack down to -0.00001 so that zero passes, and they are checked in the
  // order min1, min2, max1, max2. The delays are not range-checked at all.
  for (auto [id, value] : {std::pair{kMin1Edit, m_min1}, std::pair{kMin2Edit, m_min2},
                           std::pair{kMax1Edit, m_max1}, std::pair{kMax2Edit, m_max2}}) {
    if (!(value >= -0.00001 && value <= 100.0)) {
      RefuseLayerField(m_hWnd, id, error, "0~100");
      return;
    }
  }
  // If no record is found, the dialog still closes with IDOK but nothing is stored.
  LayerInfo* r = Record();
  if (r != nullptr) {
    r->WORKSPEED = m_speed;
    r->WORKACC = m_acc;
    r->MINLASERENERGY = m_min1;
    r->LASERENERGY = m_max1;
    r->MINLASERENERGY1 = m_min2;
    r->LASERENERGY1 = m_max2;
    r->dLsOutDelay = m_outDelay;
    r->CloseDelay = m_closeDelay;
    char section[32];
    // The section is named after the record's own layer number, not the row; layer 3 gives
    // "LAYINF3".
    std::snprintf(section, sizeof section, "LAYINF%d", r->layer);
    IniFile ini(ConfigIniPath().string().c_str());
    ini.WriteDouble(section, "CloseDelay", r->CloseDelay);
    ini.WriteDouble(section, "dLsOutDelay", r->dLsOutDelay);
    ini.WriteDouble(section, "WORKSPEED", r->WORKSPEED);
    ini.WriteDouble(section, "WORKACC", r->WORKACC);
    // The powers in full, as the layer parameter dialog writes these keys:
    // whole numbers here would lose the fraction at the next start.
    ini.WriteDouble(section, "LASERENERGY", r->LASERENERGY);
    ini.WriteDouble(section, "LASERENERGY1", r->LASERENERGY1);
    ini.WriteDouble(section, "MINLASERENERGY", r->MINLASERENERGY);
    ini.WriteDouble(section, "MINLASERENERGY1", r->MINLASERENERGY1);
  }
  EndDialog(IDOK);
}
