// The light-guide-plate design through the running program's frame on Qt
// (offscreen): the dialog with its default preview, the elliptic plate with
// round dots and staggered rows of half ellipses, in Chinese and in English,
// each left as a screenshot in bin/screenshots; the import puts the dots
// into the drawing on layer 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "lightguide/dialog/light_plate_command.h"
#include "lightguide/dialog/light_plate_dialog.h"
#include "lightguide/placement/dot_outline.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;
using Dlg = CLightPlateDlg;

// Each test builds and ends its own CQuelmarkApp; the fixture adds the lookup of the dialog object
// and the three-dialog run that both languages repeat.
class LightPlateOnQt : public app_test::ProgramOnQt {
 protected:
  LightPlateOnQt() : ProgramOnQt("light_plate_qt") {}
  // Turns the driver's dialog handle into the window object the program made for it, so members
  // such as m_zoom can be read; the first script asserts the result is not null before using it.
  static Dlg* DialogOf(platform::DialogDriver& d) {
    return static_cast<Dlg*>(CWnd::FromHandlePermanent(d.Dialog()));
  }
  // The three pictures, the last one imported.
  void DesignAndImport(CQuelmarkApp& app, const std::string& suffix, const char* title) {
    // The scripts are taken one per dialog that opens, in the order they were added: the three
    // menu choices below open the dialog three times and each opening runs the next script.
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      Dlg* dialog = DialogOf(d);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->GetWindowText(), title);
      EXPECT_EQ(d.Items(Dlg::kDotMode).size(), 10u);
      Shot(d.Dialog(), "light_plate_default" + suffix);
      // Close leaves without importing, so only the third opening adds anything to the drawing.
      d.Click(Dlg::kClose);
    });
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Click(Dlg::kEllipsePlate);
      d.Select(Dlg::kDotMode, kDotEllipse);
      d.MoveSlider(Dlg::kZoom, 12);
      // Reading the member checks that the slider move reached the dialog and not just the
      // control.
      EXPECT_EQ(DialogOf(d)->m_zoom, 12);
      Shot(d.Dialog(), "light_plate_ellipse_round_dots" + suffix);
      d.Click(Dlg::kClose);
    });
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Click(Dlg::kCross);
      d.Select(Dlg::kDotMode, kDotHalfBelow);
      // Width 40 is the value the test later puts in LightPlateValues to work out how many dots
      // the import must make; Preview redraws with it before the picture is taken.
      d.Type(Dlg::kPlateWidth, "40");
      d.Click(Dlg::kPreview);
      Shot(d.Dialog(), "light_plate_staggered_half_ellipses" + suffix);
      d.Click(Dlg::kImport);
    });
    platform::Frame* frame = app.MainFrame()->GetFrame();
    // Asserted first, because the three choices below rely on the command being enabled to open
    // the dialog and run the scripts.
    ASSERT_TRUE(frame->Actions().Update(kCommandLightGuidePlate).enabled);
    for (int i = 0; i < 3; ++i) frame->ChooseMenuCommand(kCommandLightGuidePlate);
    Settle();
    // Zero unused scripts together with three log entries shows that the dialog opened exactly
    // three times, each time the same dialog.
    EXPECT_EQ(ui.Unused(), 0);
    EXPECT_EQ(ui.Log(), (std::vector<std::string>{"dialog 258", "dialog 258", "dialog 258"}));
  }
};

