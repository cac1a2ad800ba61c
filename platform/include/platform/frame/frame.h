#pragma once
// The main frame: a top-level window with a menu bar, tool bars of buttons,
// edits, labels and pop-ups, a status bar of panes found by id, and docking
// panes around a client window. Commands go through the frame's action
// registry; update handlers set what the menus and bars show at idle time.
// The layout of bars and panes is saved to and restored from a settings file
// (with the arrangement the backend shows, when it has one of its own).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/ini_file.h"
#include "platform/frame/actions.h"
#include "platform/menus/menu.h"

namespace platform {

enum class DockSide { kTop, kBottom, kLeft, kRight };
enum class BarControlKind { kButton, kEdit, kLabel, kPopup, kSeparator };

// Docking-pane options: the pane cannot be closed, hidden, floated, moved.
inline constexpr DWORD kPaneNoClose = 0x01;
inline constexpr DWORD kPaneNoHide = 0x02;
inline constexpr DWORD kPaneNoFloat = 0x04;
inline constexpr DWORD kPaneNoMove = 0x08;

struct BarControl {
  BarControlKind kind = BarControlKind::kButton;
  UINT id = 0;
  std::string caption;
  std::string tooltip;
  int icon = 0;  // resource id, 0 none
  HICON icon_handle = nullptr;
  int width = 0;  // edits and labels, pixels
  // Texts an edit or a label must show whole (every language's, the longest
  // value): a backend that measures text makes it at least that wide.
  std::vector<std::string> fit_texts;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  std::string text;  // edits
  // Pop-ups: the menu dropped below the control (owned by the frame), or the
  // first pop-up of the registered menu template `menu_id`, loaded for each
  // frame made from the description.
  HMENU popup = nullptr;
  int menu_id = 0;
};

struct ToolBar {
  UINT id = 0;
  std::string title;
  DockSide side = DockSide::kTop;
  bool visible = true;
  std::vector<BarControl> controls;
};

struct StatusPane {
  UINT id = 0;
  std::string text;
  int width = 0;  // 0: stretches
  // Texts the pane must show whole (every language's): a backend that
  // measures text makes it at least that wide.
  std::vector<std::string> fit_texts;
  COLORREF background = CLR_DEFAULT;
  COLORREF text_color = CLR_DEFAULT;
  bool enabled = true;
  bool button = false;  // clicking it sends the pane's id as a command
  HICON icon = nullptr;
  std::string tooltip;
};

// The status bar's progress of long work: hidden unless shown, a part done
// (0..100) and what is being done.
struct StatusProgress {
  bool visible = false;
  int percent = 0;
  std::string text;
  bool operator==(const StatusProgress&) const = default;
};

struct DockPane {
  UINT id = 0;
  std::string title;
  DockSide side = DockSide::kRight;
  SIZE size{200, 200};
  DWORD options = 0;
  bool closed = false;
  HWND child = nullptr;  // the dialog shown in it, attached when it first shows
};

struct FrameDescription {
  std::string title;
  int menu_id = 0;  // a registered menu template; 0 none
  int width = 1024, height = 768;
  std::vector<ToolBar> bars;
  std::vector<StatusPane> panes;
  std::vector<DockPane> docks;
};

// What changed in a frame, for the backend that shows it.
enum class FramePart {
  kMenu,
  kBar,
  kBarControl,
  kStatusPane,
  kDockPane,
  kTitle,
  kProgress,
  kAccelerators
};

class Frame {
 public:
  // Makes the frame window ("QuelmarkFrame") and its client window; `handler`
  // gets the frame's messages (WM_COMMAND first goes to the actions).
  static std::unique_ptr<Frame> Create(const FrameDescription& description,
                                       WindowHandler handler = {});
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  static Frame* FromWindow(HWND frame);

  HWND Window() const { return window_; }
  HWND Client() const { return client_; }
  HMENU Menu() const { return menu_; }
  ActionRegistry& Actions() { return actions_; }

