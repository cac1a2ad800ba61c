// The lead settings dialog on Qt's offscreen platform, opened by its tool
// bar button in the real frame, in Chinese and in English; leads are added
// to a plate with a hole by its button, and a screenshot of the dialog and
// one of the frame with the leads are left in bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "pathprep/leads/lead_settings.h"
#include "platform/base/scoped_value.h"
#include "platform/controls/user_input.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/leads/lead_commands.h"
#include "view/leads/lead_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

class LeadDialogOnQt : public app_test::ProgramOnQt {
 protected:
  LeadDialogOnQt() : ProgramOnQt("lead_dialog_qt") {}

  platform::ScopedValue<LeadSettings> settings_{g_leadSettings, LeadSettings{}};
};

TEST_F(LeadDialogOnQt, TheLeadDialogInChineseAndEnglishAddsLeadsToAPlateWithAHole) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-lead-qt-" + std::to_string(getpid())));
  Settle();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);

  Dw_Drawing& d = *view->m_operation.drawing();
  auto add = [&](std::initializer_list<Gk_Pt> pts) {
    auto* l = new Dw_Lines(static_cast<int>(pts.size()));
    l->init(static_cast<int>(pts.size()), pts.begin());
    l->SetColor(1, false);
    l->build_draw();
    d.add_object(l);
    return l;
  };
  Dw_Lines* plate =
      add({{100, 100, 0}, {400, 100, 0}, {400, 300, 0}, {100, 300, 0}, {100, 100, 0}});
  Dw_Lines* hole = add({{200, 150, 0}, {300, 150, 0}, {300, 250, 0}, {200, 250, 0}, {200, 150, 0}});
  view->RebuildUsedLayers(0);
  view->Invalidate();
  Settle();

  platform::Frame* frame = app.MainFrame()->GetFrame();
  frame->PressButton(kLeadSettingsCommand);
  Settle();
  auto* dialog = static_cast<CLeadDlg*>(app.Document()->m_leadDialog);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(dialog->GetDlgItemText(196), "添加引线");
  Shot(dialog->m_hWnd, "lead_dialog_chinese");

  // Arc lead-outs as well, added to every contour by the dialog's button.
  platform::user::SelectIndex(GetDlgItem(dialog->m_hWnd, 1157), 2);
  platform::user::Click(GetDlgItem(dialog->m_hWnd, 196));
  Settle();
  EXPECT_EQ(plate->GetLineInfo(), 3);
  EXPECT_EQ(hole->GetLineInfo(), 3);
  EXPECT_LT(plate->start_edge()[0].y(), 100) << "the plate is led from outside";
  EXPECT_GT(hole->start_edge()[0].y(), 150) << "the hole is led from inside";
  Shot(app.MainFrame()->GetSafeHwnd(), "lead_dialog_frame_with_leads");

  platform::user::Click(GetDlgItem(dialog->m_hWnd, 2));
  EXPECT_FALSE(dialog->IsWindowVisible());
  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  frame->PressButton(kLeadSettingsCommand);
  Settle();
  EXPECT_EQ(dialog->GetDlgItemText(196), "Add Lead");
  Shot(dialog->m_hWnd, "lead_dialog_english");

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
