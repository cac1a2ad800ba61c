// The program put together as main() does, on the headless backend and on
// Qt's offscreen platform: the position tool bar's X, Y, W and H edits follow
// the selection through an import, an undo, Select All and a delete made
// from the menus; "Graph All" (and an open) shows the whole drawing, tall or
// wide, inside what the rulers leave of the view with a small margin, centred.
// Screenshots show the edits after an import and a tall drawing after Graph
// All.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cadcore/display/coor_lines.h"
#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// A closed outline of w × h from (x, y).
std::string Box(double x, double y, double w, double h) {
  char text[512];
  std::snprintf(text, sizeof text,
                "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                "10\n%g\n20\n%g\n10\n%g\n20\n%g\n10\n%g\n20\n%g\n10\n%g\n20\n%g\n"
                "0\nENDSEC\n0\nEOF\n",
                x, y, x + w, y, x + w, y + h, x, y + h);
  return text;
}

std::string Mm(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

class SelectionView : public app_test::ProgramOnQt, public ::testing::WithParamInterface<bool> {
 protected:
  SelectionView() : ProgramOnQt("quelmark_selection_view", GetParam()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    fs::create_directories(dir_ / "drawings");
    const std::pair<const char*, std::string> drawings[] = {
        {"plate.dxf", Box(0, 0, 200, 100)},  {"tag.dxf", Box(300, 20, 20, 10)},
        {"tall.dxf", Box(0, 0, 50, 400)},    {"wide.dxf", Box(0, 0, 600, 40)},
    };
    for (const auto& [name, dxf] : drawings)
      std::ofstream(dir_ / "drawings" / name, std::ios::binary) << dxf;
  }
  void Through(UINT command, const std::string& drawing) {
    platform::ScriptedUi ui;
    ChooseFile(ui, dir_ / "drawings", drawing);
    frame_->ChooseMenuCommand(command);
    Settle();
    EXPECT_EQ(ui.Unused(), 0);
  }
  static Gk_Rect Extents(Gk_Void_List& list) {
    Gk_Rect extents, overall;
    api_dw_get_entity_list_rect(list, extents, overall);
    return overall;
  }
  // The four edits as the tool bar shows them.
  // The X, Y, width and height edits, then the selected-count pane.
  std::vector<std::string> Edits() {
    frame_->UpdateCommandUi();
    return {frame_->EditText(32799), frame_->EditText(32801), frame_->EditText(32803),
            frame_->EditText(32805), frame_->FindPane(32834)->text};
  }
  // The edits for a box, its centre being the reference point, and the count.
  static std::vector<std::string> EditsOf(const Gk_Rect& box, int count) {
    return {Mm(box.center().x()), Mm(box.center().y()), Mm(box.width()),
            Mm(std::abs(box.heigh())), std::string(GetLangString(32936)) + std::to_string(count)};
  }

  platform::Frame* frame_ = nullptr;
};

TEST_P(SelectionView, ThePositionEditsFollowTheSelectionAfterEveryChange) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  frame_ = app.MainFrame()->GetFrame();
  state.m_iSelectPos = 0;  // the centre
  if (on_qt_) {
    // Wide enough for the whole position tool bar in the screenshot.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<QMainWindow*>(w); main != nullptr && main->isVisible())
        main->resize(1600, 900);
    Settle();
  }
  platform::ScriptedMessageBoxes boxes;
  Dw_Operation& op = g_pActiveView->m_operation;
  const std::vector<std::string> none = {"0.000", "0.000", "0.000", "0.000",
                                         std::string(GetLangString(32936)) + "0"};

  Through(32786, "plate.dxf");  // Import
  ASSERT_FALSE(op.selection().is_empty());
  const std::vector<std::string> plate = EditsOf(Extents(op.selection()), op.selection().count());
  EXPECT_EQ(plate[2], "200.000");
  EXPECT_EQ(plate[3], "100.000");
  EXPECT_EQ(Edits(), plate) << "after an import";
  Shot(app.MainFrame()->GetSafeHwnd(), "position_edits_after_import");

  Through(32786, "tag.dxf");
  const std::vector<std::string> tag = EditsOf(Extents(op.selection()), op.selection().count());
  EXPECT_EQ(tag[2], "20.000");
  EXPECT_EQ(Edits(), tag) << "after a second import";

  frame_->ChooseMenuCommand(57643);  // Undo takes the tag back, selection and all
  Settle();
  EXPECT_TRUE(op.selection().is_empty());
  EXPECT_EQ(Edits(), none) << "after an undo";

  frame_->ChooseMenuCommand(32885);  // Select All
  Settle();
  EXPECT_EQ(Edits(), plate) << "after Select All";

  frame_->ChooseMenuCommand(32821);  // Delete
  Settle();
  EXPECT_EQ(op.drawing()->object_list().count(), 0);
  EXPECT_EQ(Edits(), none) << "after a delete";
  EXPECT_TRUE(boxes.Texts().empty());

  EndProgram(app);
}

