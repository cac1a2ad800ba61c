#pragma once
// A drawing view for the shell's own tests: the editing context on the
// frame's client window and a record of what the shell asked of it. The
// program's view lives above the shell; the shell knows only the interface.
#include <string>
#include <vector>

#include "cadcore/kernel/system_setting.h"
#include "cadcore/operation/operation.h"
#include "geomkit/lists/rect.h"
#include "platform/window/window.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace shell_test {

class BareView : public CViewInterface {
 public:
  explicit BareView(CAppState& state) : state_(state) {}
  ~BareView() override {
    if (state_.m_pView == this) state_.m_pView = nullptr;
  }
  bool Create(HWND window) override {
    if (!IsWindow(window)) return false;
    window_ = window;
    m_operation.system_setting().set_long_val(0, 0xFFFFFF);
    m_operation.init(window, "no name");
    state_.m_pView = this;
    return true;
  }
  HWND GetSafeHwnd() const override { return window_; }
  Dw_Operation& Operation() override { return m_operation; }
  void Invalidate() override { calls.push_back("invalidate"); }
  bool ShowsOrder() const override { return show_order; }
  void ShowOrder(bool on) override { show_order = on; }
  bool IsSimulating() const override { return simulating; }
  void RebuildUsedLayers(int) override { calls.push_back("used layers"); }
  void AssignSelectionToLayer(int layer, bool record) override {
    calls.push_back("layer " + std::to_string(layer) + (record ? " recorded" : ""));
  }
  bool StartTool(long tag, const char*) override {
    calls.push_back("tool " + std::to_string(tag));
    return false;
  }
  void OnSelectionChanged() override { calls.push_back("selection"); }
  void ShowNewSelection() override { calls.push_back("new selection"); }
  void OnTableChanged() override { calls.push_back("table"); }
  int RotateSelection(double degrees) override {
    calls.push_back("rotate " + std::to_string(static_cast<int>(degrees)));
    return 1;
  }
  void CenterOnTable(bool record) override {
    calls.push_back(record ? "centre recorded" : "centre");
  }
  void CenterSelectionOnTable(bool record, const Gk_Rect& extents) override {
    calls.push_back(record ? "centre measured recorded" : "centre measured");
    measured = extents;
  }
  void SetConnected(bool on) override { connected = on; }
  // The program's view reads the metafile into a picture; this one only
  // notes that the shell asked.
  Dw_Image* InsertWmfPicture(const char* path, const Gk_Pt&) override {
    calls.push_back(std::string("insert metafile ") + path);
    return nullptr;
  }

  Dw_Operation m_operation;
  bool show_order = false;
  bool simulating = false;
  bool connected = false;
  std::vector<std::string> calls;
  Gk_Rect measured;  // what the last measured centring was handed

 private:
  CAppState& state_;
  HWND window_ = nullptr;
};

}  // namespace shell_test
