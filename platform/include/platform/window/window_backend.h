#pragma once
// The seam between the window model and what shows it. The headless backend
// (the default) shows nothing: modal dialogs, file dialogs, folder browsers
// and pop-up menus run against scripts that a test queues in a ScriptedUi.
// The Qt backend (platform_qt) shows real widgets and runs the same scripts
// through widgets when a ScriptedUi is installed, or waits for a person.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/window_tree.h"

class IniFile;

namespace platform {

class DialogDriver;
class FileDialogDriver;
class MenuDriver;
class FileDialogSession;
class Frame;

struct FolderRequest {
  HWND owner = nullptr;
  std::string title;
  std::string initial;  // folder to start in, may be empty
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual void Created(HWND /*window*/) {}
  virtual void Destroying(HWND /*window*/) {}
  virtual void Changed(HWND /*window*/, WindowChange /*change*/) {}
  // Runs until the dialog has ended (EndDialog) or is destroyed.
  virtual void RunModal(HWND dialog) = 0;
  // The same on a loop that no script stands in for, for a dialog that ends
  // itself once work done meanwhile tells it to (RunSelfEndingDialog). The
  // headless one dispatches the queue and sleeps until something is posted;
  // it stops early, the dialog still open, when WM_QUIT is next.
  virtual void RunUntilEnded(HWND dialog);
  // Shows the file dialog and returns when the session has ended.
  virtual void RunFileDialog(FileDialogSession& session) = 0;
  virtual std::optional<std::string> BrowseForFolder(const FolderRequest& request) = 0;
  // The command chosen from `menu` (0: dismissed).
  virtual UINT TrackPopupMenu(HMENU menu, UINT flags, POINT screen, HWND owner) = 0;
  virtual void SetWaitCursor(bool /*on*/) {}
  // The toolkit's own texts follow the program's language (SetUiLanguage).
  virtual void UiLanguageChanged(unsigned /*language_id*/) {}
  virtual void SetCursorShape(int /*idc*/) {}
  // The mouse pointer's screen position (GetCursorPos, SetCursorPos).
  virtual POINT CursorPosition() { return POINT{0, 0}; }
  virtual void MoveCursor(POINT /*screen*/) {}
  // Raises and activates a top-level window.
  virtual void BringToFront(HWND /*window*/) {}
  // A main frame was made (its bars, panes and menu exist now).
  virtual void FrameCreated(Frame* /*frame*/) {}
  // Drops the menu of the frame's pop-up control `id` (in `bar`, 0: the first
  // found) below it and runs the chosen item. The default tracks it as
  // TrackPopupMenu does, so headless it takes the next menu script.
  virtual void DropBarPopup(Frame& frame, UINT bar, UINT id);
  // The backend's own arrangement of a frame's bars and panes, kept in the
  // frame's layout section beside the frame's keys. Saving first brings what
  // a person rearranged into the frame's bars and panes.
  virtual void SaveFrameArrangement(Frame& /*frame*/, IniFile& /*settings*/,
                                    const char* /*section*/) {}
  virtual void LoadFrameArrangement(Frame& /*frame*/, IniFile& /*settings*/,
                                    const char* /*section*/) {}
  // Mouse capture went to `window` (null: released); the window that lost it
  // gets WM_CAPTURECHANGED after this.
  virtual void CaptureChanged(HWND /*window*/) {}
  // A message was queued (from any thread): wake the loop that dispatches.
  virtual void MessagePosted() {}
  // The set of timers changed (UI thread).
  virtual void TimersChanged() {}
  // Runs the program's loop until WM_QUIT or the timeout; answers the exit
  // code or -1. The headless one waits on the queue itself.
  virtual int RunMessageLoop(DWORD timeout_ms);
  // See PaintHoldingInput (loop); the headless one only takes a queued Esc.
  virtual bool PaintHoldingInput();
  // See CallAfterFirstPaint (loop); the headless one, which paints nothing,
  // runs `call` at the loop's next idle time.
  virtual void AfterFirstPaint(HWND window, std::function<void()> call);
};

// Installs `backend` (null: the headless one) and answers the previous one.
WindowBackend* SetWindowBackend(WindowBackend* backend);
WindowBackend& CurrentWindowBackend();

using DialogScript = std::function<void(DialogDriver&)>;
using FileDialogScript = std::function<void(FileDialogDriver&)>;
using MenuScript = std::function<void(MenuDriver&)>;
using FolderScript = std::function<std::optional<std::string>(const FolderRequest&)>;

// Scripted answers for everything that would wait for a person. Installs
// itself for its lifetime; each modal dialog, file dialog, folder browser or
// pop-up menu takes the next script of its kind. A dialog whose script ends
// without closing it, or that finds no script, is cancelled (IDCANCEL), a
// file dialog too; a menu without a script is dismissed; a folder browser
// without one is cancelled. Nothing ever waits.
class ScriptedUi {
 public:
  ScriptedUi();
  ~ScriptedUi();
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  void Dialog(DialogScript script);
  void FileDialog(FileDialogScript script);
  void Menu(MenuScript script);
  void MenuChoice(UINT command);  // the next menu picks `command`
  void Folder(std::optional<std::string> answer);

