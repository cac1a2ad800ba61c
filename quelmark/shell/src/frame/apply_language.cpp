// WM_USER+4: the language texts of the frame, its menu, bars and panes.
#include "platform/menus/menu.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/view_interface.h"

namespace {

// A caption as a tool tip shows it: without its "&" mnemonic (and a "(&X)"
// after it) and without the shortcut after a tab.
std::string TooltipText(std::string text) {
  // Example: "&Open (&O)\tCtrl+O" loses the tab part, then "(&O)", then the ampersand, giving
  // "Open " with its trailing space.
  text = text.substr(0, text.find('\t'));
  if (const std::size_t open = text.find("(&"); open != std::string::npos) {
    const std::size_t close = text.find(')', open);
    // Only a short group, at most three characters between the parentheses, is taken as a
    // mnemonic.
    if (close != std::string::npos && close - open <= 4) text.erase(open, close - open + 1);
  }
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An "&" drops itself and keeps the next character, so "&&" gives "&"; a final "&" is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::string LangValue(const std::string& key, const std::string& section) {
  std::string text;  // a missing key leaves it empty
  ReadLangValue(text, key.c_str(), section.c_str());
  return text;
}

}  // namespace

// Does nothing without a frame. The machine panel and order list get the message posted and handle
// it later, while the view gets it sent and handles it before the bars are retitled.
void CMainFrame::OnApplyLanguage() {
  if (m_frame == nullptr) return;
  m_frame->SetDockTitle(kPaneMachine, GetLangString(61204));
  m_frame->SetDockTitle(kPaneOrder, GetLangString(33132));
  ApplyMenuTexts();
  if (m_machinePanel.m_hWnd != nullptr) PostMessage(m_machinePanel.m_hWnd, WM_USER + 4, 0, 0);
  if (m_orderList.m_hWnd != nullptr) PostMessage(m_orderList.m_hWnd, WM_USER + 4, 0, 0);
  UpdateFrameTitle();
  if (state_.m_pView != nullptr) SendMessage(state_.m_pView->GetSafeHwnd(), WM_USER + 4, 0, 0);
  ApplyBarTexts();
  ShowIdleStatus();
  UpdateWindow(m_frame->Window());
}

void CMainFrame::UpdateFrameTitle() {
  if (m_frame == nullptr) return;
  const std::string title = ProgramTitle();
  const bool has_document = m_document != nullptr && !m_document->GetTitle().empty();
  m_frame->SetTitle(has_document ? m_document->GetTitle() + " - " + title : title);
}

// Keys are positional: a top-level popup is "|i", a second-level popup "|i|j", and each command is
// its id; popups below the second level keep their text. A missing key gives an empty text.
void CMainFrame::ApplyMenuTexts() {
  HMENU menu = m_frame->Menu();
  const std::string section = std::to_string(kMenuId);
  const std::vector<platform::MenuItemView> top = platform::MenuItems(menu);
  for (std::size_t i = 0; i < top.size(); ++i) {
    HMENU popup = top[i].popup;
    if (popup == nullptr) continue;
    const std::string key = "|" + std::to_string(i);
    ModifyMenu(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP,
               reinterpret_cast<UINT_PTR>(popup), LangValue(key, section).c_str());
    const std::vector<platform::MenuItemView> items = platform::MenuItems(popup);
    for (std::size_t j = 0; j < items.size(); ++j) {
      const platform::MenuItemView& item = items[j];
      if (item.separator) continue;
      if (item.popup != nullptr) {
        const std::string inner_key = key + "|" + std::to_string(j);
        ModifyMenu(popup, static_cast<UINT>(j), MF_BYPOSITION | MF_POPUP,
                   reinterpret_cast<UINT_PTR>(item.popup), LangValue(inner_key, section).c_str());
        const std::vector<platform::MenuItemView> inner = platform::MenuItems(item.popup);
        for (std::size_t k = 0; k < inner.size(); ++k) {
          if (inner[k].separator || inner[k].popup != nullptr) continue;
          ModifyMenu(item.popup, static_cast<UINT>(k), MF_BYPOSITION | MF_STRING, inner[k].command,
                     LangValue(std::to_string(inner[k].command), section).c_str());
        }
        continue;
      }
      ModifyMenu(popup, static_cast<UINT>(j), MF_BYPOSITION | MF_STRING, item.command,
                 LangValue(std::to_string(item.command), section).c_str());
    }
  }
  // The recent files have no language texts: they show their paths again.
  m_recentFiles.ShowIn(GetSubMenu(menu, 0), 57665);
  // The frame is told the menu changed so the new texts show and command states are refreshed.
  m_frame->MenuChanged();
  m_frame->UpdateCommandUi();
}

// The tool tip always gets the prompt, even an empty one. A button's caption changes only when the
// prompt is not empty, so a missing key keeps the old caption.
void CMainFrame::ApplyBarTexts() {
  for (const platform::ToolBar& bar : m_frame->Bars()) {
    m_frame->SetBarTitle(bar.id, GetLangString(static_cast<int>(bar.id)));
    const std::string section = std::to_string(bar.id);
    for (const platform::BarControl& c : bar.controls) {
      if (c.kind == platform::BarControlKind::kSeparator) continue;
      const std::string prompt = TooltipText(LangValue(std::to_string(c.id), section));
      m_frame->SetControlTooltip(c.id, prompt, bar.id);
      if (c.kind == platform::BarControlKind::kButton && !prompt.empty())
        m_frame->SetControlCaption(c.id, prompt, bar.id);
    }
  }
}
