/*
 * Edits two hole fields of a used layer, the diameter and the punch time, in the layer's vector
 * record, and writes them into that layer's LAYINF section of the settings file. OnInitDialog
 * copies the two values from the record that the row names, and OnOK reads the edits back, stores
 * them into the same record and writes the section. Record resolves the row through the used-layer
 * table. When it finds nothing, the edits show the members as they were, and OK ends the dialog
 * without storing or writing anything.
 */
#include "layers/dialog/hole_param_dlg.h"

#include <cstdio>

#include "cnc/module/file_module.h"
#include "platform/files/ini_file.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"

namespace {

constexpr int kDiameterEdit = 1609;
constexpr int kPunchTimeEdit = 1467;

}  // namespace

CHoleParamDlg::CHoleParamDlg(CAppState& state, int row, CWnd* parent)
    : CDialog(IDD, parent), state_(state), m_row(row) {}

// The row indexes m_vUsedLay, and the entry's layer indexes m_vLayInfo, the vector table, whatever
// mode the entry has. Null when either index is out of range.
LayerInfo* CHoleParamDlg::Record() const {
  CFileModule* module = state_.m_pFileModule;
  if (module == nullptr || m_row < 0 || m_row >= static_cast<int>(module->m_vUsedLay.size()))
    return nullptr;
  const int layer = module->m_vUsedLay[static_cast<std::size_t>(m_row)].layer;
  if (layer < 0 || layer >= static_cast<int>(module->m_vLayInfo.size())) return nullptr;
  return &module->m_vLayInfo[static_cast<std::size_t>(layer)];
}

BOOL CHoleParamDlg::OnInitDialog() {
  // Copied before the base initialisation, so the edits start from the record's values.
  if (const LayerInfo* r = Record()) {
    m_diameter = r->HOLEDIA;
    m_time = r->HOLETIME;
  }
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  return TRUE;
}

void CHoleParamDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kDiameterEdit, m_diameter);
  DDX_Text(dx, kPunchTimeEdit, m_time);
}

void CHoleParamDlg::OnOK() {
  // The members change only when both fields are numbers.
  const double diameter = m_diameter;
  // A failed exchange may already have written the first member, so both saved copies are put
  // back.
  const int time = m_time;
  if (!UpdateData(TRUE)) {
    m_diameter = diameter;
    m_time = time;
    return;
  }
  if (LayerInfo* r = Record()) {
    r->HOLEDIA = m_diameter;
    r->HOLETIME = m_time;
    char section[32];
    // The section takes the record's own layer number, not the row. Only these two keys are
    // rewritten, and the section's other keys stay as they are.
    std::snprintf(section, sizeof section, "LAYINF%d", r->layer);
    IniFile ini(ConfigIniPath().string().c_str());
    ini.WriteDouble(section, "HOLEDIA", r->HOLEDIA);
    ini.WriteInt(section, "HOLETIME", r->HOLETIME);
  }
  EndDialog(IDOK);
}
