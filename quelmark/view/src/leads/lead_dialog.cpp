/*
 * A modeless dialog that edits the global lead settings and adds, deletes or checks contour leads
 * on the whole drawing or on the selection. Refresh fills the controls from g_leadSettings. OK and
 * Add validate the edits and write them back through ApplyLeadSettings, and Add then builds the
 * leads inside one undo command. Angles are shown in degrees and stored in radians. After each
 * action the status bar shows how many curves carry leads, and Cancel and OK only hide the window,
 * so its state stays for the next show.
 */
#include "view/leads/lead_dialog.h"

#include <string>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/operation/operation.h"
#include "pathprep/leads/contour_leads.h"
#include "pathprep/leads/lead_interference.h"
#include "pathprep/leads/lead_settings.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_tree.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

constexpr int kInLengthEdit = 1217;
constexpr int kInAngleEdit = 1218;
constexpr int kOutLengthEdit = 1221;
constexpr int kOutAngleEdit = 1216;
constexpr int kEndLengthEdit = 1219;
constexpr int kAutoAngleCheck = 1477;
constexpr int kInTypeCombo = 1156;
constexpr int kOutTypeCombo = 1157;
constexpr int kSideCombo = 1306;
constexpr int kEndCombo = 1307;
constexpr int kAllRadio = 1570;
constexpr int kSelectedRadio = 1571;
constexpr int kAddButton = 196;
constexpr int kDeleteButton = 202;
constexpr int kCheckButton = 1569;
constexpr int kInputErrorText = 32917;
constexpr int kLeadCountText = 34973;     // after adding: the contours with leads
constexpr int kLeadsDeletedText = 35470;  // after deleting: the contours still with leads
constexpr int kLeadCheckText = 35471;     // leads removed, shortened; contours with leads
constexpr int kFrameInset = 80;  // px inside the main window's top right corner

// Degrees into the radians the settings hold, and back, at the precision
// the settings have always been stored with.
constexpr double kToRadians = 0.017453293005625408;
constexpr double kToDegrees = 57.29577791868204;

// Lengths the lead builders accept: wider than a dot, shorter than a part.
constexpr double kShortestLead = 0.05;
constexpr double kLongestLead = 300.0;
constexpr double kLongestEnd = 300.0;
constexpr double kEndFallback = 10.0;

// Returns the combo's selection, or 0 when the control is missing; CB_GETCURSEL gives -1 when
// nothing is selected, and Refresh relies on that.
int ComboIndex(CWnd& dialog, int id) {
  HWND combo = ::GetDlgItem(dialog.m_hWnd, id);
  return combo != nullptr ? static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)) : 0;
}

}  // namespace

CLeadDlg::CLeadDlg(CAppState& state, CWnd* parent) : CDialog(IDD, parent), state_(state) {}

// The command handlers are mapped only once the window exists, and the window is then moved to the
// main frame's top right corner.
BOOL CLeadDlg::CreateModeless(CWnd* parent) {
  if (!CDialog::Create(IDD, parent)) return FALSE;
  MapCommand(kAddButton, [this] { OnAddLeads(); });
  MapCommand(kDeleteButton, [this] { OnDeleteLeads(); });
  MapCommand(kCheckButton, [this] { OnCheckLeads(); });
  MapCommand(kAutoAngleCheck, [this] { OnAutoAngle(); });
  // The radios only set m_allObjects: 1 means the whole drawing and 0 the selection.
  MapCommand(kAllRadio, [this] { m_allObjects = 1; });
  MapCommand(kSelectedRadio, [this] { m_allObjects = 0; });
  PlaceInFrame();
  return TRUE;
}

// m_endLength is read from the settings before the base OnInitDialog, whose data exchange puts it
// into its edit; Refresh never writes that edit again.
BOOL CLeadDlg::OnInitDialog() {
  LeadSettings const& ls = g_leadSettings;
  m_endLength = ls.endLength;
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // The choice starts at all objects, with the radio and m_allObjects kept in step.
  CheckRadioButton(kAllRadio, kSelectedRadio, kAllRadio);
  m_allObjects = 1;
  keys_.Watch(m_hWnd, {kInLengthEdit, kOutLengthEdit, kInAngleEdit, kOutAngleEdit, kEndLengthEdit});
  Refresh();
  return TRUE;
}

void CLeadDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kInLengthEdit, m_inLength);
  DDX_Text(dx, kInAngleEdit, m_inAngle);
  DDX_Text(dx, kOutLengthEdit, m_outLength);
  DDX_Text(dx, kOutAngleEdit, m_outAngle);
  DDX_Check(dx, kAutoAngleCheck, m_autoAngle);
  DDX_Text(dx, kEndLengthEdit, m_endLength);
}

