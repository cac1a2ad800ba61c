// The layer parameter dialog and the three dialogs it opens, reached by
// double-clicking the rows of the layer list in the running program's
// machine panel on Qt's offscreen platform, in Chinese and in English, left
// as screenshots in bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "cnc/module/file_module.h"
#include "layers/dialog/layer_param_dlg.h"
#include "layers/pane/layer_list_pane.h"
#include "layers/pane/layer_pane_install.h"
#include "platform/controls/user_input.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

namespace fs = std::filesystem;

class LayerDialogsOnQt : public app_test::ProgramOnQt {
 protected:
  LayerDialogsOnQt() : ProgramOnQt("layer_dialogs_qt") {}
};

// One row of the layer list and what double-clicking it must show: the parameter dialog's layout
// name, label 1109's text in each language, and either button 0 (only the parameter dialog is
// shot) or a button whose dialog is shot too under the name in inner.
struct RowShots {
  int row;
  const char* layout;
  const char* label;  // what label 1109 shows, in Chinese and in English
  const char* label_en;
  int button;  // 0, or the button whose dialog is shot too
  const char* inner;
};

TEST_F(LayerDialogsOnQt, EveryLayoutAndItsSettingsDialogInChineseAndEnglish) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-layer-dialogs-qt-" + std::to_string(getpid())));
  std::unique_ptr<CLayerListPane> pane = InstallLayerListPane(*app.MainFrame(), state);
  ASSERT_NE(pane, nullptr);
  Settle();

  CFileModule& module = *state.m_pFileModule;
  // The used layers are listed as 4, 1, 2, 3, 5. Rows 0 to 4 of the rows table follow that order,
  // so row 0 is layer 4 with mode 0, and the others take their modes from the table below.
  module.m_vUsedLay = {UsedLayer(4, 0, true), UsedLayer(1, kLayerModeCut, true),
                       UsedLayer(2, kLayerModeCut, true), UsedLayer(3, kLayerModeCut, true),
                       UsedLayer(5, kLayerModeCut, true)};
  // Indexed by layer number. Slots 0 and 4 are never read, because the loop starts at 1 and skips
  // layer 4.
  const int modes[] = {
      0, kLayerModeCut, kLayerModeEngrave, kLayerModeDot, 0, kLayerModeCutAfterEngrave};
  for (int layer = 1; layer <= 5; ++layer)
    if (layer != 4) module.m_vLayInfo[static_cast<std::size_t>(layer)].mode = modes[layer];
  // The panel is told to rebuild only after m_vUsedLay and m_vLayInfo are set, so the list it
  // fills has the five rows asserted next.
  SendMessage(app.MainFrame()->m_machinePanel.m_hWnd, WM_USER + 1, 0, 0);
  ASSERT_EQ(pane->m_grid.GetItemCount(), 5);

  const RowShots rows[] = {
      {0, "bitmap", "雕刻步距(mm):", "Scan Step(mm):", 0, nullptr},
      {1, "cut", "出光延时(ms):", "Laser On Delay(ms):", CLayerParamDlg::kAdvanced, "dot_params"},
      {2, "engraving", "雕刻步距(mm):", "Scan Step(mm):", CLayerParamDlg::kScanSettings,
       "engraving_set"},
      {3, "dot", "打孔时间(ms):", "Dot Time(ms):", 0, nullptr},
      {4, "cut_after_engraving", "雕刻步距(mm):", "Scan Step(mm):", CLayerParamDlg::kAdvanced,
       "cut_params"},
  };
  // The Chinese pass runs on the program's starting language. The English pass switches once and
  // reuses the same rows.
  for (const char* language : {"chinese", "english"}) {
    const bool english = std::string(language) == "english";
    if (english) {
      SelectLanguage(1033);
      SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
      Settle();
    }
    for (const RowShots& r : rows) {
      SCOPED_TRACE(std::string(language) + " " + r.layout);
      // Each row gets a fresh ScriptedUi, so Unused() below counts only the handlers queued for
      // that row.
      platform::ScriptedUi ui;
      bool inner_shown = false;
      // Handlers serve dialogs in the order they open. This one takes the parameter dialog;
      // clicking r.button there opens the inner dialog, which the second handler takes, and kExit
      // then closes the parameter dialog.
      ui.Dialog([&](platform::DialogDriver& d) {
        EXPECT_EQ(d.Text(1109), english ? r.label_en : r.label);
        EXPECT_EQ(d.Selected(CLayerParamDlg::kGrid), -1) << "no grid row selected";
        Shot(d.Dialog(), std::string("layer_param_") + r.layout + "_" + language);
        if (r.button != 0) d.Click(r.button);
        d.Click(CLayerParamDlg::kExit);
      });
      if (r.button != 0)
        ui.Dialog([&](platform::DialogDriver& d) {
          inner_shown = true;
          Shot(d.Dialog(), std::string(r.inner) + "_" + language);
          d.Click(IDCANCEL);
        });
      // Double-clicking column 1 of the row opens the parameter dialog and runs the queued
      // handlers.
      platform::user::ClickListCell(pane->m_grid.m_hWnd, r.row, 1, platform::user::Press::kDouble);
      Settle();
      // Zero unused handlers means every queued dialog appeared. inner_shown confirms that an
      // inner dialog opened only for rows that name a button.
      EXPECT_EQ(ui.Unused(), 0);
      EXPECT_EQ(inner_shown, r.button != 0);
    }
  }

  // The frame is destroyed and its messages pumped before the pane is released, so the pane
  // outlives the windows that still refer to it.
  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  pane.reset();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
