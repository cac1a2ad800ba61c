/*
 * A dialog page for multi-head work mode, pen and red-laser options, and motion and velocity
 * parameters, all held in CAppState. Refresh copies the state into the controls and sets which
 * controls are enabled. The command handlers then keep the radio buttons, check boxes and enabled
 * states consistent as the user clicks. Preset selection only fills the edit fields. Nothing
 * reaches the state until OnApply, which first runs Check (parse every numeric field, then
 * Validate the ranges). After that it copies the controls into the state, writes the MULHEAD and
 * VEL_PARA configuration sections, and updates the dual-head fields of m_sysParam.
 */
#include "settings/pages/process_page.h"

#include <array>
#include <optional>

#include "settings/common/page_support.h"
#include "settings/pages/machine_values.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

constexpr int kSingle = 1293, kSmart = 1294, kManual = 1303, kMirror = 1601;
constexpr int kWorkDis = 1298, kMinDisY = 1305, kMirDis = 1306;
constexpr int kContinuous = 1289, kErrRadius = 1302, kAutoBreak = 1440;
constexpr int kPen = 1292, kPenHigh = 1575, kRedLaser2 = 1576;
constexpr int kPenOffX = 1466, kPenOffY = 1467, kUpTime = 1470, kDownTime = 1472;
constexpr int kStartVel = 1036, kBmpStartVel = 1050, kNoneVel = 1035, kNoneAcc = 1048;
constexpr int kXData = 1037, kYData = 1049, kCure = 1203, kSCurve = 1442;
constexpr int kStartAcc = 1038, kJerk = 1051, kPrecision = 1136;
constexpr int kPresetList = 1643, kPresetButton = 1642;
constexpr std::array<int, 6> kSCurveControls{1070, 1038, 1071, 1051, 1572, 1307};

// Its double fields follow the initializer order below: cure, none_acc, start_vel, bmp_start_vel,
// precision, jerk, start_acc.
struct Preset {
  const char* key;  // of its name in the language file
  const char* name;
  double cure, none_acc, start_vel, bmp_start_vel, precision, jerk, start_acc;
};
constexpr std::array<Preset, 5> kPresets{{
    {"PresetSlow", "慢速加工", 18.0, 1500.0, 3.0, 5.0, 0.1, 20000.0, 50.0},
    {"PresetPrecise", "精度加工", 18.0, 2000.0, 3.0, 8.0, 0.03, 30000.0, 100.0},
    {"PresetNormal", "普通加工", 21.0, 2500.0, 5.0, 8.0, 0.3, 40000.0, 300.0},
    {"PresetFast", "快速加工", 25.0, 3500.0, 8.0, 15.0, 0.5, 70000.0, 700.0},
    {"PresetVeryFast", "超快速加工", 30.0, 5000.0, 10.0, 20.0, 1.0, 100000.0, 1500.0},
}};

// A whole-number time of the pen, 0..5000 ms.
constexpr const char* kPenTimeRangeKey = "PenTimeRange";
constexpr const char* kPenTimeRange = "请输入0~5000之间的整数";

}  // namespace

// All four work-mode radios except smart split share OnModeRadio. Smart split has its own handler,
// because OnModeRadio can redirect to it.
CProcessParamPage::CProcessParamPage(CAppState& state) : CDialog(IDD, nullptr), state_(state) {
  for (int id : {kSingle, kManual, kMirror}) MapCommand(id, [this, id] { OnModeRadio(id); });
  MapCommand(kSmart, [this] { OnSmartSplit(); });
  MapCommand(kContinuous, [this] { OnContinuous(); });
  MapCommand(kPen, [this] { OnPen(); });
  MapCommand(kRedLaser2, [this] { OnRedLaser2(); });
  MapCommand(kSCurve, [this] { OnSCurve(); });
  // The pen-high flag flips on every click instead of reading the box, so it only stays in step
  // because Refresh sets both the flag and the box from the same state value.
  MapCommand(kPenHigh, [this] { pen_high_ = !pen_high_; });
  MapCommand(kPresetButton, [this] {
    // CB_GETCURSEL returns -1 when nothing is selected, which ApplyPreset rejects.
    ApplyPreset(static_cast<int>(SendDlgItemMessage(kPresetList, CB_GETCURSEL)));
  });
  // Each edit of a pen time is checked as it is typed, not only on apply.
  for (int id : {kUpTime, kDownTime}) MapControl(id, EN_CHANGE, [this, id] { OnPenTime(id); });
}