TEST_P(SelectionView, GraphAllShowsTheWholeDrawingWithAMarginCentred) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  frame_ = app.MainFrame()->GetFrame();
  platform::ScriptedMessageBoxes boxes;
  CQuelmarkView& view = *g_pActiveView;
  struct Case {
    const char* drawing;
    UINT command;  // how it comes in
    bool graph_all;
  };
  const Case cases[] = {{"tall.dxf", 32786, true},
                        {"wide.dxf", 32786, true},
                        {"tall.dxf", 57601, false}};  // an open shows it whole by itself
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drawing) + (c.graph_all ? " Graph All" : " opened"));
    {
      platform::ScriptedUi ui;
      ui.Dialog([](platform::DialogDriver& d) { d.Click(IDNO); });  // the last one goes
      frame_->ChooseMenuCommand(57600);
      Settle();
    }
    Through(c.command, c.drawing);
    if (c.graph_all) {
      frame_->ChooseMenuCommand(32778);  // Zoom In: away from the fit
      frame_->ChooseMenuCommand(32776);  // Graph All
      Settle();
    }
    Dw_Draw_Render& render = *view.m_operation.cur_draw_render();
    Gk_Rect all;
    ASSERT_TRUE(render.shown_extents(all));
    const Gk_Pt a = all.lt() * render.drawing_to_screen();
    const Gk_Pt b = all.rb() * render.drawing_to_screen();
    const double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
    const double y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
    // What the view shows of the drawing: its window below and right of the
    // rulers.
    RECT client{};
    GetClientRect(view.m_hWnd, &client);
    const Dw_Coor_Lines& rulers = render.coor_lines();
    const double ruler = rulers.ruler_wnd != nullptr && rulers.grid_mode != 2 ? rulers.rule_width : 0;
    const double left = client.left + ruler, top = client.top + ruler;
    const double w = client.right - left, h = client.bottom - top;
    ASSERT_GT(w, 100.0);
    ASSERT_GT(h, 100.0);
    EXPECT_GE(x0, left + 0.04 * w);
    EXPECT_LE(x1, client.right - 0.04 * w);
    EXPECT_GE(y0, top + 0.04 * h);
    EXPECT_LE(y1, client.bottom - 0.04 * h) << "nothing cut off at the bottom";
    EXPECT_NEAR((x0 + x1) / 2, left + w / 2, 1.0);
    EXPECT_NEAR((y0 + y1) / 2, top + h / 2, 1.0);
    EXPECT_NEAR(std::max((x1 - x0) / w, (y1 - y0) / h), 0.9, 0.01) << "and as big as that allows";
    if (c.graph_all && std::string(c.drawing) == "tall.dxf")
      Shot(app.MainFrame()->GetSafeHwnd(), "graph_all_tall_drawing");
  }
  EXPECT_TRUE(boxes.Texts().empty());

  EndProgram(app);
}

INSTANTIATE_TEST_SUITE_P(Backends, SelectionView, ::testing::Bool(), app_test::BackendName);

}  // namespace
