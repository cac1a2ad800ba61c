#include "shell/report/controller_result.h"

#include <array>

#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "shell/state/view_interface.h"
#include "shell/state/app_state.h"

namespace {

// Text ids by code. The codes without a text of their own hold the code
// itself, which no language text uses, so the lookup's fallback shows.
constexpr std::array<int, 74> MakeTable() {
  std::array<int, 74> table{};
  for (int code = 0; code < 74; ++code) table[code] = code;
  table[0] = 32830;
  for (int code = 1; code <= 7; ++code) table[code] = 32830 + code;
  for (int code = 32; code <= 37; ++code) table[code] = 32838 + (code - 32);
  table[65] = 32844;
  // 66 has no text: like 8..31 it shows the fallback.
  for (int code = 67; code <= 73; ++code) table[code] = 32846 + (code - 67);
  return table;
}
constexpr std::array<int, 74> kTextIds = MakeTable();

bool LinkOpen(const CAppState& state) {
  return state.m_pMotion != nullptr && state.m_pMotion->m_isOpen;
}

void SetConnected(CAppState& state, bool connected) {
  const bool was = LinkOpen(state);
  if (state.m_pView != nullptr) state.m_pView->SetConnected(connected);
  if (state.m_pMotion != nullptr) state.m_pMotion->m_isOpen = connected;
  if (LinkOpen(state) != was && state.m_linkChanged) state.m_linkChanged();
}

// The one answer with a text that is not a refusal or a fault.
constexpr long kParametersReadCode = 2;

void Show(const CAppState& state, int text_id, UINT sign) {
  const std::string text = GetLangString(text_id);
  MessageBox(state.m_pView != nullptr ? state.m_pView->GetSafeHwnd() : nullptr, text.c_str(), "",
             MB_OK | sign);
}

}  // namespace

int ControllerResultTextId(long code) {
  return code >= 0 && code < 74 ? kTextIds[static_cast<std::size_t>(code)] : 0;
}

long ReportControllerResult(long code) {
  return ReportControllerResult(g_appState, code);
}

long ReportControllerResult(CAppState& state, long code) {
  if (code == 0 || code == 3 || code >= 74) {
    SetConnected(state, true);
  } else if (code > 0) {
    Show(state, ControllerResultTextId(code),
         code == kParametersReadCode ? MB_ICONINFORMATION : MB_ICONWARNING);
  } else {
    Show(state, kCommunicationFailureText, MB_ICONWARNING);
    SetConnected(state, false);
  }
  return code;
}
