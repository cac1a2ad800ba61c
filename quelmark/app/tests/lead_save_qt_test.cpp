// The program, put together as main() does, on Qt's offscreen platform: a
// person draws a rectangle, gives it leads with the lead dialog, saves the
// drawing as a job file, starts a new one and opens the file again; the
// leads and the cutting path come back as they were. Screenshots of the
// drawing before saving and after opening are left for people to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "pathprep/leads/lead_settings.h"
#include "platform/base/scoped_value.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/leads/lead_commands.h"
#include "view/leads/lead_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// Seventeen significant digits are enough to round-trip a double, so two texts are equal only if
// every coordinate is bit-for-bit the same after saving and reopening.
std::string PointsText(const Gk_Pt_Set& set) {
  std::ostringstream o;
  o.precision(17);
  for (int i = 0; i < set.count(); ++i) o << '(' << set[i].x() << ' ' << set[i].y() << ')';
  return o.str();
}

class LeadSaveOnQt : public app_test::ProgramOnQt {
 protected:
  LeadSaveOnQt() : ProgramOnQt("quelmark_lead_save_qt") {}

  // Maps a drawing point to view pixels, rounding to the nearest pixel, and sends a move, a press
  // and a release to the central widget. The loop settles after each event, so the view handles it
  // before the next one arrives.
  void Click(const Gk_Pt& at, Qt::MouseButton button = Qt::LeftButton) {
    const Gk_Pt p = at * view_->m_operation.drawing_to_screen();
    const QPointF local(std::round(p.x()), std::round(p.y()));
    for (auto [type, pressed, held] :
         {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
          std::tuple{QEvent::MouseButtonPress, button, Qt::MouseButtons(button)},
          std::tuple{QEvent::MouseButtonRelease, button, Qt::MouseButtons(Qt::NoButton)}}) {
      QMouseEvent e(type, local, local, widget_->mapToGlobal(local), pressed, held,
                    Qt::NoModifier);
      QApplication::sendEvent(widget_, &e);
      Settle();
    }
  }
  // Collects the drawing's polylines in list order and skips every other kind of object.
  std::vector<Dw_Lines*> Polylines() {
    std::vector<Dw_Lines*> out;
    for (Dw_Object* o = view_->m_operation.drawing()->object_list().get_head(); o != nullptr;
         o = o->next())
      if (auto* l = dynamic_cast<Dw_Lines*>(o)) out.push_back(l);
    return out;
  }
  // Queues a file dialog handler that goes to folder, picks name and accepts. A failed accept
  // reports the path the dialog had reached.
  static void Choose(platform::ScriptedUi& ui, const fs::path& folder, const std::string& name) {
    ui.FileDialog([folder, name](platform::FileDialogDriver& d) {
      d.ChangeFolder(folder);
      d.SelectFile(name);
      EXPECT_TRUE(d.Accept()) << d.Session().CurrentPath();
    });
  }

  // Starts the test from default lead settings, so the leads made here do not depend on settings
  // left behind by earlier tests.
  platform::ScopedValue<LeadSettings> settings_{g_leadSettings, LeadSettings{}};
  CQuelmarkView* view_ = nullptr;
  QWidget* widget_ = nullptr;
};

TEST_F(LeadSaveOnQt, LeadsDrawnBeforeSavingComeBackWhenTheJobFileOpens) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-lead-save-qt-" + std::to_string(getpid())));
  Settle();
  view_ = g_pActiveView;
  ASSERT_NE(view_, nullptr);
  // Mouse events go to the central widget of the visible main window, which is what Click maps its
  // coordinates onto.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) widget_ = w->centralWidget();
  ASSERT_NE(widget_, nullptr);
  platform::Frame& frame = *app.MainFrame()->GetFrame();

  // A rectangle drawn with the drawing tool bar.
  ASSERT_TRUE(frame.Actions().Execute(32795));
  // Two left clicks give the opposite corners (100, 100) and (300, 200), and the right click ends
  // the tool, leaving a single polyline.
  Click({100, 100, 0});
  Click({300, 200, 0});
  Click({300, 200, 0}, Qt::RightButton);
  ASSERT_EQ(Polylines().size(), 1u);

  // Line lead-ins and arc lead-outs, by the lead dialog's button.
  frame.PressButton(kLeadSettingsCommand);
  Settle();
  auto* dialog = static_cast<CLeadDlg*>(app.Document()->m_leadDialog);
  ASSERT_NE(dialog, nullptr);
  platform::user::SelectIndex(GetDlgItem(dialog->m_hWnd, 1157), 2);
  platform::user::Click(GetDlgItem(dialog->m_hWnd, 196));
  platform::user::Click(GetDlgItem(dialog->m_hWnd, 2));
  Settle();
  Dw_Lines* drawn = Polylines().front();
  ASSERT_EQ(drawn->GetLineInfo(), 3);
  // The lead-in, lead-out, cutting path and bounding box recorded here are what the reopened
  // drawing must reproduce exactly.
  const std::string lead_in = PointsText(drawn->start_edge());
  const std::string lead_out = PointsText(drawn->end_edge());
  const std::string path = PointsText(drawn->edge_New());
  const Gk_Rect box = drawn->all_rect();
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_leads_before_saving.png"));

  // Save As, New, Open.
  fs::create_directories(dir_ / "drawings");
  // Every message box raised during save, new and open is answered with IDOK.
  platform::ScriptedMessageBoxes boxes({IDOK});
  platform::ScriptedUi ui;
  // Saved under the name the dialog offers, in the folder chosen.
  ui.FileDialog([this](platform::FileDialogDriver& d) {
    d.ChangeFolder(dir_ / "drawings");
    EXPECT_TRUE(d.Accept());
  });
  frame.ChooseMenuCommand(57604);
  const fs::path saved = app.Document()->GetPathName();
  ASSERT_EQ(saved.parent_path(), dir_ / "drawings");
  ASSERT_EQ(saved.extension(), ".qmk");
  ASSERT_TRUE(fs::exists(saved));
  frame.ChooseMenuCommand(57600);
  Settle();
  // An empty drawing after New shows that the polyline found after Open comes from the file.
  ASSERT_TRUE(Polylines().empty());
  state.m_iCenter = 0;  // the drawing opens where it was saved
  Choose(ui, saved.parent_path(), saved.filename().string());
  frame.ChooseMenuCommand(57601);
  Settle();
  // The open handler queued by Choose must have been used.
  EXPECT_EQ(ui.Unused(), 0);

  ASSERT_EQ(Polylines().size(), 1u);
  Dw_Lines* opened = Polylines().front();
  EXPECT_EQ(opened->GetLineInfo(), 3);
  EXPECT_EQ(PointsText(opened->start_edge()), lead_in);
  EXPECT_EQ(PointsText(opened->end_edge()), lead_out);
  EXPECT_EQ(PointsText(opened->edge_New()), path) << "the job cuts what it cut before saving";
  // The corners are compared exactly because m_iCenter was set to 0, which keeps the drawing where
  // it was saved.
  EXPECT_DOUBLE_EQ(opened->all_rect().lt().x(), box.lt().x());
  EXPECT_DOUBLE_EQ(opened->all_rect().rb().y(), box.rb().y());
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_leads_after_opening.png"));
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
