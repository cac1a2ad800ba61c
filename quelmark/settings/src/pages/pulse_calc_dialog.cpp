/*
 * Works out a pulse equivalent in a modal dialog whose five numeric edits mirror five member
 * doubles. OnInitDialog sets the radio and check boxes from the member flags and fills the edits.
 * Each calculation first calls ReadEdits, which changes the members only when all five fields read
 * as numbers, then computes, rounds with RoundTo7 and shows the values again.
 */
#include "settings/pages/pulse_calc_dialog.h"

#include <cmath>
#include <optional>

#include "settings/common/page_support.h"
#include "shell/language/language.h"

namespace {
constexpr int kEquivalentEdit = 1217;
constexpr int kCommanded = 1203;
constexpr int kMeasured = 1204;
constexpr int kPulsesPerTurn = 1205;
constexpr int kTravelPerTurn = 1206;
constexpr int kTheoretical = 193;
constexpr int kPractical = 194;
constexpr int kRising = 1563;
constexpr int kFalling = 1564;
constexpr int kForward = 1565;
constexpr int kReverse = 1566;
constexpr int kKeysReversed = 1635;
constexpr double kLongestMove = 10001.0;
}  // namespace

// Rounds half up at the seventh decimal for positive values: it adds half a unit, scales by 1e7
// and truncates through long long. For example, 0.00249996 becomes 25000.1, then 25000, then
// 0.0025.
double RoundTo7(double value) {
  return static_cast<double>(static_cast<long long>((value + 0.00000005) * 1e7)) * 1e-7;
}

CPulseCalcDlg::CPulseCalcDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapCommand(kTheoretical, [this] { OnTheoretical(); });
  MapCommand(kPractical, [this] { OnPractical(); });
  MapCommand(kRising, [this] { m_fallingEdge = false; });
  MapCommand(kFalling, [this] { m_fallingEdge = true; });
  MapCommand(kForward, [this] { m_invertedDirection = false; });
  MapCommand(kReverse, [this] { m_invertedDirection = true; });
  // Toggles the flag instead of reading the box, so the flag follows each click from the state it
  // had when the dialog opened.
  MapCommand(kKeysReversed, [this] { m_keysReversed = !m_keysReversed; });
}

BOOL CPulseCalcDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  keys_.Watch(m_hWnd, {kEquivalentEdit, kCommanded, kMeasured, kPulsesPerTurn, kTravelPerTurn});
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  CheckRadioButton(kRising, kFalling, m_fallingEdge ? kFalling : kRising);
  CheckRadioButton(kForward, kReverse, m_invertedDirection ? kReverse : kForward);
  CheckDlgButton(kKeysReversed, m_keysReversed ? BST_CHECKED : BST_UNCHECKED);
  ShowValues();
  return TRUE;
}

void CPulseCalcDlg::ShowValues() {
  auto show = [this](int id, double v) { SetDlgItemText(id, platform::FormatDouble(v)); };
  show(kEquivalentEdit, m_pulseEquivalent);
  show(kCommanded, m_commandedLength);
  show(kMeasured, m_measuredLength);
  show(kPulsesPerTurn, m_pulsesPerRevolution);
  show(kTravelPerTurn, m_travelPerRevolution);
}

// Reads into a local array first, so the first field that fails stops the read and leaves every
// member as it was.
bool CPulseCalcDlg::ReadEdits() {
  double* members[] = {&m_pulseEquivalent, &m_commandedLength, &m_measuredLength,
                       &m_pulsesPerRevolution, &m_travelPerRevolution};
  const int ids[] = {kEquivalentEdit, kCommanded, kMeasured, kPulsesPerTurn, kTravelPerTurn};
  double read[5];
  for (int i = 0; i < 5; ++i) {
    const std::optional<double> v = settings::ReadNumber(*this, ids[i]);
    if (!v) return false;
    read[i] = *v;
  }
  for (int i = 0; i < 5; ++i) *members[i] = read[i];
  return true;
}

void CPulseCalcDlg::OnTheoretical() {
  if (!ReadEdits()) return;
  // For example, 5 of travel over 2000 pulses gives 0.0025. A zero or negative value leaves the
  // fields untouched.
  if (m_pulsesPerRevolution <= 0.0 || m_travelPerRevolution <= 0.0) return;
  m_pulseEquivalent = RoundTo7(m_travelPerRevolution / m_pulsesPerRevolution);
  ShowValues();
}

void CPulseCalcDlg::OnPractical() {
  if (!ReadEdits()) return;
  // For example, equivalent 0.0025, commanded 100 and measured 99.5 give 0.0024875. A commanded
  // length outside the open range 0 to 10001 changes nothing.
  if (m_commandedLength <= 0.0 || m_commandedLength >= kLongestMove) return;
  // Always from the equivalent the dialog opened with.
  m_pulseEquivalent = RoundTo7(m_currentEquivalent * m_measuredLength / m_commandedLength);
  ShowValues();
}

// A field that cannot be read keeps the dialog open.
void CPulseCalcDlg::OnOK() {
  if (!ReadEdits()) return;
  EndDialog(IDOK);
}