BOOL CProcessParamPage::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

BOOL CProcessParamPage::OnInitDialog() {
  CDialog::OnInitDialog();
  keys_.Watch(m_hWnd, {kWorkDis, kMinDisY, kMirDis, kErrRadius, kPenOffX, kPenOffY, kUpTime,
                       kDownTime, kStartVel, kBmpStartVel, kNoneVel, kNoneAcc, kXData, kYData,
                       kCure, kStartAcc, kJerk, kPrecision});
  Refresh();
  return TRUE;
}

LRESULT CProcessParamPage::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // On this message the page redoes its texts and reloads the preset names with no selection,
  // leaving the other fields as they are.
  if (message == WM_USER + 4) {
    TranslateDialog(m_hWnd, static_cast<int>(IDD));
    FillPresets(false);
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

void CProcessParamPage::Enable(int id, bool on) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

bool CProcessParamPage::DualHead() const {
  // With the link open, the controller record decides dual-head. Otherwise the stored multi-head
  // setting does. Validate reads only the stored setting.
  if (settings::LinkOpen(state_)) return state_.m_sysParam.dualHead == 1;
  return state_.m_iMulEnable == 1;
}

// With select, the third entry (index 2, PresetNormal) is selected. Without it, the combo box
// shows no selection.
void CProcessParamPage::FillPresets(bool select) {
  HWND list = ::GetDlgItem(m_hWnd, kPresetList);
  ::SendMessage(list, CB_RESETCONTENT, 0, 0);
  for (const Preset& p : kPresets)
    ::SendMessage(list, CB_ADDSTRING, 0,
                  reinterpret_cast<LPARAM>(ReadLangText(p.key, p.name)));
  ::SendMessage(list, CB_SETCURSEL, select ? 2 : static_cast<WPARAM>(-1), 0);
}

void CProcessParamPage::ShowSCurve(bool on) {
  for (int id : kSCurveControls)
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void CProcessParamPage::Refresh() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  CAppState& s = state_;
  numbers_.Show(*this, kMinDisY, "%.2f", s.m_dMinDisY);
  numbers_.Show(*this, kMirDis, "%.2f", s.m_dMirDis);
  numbers_.Show(*this, kWorkDis, "%.2f", s.m_dWorkDis);
  const int radios[] = {kSingle, kSmart, kManual, kMirror};
  for (int i = 0; i < 4; ++i)
    CheckDlgButton(radios[i], s.m_iWorkStyle == i ? BST_CHECKED : BST_UNCHECKED);
  const bool dual = DualHead();
  // With one head, the work-mode radios and distances are locked, and continuous mode, auto break,
  // error radius and the second red laser are freed.
  if (!dual) {
    for (int id : {kSingle, kSmart, kManual, kMirror, kWorkDis, kMinDisY, kMirDis}) Enable(id, false);
    for (int id : {kContinuous, kAutoBreak, kErrRadius, kRedLaser2}) Enable(id, true);
  } else {
    for (int id : {kSingle, kSmart, kManual, kMirror, kMinDisY}) Enable(id, true);
    CheckDlgButton(kRedLaser2, BST_UNCHECKED);
    Enable(kRedLaser2, false);
    // Dual-head mode clears the stored second red laser at once. This changes the state even if
    // the page is never applied.
    s.m_bRedLaser2 = false;
    Enable(kMirDis, s.m_iWorkStyle == 3);
    Enable(kAutoBreak, false);
    Enable(kErrRadius, false);
    Enable(kWorkDis, s.m_iWorkStyle == 2);
    Enable(kMinDisY, s.m_iWorkStyle == 2);
  }
  CheckDlgButton(kAutoBreak, s.m_iAutoBreak ? BST_CHECKED : BST_UNCHECKED);
  // Mirror mode on dual heads forbids continuous mode and clears m_iLianXu in the state directly.
  if (dual && s.m_iWorkStyle == 3) {
    CheckDlgButton(kContinuous, BST_UNCHECKED);
    Enable(kContinuous, false);
    s.m_iLianXu = 0;
    Enable(kErrRadius, false);
  } else {
    CheckDlgButton(kContinuous, s.m_iLianXu == 1 ? BST_CHECKED : BST_UNCHECKED);
    Enable(kErrRadius, s.m_iLianXu == 1);
  }
  // This overrides the earlier auto-break enabling, so auto break is usable only while continuous
  // mode is checked.
  Enable(kAutoBreak, IsDlgButtonChecked(kContinuous) == BST_CHECKED);

  CheckDlgButton(kPen, s.m_iPen ? BST_CHECKED : BST_UNCHECKED);
  pen_high_ = s.m_bPenHight;
  CheckDlgButton(kPenHigh, pen_high_ ? BST_CHECKED : BST_UNCHECKED);
  const bool pen = s.m_iPen != 0;
  for (int id : {kPenHigh, kPenOffX, kPenOffY, kUpTime, kDownTime}) Enable(id, pen);
  // The second red laser takes priority over the pen. The pen box is unchecked, only the offsets
  // stay editable, and the next apply stores m_iPen as 0.
  if (s.m_bRedLaser2) {
    CheckDlgButton(kPen, BST_UNCHECKED);
    Enable(kPenOffX, true);
    Enable(kPenOffY, true);
    for (int id : {kUpTime, kDownTime, kPenHigh}) Enable(id, false);
  }
  CheckDlgButton(kRedLaser2, s.m_bRedLaser2 ? BST_CHECKED : BST_UNCHECKED);
  // s_curve_ is flipped by OnSCurve and gates the S-curve-only checks in Validate.
  s_curve_ = s.m_bBsVel;
  CheckDlgButton(kSCurve, s_curve_ ? BST_CHECKED : BST_UNCHECKED);
  ShowSCurve(s_curve_);

  numbers_.Show(*this, kStartAcc, "%.2f", s.m_dStartAcc);
  numbers_.Show(*this, kJerk, "%.2f", s.m_dNoneJerk);
  numbers_.Show(*this, kErrRadius, "%.3f", s.m_dErrRadius);
  numbers_.Show(*this, kXData, "%.2f", s.m_dXData);
  numbers_.Show(*this, kYData, "%.2f", s.m_dYData);
  numbers_.Show(*this, kCure, "%.2f", s.m_dCure);
  numbers_.Show(*this, kNoneAcc, "%.2f", s.m_dNoneAcc);
  numbers_.Show(*this, kNoneVel, "%.2f", s.m_dNoneVel);
  numbers_.Show(*this, kStartVel, "%.2f", s.m_dStartVel);
  numbers_.Show(*this, kBmpStartVel, "%.2f", s.m_dDkStartVel);
  numbers_.Show(*this, kPenOffX, "%.2f", s.m_dPenOffx);
  numbers_.Show(*this, kPenOffY, "%.2f", s.m_dPenOffy);
  SetDlgItemInt(kUpTime, static_cast<UINT>(s.m_iUpPenTime));
  SetDlgItemInt(kDownTime, static_cast<UINT>(s.m_iDownPenTime));
  numbers_.Show(*this, kPrecision, "%.3f", s.m_dErrorLen);
  // Filling the presets last selects the normal preset in the list, but the fields keep the values
  // from the state.
  FillPresets(true);
}

void CProcessParamPage::ApplyPreset(int index) {
  // Only the edit fields change, and some are shown with fewer decimals than Refresh uses. The
  // state stays as it was until apply.
  if (index < 0 || index >= static_cast<int>(kPresets.size())) return;
  const Preset& p = kPresets[static_cast<std::size_t>(index)];
  numbers_.Show(*this, kCure, "%.1f", p.cure);
  numbers_.Show(*this, kNoneAcc, "%.1f", p.none_acc);
  numbers_.Show(*this, kStartVel, "%.1f", p.start_vel);
  numbers_.Show(*this, kBmpStartVel, "%.1f", p.bmp_start_vel);
  numbers_.Show(*this, kPrecision, "%.2f", p.precision);
  numbers_.Show(*this, kJerk, "%.1f", p.jerk);
  numbers_.Show(*this, kStartAcc, "%.1f", p.start_acc);
}

void CProcessParamPage::OnModeRadio(int id) {
  // While a layout is present, any work-mode click shows message 33083 and forces smart split.
  if (settings::LayoutPresent(state_)) {
    settings::ShowText(this, 33083);
    OnSmartSplit();
    return;
  }
  for (int r : {kSingle, kSmart, kManual, kMirror}) CheckDlgButton(r, r == id ? BST_CHECKED : BST_UNCHECKED);
  // Only single mode keeps the continuous box. Every other mode unchecks it.
  if (id != kSingle) CheckDlgButton(kContinuous, BST_UNCHECKED);
  if (id == kSingle) {
    Enable(kContinuous, true);
    for (int w : {kWorkDis, kMinDisY, kMirDis}) Enable(w, false);
  } else if (id == kManual) {
    for (int w : {kWorkDis, kMinDisY, kContinuous}) Enable(w, true);
    for (int w : {kMirDis, kErrRadius, kAutoBreak}) Enable(w, false);
  } else {
    Enable(kMirDis, true);
    for (int w : {kWorkDis, kMinDisY, kContinuous, kErrRadius, kAutoBreak}) Enable(w, false);
  }
}

void CProcessParamPage::OnSmartSplit() {
  for (int r : {kSingle, kSmart, kManual, kMirror})
    CheckDlgButton(r, r == kSmart ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kContinuous, BST_UNCHECKED);
  Enable(kContinuous, true);
  for (int w : {kWorkDis, kMinDisY, kMirDis, kErrRadius, kAutoBreak}) Enable(w, false);
}

void CProcessParamPage::OnContinuous() {
  const bool on = IsDlgButtonChecked(kContinuous) == BST_CHECKED;
  Enable(kErrRadius, on);
  Enable(kAutoBreak, on);
}

void CProcessParamPage::OnPen() {
  const bool on = IsDlgButtonChecked(kPen) == BST_CHECKED;
  if (on) CheckDlgButton(kRedLaser2, BST_UNCHECKED);
  for (int id : {kPenHigh, kPenOffX, kPenOffY, kUpTime, kDownTime}) Enable(id, on);
}

void CProcessParamPage::OnRedLaser2() {
  const bool on = IsDlgButtonChecked(kRedLaser2) == BST_CHECKED;
  if (on) {
    CheckDlgButton(kPen, BST_UNCHECKED);
    for (int id : {kPenHigh, kPenOffX, kPenOffY}) Enable(id, true);
    for (int id : {kUpTime, kDownTime}) Enable(id, false);
  } else {
    for (int id : {kPenHigh, kPenOffX, kPenOffY}) Enable(id, false);
  }
}

void CProcessParamPage::OnPenTime(int id) {
  const std::optional<long long> v = platform::ParseInteger(GetDlgItemText(id));
  const std::string text = GetDlgItemText(id);
  // Empty text is allowed, so the user can clear a field while typing. Otherwise the text must
  // parse as an integer from 0 to 5000.
  if (text.empty() || (v && *v >= 0 && *v <= 5000)) return;
  settings::ShowPlain(this, settings::NamedMessage(*this, id, ReadLangText(kPenTimeRangeKey, kPenTimeRange)));
  // Setting the text raises another change notification, and the 0 then passes the check.
  SetDlgItemText(id, "0");
}

void CProcessParamPage::OnSCurve() {
  s_curve_ = !s_curve_;
  ShowSCurve(s_curve_);
}

double CProcessParamPage::Value(int id) {
  return numbers_.ReadLoose(*this, id);
}

bool CProcessParamPage::Validate(Heads& heads) {
  const CAppState& s = state_;
  // Starts from the stored distances and mode, but the minimum Y distance always comes from its
  // field, even when multi-head is off.
  heads = Heads{s.m_iWorkStyle, Value(kMinDisY), s.m_dWorkDis, s.m_dMirDis};
  if (s.m_iMulEnable == 1) {
    const int radios[] = {kSingle, kSmart, kManual, kMirror};
    for (int i = 0; i < 4; ++i)
      if (IsDlgButtonChecked(radios[i]) == BST_CHECKED) heads.work_style = i;
    const double work = Value(kWorkDis);
    const bool manual = heads.work_style == 2;
    // Example: with m_dMinDis 50, a manual work distance of 30 shows message 33078 and resets the
    // field to 50.
    if (manual && work < s.m_dMinDis) {
      settings::ShowText(this, 33078);
      numbers_.Show(*this, kWorkDis, "%.2f", s.m_dMinDis);
      return false;
    }
    // A negative work distance is refused in every mode. A distance beyond the real width is
    // refused only in manual mode.
    if (work < 0.0 || (manual && work > s.m_dWidthReal)) {
      settings::ShowText(this, 33091);
      numbers_.Show(*this, kWorkDis, "%.2f", s.m_dWorkDis);
      return false;
    }
    heads.work_dis = work;
    const double mirror = Value(kMirDis);
    // A negative mirror distance matters only in mirror mode.
    if (mirror < 0.0 && heads.work_style == 3) {
      settings::ShowText(this, 33092);
      numbers_.Show(*this, kMirDis, "%.2f", s.m_dMirDis);
      return false;
    }
    heads.mirror_dis = mirror;
  }
  struct Check {
    int id;
    double low, high;
    std::string range;
    bool only_s_curve;
    int focus;
  };
  auto value = [this](int id) { return Value(id); };
  const double start_vel = value(kStartVel), start_acc = value(kStartAcc);
  // The checks run in order and stop at the first failure. The maximum-speed check uses the start
  // speed typed in the field as its lower bound, so a start speed of 5 rejects a maximum speed of
  // 3. The second kNoneAcc row, active only with S-curves, requires the acceleration to be at
  // least the start acceleration. The precision bounds 0.029 and 1.01 sit just outside the shown
  // 0.03 to 1.0 range, so the ends themselves pass.
  const std::vector<Check> checks{
      {kCure, 0, 100, "0~100", false, kCure},
      {kStartVel, 0, s.m_dMaxStartVel, settings::RangeText(0, s.m_dMaxStartVel), false, kStartVel},
      {kXData, -1e300, 1000, settings::RangeText(0, 1000), false, kXData},
      {kYData, -1e300, 1000, settings::RangeText(0, 1000), false, kYData},
      {kNoneVel, start_vel, s.m_dMaxVel, settings::RangeText(start_vel, s.m_dMaxVel), false, kNoneVel},
      {kBmpStartVel, 0, s.m_dMaxBmpStartVel, settings::RangeText(0, s.m_dMaxBmpStartVel), false,
       kBmpStartVel},
      {kNoneAcc, 0, s.m_dMaxAcc, settings::RangeText(0, s.m_dMaxAcc), false, kNoneAcc},
      {kStartAcc, 0, s.m_dMaxAcc, settings::RangeText(0, s.m_dMaxAcc), true, kStartAcc},
      {kNoneAcc, start_acc, 1e300, settings::RangeText(start_acc, s.m_dMaxAcc), true, kNoneAcc},
      {kJerk, 0, s.m_dMaxJerk, settings::RangeText(0, s.m_dMaxJerk), true, kJerk},
      {kPrecision, 0.029, 1.01, "0.03~1.0", false, kPrecision},
  };
  for (const Check& c : checks) {
    if (c.only_s_curve && !s_curve_) continue;
    const double v = value(c.id);
    if (v < c.low || v > c.high) {
      settings::RefuseField(*this, c.focus, c.range);
      return false;
    }
  }
  return true;
}

bool CProcessParamPage::Check(Heads& heads) {
  // Every numeric field must first parse through numbers_.Read. The first field that fails stops
  // the check before any range is tested.
  for (int id : {kMinDisY, kWorkDis, kMirDis, kErrRadius, kPenOffX, kPenOffY, kUpTime, kDownTime,
                 kStartVel, kBmpStartVel, kNoneVel, kNoneAcc, kXData, kYData, kCure, kStartAcc,
                 kJerk, kPrecision})
    if (!numbers_.Read(*this, id)) return false;
  return Validate(heads);
}

bool CProcessParamPage::CheckValues() {
  Heads heads;
  return Check(heads);
}

// Returns -1 and changes nothing when a check fails. Returns 0 after saving.
int CProcessParamPage::OnApply() {
  Heads heads;
  if (!Check(heads)) return -1;
  CAppState& s = state_;
  s.m_iWorkStyle = heads.work_style;
  s.m_dMinDisY = heads.min_dis_y;
  s.m_dWorkDis = heads.work_dis;
  s.m_dMirDis = heads.mirror_dis;
  s.m_iLianXu = IsDlgButtonChecked(kContinuous) == BST_CHECKED ? 1 : 0;
  // Turning on continuous mode also clears m_pathSort.bModel.
  if (s.m_iLianXu == 1) s.m_pathSort.bModel = false;
  s.m_iAutoBreak = IsDlgButtonChecked(kAutoBreak) == BST_CHECKED ? 1 : 0;
  s.m_dErrRadius = Value(kErrRadius);
  s.m_iPen = IsDlgButtonChecked(kPen) == BST_CHECKED ? 1 : 0;
  s.m_bRedLaser2 = IsDlgButtonChecked(kRedLaser2) == BST_CHECKED;
  s.m_dPenOffx = Value(kPenOffX);
  s.m_dPenOffy = Value(kPenOffY);
  // The pen times are cast to int, so any fraction is cut off.
  s.m_iUpPenTime = static_cast<int>(Value(kUpTime));
  s.m_iDownPenTime = static_cast<int>(Value(kDownTime));
  s.m_dCure = Value(kCure);
  s.m_dXData = Value(kXData);
  s.m_dYData = Value(kYData);
  s.m_dNoneVel = Value(kNoneVel);
  s.m_dStartVel = Value(kStartVel);
  s.m_dDkStartVel = Value(kBmpStartVel);
  s.m_dNoneAcc = Value(kNoneAcc);
  s.m_dStartAcc = Value(kStartAcc);
  s.m_dNoneJerk = Value(kJerk);
  s.m_bBsVel = s_curve_;
  s.m_bPenHight = pen_high_;
  s.m_dErrorLen = Value(kPrecision);

  // The configuration is written from the state just updated, so the file matches the state field
  // for field.
  IniFile ini = settings::Config();
  const char* mh = "MULHEAD";
  ini.WriteDouble(mh, "MinDisY", s.m_dMinDisY);
  ini.WriteDouble(mh, "WorkDis", s.m_dWorkDis);
  ini.WriteDouble(mh, "MirDis", s.m_dMirDis);
  ini.WriteInt(mh, "WorkStyle", s.m_iWorkStyle);
  ini.WriteInt(mh, "LianXu", s.m_iLianXu);
  ini.WriteDouble(mh, "ErrRadius", s.m_dErrRadius);
  ini.WriteInt(mh, "AutoBreak", s.m_iAutoBreak);
  ini.WriteInt(mh, "iPen", s.m_iPen);
  ini.WriteInt(mh, "bPenHight", s.m_bPenHight ? 1 : 0);
  ini.WriteInt(mh, "bRedLaser2", s.m_bRedLaser2 ? 1 : 0);
  ini.WriteDouble(mh, "dPenOffx", s.m_dPenOffx);
  ini.WriteDouble(mh, "dPenOffy", s.m_dPenOffy);
  ini.WriteInt(mh, "UpPenTime", s.m_iUpPenTime);
  ini.WriteInt(mh, "DownPenTime", s.m_iDownPenTime);
  const char* vel = "VEL_PARA";
  ini.WriteDouble(vel, "XDATA", s.m_dXData);
  ini.WriteDouble(vel, "YDATA", s.m_dYData);
  ini.WriteDouble(vel, "CURE", s.m_dCure);
  ini.WriteDouble(vel, "NONE_VEL", s.m_dNoneVel);
  ini.WriteDouble(vel, "NONE_ACC", s.m_dNoneAcc);
  ini.WriteDouble(vel, "START_VEL", s.m_dStartVel);
  ini.WriteDouble(vel, "dDkStartVel", s.m_dDkStartVel);
  ini.WriteDouble(vel, "NONEJERK", s.m_dNoneJerk);
  ini.WriteDouble(vel, "START_ACC", s.m_dStartAcc);
  ini.WriteInt(vel, "BSVEL", s.m_bBsVel ? 1 : 0);
  ini.WriteDouble(vel, "DERRORLEN", s.m_dErrorLen);

  // The minimum distance goes from millimetres to whole micrometres, truncated, with a negative
  // value becoming 0. It comes from m_dMinDis, which this page never edits.
  s.m_sysParam.dualHead = static_cast<std::uint8_t>(s.m_iMulEnable);
  s.m_sysParam.dualHeadMinDistUm =
      static_cast<std::uint32_t>(std::max(0.0, TruncateScaled(s.m_dMinDis, 1000.0)));
  settings::RepaintView(state_);
  return 0;
}
