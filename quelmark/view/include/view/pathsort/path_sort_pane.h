#pragma once
// The path-sort options pane (208): how the processing order is built, the
// button that builds the job once to show its estimated time and lengths,
// and the simulation controls. The frame's path-optimise command runs it
// modally; its OK does nothing, so it closes only by cancel. The options
// reach the process-wide record only through ApplySettings, which writes
// "Config.ini" only when something changed.
#include <memory>
#include <string>

#include "platform/dialogs/dialog.h"

class CAppState;
class CQuelmarkView;

class CPathSortPane : public CDialog {
 public:
  static constexpr UINT IDD = 208;
  CPathSortPane(CAppState& state, CWnd* parent);
  // The view no longer tells a pane that is gone when its animation ends.
  ~CPathSortPane() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}

  // The pane's options into the process-wide ones. False when refused (a
  // simulation runs, the band height is not a number, die-cut paths under
  // continuous cut); true when the options are current.
  bool ApplySettings();
  // Applies, then builds the job once and shows its time and lengths: the
  // whole job's, every copy of a machining array counted. The view keeps
  // them with the drawing they were made for.
  void OnOptimize();
  // The read-outs as the view's estimate of the drawing on screen has them;
  // empty while there is none. Run at every idle time as well.
  void ShowEstimate();
  void OnAutoBlock();
  void OnDieCutPath();
  void OnSpeedSlider();
  // Start animates the job in the view (the slider sets its step); stop
  // ends it.
  void OnStartSimulation();
  void OnStopSimulation();
  void OnPauseSimulation();
  // The frame's language change: texts again, combos refilled.
  LRESULT OnLanguageChanged();

  // The estimated job time as the read-out shows it: hours, then minutes
  // and seconds with two digits.
  static std::string FormatWorkTime(double seconds);

  int m_lay = 0;        // check 1368
  int m_nest = 0;       // check 1369 (hidden)
  int m_stDir = 0;      // check 1372
  int m_block = 0;      // check 1373
  int m_start = 0;      // check 1376
  int m_gapOpt = 0;     // check 1289
  int m_dieCut = 0;     // check 1601
  double m_blockH = 0;  // edit 1375, mm
  int m_dir = 0;        // combo 1371, screen terms
  int m_velType = 1;    // combo 1378 index + 1
  int m_startPos = 0;   // combo 1386 index
  int m_inOut = 0;      // combo 1593 index

 private:
  CQuelmarkView* View() const;
  void LoadFromOptions();
  void FillCombos();
  void SetSimulationButtons(bool running);
  void Say(int text) const;
  void WriteOptions() const;

  CAppState& state_;
  int idle_hook_ = 0;
  // Held by the idle hook: a pane gone is not asked.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
