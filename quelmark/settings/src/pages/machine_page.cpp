/*
 * Machine parameter page built around one MachineValues snapshot, m_values. The snapshot comes
 * either from the program's settings plus its copy of the controller record, or from a whole
 * record that FillFromRecord takes from the controller, a file or a restore. ShowValues puts
 * m_values into the controls through numbers_. ReadControls takes edited fields back, and Validate
 * checks their ranges. OnApply runs StoreIntoState and WriteConfig and can send the record to the
 * controller. from_record_ says whether m_values came from a record; it decides whether every
 * field or only edited ones are checked, and whether the note is shown. applied_ keeps the state
 * fields that TakeBackUnapplied restores when the page is not applied.
 */
#include "settings/pages/machine_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>
#include <optional>
#include <vector>

#include "motionlink/motion_mgr.h"
#include "platform/dialogs/common_dialogs.h"
#include "platform/loop/message_loop.h"
#include "settings/access/password_dialog.h"
#include "settings/common/page_support.h"
#include "settings/pages/process_page.h"
#include "settings/pages/pulse_calc_dialog.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"

namespace {

constexpr int kTravelX = 1235, kTravelY = 1054, kTravelZ = 1236;
constexpr std::array<int, 3> kTravel{kTravelX, kTravelY, kTravelZ};
constexpr std::array<int, 3> kEquivalent{201, 1005, 1006};
constexpr int kEquivalentX2 = 1304, kMinDistance = 1297, kGapX = 1082, kGapY = 1074;
constexpr int kMoveSpeed = 1031, kMoveAcc = 1532, kZSpeed = 1222, kZAcc = 1223;
constexpr int kFrameSpeed = 1036, kOrigin = 1273, kZDirection = 1580, kHomeSpeed = 1044;
constexpr int kBelt = 1531, kPowerOff = 1617, kGas = 1535, kDualHead = 1296;
constexpr int kHomeAtPowerOn = 1295, kHomeXY = 1210, kHomeZ = 1211;
constexpr int kBackoffX = 1646, kBackoffY = 1647, kLaserMode = 1441, kPwm = 1071;
constexpr int kSpotPower = 1040, kSpotTime = 1041, kMaxPower = 1079;
constexpr int kPreExcite1 = 1080, kPreExcite2 = 1072, kStepLength = 1083;
constexpr int kProtect = 1292, kHardwareLimits = 1524;
constexpr int kExport = 1063, kImport = 1066, kRead = 1023, kBackup = 1361, kRestore = 1362;
constexpr std::array<int, 4> kCalculators{193, 194, 195, 1365};
constexpr const char* kBusyKey = "ParametersBusy";
// Language key and built-in text of the message shown when the record cannot be sent.
constexpr const char* kBusy = "系统忙，参数设置不成功!";
// The note below the fields, and its text.
constexpr int kUncheckedNote = 1940;
constexpr int kUncheckedNoteText = 34830;

// Bits of a drive's three options: falling edge and inverted direction in
// the pulse flags, reversed keys in the key flags.
constexpr std::array<int, 4> kKeyBit{0, 2, 3, 1};

std::string Trimmed(double value, int decimals) {
  // For example, 12.5 with 3 decimals formats as "12.500" and is trimmed to "12.5". 3.0 becomes
  // "3".
  std::string s = settings::Format(("%." + std::to_string(decimals) + "f").c_str(), value);
  // Zeros are stripped only after a dot, so 100 with 0 decimals stays "100".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

}  // namespace

CMachineParamPage::CMachineParamPage(CAppState& state) : CDialog(IDD, nullptr), state_(state) {
  MapCommand(kRead, [this] { OnReadDevice(); });
  MapCommand(kExport, [this] { OnExport(); });
  MapCommand(kImport, [this] { OnImport(); });
  MapCommand(kBackup, [this] { OnBackup(); });
  MapCommand(kRestore, [this] { OnRestore(); });
  for (int drive = 0; drive < 4; ++drive)
    MapCommand(static_cast<UINT>(kCalculators[drive]), [this, drive] { OnCalculator(drive); });
  MapCommand(kDualHead, [this] {
    // While LayoutPresent holds, clicking the dual-head box shows a message and checks the box
    // again, so it cannot be cleared.
    if (!settings::LayoutPresent(state_)) return;
    settings::ShowText(this, 33083);
    CheckDlgButton(kDualHead, BST_CHECKED);
  });
}

BOOL CMachineParamPage::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CMachineParamPage::FillLists() {
  // Each list is filled in the current language with its index from m_values selected.
  settings::FillDropList(*this, kOrigin, {32878, 32879, 33032, 33033}, m_values.originCorner);
  settings::FillDropList(*this, kZDirection, {33111, 33112}, m_values.zDirection);
  settings::FillDropList(*this, kBelt, {33075, 33076}, m_values.beltMode);
  settings::FillDropList(*this, kGas, {33115, 33116}, m_values.gasMode);
  settings::FillDropList(*this, kLaserMode, {32994, 32995}, m_values.laserMode);
}

BOOL CMachineParamPage::OnInitDialog() {
  CDialog::OnInitDialog();
  // Below the fields, across the page; made before the translation so that
  // it takes the dialog font with the rest.
  RECT note{4, 250, 408, 290};
  // The rectangle is given in dialog units and MapDialogRect turns it into pixels. The window is
  // made without WS_VISIBLE; ShowUncheckedNote decides whether it shows.
  MapDialogRect(&note);
  CreateWindowEx(0, WC_STATIC, "", WS_CHILD | SS_LEFT, note.left, note.top, note.right - note.left,
                 note.bottom - note.top, m_hWnd,
                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kUncheckedNote)), nullptr, nullptr);
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  CAppState& s = state_;
  // The controller's own fields from the program's record, the rest from
  // the program's settings.
  MachineValues v = ValuesFromRecord(s.m_sysParam);
  v.originCorner = s.m_iPos;
  v.zDirection = s.m_iControllerOption;
  v.minDistance = s.m_dMinDis;
  v.dualHead = s.m_iMulEnable == 1;
  for (int i = 0; i < 3; ++i) {
    v.equivalent[i] = EquivalentFromPulses(s.m_iPulse[i]);
    v.pulseCount[i].reset();
    // A pulse count is kept only when the stored count is positive.
    if (s.m_iPulse[i] > 0) v.pulseCount[i] = static_cast<std::uint32_t>(s.m_iPulse[i]);
  }
  // In kHz with its decimals: whole kHz would change the frequency on OK.
  v.pwmKhz = s.m_iLaserKhz / 1000.0;
  // The state holds these powers in tenths: 455 shows as 45.5.
  v.maxPower = s.m_iMaxPower / 10.0;
  v.spotPower = s.m_iLaserPower / 10.0;
  v.preExcite1 = s.m_uYuji1 / 10.0;
  v.preExcite2 = s.m_uYuji2 / 10.0;
  // The travel is truncated to whole millimetres.
  v.travel = {static_cast<int>(s.m_dWidthReal), static_cast<int>(s.m_dHeightReal),
              static_cast<int>(s.m_dZLenReal)};
  // The record's micrometres stay behind the travel only where they agree.
  for (int i = 0; i < 3; ++i)
    if (v.travelUm[i] && *v.travelUm[i] / 1000u != static_cast<std::uint32_t>(v.travel[i]))
      v.travelUm[i].reset();
  v.moveSpeed = s.m_dMoveVel;
  v.homeSpeed = s.m_dHomeVel;
  v.frameSpeed = s.m_dRectVelN;
  v.spotTimeMs = s.m_iTestTime;
  v.zSpeed = s.m_iZSpeed;
  v.homeXY = s.m_bHomeXY;
  v.homeZ = s.m_bHomeZ;
  m_values = v;
  // These values are the program's own, so Validate checks only edited fields until a record
  // replaces them.
  from_record_ = false;
  // Taken before any controller read changes the state, so a cancel goes back to these values.
  applied_ = ShownInState();
  FillLists();
  ShowValues();
  // ShowValues does not show the minimum distance, so it is shown on its own here.
  numbers_.Show(*this, kMinDistance, "%.2f", s.m_dMinDis);
  keys_.Watch(m_hWnd, {kTravelX, kTravelY, kTravelZ, kEquivalent[0], kEquivalent[1], kEquivalent[2],
                       kMinDistance, kEquivalentX2, kGapX, kGapY, kMoveSpeed, kMoveAcc, kZSpeed,
                       kZAcc, kFrameSpeed, kHomeSpeed, kPowerOff, kPwm, kSpotPower, kSpotTime,
                       kMaxPower, kPreExcite1, kPreExcite2, kStepLength});

  if (settings::LinkOpen(state_)) {
    _SysParamSet read = s.m_sysParam;
    // Only a zero result and a valid record are used. Otherwise the page keeps the settings-based
    // values and from_record_ stays false.
    if (ReportControllerResult(state_, s.m_pMotion->GetSysPara(read)) == 0 && read.IsValid()) {
      s.m_sysParam = read;
      FillFromRecord(read);
      // Shown, not stored: OK or Apply keeps it, Cancel takes it back.
      s.ApplyControllerParams(s.m_sysParam, true, false);
    }
  }
  // WM_USER + 3 goes to the view after the table fields in the state may have changed.
  settings::PostToView(state_, WM_USER + 3);
  ShowValues();
  ShowUncheckedNote();
  return TRUE;
}

