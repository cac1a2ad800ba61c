#pragma once
// The machine panel, the operator's console beside the drawing: a tab with
// the layer list, the path-order options and the controller's files above
// the machine buttons (load and download, start, stop, frame, home, laser
// test) and the jog pad. Every command goes through the controller link and
// its result through the program's controller result reporter.
#include <memory>
#include <string>
#include <vector>

#include "shell/panes/panes.h"

class CDownloadDlg;
class CMotionMgr;
class CPathSortPane;
class CQuelmarkView;

class CMachinePanel : public CMachinePanelBase {
 public:
  static constexpr int kTab = 1446;
  static constexpr int kLoad = 1056;
  static constexpr int kFrame = 1083;
  static constexpr int kHome = 1121;
  static constexpr int kLaserTest = 1125;
  static constexpr int kStart = 1066;
  static constexpr int kPauseContinue = 1075;
  static constexpr int kStop = 1095;
  static constexpr int kJogUp = 1117;     // "↑"
  static constexpr int kJogDown = 1099;   // "↓"
  static constexpr int kJogLeft = 1102;   // "←"
  static constexpr int kJogRight = 1111;  // "→"
  static constexpr int kJogZMinus = 1118;
  static constexpr int kJogZPlus = 1100;
  static constexpr int kJogStep = 1212;
  static constexpr int kXDrive = 1550;
  // Tab labels of the three pages.
  static constexpr int kLayersLabel = 32997;
  static constexpr int kPathLabel = 32999;
  static constexpr int kFilesLabel = 32998;

  explicit CMachinePanel(CAppState& state);
  ~CMachinePanel() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnOK() override {}
  void OnCancel() override {}
  // Lays the page out inside the tab and gives it a tab of its own, in the
  // order of the pages' places.
  void AddPage(const MachinePanelPage& page) override;

  void OnLoad();
  void OnStart();
  void OnPauseContinue();
  void OnFrame();
  void OnStop();
  void OnHome();
  void OnLaserTest();
  void OnToggleXDrive();
  void OnTabChanged();
  // The jog pad: true when the press or release is to be swallowed.
  bool OnJogButtonDown(int button);
  bool OnJogButtonUp(int button);
  // A continuous jog ends however the button lets go of the mouse: capture
  // or focus lost, the panel hidden or deactivated.
  void OnJogInterrupted();

  // The window is first painted before the panel builds what it does not
  // show then: the download dialog and the windows of the pages other than
  // the one shown. It builds them right after that paint, or when something
  // needs one first (the tabs, the buttons, these accessors); once.
  void BuildHiddenParts();
  bool HiddenPartsBuilt() const { return hidden_built_; }
  CDownloadDlg* DownloadDialog() {
    BuildHiddenParts();
    return m_pDownload.get();
  }
  CPathSortPane* PathSortPage() {
    BuildHiddenParts();
    return m_pPathSort.get();
  }
  bool ContinuousJogRunning() const { return m_bContinuousJog; }
  int VisiblePage() const { return visible_; }

  double m_jogStep = 0.0;

 private:
  class JogButton;
  class StepEdit;

  CMotionMgr* Link() const;
  CQuelmarkView* View() const;
  long Report(long code);
  void CheckConnection();
  void InsertTabs();
  bool MakePathPage(CWnd& panel);
  void LayOutPage(CWnd& page);
  void ShowPage(int tab_index);
  void ApplyLanguage();
  void ShowXDrive();
  // JogStop, once more when it did not go out; the flag clears only when
  // one did.
  bool StopContinuousJog();
  void PaintFrame();

  std::unique_ptr<CDownloadDlg> m_pDownload;
  std::unique_ptr<CPathSortPane> m_pPathSort;
  std::vector<std::unique_ptr<JogButton>> jog_buttons_;
  std::unique_ptr<StepEdit> step_edit_;
  bool m_bContinuousJog = false;
  HWND jog_capture_ = nullptr;
  bool stopping_ = false;
  int visible_ = 0;
  bool hidden_built_ = false;
  // Held by the call queued for after the first paint: a panel gone by
  // then is not built.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Registers the panel as the one the main frame makes.
void RegisterMachinePanel();

// Sends the current drawing to the controller as the job `name` through the
// download of the main frame's machine panel (see CDownloadDlg::DownloadJob);
// false when there is no such panel or the download failed.
bool DownloadDrawingAsJob(CAppState& state, const std::string& name, bool interactive);