// Replaces the items in the given order and selects one; after the reset, an index outside the
// list leaves nothing selected.
void CLeadDlg::FillCombo(int id, std::initializer_list<std::string> texts, int selected) {
  HWND combo = ::GetDlgItem(m_hWnd, id);
  if (combo == nullptr) return;
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (std::string const& t : texts)
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// This runs again on each reopen: it retranslates the dialog and reloads the type and side combos
// and the four lead edits from the settings.
void CLeadDlg::Refresh() {
  LeadSettings const& ls = g_leadSettings;
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  std::string const none = GetLangString(33042), line = GetLangString(33043),
                    arc = GetLangString(33044);
  FillCombo(kInTypeCombo, {none, line, arc}, ls.inType);
  FillCombo(kOutTypeCombo, {none, line, arc}, ls.outType);
  FillCombo(kSideCombo, {GetLangString(33045), GetLangString(33046), GetLangString(33047)},
            ls.side);
  // The end treatment in the language of now, still at the choice the user
  // left there (the settings' one when the list is new).
  const int end = ComboIndex(*this, kEndCombo);
  // Example: a new list returns -1, so the settings' endMode is selected; after the user picks
  // item 2, a later refresh keeps 2.
  FillCombo(kEndCombo, {none, GetLangString(34963), GetLangString(34964)},
            end >= 0 ? end : ls.endMode);
  m_inLength = ls.inLength;
  m_outLength = ls.outLength;
  // Example: an inAngle of 0.5 radians shows as about 28.65 degrees.
  m_inAngle = ls.inAngle * kToDegrees;
  m_outAngle = ls.outAngle * kToDegrees;
  // Only the four refreshed edits: the end length, the radios and the
  // automatic-angle box keep what the user left in them.
  CDataExchange dx(this, FALSE);
  DDX_Text(&dx, kInLengthEdit, m_inLength);
  DDX_Text(&dx, kInAngleEdit, m_inAngle);
  DDX_Text(&dx, kOutLengthEdit, m_outLength);
  DDX_Text(&dx, kOutAngleEdit, m_outAngle);
}

// Shows the input-error text followed by the range and selects the whole edit for retyping. It
// returns false so that callers can return its result directly.
bool CLeadDlg::RefuseInput(int id, const char* range) {
  std::string const text = std::string(GetLangString(kInputErrorText)) + range;
  MessageBox(m_hWnd, text.c_str(), "", MB_OK);
  HWND edit = ::GetDlgItem(m_hWnd, id);
  ::SetFocus(edit);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  return false;
}

bool CLeadDlg::ValidateLeadInput() {
  // UpdateData(TRUE) reads every edit, and a field that does not parse fails here with the
  // framework's own message.
  if (!UpdateData(TRUE)) return false;
  // Lengths the builders cannot use are refused here rather than dropped
  // silently when the settings are applied.
  if (!(m_inLength > kShortestLead && m_inLength < kLongestLead))
    return RefuseInput(kInLengthEdit, "0.05~300");
  // Length bounds are exclusive, so a length of exactly 0.05 or 300 is refused.
  if (!(m_outLength > kShortestLead && m_outLength < kLongestLead))
    return RefuseInput(kOutLengthEdit, "0.05~300");
  // With automatic angles the typed angles are not checked, since their edits are disabled.
  if (m_autoAngle != 0) return true;
  // Angle bounds are inclusive, so both 0 and 360 pass.
  if (!(m_inAngle >= 0 && m_inAngle <= 360)) return RefuseInput(kInAngleEdit, "0~360");
  if (!(m_outAngle >= 0 && m_outAngle <= 360)) return RefuseInput(kOutAngleEdit, "0~360");
  return true;
}

// Writes the dialog into g_leadSettings. The two lengths are stored only together and only when
// both are in range, so a bad length keeps both old ones. Angles and combo choices are stored once
// UpdateData succeeds.
void CLeadDlg::ApplyLeadSettings() {
  if (!UpdateData(TRUE)) return;
  LeadSettings& ls = g_leadSettings;
  if (m_inLength > kShortestLead && m_inLength < kLongestLead && m_outLength > kShortestLead &&
      m_outLength < kLongestLead) {
    ls.inLength = m_inLength;
    ls.outLength = m_outLength;
  }
  ls.inAngle = m_inAngle * kToRadians;
  ls.outAngle = m_outAngle * kToRadians;
  ls.inType = ComboIndex(*this, kInTypeCombo);
  ls.outType = ComboIndex(*this, kOutTypeCombo);
  ls.side = ComboIndex(*this, kSideCombo);
  ls.endMode = ComboIndex(*this, kEndCombo);
  // Example: an end length of 350 becomes 10, in the dialog field too, while exactly 300 is kept.
  if (m_endLength > kLongestEnd) m_endLength = kEndFallback;
  ls.endLength = m_endLength;
}

// Returns null when no view is set; every action checks for that before touching the drawing.
Dw_Operation* CLeadDlg::Operation() const {
  return state_.m_pView != nullptr ? &state_.m_pView->Operation() : nullptr;
}

// Validation comes first, then the settings are saved so that the lead builders see them, and
// contour classification must succeed before any lead is added.
void CLeadDlg::OnAddLeads() {
  if (!ValidateLeadInput()) return;
  ApplyLeadSettings();
  if (!state_.m_pathOrder.ClassifyContours()) return;
  Dw_Operation* op = Operation();
  if (op == nullptr || op->drawing() == nullptr) return;
  Dw_Object_List& entities = op->drawing()->object_list();
  if (m_allObjects == 1) {
    // An empty drawing or an empty selection returns before an undo command is opened.
    if (entities.count() == 0) return;
    op->rec_cmd_begin("Lead");
    if (m_autoAngle != 0)
      AddLeadsAll(entities);
    else
      AddLeadsAllAtSegment(entities);
  } else {
    if (op->selection().is_empty()) return;
    op->rec_cmd_begin("Lead");
    if (m_autoAngle != 0)
      AddLeadsSelected(op->selection());
    else
      AddLeadsSelectedAtSegment(op->selection());
  }
  // This ends the command opened in either branch.
  op->rec_cmd_end();
  op->redraw_all();
  ShowLeadCount(kLeadCountText, {}, m_allObjects == 1 ? nullptr : &op->selection(), entities);
}

// Counts the curves whose GetLineInfo is nonzero, over the selection when one is given or else
// over every top-level entity; the dynamic_cast skips anything that is not a curve. The count is
// appended after the caller's arguments, so for the check text it comes third.
void CLeadDlg::ShowLeadCount(int text, std::vector<std::string> arguments,
                             Gk_Void_List* selection, Dw_Object_List& entities) {
  int count = 0;
  const auto count_one = [&count](Dw_Object* o) {
    const auto* curve = dynamic_cast<Dw_Geom*>(o);
    if (curve != nullptr && curve->GetLineInfo() != 0) ++count;
  };
  if (selection != nullptr) {
    for (Gk_Void_Node* n = selection->head(); n != nullptr; n = n->next())
      count_one(static_cast<Dw_Object*>(n->entity()));
  } else {
    for (Dw_Object* o = entities.get_head(); o != nullptr; o = o->next()) count_one(o);
  }
  arguments.push_back(std::to_string(count));
  if (state_.m_pMainFrame != nullptr)
    state_.m_pMainFrame->ShowStatusText(FormatText(GetLangString(text), arguments));
}

// Unlike adding, deleting needs no valid input and opens no undo command here.
void CLeadDlg::OnDeleteLeads() {
  Dw_Operation* op = Operation();
  if (op == nullptr || op->drawing() == nullptr) return;
  Dw_Object_List& entities = op->drawing()->object_list();
  if (m_allObjects == 1)
    DeleteLeadsAll(entities);
  else
    DeleteLeadsSelected(op->selection());
  op->redraw_all();
  // What the status bar said of the leads no longer holds.
  ShowLeadCount(kLeadsDeletedText, {}, m_allObjects == 1 ? nullptr : &op->selection(), entities);
}

void CLeadDlg::OnAutoAngle() {
  // The angle edits are usable only while automatic angles are off.
  m_autoAngle = m_autoAngle != 0 ? 0 : 1;
  for (int id : {kInAngleEdit, kOutAngleEdit})
    if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(m_autoAngle == 0);
}

void CLeadDlg::OnCheckLeads() {
  Dw_Operation* op = Operation();
  if (op == nullptr || op->drawing() == nullptr) return;
  op->rec_cmd_begin("checklead");
  Dw_Object_List& entities = op->drawing()->object_list();
  // The interference check runs inside its own undo command, so its removals and shortenings undo
  // as one step.
  const LeadCheckResult changed = CheckLeadInterference(entities);
  op->rec_cmd_end();
  op->redraw_all();
  // The check works on the whole drawing, whatever the objects choice.
  ShowLeadCount(kLeadCheckText,
                {std::to_string(changed.removed), std::to_string(changed.shortened)}, nullptr,
                entities);
}

// Invalid input keeps the dialog open, with the offending edit focused.
void CLeadDlg::OnOK() {
  if (!ValidateLeadInput()) return;
  ApplyLeadSettings();
  ShowWindow(SW_HIDE);
}

// This only hides the window: settings already applied stay, and unapplied edits stay in their
// controls, the four lead edits until the next Refresh.
void CLeadDlg::OnCancel() {
  ShowWindow(SW_HIDE);
}

// Example: with the frame's right edge at 1000, its top at 50 and a dialog 300 wide, the dialog
// goes to left 620 and top 130. SWP_NOSIZE keeps the dialog's size.
void CLeadDlg::PlaceInFrame() {
  HWND frame = state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetSafeHwnd() : nullptr;
  if (frame == nullptr) return;
  RECT outer{}, own{};
  ::GetWindowRect(frame, &outer);
  GetWindowRect(&own);
  int const width = own.right - own.left, height = own.bottom - own.top;
  SetWindowPos(nullptr, outer.right - kFrameInset - width, outer.top + kFrameInset, width, height,
               SWP_NOZORDER | SWP_NOSIZE);
}