  const std::vector<ToolBar>& Bars() const { return bars_; }
  ToolBar* FindBar(UINT id);
  BarControl* FindControl(UINT id, UINT bar = 0);  // bar 0: any bar
  void SetBarVisible(UINT bar, bool visible);
  void SetBarTitle(UINT bar, const std::string& title);
  void SetControlChecked(UINT id, bool checked);
  void SetControlEnabled(UINT id, bool enabled);
  // Caption and tool tip of the control with that id in `bar` (0: every bar).
  void SetControlCaption(UINT id, const std::string& caption, UINT bar = 0);
  void SetControlIcon(UINT id, HICON icon);
  void SetControlTooltip(UINT id, const std::string& tooltip, UINT bar = 0);
  void SetEditText(UINT id, const std::string& text);
  std::string EditText(UINT id);

  const std::vector<StatusPane>& Panes() const { return panes_; }
  StatusPane* FindPane(UINT id);
  void SetPaneText(UINT id, const std::string& text);
  void SetPaneColors(UINT id, COLORREF background, COLORREF text);
  void EnablePane(UINT id, bool enabled);
  void SetPaneIcon(UINT id, HICON icon);
  void SetPaneTooltip(UINT id, const std::string& tooltip);

  // The status bar's progress: shown with its text and part (clamped to
  // 0..100), or hidden.
  const StatusProgress& Progress() const { return progress_; }
  void ShowProgress(const std::string& text, int percent);
  void HideProgress();

  const std::vector<DockPane>& Docks() const { return docks_; }
  DockPane* FindDock(UINT id);
  // Showing a closed pane first tells `about_to_show` (which may attach a
  // child window with AttachToDock); closing honours kPaneNoClose for a person.
  void ShowDock(UINT id);
  void CloseDock(UINT id);
  bool IsDockClosed(UINT id);
  void AttachToDock(UINT id, HWND child);
  void SetDockTitle(UINT id, const std::string& title);
  std::function<void(DockPane&)> about_to_show;

  // Runs the update handlers and applies them to the bars, the menu and the
  // status panes that have one (their text and enable state).
  void UpdateCommandUi();
  void SetTitle(const std::string& title);
  // Tells the backend that the menu's items or captions were changed through
  // the menu calls (ModifyMenu and the like).
  void MenuChanged() { Changed(FramePart::kMenu, 0); }

  // What a person does. Pressing a pop-up drops its menu below it through the
  // window backend; the chosen item runs as a command.
  void PressButton(UINT id);
  void CommitEdit(UINT id, const std::string& text);
  void ChooseMenuCommand(UINT id);
  void ClickPane(UINT id);
  void UserCloseDock(UINT id);

  // The two halves of a pop-up's menu, for the backends. Opening sends
  // WM_INITMENUPOPUP to the frame (the update handlers run first, then the
  // owner's handler) and answers the menu to show, null when the control is
  // grey, hidden or has none. Choosing runs an item that is not grey.
  HMENU PopupOpening(UINT id, UINT bar = 0);
  void ChoosePopupItem(UINT id, UINT command, UINT bar = 0);

  // The backend first brings what a person rearranged into the bars and
  // panes and keeps its own arrangement beside the frame's keys.
  void SaveLayout(IniFile& settings, const char* section);
  // False when the section holds no layout (nothing changes then). The
  // backend's own arrangement is restored after the frame's keys; a damaged
  // or foreign one is ignored.
  bool LoadLayout(IniFile& settings, const char* section);

  std::function<void(FramePart, UINT)> observer;  // set by a backend

 private:
  Frame() = default;
  void Changed(FramePart part, UINT id);
  BarControl* FindPopup(UINT id, UINT bar);
  bool UpdateMenu(HMENU menu);
  HWND window_ = nullptr;
  HWND client_ = nullptr;
  HMENU menu_ = nullptr;
  ActionRegistry actions_;
  std::vector<ToolBar> bars_;
  std::vector<StatusPane> panes_;
  std::vector<DockPane> docks_;
  StatusProgress progress_;
  int idle_hook_ = 0;
};

// A key message for `window` checked against the accelerators of the frame
// that holds it (the loop's pre-translation); true when one took it.
bool TranslateFrameAccelerator(HWND window, const MSG& msg);

}  // namespace platform