void CMachineParamPage::ShowUncheckedNote() {
  CWnd* note = GetDlgItem(kUncheckedNote);
  if (note == nullptr) return;
  note->SetWindowText(GetLangString(kUncheckedNoteText));
  // Shown exactly when Validate would check only edited fields: no record filled the page and no
  // link is open.
  note->ShowWindow(!from_record_ && !settings::LinkOpen(state_) ? SW_SHOW : SW_HIDE);
}

LRESULT CMachineParamPage::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 4) {
    TranslateDialog(m_hWnd, static_cast<int>(IDD));
    // Origin and z direction are taken from the state again before the lists are refilled, so
    // picks not yet applied in those two lists are lost.
    m_values.originCorner = state_.m_iPos;
    m_values.zDirection = state_.m_iControllerOption;
    FillLists();
    ShowUncheckedNote();
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

void CMachineParamPage::ShowValues() {
  const MachineValues& v = m_values;
  auto shown = [this](int id, double value, int decimals) {
    // The trimmed text and the exact value are recorded together, so an untouched field keeps all
    // its digits.
    numbers_.Show(*this, id, Trimmed(value, decimals), value);
  };
  auto whole = [&shown](int id, double value) { shown(id, value, 0); };
  auto real = [&shown](int id, double value) { shown(id, value, 3); };
  // Equivalents get seven decimals.
  for (int i = 0; i < 3; ++i) shown(kEquivalent[i], v.equivalent[i], 7);
  shown(kEquivalentX2, v.equivalentX2, 7);
  whole(kTravelX, v.travel[0]);
  whole(kTravelY, v.travel[1]);
  whole(kTravelZ, v.travel[2]);
  real(kMoveSpeed, v.moveSpeed);
  real(kFrameSpeed, v.frameSpeed);
  real(kMoveAcc, v.moveAcc);
  real(kZSpeed, v.zSpeed);
  real(kZAcc, v.zAcc);
  real(kHomeSpeed, v.homeSpeed);
  real(kPwm, v.pwmKhz);
  real(kMaxPower, v.maxPower);
  real(kSpotPower, v.spotPower);
  real(kPreExcite1, v.preExcite1);
  real(kPreExcite2, v.preExcite2);
  whole(kSpotTime, v.spotTimeMs);
  whole(kGapX, v.gapX);
  whole(kGapY, v.gapY);
  whole(kPowerOff, v.powerOffTimeMs);
  real(kStepLength, v.stepLength);
  whole(kBackoffX, v.backoffX);
  whole(kBackoffY, v.backoffY);
  CheckDlgButton(kHomeXY, v.homeXY ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kHomeZ, v.homeZ ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kHomeAtPowerOn, v.homeAtPowerOn ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kProtect, v.protectInput ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kHardwareLimits, v.hardwareLimits ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kDualHead, v.dualHead ? BST_CHECKED : BST_UNCHECKED);
  // Validate compares with this to tell whether dual head was turned on on this page.
  shown_dual_head_ = v.dualHead;
  const std::pair<int, int> lists[] = {{kOrigin, v.originCorner}, {kZDirection, v.zDirection},
                                       {kBelt, v.beltMode}, {kGas, v.gasMode},
                                       {kLaserMode, v.laserMode}};
  for (auto [id, index] : lists) SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(index));
}

