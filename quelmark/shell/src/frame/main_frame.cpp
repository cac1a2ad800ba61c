/*
 * Builds and runs the program's main window. Create reads the selection position from the
 * configuration and asks the platform layer for a frame whose message procedure is Handle. It then
 * sets the icons, bar edit fields, command handlers, machine dock pane, saved layout and recent
 * file entries in the File menu. Handle sends close, language and host messages to the frame's
 * methods and passes every message that is not consumed to an optional hook and then to
 * DefWindowProc. OnClose asks the document to save, stores the layout and destroys the window, and
 * HoldClose can put that off. The frame registers itself in the shared application state, and its
 * destructor frees the kernel's shared lists and resources.
 */
#include "shell/frame/main_frame.h"

#include <filesystem>
#include <utility>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/loop/message_loop.h"
#include "platform/menus/menu.h"
#include "platform/window/dropped_files.h"
#include "platform/resources/resources.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"
#include "shell/state/view_interface.h"

HICON g_logo_icon = nullptr;

// This text has a space on each side. ShowConnection shows it in the connection pane whenever no
// link is open.
std::string NotConnectedText() {
  return std::string(" ") + GetLangString(32979) + " ";
}

namespace {

constexpr UINT kManualOrder = 32858;
constexpr UINT kExitCommand = 57665;
// Why the order cannot be set by hand: pictures, fills or groups.
constexpr int kManualOrderRefusedText = 34975;
constexpr int kIdlePrompt = 57345;  // "Ready"

// Matches on the object id alone. The type argument is ignored and exists only so the function
// fits the predicate signature of DrawingHolds.
bool IsHatchImageOrGroup(int id, int /*type*/) {
  return id == Dw_Object::kHatch || id == Dw_Object::kImage || id == Dw_Object::kGroup;
}

void ShowMessage(int text_id) {
  const std::string text = GetLangString(text_id);
  MessageBox(nullptr, text.c_str(), "", MB_OK | MB_ICONWARNING);
}

// Returns null when logo.ico next to the executable cannot be read. Create then skips setting the
// window icons.
HICON LoadLogo() {
  const auto pixels = platform::LoadPicturePixels(std::filesystem::path(GetExeDir()) / "logo.ico");
  if (!pixels) return nullptr;
  return CreateIconFromPixels(pixels->width, pixels->height, pixels->argb.data());
}

}  // namespace

CMainFrame::CMainFrame() : CMainFrame(g_appState) {}

// m_machinePanel is bound to the object that MakeMachinePanel returns, so that object must be
// created first, and member declaration order decides that.
CMainFrame::CMainFrame(CAppState& state)
    : m_machinePanelObject(MakeMachinePanel(state)),
      m_machinePanel(*m_machinePanelObject),
      m_orderList(state), state_(state) {
  // Before Create, or after the destructor resets m_frame, the callback does nothing.
  m_orderList.m_showDrawingBar = [this](bool on) {
    if (m_frame != nullptr) m_frame->SetBarVisible(kBarCreate, on);
  };
  state_.m_pMainFrame = this;
}

CMainFrame::~CMainFrame() {
  m_messageHook = nullptr;  // its owner may be gone already
  // The kernel's shared lists and resources go with the main window.
  g_temp_list.emptyYourself();
  delete g_text_style;
  g_text_style = nullptr;
  // g_copy_list owns its objects: each one is deleted before the list is emptied. g_temp_list is
  // only emptied.
  for (int i = 0, n = g_copy_list.size(); i < n; ++i)
    delete static_cast<Dw_Object*>(g_copy_list.get(i));
  g_copy_list.emptyYourself();
  g_system_resource.free();

  // These slots point into m_edits, which dies with this frame, so they are nulled here and cannot
  // dangle.
  for (CBarEdit** edit : {&state_.m_pEditX, &state_.m_pEditY, &state_.m_pEditWidth,
                          &state_.m_pEditHeight, &state_.m_pEditAngle})
    *edit = nullptr;
  if (m_machinePanel.m_hWnd != nullptr) m_machinePanel.DestroyWindow();
  if (m_orderList.m_hWnd != nullptr) m_orderList.DestroyWindow();
  m_frame.reset();
  for (HICON icon : m_icons) DestroyIcon(icon);
  if (g_logo_icon != nullptr) {
    DestroyIcon(g_logo_icon);
    g_logo_icon = nullptr;
  }
  // The entry is cleared only if no other frame has registered since, so a newer frame's entry
  // survives.
  if (state_.m_pMainFrame == this) state_.m_pMainFrame = nullptr;
}