TEST_F(LightPlateOnQt, TheDesignDialogInChineseAndEnglishImportsItsDots) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  // The process id in the instance name keeps runs that happen at the same time apart.
  ASSERT_TRUE(app.InitInstance({}, "quelmark-light-plate-qt-" + std::to_string(getpid())));
  InstallLightGuideCommand(*app.MainFrame(), state);
  Settle();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  // The drawing is taken once and counted again after the English run, which adds to it without
  // clearing it.
  Dw_Drawing* drawing = view->m_operation.drawing();

  DesignAndImport(app, "_chinese", "挡光板设计");
  LightPlateValues typed;
  typed.W = 40;
  // The expected count comes from the same placement with width 40, one-sided light and the cross
  // arrangement chosen in the third script; every other value is LightPlateValues' default.
  const std::size_t dots =
      DotPlacement(typed, {LightSource::kOneSide, RowArrangement::kCross}).Boxes().size();
  std::size_t made = 0;
  // Every object must be a lines object with colour 0, and there must be one for each dot box.
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
    ++made;
    ASSERT_EQ(o->object_id(), Dw_Object::kLines);
    ASSERT_EQ(o->GetColor(), 0);
  }
  EXPECT_EQ(made, dots);
  EXPECT_EQ(static_cast<std::size_t>(view->m_operation.selection().count()), dots)
      << "the dots stay selected once they are on layer 0";
  EXPECT_FALSE(state.m_bOrderValid);
  view->OnZoomAll();
  Shot(app.MainFrame()->GetSafeHwnd(), "light_plate_imported");

  SelectLanguage(1033);
  // Sent right after the language switch so the frame takes it up before the second run, whose
  // dialog title is then expected in English.
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  DesignAndImport(app, "_english", "Light Guide Plate Design");
  std::size_t all = 0;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) ++all;
  EXPECT_EQ(all, 2 * dots) << "the second import adds its own dots";

  // The frame window is destroyed and its messages pumped before ExitInstance, which must return
  // 0.
  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

// Values that leave the plate without a dot are refused in the language in
// use, by the preview as by Import, with the field to put right focused;
// nothing reaches the drawing.
TEST_F(LightPlateOnQt, ValuesThatLeaveThePlateWithoutDotsAreRefusedInTheLanguageInUse) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-light-plate-refusal-qt-" + std::to_string(getpid())));
  InstallLightGuideCommand(*app.MainFrame(), state);
  Settle();
  platform::Frame* frame = app.MainFrame()->GetFrame();
  platform::ScriptedMessageBoxes boxes;
  // One refusal: the field typed into, the value typed, the button pressed and the only message
  // box text expected.
  struct Refusal {
    int field;
    const char* typed;
    int button;
    const char* shown;
  };
  // All refusals run inside one opening of the dialog. After each one the field gets its old text
  // back, so only one field is wrong at a time.
  auto refuse = [&](const std::vector<Refusal>& refusals, const std::string& shot) {
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.typed);
        const std::string before = d.Text(r.field);
        d.Type(r.field, r.typed);
        d.Click(r.button);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>(1, r.shown));
        boxes.Clear();
        // A refused value must leave the dialog open, with the focus on the field it came from.
        EXPECT_EQ(CWnd::GetFocus(), DialogOf(d)->GetDlgItem(r.field));
        EXPECT_TRUE(d.IsOpen());
        if (r.field == refusals.back().field) Shot(d.Dialog(), shot);
        d.Type(r.field, before);
      }
      d.Click(Dlg::kClose);
    });
    frame->ChooseMenuCommand(kCommandLightGuidePlate);
    Settle();
    EXPECT_EQ(ui.Unused(), 0);
  };
  refuse({{Dlg::kInitWidth, "-1", Dlg::kPreview, "输入错误 >0"},
          {Dlg::kStartX, "0", Dlg::kImport, "输入错误 >0"},
          {Dlg::kPlateWidth, "0.3", Dlg::kPreview, "输入错误 >=0.35"}},
         "light_plate_refused_chinese");
  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  refuse({{Dlg::kStartX, "0", Dlg::kPreview, "Input error: >0"},
          {Dlg::kPlateHeight, "0.1", Dlg::kImport, "Input error: 1~2000000"}},
         "light_plate_refused_english");
  // After every refusal by Preview and by Import, the drawing still holds no object.
  EXPECT_EQ(g_pActiveView->m_operation.drawing()->object_list().count(), 0);

  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