bool CMachineParamPage::ReadControls() {
  // Works on a copy, so a bad field leaves m_values as it was.
  MachineValues v = m_values;
  // A field still showing its text keeps the value it was shown from.
  auto number = [this](int id, double& out) {
    // An unedited field keeps the value from m_values and is not parsed again from rounded text.
    if (!numbers_.Edited(*this, id)) return true;
    const std::optional<double> n = settings::ReadNumber(*this, id);
    if (n) out = *n;
    return n.has_value();
  };
  auto integer = [this](int id, int& out) {
    if (!numbers_.Edited(*this, id)) return true;
    const std::optional<int> n = settings::ReadInteger(*this, id);
    if (n) out = *n;
    return n.has_value();
  };
  bool ok = true;
  for (int i = 0; ok && i < 3; ++i) {
    // Editing a travel drops the record's micrometres, which would no longer agree with it.
    if (numbers_.Edited(*this, kTravel[i])) v.travelUm[i].reset();
    ok = integer(kTravel[i], v.travel[i]);
  }
  for (int i = 0; ok && i < 4; ++i) {
    const int id = i < 3 ? kEquivalent[i] : kEquivalentX2;
    // Editing an equivalent drops the pulse count behind it. Index 3 is the second X drive.
    if (numbers_.Edited(*this, id)) v.pulseCount[i].reset();
    ok = number(id, i < 3 ? v.equivalent[i] : v.equivalentX2);
  }
  // The chain stops at the first field that fails to parse.
  ok = ok && number(kMinDistance, v.minDistance) && integer(kGapX, v.gapX) &&
       integer(kGapY, v.gapY) && number(kMoveSpeed, v.moveSpeed) && number(kMoveAcc, v.moveAcc) &&
       number(kZSpeed, v.zSpeed) && number(kZAcc, v.zAcc) && number(kFrameSpeed, v.frameSpeed) &&
       number(kHomeSpeed, v.homeSpeed) && integer(kPowerOff, v.powerOffTimeMs) &&
       integer(kBackoffX, v.backoffX) && integer(kBackoffY, v.backoffY) && number(kPwm, v.pwmKhz) &&
       number(kSpotPower, v.spotPower) && integer(kSpotTime, v.spotTimeMs) &&
       number(kPreExcite1, v.preExcite1) && number(kPreExcite2, v.preExcite2) &&
       number(kMaxPower, v.maxPower) && number(kStepLength, v.stepLength);
  if (!ok) return false;
  v.homeXY = IsDlgButtonChecked(kHomeXY) == BST_CHECKED;
  v.homeZ = IsDlgButtonChecked(kHomeZ) == BST_CHECKED;
  v.homeAtPowerOn = IsDlgButtonChecked(kHomeAtPowerOn) == BST_CHECKED;
  v.protectInput = IsDlgButtonChecked(kProtect) == BST_CHECKED;
  v.hardwareLimits = IsDlgButtonChecked(kHardwareLimits) == BST_CHECKED;
  v.dualHead = IsDlgButtonChecked(kDualHead) == BST_CHECKED;
  auto pick = [this](int id, int& out) {
    const int sel = static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL));
    // No selection (CB_ERR) keeps the earlier index.
    if (sel >= 0) out = sel;
  };
  pick(kOrigin, v.originCorner);
  pick(kZDirection, v.zDirection);
  pick(kBelt, v.beltMode);
  pick(kGas, v.gasMode);
  pick(kLaserMode, v.laserMode);
  m_values = v;
  return true;
}

