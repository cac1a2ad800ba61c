/*
 * Helpers the settings dialogs share: formatting and reading numbers in edits, refusal messages
 * that name the field by the nearest static label before it, drop-list filling, and queries on the
 * application state. Every message box goes through ShowWithSign, and warnings and notices differ
 * only in the sign. RefuseField builds on RefuseFieldWith, which uses NamedMessage and FieldLabel.
 */
#include "settings/common/page_support.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/controls.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "shell/state/view_interface.h"

namespace settings {

IniFile Config() {
  return IniFile(ConfigIniPath().c_str());
}

std::string Format(const char* format, double value) {
  char buffer[64];
  // snprintf cuts output past 63 characters instead of overrunning the buffer.
  std::snprintf(buffer, sizeof(buffer), format, value);
  // A locale with a decimal comma does not reach the settings' numbers.
  for (char& c : buffer)
    if (c == ',') c = '.';
  return buffer;
}

std::string RangeText(double low, double high) {
  // For example, RangeText(0.5, 100) gives "0.50~100.00".
  return Format("%.2f", low) + "~" + Format("%.2f", high);
}

std::optional<double> ReadNumber(CWnd& dialog, int id) {
  // TRUE makes the exchange read from the control. On bad text DDX_Text marks the exchange as
  // failed, and nothing is answered.
  CDataExchange dx(&dialog, TRUE);
  double value = 0.0;
  DDX_Text(&dx, id, value);
  if (dx.Failed()) return std::nullopt;
  return value;
}

std::optional<int> ReadInteger(CWnd& dialog, int id) {
  CDataExchange dx(&dialog, TRUE);
  int value = 0;
  DDX_Text(&dx, id, value);
  if (dx.Failed()) return std::nullopt;
  return value;
}

double ReadLoose(CWnd& dialog, int id) {
  // As atof reads: the leading number, 0 when there is none.
  const std::string text = dialog.GetDlgItemText(id);
  // Text that is empty or holds only spaces and tabs reads as 0.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0.0;
  // std::from_chars takes no leading '+', so it is skipped here. "+2.5" reads 2.5, "3mm" reads 3
  // because parsing stops at the 'm', and "abc" reads 0.
  if (text[i] == '+') ++i;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  (void)end;
  // A number out of double's range also gives 0.
  return error == std::errc() ? value : 0.0;
}

void ShowNumber(CWnd& dialog, int id, const char* format, double value) {
  dialog.SetDlgItemText(id, Format(format, value));
}

namespace {

void ShowWithSign(CWnd* owner, const std::string& text, UINT sign) {
  MessageBox(owner != nullptr ? owner->m_hWnd : nullptr, text.c_str(), "", MB_OK | sign);
}

}  // namespace

void ShowPlain(CWnd* owner, const std::string& text) {
  ShowWithSign(owner, text, MB_ICONWARNING);
}

void ShowText(CWnd* owner, int text_id) {
  ShowPlain(owner, GetLangString(text_id));
}

void ShowNotice(CWnd* owner, int text_id) {
  ShowWithSign(owner, GetLangString(text_id), MB_ICONINFORMATION);
}

std::string FieldLabel(CWnd& dialog, int id) {
  HWND field = GetDlgItem(dialog.m_hWnd, id);
  // GW_HWNDPREV walks the sibling controls that come before the field, so the first non-empty
  // static text met is the closest label.
  for (HWND w = field != nullptr ? GetWindow(field, GW_HWNDPREV) : nullptr; w != nullptr;
       w = GetWindow(w, GW_HWNDPREV)) {
    char kind[32] = {};
    GetClassName(w, kind, sizeof kind);
    std::string text = platform::WindowText(w);
    if (std::string_view(kind) != WC_STATIC || text.empty()) continue;
    // Without the colon (half or full width) and the spaces that close it.
    for (;;) {
      // Trailing spaces and colons are stripped in any mix, so "Speed :  " becomes "Speed". The
      // three-byte branch removes the wide colon.
      if (!text.empty() && (text.back() == ' ' || text.back() == ':')) {
        text.pop_back();
      } else if (text.size() >= 3 && text.compare(text.size() - 3, 3, "\xEF\xBC\x9A") == 0) {
        text.resize(text.size() - 3);
      } else {
        break;
      }
    }
    return text;
  }
  return {};
}

std::string NamedMessage(CWnd& dialog, int id, const std::string& message) {
  const std::string label = FieldLabel(dialog, id);
  // A field with a label gives "Speed: <message>"; without one the message stands alone.
  return label.empty() ? message : label + ": " + message;
}

void RefuseFieldWith(CWnd& dialog, int id, int text_id, const std::string& tail) {
  ShowPlain(&dialog, NamedMessage(dialog, id, std::string(GetLangString(text_id)) + tail));
  if (CWnd* field = dialog.GetDlgItem(id)) {
    field->SetFocus();
    // The range 0 to -1 selects the whole text, so typing replaces the refused value.
    field->SendMessage(EM_SETSEL, 0, -1);
  }
}

void RefuseField(CWnd& dialog, int id, const std::string& range) {
  RefuseFieldWith(dialog, id, 32917, range);
}

void FillDropList(CWnd& dialog, int id, std::initializer_list<int> text_ids, int selected) {
  HWND list = GetDlgItem(dialog.m_hWnd, id);
  SendMessage(list, CB_RESETCONTENT, 0, 0);
  for (int text : text_ids) {
    const std::string s = GetLangString(text);
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  // `selected` goes to the list unchecked; -1 leaves nothing selected.
  SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

}  // namespace settings

namespace settings {

bool LayoutPresent(const CAppState& state) {
  const CFileModule* module = state.m_pFileModule;
  // A layout grid needs at least one column and one row.
  if (module == nullptr || module->m_iArrayCols < 1 || module->m_iArrayRows < 1) return false;
  if (state.m_pView == nullptr || state.m_pView->Operation().drawing() == nullptr) return false;
  constexpr int kLayoutSlot = 6;
  // The entities' user data must have more entries than kLayoutSlot, or slot 6 could not be read.
  if (m_iUserCount <= kLayoutSlot) return false;
  for (Dw_Object* o = state.m_pView->Operation().drawing()->object_list().get_head(); o != nullptr;
       o = o->next())
    if (o->user_data() != nullptr && o->user_data()[kLayoutSlot] > 0) return true;
  return false;
}

bool LinkOpen(const CAppState& state) {
  return state.m_pMotion != nullptr && state.m_pMotion->m_isOpen;
}

void PostToView(const CAppState& state, UINT message) {
  // The message is posted only while the view's window still exists, and it is not waited for.
  if (state.m_pView != nullptr && IsWindow(state.m_pView->GetSafeHwnd()))
    ::PostMessage(state.m_pView->GetSafeHwnd(), message, 0, 0);
}

void RepaintView(const CAppState& state) {
  // Invalidate only marks the view for repainting; the paint comes later from the message loop.
  if (state.m_pView != nullptr) state.m_pView->Invalidate();
}

}  // namespace settings