bool CMainFrame::Create() {
  IniFile config(ConfigIniPath().c_str());
  // Read before the frame exists because MainFrameDescription takes it. A missing key gives 0.
  state_.m_iSelectPos = config.ReadInt("CUSTOMER", "SelectPos", 0);
  m_frame = platform::Frame::Create(
      MainFrameDescription(state_.m_iSelectPos),
      [this](HWND h, UINT m, WPARAM w, LPARAM l) { return Handle(h, m, w, l); });
  // A frame without a menu counts as a failure, because the recent file entries go into its first
  // submenu.
  if (m_frame == nullptr || m_frame->Menu() == nullptr) {
    m_frame.reset();
    return false;
  }
  HWND window = m_frame->Window();
  g_logo_icon = LoadLogo();
  if (g_logo_icon != nullptr) {
    SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(g_logo_icon));
    SendMessage(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(g_logo_icon));
  }
  // Only controls with a nonzero icon get one. Each loaded icon is kept in m_icons so the
  // destructor can destroy it.
  for (const platform::ToolBar& bar : m_frame->Bars())
    for (const platform::BarControl& c : bar.controls) {
      if (c.icon == 0) continue;
      if (HICON icon = LoadIcon(nullptr, c.icon)) {
        m_icons.push_back(icon);
        m_frame->SetControlIcon(c.id, icon);
      }
    }
  CreateBarEdits();
  MapCommands();

  IniFile profile(UserProfilePath().c_str());
  // Installed before the layout is loaded, so any pane that LoadLayout shows without a child
  // window still gets one through OnDockAboutToShow.
  m_frame->about_to_show = [this](platform::DockPane& pane) { OnDockAboutToShow(pane); };
  if (m_machinePanel.Create(CWnd::FromHandle(window)))
    m_frame->AttachToDock(kPaneMachine, m_machinePanel.m_hWnd);
  ShowWindow(window, SW_MAXIMIZE);
  m_frame->LoadLayout(profile, kLayoutSection);
  m_recentFiles.Load(profile);
  // The recent file entries go above the exit command in the first submenu.
  m_recentFiles.ShowIn(GetSubMenu(m_frame->Menu(), 0), kExitCommand);
  m_frame->SetBarVisible(kBarCreate, true);
  // OnClose removes this property again before the window is destroyed.
  SetProp(window, kInstanceProperty, reinterpret_cast<HANDLE>(std::intptr_t{1}));
  // Drawings dropped on the window open as the shell's open gives them.
  DragAcceptFiles(window, TRUE);
  return true;
}

void CMainFrame::CreateBarEdits() {
  CBarEdit** slots[] = {&state_.m_pEditX, &state_.m_pEditY, &state_.m_pEditWidth,
                        &state_.m_pEditHeight, &state_.m_pEditAngle};
  // These ids pair by position with the five slots above: X, Y, width, height and angle.
  const UINT ids[] = {32799, 32801, 32803, 32805, 32812};
  for (int i = 0; i < 5; ++i) {
    m_edits.push_back(std::make_unique<CBarEdit>(m_frame.get(), ids[i]));
    *slots[i] = m_edits.back().get();
  }
}

