#pragma once
// The main window: menu bar, five tool bars, the status bar with the
// connection pane, and two docking panes (the machine panel on the right,
// the processing-order list on the left). It re-applies the language texts on
// WM_USER+4, offers InvalidateOrder to every editing command, marks the
// running instance with a window property, keeps its bar layout in the user's
// profile, and releases the kernel's shared lists when it is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/frame.h"
#include "shell/frame/recent_files.h"
#include "shell/panes/panes.h"
#include "shell/state/app_state.h"

class CQuelmarkDoc;

// A drawing handed over by another program waits (DXF, AI).
inline constexpr UINT kHostDxfMessage = WM_USER + 100;
inline constexpr UINT kHostAiMessage = WM_USER + 101;

// Window property of the running main window.
inline constexpr const char* kInstanceProperty = "AFX_QUELMT4311_CPP";
// Profile section of the saved bar layout.
inline constexpr const char* kLayoutSection = "CommandBars4311";

// Ids of the frame's parts.
inline constexpr UINT kMenuId = 103;
inline constexpr UINT kBarMain = 103;
inline constexpr UINT kBarColor = 127;
inline constexpr UINT kBarMove = 172;
inline constexpr UINT kBarModify = 130;
inline constexpr UINT kBarCreate = 101;
inline constexpr UINT kPaneMachine = 1277;
inline constexpr UINT kPaneOrder = 209;
inline constexpr UINT kStatusConnection = 218;
// The connection pane's text while no controller is connected, in the
// language in use.
std::string NotConnectedText();

// The 32×32 program logo ("logo.ico" in the program folder); null when missing.
extern HICON g_logo_icon;