bool CMachineParamPage::Validate() {
  const MachineValues& v = m_values;
  const CAppState& s = state_;
  // Values no controller record filled are the program's own settings, not
  // the controller's: only what the person changes is checked then.
  const bool all = from_record_ || settings::LinkOpen(state_);
  // When the link is open or a record filled the page, every field is checked.
  auto checked = [&](int id) { return all || numbers_.Edited(*this, id); };
  struct Check {
    int id;
    double value, low, high;
    std::string range;
    // Message id used when no other is given. The backoff checks use 33183.
    int text = 32917;
  };
  // Bounds are inclusive. The nudged bounds keep their range text: z acceleration must be above 0,
  // max power passes up to 100.0001 and step length down to -0.0001.
  const std::vector<Check> checks{
      {kTravelX, double(v.travel[0]), 2, 20000, "0~20000"},
      {kTravelY, double(v.travel[1]), 2, 20000, "0~20000"},
      {kMoveSpeed, v.moveSpeed, 10, s.m_dMaxVel, settings::RangeText(10.0, s.m_dMaxVel)},
      {kMoveAcc, v.moveAcc, 10, s.m_dMaxAcc, settings::RangeText(10.0, s.m_dMaxAcc)},
      {kZSpeed, v.zSpeed, 1, 500, "1~500"},
      {kZAcc, v.zAcc, std::nextafter(0.0, 1.0), 100000, "0~100000"},
      {kFrameSpeed, v.frameSpeed, 10, s.m_dMaxVel, settings::RangeText(10.0, s.m_dMaxVel)},
      {kHomeSpeed, v.homeSpeed, 20, 200, "20~200"},
      {kPwm, v.pwmKhz, 0.5, 50, "0.5~50"},
      {kSpotPower, v.spotPower, 0, 100, "0~100"},
      {kSpotTime, double(v.spotTimeMs), 0, 5000, "0~5000"},
      {kPreExcite1, v.preExcite1, 0, 10, "0~10"},
      {kPreExcite2, v.preExcite2, 0, 10, "0~10"},
      {kMaxPower, v.maxPower, 0, 100.0001, "0~100"},
      {kStepLength, v.stepLength, -0.0001, 10000, "0~10000"},
      {kBackoffX, double(v.backoffX), 100, 20000, "100~20000", 33183},
      {kBackoffY, double(v.backoffY), 100, 20000, "100~20000", 33183},
  };
  for (const Check& c : checks) {
    // Only the first failing field is refused, and nothing after it is checked.
    if (!checked(c.id) || (c.value >= c.low && c.value <= c.high)) continue;
    settings::RefuseFieldWith(*this, c.id, c.text, c.range);
    return false;
  }
  // The dual-head check runs when min distance or X travel is checked, or when dual head was
  // turned on here. Its upper bound is a third of X travel: a travel of 900 allows 5–300.
  if (v.dualHead && (checked(kMinDistance) || checked(kTravelX) || !shown_dual_head_)) {
    const double high = v.travel[0] / 3.0;
    if (v.minDistance < 5.0 || v.minDistance > high) {
      settings::RefuseField(*this, kMinDistance, settings::RangeText(5.0, high));
      return false;
    }
    // With work style 2, a minimum distance above the work distance is refused with its own
    // message and no range text.
    if (v.minDistance > s.m_dWorkDis && s.m_iWorkStyle == 2) {
      settings::RefuseFieldWith(*this, kMinDistance, 33078, "");
      return false;
    }
  }
  return true;
}