void CMainFrame::MapCommands() {
  platform::ActionRegistry& actions = m_frame->Actions();
  actions.OnCommand(kManualOrder, [this] { OnManualOrder(); });
  actions.OnUpdate(kManualOrder, [this](platform::CommandUi& ui) {
    // The check mark follows the view's order display and is cleared when there is no view.
    ui.SetCheck(state_.m_pView != nullptr && state_.m_pView->ShowsOrder() ? 1 : 0);
  });
  // The standard shortcuts of the file and edit commands.
  for (auto [key, command] :
       {std::pair<WORD, UINT>{'N', 57600}, {'O', 57601}, {'S', 57603}, {'Z', 57643}, {'Y', 57644}})
    actions.AddAccelerator({FVIRTKEY | FCONTROL, key, command});
}

void CMainFrame::ShowConnection() {
  if (m_frame == nullptr) return;
  const CMotionMgr* link = state_.m_pMotion;
  // A missing motion manager counts as not connected.
  const bool open = link != nullptr && link->m_isOpen;
  if (state_.m_pView != nullptr) state_.m_pView->SetConnected(open);
  if (open) {
    m_frame->SetPaneText(kStatusConnection, link->m_linkText);
    m_frame->SetPaneColors(kStatusConnection, RGB(0xDC, 0xDC, 0xDC), RGB(0, 0, 0xFF));
  } else {
    m_frame->SetPaneText(kStatusConnection, NotConnectedText());
    m_frame->SetPaneColors(kStatusConnection, RGB(255, 255, 0), RGB(255, 0, 0));
  }
}

LRESULT CMainFrame::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // WM_CLOSE never reaches DefWindowProc, so the window goes away only through the DestroyWindow
    // call in OnClose.
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_USER + 4:
      OnApplyLanguage();
      return 0;
    case kHostDxfMessage:
      return OnHostDxfReady(wparam, lparam);
    case kHostAiMessage:
      return OnHostAiReady(wparam, lparam);
    // After quit is posted, WM_DESTROY still goes on to the hook and DefWindowProc.
    case WM_DESTROY:
      if (m_quitOnDestroy) PostQuitMessage(0);
      break;
    default:
      break;
  }
  // A hook that returns true consumes the message.
  if (m_messageHook && m_messageHook(message, wparam, lparam)) return 0;
  return DefWindowProc(window, message, wparam, lparam);
}

void CMainFrame::OnDockAboutToShow(platform::DockPane& pane) {
  // A pane that already has a child is left alone. The order list and machine panel are created on
  // their first show and reused after that.
  if (pane.child != nullptr) return;
  CWnd* parent = CWnd::FromHandle(m_frame->Window());
  if (pane.id == kPaneOrder) {
    if (m_orderList.m_hWnd == nullptr) m_orderList.Create(parent);
    m_frame->AttachToDock(kPaneOrder, m_orderList.m_hWnd);
  } else if (pane.id == kPaneMachine) {
    if (m_machinePanel.m_hWnd == nullptr) m_machinePanel.Create(parent);
    m_frame->AttachToDock(kPaneMachine, m_machinePanel.m_hWnd);
  }
}

void CMainFrame::OnClose() {
  if (m_frame == nullptr) return;
  // While a hold is on, a close request is only remembered, and HoldClose(false) posts it again.
  if (m_closeHeld) {
    m_closeWaits = true;
    return;
  }
  m_closing = true;
  // m_closing stays true through SaveModified and is reset if the save prompt keeps the window
  // open. In that case nothing else changes.
  if (m_document != nullptr && !m_document->SaveModified()) {
    m_closing = false;  // the person kept the window
    return;
  }
  if (m_beforeWindowGoes) m_beforeWindowGoes();
  HWND window = m_frame->Window();
  RemoveProp(window, kInstanceProperty);
  const std::filesystem::path profile = UserProfilePath();
  std::error_code ec;
  // Errors from creating the folder go into ec and are not checked.
  std::filesystem::create_directories(profile.parent_path(), ec);
  IniFile ini(profile.c_str());
  m_frame->SaveLayout(ini, kLayoutSection);
  DestroyWindow(window);
}

void CMainFrame::HoldClose(bool hold) {
  m_closeHeld = hold;
  // std::exchange clears the pending flag, so a deferred close is posted only once. Posting it
  // rather than calling OnClose runs it after the current handler returns.
  if (!hold && std::exchange(m_closeWaits, false))
    PostMessage(GetSafeHwnd(), WM_CLOSE, 0, 0);
}

