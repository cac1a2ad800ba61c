#pragma once
// The dialogs the main frame's docking panes hold: the machine panel (on the
// right) and the processing-order list (on the left). Until their own screens
// are built they are the bare dialogs: the panel publishes its window and
// takes its language texts, the order list shows the entities in cutting
// order.
#include "platform/dialogs/controls.h"
#include "platform/dialogs/dialog.h"

class CAppState;

class CMachinePanel : public CDialog {
 public:
  static constexpr UINT IDD = 106;
  explicit CMachinePanel(CAppState& state);
  // Makes the panel as a child of `parent` (hidden until its pane shows it).
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;

 private:
  CAppState& state_;
};

class COrderListPane : public CDialog {
 public:
  static constexpr UINT IDD = 209;
  static constexpr int kList = 1000;
  explicit COrderListPane(CAppState& state);
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  // One row per entity of the cutting order, numbered from 1.
  void Refill();
  // Ends or restarts the start-point editing to match the current state;
  // there is no start-point tool yet, so nothing runs.
  void UpdateStartPointTool() {}

 private:
  CAppState& state_;
};