void CMachineParamPage::StoreIntoState() {
  CAppState& s = state_;
  const MachineValues& v = m_values;
  _SysParamSet& r = s.m_sysParam;
  // m_values is written into the program's record first, and the laser figures below are taken
  // from the record in its units.
  ValuesIntoRecord(v, r, false);
  s.m_iLaserKhz = static_cast<int>(r.pwmFrequencyHz);
  s.m_uYuji1 = r.preExcite1X10;
  s.m_uYuji2 = r.preExcite2X10;
  s.m_iMaxPower = r.maxPowerX10;
  s.m_iLaserPower = r.spotPowerX10;
  s.m_dMoveVel = v.moveSpeed;
  s.m_iZSpeed = static_cast<int>(v.zSpeed);
  s.m_iZAcc = static_cast<int>(v.zAcc);
  s.m_dWidthReal = v.travel[0];
  s.m_dHeightReal = v.travel[1];
  s.m_dZLenReal = v.travel[2];
  s.m_dHomeVel = v.homeSpeed;
  s.m_dRectVelN = v.frameSpeed;
  s.m_iTestTime = v.spotTimeMs;
  s.m_bHomeXY = v.homeXY;
  s.m_bHomeZ = v.homeZ;
  s.m_iMulEnable = v.dualHead ? 1 : 0;
  s.m_dMinDis = v.minDistance;
  s.m_iControllerOption = v.zDirection;
  // Pulse counts come from the record's pulsesPerMetre after ValuesIntoRecord has filled it.
  for (int i = 0; i < 3; ++i) s.m_iPulse[i] = static_cast<int>(r.pulsesPerMetre[i]);
}