std::string CMainFrame::GetMessageString(UINT id) const {
  // A command's prompt as its menu or tool bar gives it: [String] entries of
  // some command numbers are controller messages, not prompts.
  const std::string key = std::to_string(id);
  // The sections are tried in this order and the first non-empty value wins. If all five are
  // empty, the general string table answers.
  for (const char* section : {"103", "101", "127", "130", "172"}) {
    std::string prompt;
    ReadLangValue(prompt, key.c_str(), section);
    if (!prompt.empty()) return prompt;
  }
  return GetLangString(static_cast<int>(id));
}

void CMainFrame::ShowStatusText(const std::string& text) {
  // Pane 0 holds the command prompt.
  if (m_frame != nullptr) m_frame->SetPaneText(0, text);
}

void CMainFrame::ShowIdleStatus() {
  ShowStatusText(GetLangString(kIdlePrompt));
}

bool CMainFrame::DrawingHolds(bool (*kind)(int id, int type)) const {
  // Returns false when there is no view or drawing. Otherwise it walks the object list from its
  // head and stops at the first object that kind accepts.
  if (state_.m_pView == nullptr || state_.m_pView->Operation().drawing() == nullptr) return false;
  for (Dw_Object* o = state_.m_pView->Operation().drawing()->object_list().get_head(); o != nullptr;
       o = o->next())
    if (kind(o->object_id(), o->object_type())) return true;
  return false;
}

void CMainFrame::OnManualOrder() {
  if (m_frame == nullptr) return;
  // While m_iLianXu is 1, the toggle is refused with a message and the dock is not touched.
  if (state_.m_iLianXu == 1) return ShowMessage(32956);
  if (m_frame->IsDockClosed(kPaneOrder)) {
    // Opening is refused while the drawing holds any hatch, image or group. Closing is always
    // allowed.
    if (DrawingHolds(IsHatchImageOrGroup)) return ShowMessage(kManualOrderRefusedText);
    m_frame->ShowDock(kPaneOrder);
    if (state_.m_pView != nullptr) state_.m_pView->ShowOrder(true);
  } else {
    m_frame->CloseDock(kPaneOrder);
    if (state_.m_pView != nullptr) state_.m_pView->ShowOrder(false);
  }
  // The list is refilled after either toggle, but only once its window exists.
  if (m_orderList.m_hWnd != nullptr) m_orderList.Refill();
  if (state_.m_pView != nullptr) state_.m_pView->Invalidate();
}

void CMainFrame::InvalidateOrder() {
  // Both flags are set even when the order dock is already closed. Only an open dock is closed,
  // and only then is the view's order display turned off.
  state_.m_bOrderValid = false;
  state_.m_bReclassify = true;
  if (m_frame == nullptr || m_frame->IsDockClosed(kPaneOrder)) return;
  m_frame->CloseDock(kPaneOrder);
  if (state_.m_pView != nullptr) state_.m_pView->ShowOrder(false);
  if (m_orderList.m_hWnd != nullptr) m_orderList.UpdateStartPointTool();
  if (state_.m_pView != nullptr) state_.m_pView->Invalidate();
}

void CMainFrame::AddRecentFile(const std::string& path) {
  m_recentFiles.Add(path);
  KeepRecentFiles();
}

void CMainFrame::RemoveRecentFile(int index) {
  m_recentFiles.Remove(index);
  KeepRecentFiles();
}

// The whole list is saved after every change, even when there is no frame. The menu is rebuilt
// only when a frame exists.
void CMainFrame::KeepRecentFiles() {
  const std::filesystem::path profile = UserProfilePath();
  std::error_code ec;
  std::filesystem::create_directories(profile.parent_path(), ec);
  IniFile ini(profile.c_str());
  m_recentFiles.Save(ini);
  if (m_frame == nullptr) return;
  m_recentFiles.ShowIn(GetSubMenu(m_frame->Menu(), 0), kExitCommand);
  m_frame->MenuChanged();
}
