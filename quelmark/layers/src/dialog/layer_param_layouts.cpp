// The four layouts of the layer parameter dialog: labels and column titles,
// the controls each shows, the record fields behind the nine edits, and the
// same-power box that makes laser 2 take laser 1's values.
#include "layers/dialog/layer_param_dlg.h"

#include "cnc/module/file_module.h"
#include "layers/dialog/layer_dialog_text.h"
#include "platform/files/ini_file.h"
#include "platform/window/control_messages.h"
#include "shell/state/program_folder.h"

namespace {

// Control ids of the relabelled labels A to C, the low and high column titles, the laser 1 and
// laser 2 edits of each column, and the edits for fields B and C.
constexpr int kLabelA = 1109, kLabelB = 1106, kLabelC = 1594;
constexpr int kTitleLow = 1101, kTitleHigh = 1102;
constexpr int kEditHigh1 = 1098, kEditHigh2 = 1099, kEditLow1 = 1104, kEditLow2 = 1105;
constexpr int kEditB = 1107, kEditC = 1595;

// Text ids passed to LayerDialogText for labels A to C, the option label and the low and high
// column titles of one layout group.
struct LayoutTexts {
  int a, b, c, option, low, high;
};

constexpr LayoutTexts kCutTexts{33147, 33146, 33179, 33168, 33172, 33173};
constexpr LayoutTexts kDotTexts{33160, 33149, 33158, 33159, 33172, 33173};
// Engrave, engrave outline and bitmap all use this one set.
constexpr LayoutTexts kEngraveTexts{33167, 33165, 33166, 33169, 33174, 33175};

// These three layouts read the bitmap fields of the record (BMPVEL, LASERBMPENERGY and the rest)
// instead of the work fields, and they share one same-power setting.
bool IsEngraving(CLayerParamDlg::Layout l) {
  return l == CLayerParamDlg::Layout::kEngrave || l == CLayerParamDlg::Layout::kEngraveOutline ||
         l == CLayerParamDlg::Layout::kBitmap;
}

}  // namespace

// Cut and dot share one ini key and the engraving layouts share another, so ticking the box in cut
// also sets it for dot but not for engraving.
const char* CLayerParamDlg::SamePowerKey(Layout layout) {
  return IsEngraving(layout) ? "isamp2to1" : "isame2to1";
}

// Collapses the five layouts to three; every engraving layout falls through to kEngraving.
LayerParamLayout CLayerParamDlg::RuleLayout(Layout layout) {
  if (layout == Layout::kCut) return LayerParamLayout::kCut;
  if (layout == Layout::kDot) return LayerParamLayout::kDot;
  return LayerParamLayout::kEngraving;
}

void CLayerParamDlg::ApplyLayoutTexts(Layout layout) {
  const LayoutTexts& t = layout == Layout::kCut   ? kCutTexts
                         : layout == Layout::kDot ? kDotTexts
                                                  : kEngraveTexts;
  for (auto [id, text] : {std::pair{kLabelA, t.a}, std::pair{kLabelB, t.b}, std::pair{kLabelC, t.c},
                          std::pair{kOptionLabel, t.option}, std::pair{kTitleLow, t.low},
                          std::pair{kTitleHigh, t.high}})
    SetDlgItemText(id, LayerDialogText(IDD, text));
  // Controls are only shown here, never hidden, so anything hidden beforehand stays hidden unless
  // it is listed for this layout.
  std::vector<int> shown;
  if (layout == Layout::kCut) shown = {kOption, kOptionLabel, kAdvanced};
  if (layout == Layout::kDot) shown = {kOption};
  if (IsEngraving(layout)) {
    shown = {kScanMode, kScanDirLabel, kScanDir};
    if (layout != Layout::kBitmap) shown.push_back(kScanSettings);
    if (layout == Layout::kEngraveOutline) {
      shown.push_back(kAdvanced);
      // The outline layout also selects the third entry of the work-mode list.
      SendDlgItemMessage(kWorkMode, CB_SETCURSEL, 2, 0);
    }
  }
  for (int id : shown)
    if (CWnd* c = GetDlgItem(id)) c->ShowWindow(SW_SHOW);
  // Cut and dot start with field C enabled, and ApplySamePower disables it again only for the
  // engraving layouts.
  if (!IsEngraving(layout))
    if (CWnd* c = GetDlgItem(kEditC)) c->EnableWindow(TRUE);
}