void CMachineParamPage::WriteConfig() {
  const CAppState& s = state_;
  const _SysParamSet& r = s.m_sysParam;
  IniFile ini = settings::Config();
  ini.WriteDouble("JIEMIAN", "WIDTH_REAL", s.m_dWidthReal);
  ini.WriteDouble("JIEMIAN", "HEIGHT_REAL", s.m_dHeightReal);
  ini.WriteDouble("JIEMIAN", "ZLEN_REAL", s.m_dZLenReal);
  const char* vel = "VEL_PARA";
  ini.WriteDouble(vel, "RECT_VELN", s.m_dRectVelN);
  ini.WriteInt(vel, "LASER_POWER", s.m_iLaserPower);
  ini.WriteInt(vel, "LASER_KHZ", s.m_iLaserKhz);
  ini.WriteInt(vel, "MAX_POWER", s.m_iMaxPower);
  ini.WriteDouble(vel, "MOVE_VEL", s.m_dMoveVel);
  // Move and z acceleration are written from the record; the state holds only an integer z
  // acceleration.
  ini.WriteDouble(vel, "MOVEADD_VEL", r.moveAcc);
  ini.WriteDouble(vel, "HOME_VEL", s.m_dHomeVel);
  // The state holds pre-excitation in tenths, and the file gets units: 15 is written as 1.5.
  ini.WriteDouble(vel, "YUJI1", s.m_uYuji1 / 10.0);
  ini.WriteDouble(vel, "YUJI2", s.m_uYuji2 / 10.0);
  ini.WriteDouble(vel, "Z_ADD", r.zAcc);
  ini.WriteDouble("SEND", "Z_SPEED", s.m_iZSpeed);
  ini.WriteDouble("SEND", "Z_ACC", s.m_iZAcc);
  const char* sys = "SYS_PARA";
  for (int i = 0; i < 3; ++i) ini.WriteInt(sys, ("PULSE" + std::to_string(i)).c_str(), s.m_iPulse[i]);
  ini.WriteInt(sys, "HOME_XY", s.m_bHomeXY ? 1 : 0);
  ini.WriteInt(sys, "HOME_Z", s.m_bHomeZ ? 1 : 0);
  ini.WriteInt(sys, "STARTHOME", r.noPowerOnHoming);
  ini.WriteInt(sys, "TEST_TIME", s.m_iTestTime);
  ini.WriteInt(sys, "WaterProtect", r.protectFlags);
  ini.WriteInt(sys, "GAS", r.gasMode);
  ini.WriteInt(sys, "PULESDIR", r.pulseFlags);
  ini.WriteDouble(sys, "STEPLEN", r.stepLengthUm);
  ini.WriteInt(sys, "BeltMode", r.beltMode);
  ini.WriteInt(sys, "OFF_TIME", r.powerOffTimeMs);
  ini.WriteInt(sys, "XHOME_DIS", static_cast<int>(r.backoffX));
  ini.WriteInt(sys, "YHOME_DIS", static_cast<int>(r.backoffY));
  ini.WriteInt(sys, "iPulesX2", static_cast<int>(r.pulsesPerMetreX2));
  for (int i = 0; i < 2; ++i) {
    ini.WriteInt(sys, ("OpenDelayTime" + std::to_string(i)).c_str(), r.laserMode[i]);
    // The two mark bytes are written as numbers.
    ini.WriteInt(sys, ("flag" + std::to_string(i)).c_str(), static_cast<unsigned char>(r.magic[i]));
  }
  ini.WriteInt(sys, "CompsateStep0", r.gapCompX);
  ini.WriteInt(sys, "CompsateStep1", r.gapCompY);
  ini.WriteInt(sys, "Ver0", r.cardType);
  ini.WriteInt(sys, "Ver1", r.hardVersion);
  ini.WriteInt(sys, "Ver2", r.softVersion);
  ini.WriteInt("MULHEAD", "MulEnable", s.m_iMulEnable);
  ini.WriteDouble("MULHEAD", "MinDis", s.m_dMinDis);
  ini.WriteInt("JIEMIAN", "POS", s.m_iPos);
  ini.WriteInt("JIEMIAN", "RESOLUTION", s.m_iResolution);
}

bool CMachineParamPage::CheckValues() {
  return ReadControls() && Validate();
}

// Order matters: check, ask for the password, refresh the record from the controller so that
// fields the page does not edit are current, store, write the config, and only then send. Returns
// false when any step stops it.
bool CMachineParamPage::OnApply(bool ask_password, bool send) {
  if (!CheckValues()) return false;
  if (ask_password && !AskAccessPassword(state_, false, this)) return false;
  CAppState& s = state_;
  if (settings::LinkOpen(state_)) {
    // Only a whole, valid record replaces the program's copy: the fields
    // the page does not edit come from it.
    _SysParamSet read = s.m_sysParam;
    if (ReportControllerResult(state_, s.m_pMotion->GetSysPara(read)) == 0 && read.IsValid())
      s.m_sysParam = read;
  }
  const int old_origin = s.m_iPos;
  StoreIntoState();
  // StoreIntoState leaves m_iPos alone, so a new origin corner is stored here.
  if (m_values.originCorner != old_origin) s.m_iPos = m_values.originCorner;
  WriteConfig();
  if (m_values.originCorner != old_origin) {
    settings::Config().WriteInt("JIEMIAN", "POS", s.m_iPos);
  }
  // Taken again so that a cancel after Apply restores the applied values.
  applied_ = ShownInState();
  settings::PostToView(state_, WM_USER + 3);
  if (send && settings::LinkOpen(state_)) {
    if (!s.m_sysParam.IsValid()) {
      // No valid record came from the controller: nothing is sent.
      settings::ShowPlain(this, ReadLangText(kBusyKey, kBusy));
      return false;
    }
    // On a failed send the page reads the controller again. OnReadDevice applies without sending,
    // so this does not loop.
    if (ReportControllerResult(state_, s.m_pMotion->SetSysPara(s.m_sysParam)) != 0) {
      OnReadDevice();
      settings::ShowPlain(this, ReadLangText(kBusyKey, kBusy));
      return false;
    }
  }
  ShowValues();
  return true;
}

