/*
 * Wires the main frame's status bar panes to update handlers in the frame's action registry. Each
 * handler reads the active view through g_pActiveView when the pane updates, so the panes follow
 * whichever view is active and fall back to empty or zero values when there is none. The
 * connection pane also changes its colours with the connection state through SetColours, and the
 * two company panes read their texts through the CompanyText cache.
 */
#include "view/view/status_panes.h"

#include <map>
#include <string>

#include "motionlink/motion_mgr.h"
#include "platform/files/ini_file.h"
#include "platform/frame/frame.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr UINT kPaneLogo = 217;
constexpr UINT kPaneConnection = 218;
constexpr UINT kPaneCursorX = 32829;
constexpr UINT kPaneCursorY = 32831;
constexpr UINT kPaneSelected = 32834;
constexpr UINT kPaneCount = 61205;
constexpr UINT kPaneCompany1 = 59142;
constexpr UINT kPaneCompany2 = 59143;

// COLORREF is laid out as 0x00BBGGRR, so 0x00FFFF is full red plus full green, which is yellow,
// and 0x0000FF is pure red.
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kGrey = 0xDCDCDC;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

// A text of the company file named by language text 32968 ([About], the
// key a language text names), read once per file, section and key.
std::string CompanyText(int key_text) {
  // The key joins file, section and key with newlines, so different splits of the same characters
  // give different keys. Once stored, an entry is never read from the file again, even when it is
  // empty.
  static std::map<std::string, std::string> cache;
  const std::filesystem::path file = CompanyFilePath(GetLangString(32968));
  // With no company file the text is empty and nothing is cached.
  if (file.empty()) return {};
  const std::string section = GetLangString(32969), key = GetLangString(key_text);
  const std::string id = file.string() + '\n' + section + '\n' + key;
  if (const auto it = cache.find(id); it != cache.end()) return it->second;
  IniFile ini(file.c_str());
  std::string text;
  ini.ReadString(section.c_str(), key.c_str(), text);
  return cache[id] = text;
}

void SetColours(platform::Frame& frame, COLORREF background, COLORREF text) {
  const platform::StatusPane* pane = frame.FindPane(kPaneConnection);
  // Colours equal to the pane's stored ones are not set again. When the frame cannot find the
  // pane, the colours are still passed on to SetPaneColors.
  if (pane != nullptr && pane->background == background && pane->text_color == text) return;
  frame.SetPaneColors(kPaneConnection, background, text);
}

void ConnectionPane(platform::Frame& frame, platform::CommandUi& ui) {
  CQuelmarkView* view = g_pActiveView;
  ui.Enable(true);
  // A missing view or missing connection takes priority over the upgrade notice, which takes
  // priority over the link text. The link text is empty when the view has no motion link.
  if (view == nullptr || !view->m_bConnected) {
    SetColours(frame, kYellow, kRed);
    ui.SetText(GetLangString(32979));
  } else if (view->State().m_bUpgradeAvailable) {
    SetColours(frame, kGrey, kRed);
    ui.SetText(GetLangString(33153));
  } else {
    SetColours(frame, kGrey, kBlue);
    CMotionMgr* link = view->State().m_pMotion;
    ui.SetText(link != nullptr ? link->m_linkText : std::string());
  }
}

}  // namespace

void MapStatusPanes(platform::Frame& frame) {
  platform::ActionRegistry& actions = frame.Actions();
  if (g_logo_icon != nullptr) frame.SetPaneIcon(kPaneLogo, g_logo_icon);
  actions.OnUpdate(kPaneLogo, [](platform::CommandUi& ui) { ui.Enable(true); });
  // The handler captures frame by reference, so it relies on the frame outliving its own registry.
  actions.OnUpdate(kPaneConnection,
                   [&frame](platform::CommandUi& ui) { ConnectionPane(frame, ui); });
  actions.OnUpdate(kPaneCursorX, [](platform::CommandUi& ui) {
    ui.Enable(true);
    if (g_pActiveView != nullptr) ui.SetText(g_pActiveView->m_strCursorX);
  });
  actions.OnUpdate(kPaneCursorY, [](platform::CommandUi& ui) {
    ui.Enable(true);
    if (g_pActiveView != nullptr) ui.SetText(g_pActiveView->m_strCursorY);
  });
  actions.OnUpdate(kPaneSelected, [](platform::CommandUi& ui) {
    const int count = g_pActiveView != nullptr ? g_pActiveView->m_nSelectedCount : 0;
    ui.SetText(GetLangString(32936) + std::to_string(count));
  });
  actions.OnUpdate(kPaneCount, [](platform::CommandUi& ui) {
    ui.SetText(GetLangString(33052) + std::to_string(g_countUnitObjects));
  });
  actions.OnUpdate(kPaneCompany1, [](platform::CommandUi& ui) {
    ui.Enable(true);
    ui.SetText(CompanyText(32970));
  });
  actions.OnUpdate(kPaneCompany2, [](platform::CommandUi& ui) {
    ui.Enable(true);
    ui.SetText(CompanyText(32972));
  });
}
