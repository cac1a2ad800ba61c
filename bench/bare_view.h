// A view with no window behind it for the benchmarks that drive the
// program's document: it holds the drawing's operation and does nothing the
// screen would show.
#pragma once

#include "cadcore/operation/operation.h"
#include "platform/window/window.h"
#include "shell/state/view_interface.h"

class BareView : public CViewInterface {
 public:
  bool Create(HWND window) override {
    window_ = window;
    op_.init(window, "no name");
    return true;
  }
  HWND GetSafeHwnd() const override { return window_; }
  Dw_Operation& Operation() override { return op_; }
  void Invalidate() override {}
  bool ShowsOrder() const override { return false; }
  void ShowOrder(bool) override {}
  bool IsSimulating() const override { return false; }
  void RebuildUsedLayers(int) override {}
  void AssignSelectionToLayer(int, bool) override {}
  bool StartTool(long, const char*) override { return false; }
  void OnSelectionChanged() override {}
  int RotateSelection(double) override { return 0; }
  void CenterOnTable(bool) override {}
  void OnTableChanged() override {}
  void SetConnected(bool) override {}

 private:
  Dw_Operation op_;
  HWND window_ = nullptr;
};