// The state fields this page changes before OK: table size and origin, z axis, dual head, minimum
// distance and the second red laser.
CMachineParamPage::Shown CMachineParamPage::ShownInState() const {
  Shown shown;
  shown.table = {state_.m_dWidthReal, state_.m_dHeightReal, state_.m_iPos};
  shown.zTravel = state_.m_dZLenReal;
  shown.zDirection = state_.m_iControllerOption;
  shown.zSpeed = state_.m_iZSpeed;
  shown.zAcc = state_.m_iZAcc;
  shown.dualHead = state_.m_iMulEnable;
  shown.minDistance = state_.m_dMinDis;
  shown.redLaser2 = state_.m_bRedLaser2;
  return shown;
}

bool CMachineParamPage::TakeBackUnapplied() {
  if (!applied_) return false;
  // The comparison is made before restoring. true tells the caller that width, height or origin
  // had moved.
  const bool table_moved = ShownInState().table != applied_->table;
  state_.m_dWidthReal = applied_->table.width;
  state_.m_dHeightReal = applied_->table.height;
  state_.m_iPos = applied_->table.originCorner;
  state_.m_dZLenReal = applied_->zTravel;
  state_.m_iControllerOption = applied_->zDirection;
  state_.m_iZSpeed = applied_->zSpeed;
  state_.m_iZAcc = applied_->zAcc;
  state_.m_iMulEnable = applied_->dualHead;
  state_.m_dMinDis = applied_->minDistance;
  state_.m_bRedLaser2 = applied_->redLaser2;
  return table_moved;
}