  // What ran, in order: "dialog <template id>", "file dialog", "menu", "folder".
  std::vector<std::string> Log() const;
  // Scripts queued but never used.
  int Unused() const;

  // Used by the backends.
  static ScriptedUi* Current();
  std::optional<DialogScript> TakeDialog(int template_id);
  std::optional<FileDialogScript> TakeFileDialog();
  std::optional<MenuScript> TakeMenu();
  std::optional<std::optional<std::string>> TakeFolder(const FolderRequest& request);

 private:
  mutable std::mutex mutex_;
  std::deque<DialogScript> dialogs_;
  std::deque<FileDialogScript> files_;
  std::deque<MenuScript> menus_;
  std::deque<std::optional<std::string>> folders_;
  std::vector<std::string> log_;
  ScriptedUi* previous_;
};

// What a test (or a person) does to the controls of one dialog, by control
// id, and what it sees. The headless driver works on the model; the Qt driver
// works on the widgets, so both answer what is shown.
struct CellColors {
  COLORREF text;
  COLORREF background;
  bool operator==(const CellColors&) const = default;
};

class DialogDriver {
 public:
  virtual ~DialogDriver() = default;
  virtual HWND Dialog() const = 0;
  // The dialog still runs (not ended, not destroyed).
  bool IsOpen() const;
  HWND Control(int id) const;

  virtual std::string Text(int id) = 0;
  // Replaces an edit's (or an editable combo's) text as typing would.
  virtual void Type(int id, const std::string& text) = 0;
  virtual void Click(int id) = 0;
  virtual int CheckState(int id) = 0;
  virtual bool Enabled(int id) = 0;
  virtual bool Visible(int id) = 0;
  // Combo boxes, list boxes, tabs and list views (the selection mark).
  virtual int Selected(int id) = 0;
  virtual void Select(int id, int index) = 0;
  virtual std::vector<std::string> Items(int id) = 0;
  virtual int SliderPos(int id) = 0;
  virtual void MoveSlider(int id, int pos) = 0;
  virtual int Progress(int id) = 0;
  virtual std::string Address(int id) = 0;  // "a.b.c.d", empty when blank
  virtual void TypeAddress(int id, const std::string& dotted) = 0;
  // Tree items by their texts from the root, joined with '/'.
  virtual std::string SelectedTreePath(int id) = 0;
  virtual void SelectTreePath(int id, const std::string& path) = 0;
  // List views as shown (owner data included).
  virtual int RowCount(int id) = 0;
  virtual std::string CellText(int id, int row, int column) = 0;
  virtual CellColors CellColor(int id, int row, int column) = 0;
  virtual void ClickCell(int id, int row, int column) = 0;
  virtual void DoubleClickCell(int id, int row, int column) = 0;
  // Starts editing a label, types `text` and ends with Enter (commit) or Esc.
  virtual void EditLabel(int id, int row, const std::string& text, bool commit) = 0;
  virtual void PressEnter() = 0;
  virtual void PressEscape() = 0;
  virtual void Close() = 0;  // the title bar's close button
  // The control's rectangle in the dialog's client area, as laid out.
  virtual RECT ControlRect(int id) = 0;
};

class MenuDriver {
 public:
  virtual ~MenuDriver() = default;
  virtual HMENU Menu() const = 0;
  // The screen point the menu was asked to open at.
  virtual POINT Where() const = 0;
  // Item texts, enable and check state as shown (by command).
  virtual std::string ItemText(UINT command) = 0;
  virtual bool ItemEnabled(UINT command) = 0;
  virtual bool ItemChecked(UINT command) = 0;
  virtual void Choose(UINT command) = 0;
  virtual void Dismiss() = 0;
};

// The headless driver, usable by tests on any dialog the model holds.
std::unique_ptr<DialogDriver> MakeHeadlessDriver(HWND dialog);

}  // namespace platform