void CLayerParamDlg::CopyRecordToMembers(Layout layout, const LayerInfo& r) {
  LayerParamValues& v = m_values;
  if (IsEngraving(layout)) {
    v.speed = r.BMPVEL;
    v.acc = r.BMPACC;
    v.low1 = r.dStLaser1;
    v.low2 = r.dStLaser2;
    v.high1 = r.LASERBMPENERGY;
    v.high2 = r.LASERBMPENERGY1;
    v.fieldA = r.STEP;
    v.fieldB = r.dPoLen1;
    v.fieldC = r.dPoLen2;
    v.scanMode = r.SCANMODE;
    // A scan direction below 1, such as -1 or 0, is stored as 0.
    v.scanDir = r.SCANDIR < 1 ? 0 : r.SCANDIR;
    return;
  }
  v.speed = r.WORKSPEED;
  v.acc = r.WORKACC;
  v.low1 = r.MINLASERENERGY;
  v.low2 = r.MINLASERENERGY1;
  v.high1 = r.LASERENERGY;
  v.high2 = r.LASERENERGY1;
  // Cut fills fields A to C with the two delays and LEN, and dot with the hole time, spacing and
  // hole length; a non-zero flag in either case becomes option 1.
  if (layout == Layout::kCut) {
    v.fieldA = r.dLsOutDelay;
    v.fieldB = r.CloseDelay;
    v.fieldC = r.LEN;
    m_option = r.SmallHole != 0 ? 1 : 0;
  } else {
    v.fieldA = r.dHoleTime;
    v.fieldB = r.dSpacLen;
    v.fieldC = r.dHolelen;
    m_option = r.bHoleCeter != 0 ? 1 : 0;
  }
}

void CLayerParamDlg::LoadLayout(Layout layout) {
  // With no record nothing changes, not even m_layout.
  LayerInfo* record = Record();
  if (record == nullptr) return;
  m_layout = layout;
  ApplyLayoutTexts(layout);
  CopyRecordToMembers(layout, *record);
  // The order matters: labels first, then values, then the clamp, so the same-power copy below
  // works on clamped laser 1 values.
  if (IsEngraving(layout)) ClampEngravingParams(m_values);
  IniFile ini(ConfigIniPath().string().c_str());
  const char* key = SamePowerKey(layout);
  m_same = ini.ReadInt("FILEDOWN", key, -1);
  // A missing key counts as set and is written so, as the next store would.
  if (m_same < 0) {
    m_same = 1;
    ini.WriteInt("FILEDOWN", key, 1);
  }
  m_values.samePower = m_same == 1;
  // Passing true writes the copied laser 2 values back into the record at once.
  ApplySamePower(layout, true);
}

void CLayerParamDlg::ApplySamePower(Layout layout, bool copy_into_record) {
  const bool same = m_same == 1;
  const bool engraving = IsEngraving(layout);
  for (int id : {kEditHigh2, kEditLow2})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(same ? FALSE : TRUE);
  // For cut and dot, field C is only ever enabled here and never disabled, because it is not tied
  // to laser 1 in those layouts.
  if (engraving || !same)
    if (CWnd* c = GetDlgItem(kEditC)) c->EnableWindow(same ? FALSE : TRUE);
  if (!same) return;
  LayerParamValues& v = m_values;
  v.high2 = v.high1;
  v.low2 = v.low1;
  // Engraving ties field C to field B, so a B of 0.3 makes C 0.3.
  if (engraving) v.fieldC = v.fieldB;
  // Without copy_into_record only the members change.
  LayerInfo* r = copy_into_record ? Record() : nullptr;
  if (r == nullptr) return;
  if (engraving) {
    r->LASERBMPENERGY1 = v.high2;
    r->dStLaser2 = v.low2;
    r->dPoLen2 = v.fieldC;
  } else {
    r->LASERENERGY1 = v.high2;
    r->MINLASERENERGY1 = v.low2;
  }
}

void CLayerParamDlg::OnSamePower() {
  m_same = IsDlgButtonChecked(kSamePower) == BST_CHECKED ? 1 : 0;
  const bool engraving = IsEngraving(m_layout);
  if (m_same == 1) {
    for (int id : {kEditHigh2, kEditLow2})
      if (CWnd* c = GetDlgItem(id)) c->EnableWindow(FALSE);
    // When the box is checked, the laser 1 edit texts are copied as typed into the laser 2 edits;
    // m_values is not touched here.
    SetDlgItemText(kEditHigh2, GetDlgItemText(kEditHigh1));
    SetDlgItemText(kEditLow2, GetDlgItemText(kEditLow1));
    if (engraving) {
      if (CWnd* c = GetDlgItem(kEditC)) c->EnableWindow(FALSE);
      SetDlgItemText(kEditC, GetDlgItemText(kEditB));
    }
  } else {
    // Unchecking enables field C as well, for every layout.
    for (int id : {kEditHigh2, kEditLow2, kEditC})
      if (CWnd* c = GetDlgItem(id)) c->EnableWindow(TRUE);
  }
  // The choice is stored at once under this layout's key, so it is kept even if the dialog is not
  // closed with OK.
  IniFile ini(ConfigIniPath().string().c_str());
  ini.WriteInt("FILEDOWN", SamePowerKey(m_layout), m_same);
}