class CMainFrame {
 public:
  explicit CMainFrame(CAppState& state);
  CMainFrame();  // on the program's state
  ~CMainFrame();
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Builds the window (the framework's OnCreate); false when it could not be
  // made.
  bool Create();
  HWND GetSafeHwnd() const { return m_frame ? m_frame->Window() : nullptr; }
  platform::Frame* GetFrame() const { return m_frame.get(); }

  // WM_USER+4: every language text of the frame, its bars and its panes.
  void OnApplyLanguage();
  // After an edit that can change the cutting order.
  void InvalidateOrder();
  // Command 32858: shows or hides the processing-order pane.
  void OnManualOrder();
  // WM_CLOSE: a modified drawing is saved or let go first (Cancel, or a
  // save that did not happen, keeps the window); then m_beforeWindowGoes is
  // called, the instance mark goes, the bar layout is saved and the window
  // closes.
  void OnClose();
  // While a job goes to the controller (the link busy on another thread,
  // its box up) the window stays: a close asked for meanwhile is taken up
  // once the hold ends.
  void HoldClose(bool hold);
  // Once the close is decided, while the window still stands: the
  // application lets go of the requests it holds and tells the person what
  // that leaves unopened.
  std::function<void()> m_beforeWindowGoes;
  // While WM_CLOSE decides whether the window goes (its question may be
  // showing): what a later start or a sender handed over just before is
  // not yet known to be taken up.
  bool Closing() const { return m_closing; }
  // The caption: the document's name, " - ", the program's title.
  void UpdateFrameTitle();
  // The recent-file list: an opened or saved drawing goes first, in the
  // file menu and the user's profile at once.
  void AddRecentFile(const std::string& path);
  void RemoveRecentFile(int index);
  const CRecentFileList& RecentFiles() const { return m_recentFiles; }
  // The status-bar prompt of a command.
  std::string GetMessageString(UINT id) const;
  // What an action did, in the status bar's message pane.
  void ShowStatusText(const std::string& text);
  // The idle prompt in the message pane: what an earlier action reported
  // goes when a new one begins, so that it is not read as this one's.
  void ShowIdleStatus();
  // The connection pane as the controller link stands: the link's
  // connection text in blue on grey while it is open, NotConnectedText() in
  // red on yellow while it is not. The view hears whether it is open, so
  // that the pane's own updates keep showing it.
  void ShowConnection();

  // WM_USER+100 and WM_USER+101: a drawing handed over by another program
  // (its bytes in m_hostDrawing) replaces the drawing, once a modified one
  // was saved or let go (the question names it by m_hostDrawingName); with
  // a non-zero `wparam` and a connected controller the DXF is downloaded at
  // once as job "CAD". Everything selected and redrawn; 1, or 0 when there
  // was no document, the person kept the drawing, its reader refused it, or
  // the download was asked for without a connection. Defined with the
  // application (app/host_handover.cpp).
  LRESULT OnHostDxfReady(WPARAM wparam, LPARAM lparam);
  LRESULT OnHostAiReady(WPARAM wparam, LPARAM lparam);
  // Commands 32927 and 32901: the installation record names this program
  // folder; no drawing host of this system can take an add-in here.
  void OnEmbedCad();
  void OnEmbedCorelDraw();
  // The bytes of the drawing the next WM_USER+100/101 loads, and the name
  // of the exchange file they came in.
  std::string m_hostDrawing;
  std::string m_hostDrawingName;
  // Whether the last WM_USER+100/101 replaced the drawing with m_hostDrawing,
  // or the reader refused its bytes (said in a box; the drawing was let go).
  bool m_hostDrawingLoaded = false;
  bool m_hostDrawingRefused = false;
  // What became of the download the last WM_USER+100 asked for, and why it
  // was not done: the texts of the messages it raised, or that no
  // controller is connected.
  enum class HostDownload { kNotAsked, kDone, kNotDone };
  HostDownload m_hostDownload = HostDownload::kNotAsked;
  std::string m_hostDownloadWhy;
  // Called once a handed-over drawing is open, before its download starts.
  std::function<void()> m_hostDrawingOpened;

  // The panel the registered factory made (the bare one without it).
  std::unique_ptr<CMachinePanelBase> m_machinePanelObject;
  CMachinePanelBase& m_machinePanel;
  COrderListPane m_orderList;
  // The document whose title the caption shows (set by the application).
  CQuelmarkDoc* m_document = nullptr;
  // Messages the frame does not handle itself go here first (the
  // application's single-instance requests).
  std::function<bool(UINT, WPARAM, LPARAM)> m_messageHook;
  // The page the system-parameter sheet showed when it last closed.
  int m_sysParamPage = 0;
  // Where commands 32927 and 32901 write the installation record (empty:
  // the user's own, "<config home>/quelmark/install.ini").
  std::string m_installRecordPath;
  // The program's main window ends the message loop when it is destroyed.
  bool m_quitOnDestroy = false;

 private:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The common steps of WM_USER+100 and WM_USER+101: m_hostDrawing, a DXF
  // or an AI drawing, in place of the drawing shown once that was saved or
  // let go; true when it loaded (m_hostDrawingLoaded, m_hostDrawingRefused).
  bool LoadHandedOverDrawing(bool dxf);
  // The download of a drawing just handed over, as job "CAD", its outcome
  // in m_hostDownload; false when no controller is connected.
  bool DownloadHostDrawing();
  bool m_closing = false;
  bool m_closeHeld = false;
  bool m_closeWaits = false;
  void MapCommands();
  void CreateBarEdits();
  void ApplyMenuTexts();
  void ApplyBarTexts();
  void OnDockAboutToShow(platform::DockPane& pane);
  // The list into the profile and the file menu.
  void KeepRecentFiles();
  bool DrawingHolds(bool (*kind)(int id, int type)) const;

  CAppState& state_;
  std::unique_ptr<platform::Frame> m_frame;
  std::vector<std::unique_ptr<CBarEdit>> m_edits;
  std::vector<HICON> m_icons;  // owned
  CRecentFileList m_recentFiles;
};

// What the frame is built from (menu 103 is a registered template).
platform::FrameDescription MainFrameDescription(int select_pos);
// The icon resource of the reference-point button for a SelectPos value.
int ReferencePointIcon(int select_pos);
// Every icon resource the frame shows (a program checks them at start).
std::vector<int> MainFrameIcons();
