#pragma once
// The dot-matrix dialog (command 32899): a grid of laser dots made into a
// job without any drawing and stored in the controller under a name.
#include <functional>
#include <string>

#include "machine/dotmatrix/dot_job.h"
#include "platform/dialogs/dialog.h"

class CAppState;
class CMainFrame;
class JobContext;

class CDotMatrixDlg : public CDialog {
 public:
  static constexpr UINT IDD = 253;
  // The job is built in `job` (the view's), its record and settings as
  // m_startJob leaves them once OK has read the controller's parameters;
  // `state` gives the link and the table.
  CDotMatrixDlg(CAppState& state, JobContext& job, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The checks of the fields and the name (asking before a stored job of
  // that name is replaced); false after a message, with the stream emptied.
  bool CheckInput();
  void FillJobInfo();
  bool MakeThumbnail();

  std::string m_name = "Cutpoint";
  DotGrid m_grid;
  // Starts the job afresh (the view's StartJob), which bounds its table by
  // the travel just read.
  std::function<void()> m_startJob;
  // The status poll after a download: every 100 ms until idle or this long.
  int m_statusWaitMs = 15001;

 private:
  bool Refuse(int text_id);
  void WaitUntilIdle();

  CAppState& state_;
  JobContext& job_;
};

// Command 32899 of the main window: the dot-matrix dialog over the view's
// job context. Nothing happens without a view.
inline constexpr unsigned kCommandDotMatrix = 32899;
void InstallDotMatrixCommand(CMainFrame& frame, CAppState& state);
