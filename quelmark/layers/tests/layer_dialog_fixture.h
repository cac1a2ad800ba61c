#pragma once
// A frame with the layer list pane over a real view and document, the
// machine limits the layer checks read, and helpers that open the layer
// parameter dialog by double-clicking a row of the pane.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "layers/pane/layer_list_pane.h"
#include "layers/pane/layer_pane_install.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/window/window_backend.h"
#include "shell/state/program_folder.h"
#include "view_test_support.h"

namespace layer_dialog_test {

class LayerDialogTest : public view_test::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    pane_ = InstallLayerListPane(*frame_, state_);
    ASSERT_NE(pane_, nullptr);
    platform::DispatchPendingMessages();
    state_.m_dStartVel = 10;
    state_.m_dDkStartVel = 10;
    state_.m_dStartAcc = 800;
    state_.m_bBsVel = false;
    state_.m_dMaxVel = 2000;
    state_.m_dMaxAcc = 20000;
    state_.m_dMaxBmpVel = 1500;
    state_.m_dMaxBmpAcc = 30000;
  }
  void TearDown() override {
    pane_.reset();
    ViewTest::TearDown();
  }
  CFileModule& Module() { return document_->m_fileModule; }
  // Used layers in this order with their modes (0: the bitmap record).
  void Table(const std::vector<std::pair<int, int>>& layers) {
    Module().m_vUsedLay.clear();
    for (auto [layer, mode] : layers) {
      Module().m_vUsedLay.emplace_back(layer, mode == 0 ? 0 : kLayerModeCut, true);
      if (mode != 0) Module().m_vLayInfo[static_cast<std::size_t>(layer)].mode = mode;
    }
    pane_->Refresh();
  }
  // Double-clicks the pane's row; `script` answers the dialog.
  void Open(int row, platform::DialogScript script) {
    ui_.Dialog(std::move(script));
    platform::user::ClickListCell(pane_->m_grid.m_hWnd, row, 1, platform::user::Press::kDouble);
    EXPECT_EQ(ui_.Unused(), 0) << "the dialog opened";
  }
  static void ClickRow(platform::DialogDriver& d, int row) {
    platform::user::ClickListCell(d.Control(1199), row, 1, platform::user::Press::kLeft);
  }
  // "Config.ini" as sections of key and value texts.
  static std::map<std::string, std::map<std::string, std::string>> Ini() {
    std::map<std::string, std::map<std::string, std::string>> out;
    std::ifstream in(ConfigIniPath());
    std::string line, section;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 1 && line.front() == '[') {
        section = line.substr(1, line.find(']') - 1);
        out[section];
      } else if (auto eq = line.find('='); eq != std::string::npos) {
        out[section][line.substr(0, eq)] = line.substr(eq + 1);
      }
    }
    return out;
  }
  static void WriteIni(const char* section, const char* key, int value) {
    IniFile ini(ConfigIniPath().string().c_str());
    ini.WriteInt(section, key, value);
  }

  std::unique_ptr<CLayerListPane> pane_;
  platform::ScriptedUi ui_;
  platform::ScriptedMessageBoxes boxes_;
};

}  // namespace layer_dialog_test
