// The frame's shortcuts on Qt's offscreen platform, pressed as a person
// presses them (through Qt's shortcut handling): Ctrl+O and Ctrl+N work with
// the focus in the docked panes (a check box of the machine panel's path
// page, the layer list, the processing-order list), not only in the drawing
// view; a key an edit asks for stays the edit's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/kernel/drawing.h"
#include "layers/pane/layer_list_pane.h"
#include "layers/pane/layer_pane_install.h"
#include "machine/panel/machine_panel.h"
#include "platform/controls/user_input.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_backend.h"
#include "program_on_qt.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/pathsort/path_sort_pane.h"
#include "view/view/quelmark_view.h"

namespace frame_shortcuts_test {

class FrameShortcutsOnQt : public app_test::ProgramOnQt {
 protected:
  FrameShortcutsOnQt() : ProgramOnQt("frame_shortcuts_qt") {}
  static int Entities() { return g_pActiveView->m_operation.drawing()->object_list().count(); }
  // The visible widget of type W in the main window that `pick` takes.
  template <class W>
  static W* Shown(const std::function<bool(W*)>& pick) {
    for (W* w : MainWindow()->findChildren<W*>())
      if (w->isVisible() && pick(w)) return w;
    return nullptr;
  }
  static void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(w, key, modifiers);
    Settle();
  }
};

TEST_F(FrameShortcutsOnQt, OpenAndNewWorkWithTheFocusInADockedPane) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  std::unique_ptr<CLayerListPane> layers = InstallLayerListPane(*app.MainFrame(), state);
  ASSERT_NE(layers, nullptr);
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  auto* panel = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel);
  ASSERT_NE(panel, nullptr);
  QMainWindow* window = MainWindow();
  // A dialog that was shown (the open dialog) may leave the main window
  // inactive on this platform: it is made active again before each key.
  auto activate = [window] {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
  };

  auto show_path_page = [&] {
    HWND tab = panel->GetDlgItem(CMachinePanel::kTab)->m_hWnd;
    const int pages = static_cast<int>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int page = 0; !panel->PathSortPage()->IsWindowVisible() && page < pages; ++page)
      platform::user::SelectIndex(tab, page);
    Settle();
  };

  struct Case {
    const char* where;
    std::function<QWidget*()> focus;  // shows the pane and answers its widget
  };
  const Case cases[] = {
      {"the layer list",
       [] {
         return Shown<QTreeView>([](QTreeView*) { return true; });
       }},
      {"a check box of the path page",
       [&]() -> QWidget* {
         show_path_page();
         QCheckBox* box = Shown<QCheckBox>([](QCheckBox* b) { return b->text() == "按图层排列"; });
         if (box != nullptr) QTest::mouseClick(box, Qt::LeftButton);
         return box;
       }},
      {"the processing-order list",
       [&] {
         frame.ChooseMenuCommand(32858);
         Settle();
         return Shown<QListWidget>([](QListWidget* l) { return l->count() == 1; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    DrawRectangle(frame, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
    ASSERT_EQ(Entities(), 1);
    ASSERT_TRUE(activate());
    QWidget* focused = c.focus();
    ASSERT_NE(focused, nullptr);
    focused->setFocus();
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), focused);
    platform::ScriptedUi ui;
    Press(focused, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"file dialog"}) << "the open dialog, cancelled";
    ASSERT_TRUE(activate());
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDNO); });  // don't save the drawing
    Press(focused, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ui.Unused(), 0) << "New asked about the drawing";
    EXPECT_EQ(Entities(), 0) << "a new drawing";
  }

  // Ctrl+Z in an edit undoes the typing there, not the drawing.
  ASSERT_TRUE(activate());
  DrawRectangle(frame, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  ASSERT_EQ(Entities(), 1);
  show_path_page();
  panel->PathSortPage()->SetDlgItemText(1375, "600");
  Settle();
  QLineEdit* edit = Shown<QLineEdit>([](QLineEdit* e) { return e->text() == "600"; });
  ASSERT_NE(edit, nullptr);
  if (!edit->isEnabled()) {  // the block height is typed with automatic blocks off
    QCheckBox* automatic = Shown<QCheckBox>([](QCheckBox* b) { return b->text() == "自动分块"; });
    ASSERT_NE(automatic, nullptr);
    QTest::mouseClick(automatic, Qt::LeftButton);
    Settle();
  }
  ASSERT_TRUE(edit->isEnabled());
  edit->setFocus();
  edit->end(false);
  QTest::keyClicks(edit, "5");
  Settle();
  ASSERT_EQ(edit->text(), "6005");
  Press(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "600");
  EXPECT_EQ(Entities(), 1);

  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  layers.reset();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace frame_shortcuts_test