void CMachineParamPage::UpdateProcessPage(bool dual) {
  CProcessParamPage* p = m_processPage;
  if (p == nullptr || p->m_hWnd == nullptr) return;
  auto enable = [p](int id, bool on) {
    if (CWnd* w = p->GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  constexpr int kSingle = 1293, kSmart = 1294, kManual = 1303, kYInterval = 1305;
  constexpr int kContinuous = 1289, kRadius = 1302, kWorkDis = 1298;
  // With dual head, which processing controls are enabled depends on which of the single, smart
  // and manual radios is checked.
  if (dual) {
    for (int id : {kSingle, kSmart, kManual, kYInterval}) enable(id, true);
    // Smart mode also clears the continuous box before disabling it.
    if (p->IsDlgButtonChecked(kSmart) == BST_CHECKED) {
      p->CheckDlgButton(kContinuous, BST_UNCHECKED);
      enable(kContinuous, false);
      enable(kRadius, false);
      enable(kWorkDis, false);
    } else if (p->IsDlgButtonChecked(kSingle) == BST_CHECKED) {
      enable(kContinuous, true);
      enable(kRadius, true);
      enable(kWorkDis, false);
    } else if (p->IsDlgButtonChecked(kManual) == BST_CHECKED) {
      for (int id : {kContinuous, kRadius, kWorkDis}) enable(id, true);
    }
    return;
  }
  // The processing page is only made to fit a single head here: its values
  // reach the settings when the sheet is applied, never by showing a record.
  for (int id : {kSingle, kSmart, kManual, kWorkDis, kYInterval}) enable(id, false);
  enable(kContinuous, true);
  // The radius is enabled only while continuous is checked.
  enable(kRadius, p->IsDlgButtonChecked(kContinuous) == BST_CHECKED);
}

void CMachineParamPage::FillFromRecord(const _SysParamSet& record) {
  CAppState& s = state_;
  // m_values is replaced whole, so edits not yet read from the controls are lost.
  m_values = ValuesFromRecord(record);
  from_record_ = true;
  // Table size, origin and z direction reach the state at once, and TakeBackUnapplied undoes them
  // when the page is not applied.
  s.m_dWidthReal = m_values.travel[0];
  s.m_dHeightReal = m_values.travel[1];
  s.m_dZLenReal = m_values.travel[2];
  s.m_iPos = m_values.originCorner;
  s.m_iControllerOption = m_values.zDirection;
  UpdateProcessPage(m_values.dualHead);
  ShowValues();
  // Three decimals here, against two when the page starts from the settings.
  numbers_.Show(*this, kMinDistance, "%.3f", m_values.minDistance);
  ShowUncheckedNote();
  settings::PostToView(state_, WM_USER + 3);
}

_SysParamSet CMachineParamPage::BuildRecord() {
  // Starting from the program's record keeps the fields the page does not edit.
  _SysParamSet record = state_.m_sysParam;
  // When a field fails to parse, m_values stays as it was and the record is built from it.
  ReadControls();
  ValuesIntoRecord(m_values, record, true);
  // The program's record holds no mark until a controller filled it; the
  // page's record is a whole one all the same, and Load takes back only
  // marked records.
  record.size = static_cast<std::uint16_t>(_SysParamSet::kSize);
  record.magic[0] = 'V';
  record.magic[1] = 'R';
  return record;
}

void CMachineParamPage::OnReadDevice() {
  if (state_.m_pMotion == nullptr) return;
  // m_workRecord is handed to GetSysPara, which fills it. It is kept only when the read succeeds
  // and the record is valid.
  _SysParamSet read = m_workRecord;
  if (ReportControllerResult(state_, state_.m_pMotion->GetSysPara(read)) != 0 || !read.IsValid()) return;
  m_workRecord = read;
  state_.m_sysParam = read;
  FillFromRecord(read);
  // Stores what was just read, with no password and no send.
  OnApply(false, false);
}

void CMachineParamPage::OnExport() {
  // The page is applied and sent first. A failure or refusal there exports nothing.
  if (!OnApply(false, true)) return;
  const std::string filter = GetLangString(33119);
  CFileDialog dialog(FALSE, "sys", "para", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter.c_str(),
                     this);
  if (dialog.DoModal() != IDOK) return;
  m_exportRecord = BuildRecord();
  const auto bytes = m_exportRecord.ToBytes();
  std::ofstream out(dialog.GetPathName(), std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open, write or flush shows the write-error message.
  if (!out || !out.flush()) settings::ShowText(this, 32895);
}

void CMachineParamPage::OnImport() {
  const std::string filter = GetLangString(33119);
  CFileDialog dialog(TRUE, "para", "*.sys", OFN_HIDEREADONLY, filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  std::ifstream in(dialog.GetPathName(), std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (in) {
    // One byte more than a record is enough to refuse a longer file.
    bytes.resize(_SysParamSet::kSize + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // gcount is how many bytes were read: at most kSize + 1, and 0 for an empty file.
    // RecordFromFile decides whether that length is a record.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  const std::optional<_SysParamSet> record = RecordFromFile(bytes);
  if (!record) return settings::ShowText(this, 32933);
  // The imported record is only shown. It reaches the controller only through a later Apply with
  // send.
  m_workRecord = *record;
  FillFromRecord(m_workRecord);
}

void CMachineParamPage::OnBackup() {
  if (!AskAccessPassword(state_, false, this) || state_.m_pMotion == nullptr) return;
  // A return of 1 is success; any other value shows the failure message.
  if (state_.m_pMotion->SysParaBackup() == 1) return settings::ShowNotice(this, 33058);
  settings::ShowText(this, 33059);
}

void CMachineParamPage::OnRestore() {
  if (!AskAccessPassword(state_, false, this) || state_.m_pMotion == nullptr) return;
  if (state_.m_pMotion->SysParaRestore() != 1) return settings::ShowText(this, 33061);
  settings::ShowNotice(this, 33060);
  // A short pause before the restored record is read back.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  OnReadDevice();
}

void CMachineParamPage::OnCalculator(int drive) {
  if (!ReadControls()) return;
  MachineValues& v = m_values;
  // A reference into m_values, so the dialog's result lands there directly.
  double& equivalent = drive == 3 ? v.equivalentX2 : v.equivalent[drive];
  CPulseCalcDlg calc(this);
  calc.m_pulseEquivalent = calc.m_currentEquivalent = equivalent;
  // Drive d's pulse flags are bit 2d (falling edge) and bit 2d+1 (inverted direction).
  calc.m_fallingEdge = (v.pulseFlags >> (2 * drive)) & 1;
  calc.m_invertedDirection = (v.pulseFlags >> (2 * drive + 1)) & 1;
  calc.m_keysReversed = (v.keyReverseFlags >> kKeyBit[drive]) & 1;
  if (calc.DoModal() != IDOK) return;
  // The count behind the equivalent stays while the shown equivalent does.
  if (TruncateTo7(calc.m_pulseEquivalent) != TruncateTo7(equivalent)) {
    equivalent = calc.m_pulseEquivalent;
    v.pulseCount[static_cast<std::size_t>(drive)].reset();
  }
  auto set_bit = [](std::uint8_t& flags, int bit, bool on) {
    // For example, flags 0000 with bit 2 on give 0100, and clearing bit 2 of 0110 gives 0010.
    flags = static_cast<std::uint8_t>(on ? (flags | (1u << bit)) : (flags & ~(1u << bit)));
  };
  set_bit(v.pulseFlags, 2 * drive, calc.m_fallingEdge);
  set_bit(v.pulseFlags, 2 * drive + 1, calc.m_invertedDirection);
  set_bit(v.keyReverseFlags, kKeyBit[drive], calc.m_keysReversed);
  // The new values are shown at once, while the state keeps the old ones until Apply.
  ShowValues();
}
