#pragma once
// What the view's suites share: a program folder of their own with the
// program's resources and the config home (the profile with its recent
// files) inside it, the document (its settings loaded from a fresh
// "Config.ini"), optionally the main frame, and the view on a headless
// window of 1200 × 800 pixels; the kernel's and the geometry library's
// globals the view changes are put back afterwards. Mouse and key helpers
// send what a person does to the view's window.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cadcore/curves/lines.h"
#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/object.h"
#include "cadcore/tools/mouse_tool.h"
#include "geomkit/library/library_utils.h"
#include "geomkit/surface/qdc.h"
#include "geomkit/values/axis_flags.h"
#include "platform/base/scoped_value.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "test_support/scoped_env.h"
#include "test_support/scratch_folder.h"
#include "view/view/quelmark_view.h"

namespace view_test {

namespace fs = std::filesystem;

inline const fs::path kResources = QUELMARK_RESOURCES;

inline void LoadResourcesOnce() {
  static const bool loaded = [] {
    std::string error;
    const bool ok = LoadProgramResources(&error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  (void)loaded;
}

class ViewTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1200;
  static constexpr int kHeight = 800;

  void SetUp() override {
    platform::SetProgramFolderOverride(scratch_.path());
    platform::SetResourceFolderOverride(kResources);
    config_home_.emplace("XDG_CONFIG_HOME", (scratch_.path() / "home").string());
    set_log_folder_override(scratch_.path());
    LoadResourcesOnce();
    platform::ClearMessageQueue();
    g_language_file.clear();
    language::ForgetLanguageFiles();
    document_ = std::make_unique<CQuelmarkDoc>(state_);
  }
  void TearDown() override {
    view_.reset();
    if (window_ != nullptr) DestroyWindow(window_);
    frame_.reset();
    document_.reset();
    platform::ClearMessageQueue();
    g_temp_list.clear();
    set_log_folder_override({});
    config_home_.reset();
    platform::SetProgramFolderOverride({});
    platform::SetResourceFolderOverride({});
  }

  // The view on its own headless window; with `with_frame` inside the main
  // frame's client area instead, so that its commands and panes exist.
  CQuelmarkView& MakeView(bool with_frame = false) {
    HWND window = nullptr;
    if (with_frame) {
      frame_ = std::make_unique<CMainFrame>(state_);
      EXPECT_TRUE(frame_->Create());
      window = frame_->GetFrame()->Client();
      platform::SetClientSize(window, kWidth, kHeight);
    } else {
      window_ = platform::CreateHeadlessWindow(kWidth, kHeight);
      window = window_;
    }
    view_ = std::make_unique<CQuelmarkView>(*document_, state_);
    EXPECT_TRUE(view_->Create(window));
    Paint();
    Paint();  // the first paint fits the table, the second shows it
    return *view_;
  }

  // The shipped language files in the program folder, listed as at a start.
  void InstallLanguages() {
    fs::create_directories(scratch_.path() / "lng");
    for (const auto& e : fs::directory_iterator(kResources / "lng"))
      fs::copy_file(e.path(), scratch_.path() / "lng" / e.path().filename());
    EnumLanguages(state_);
  }

  Dw_Operation& Op() { return view_->m_operation; }
  Dw_Drawing& Drawing() { return *view_->m_operation.drawing(); }
  HWND Window() const { return view_->GetSafeHwnd(); }
  platform::Frame& Frame() { return *frame_->GetFrame(); }

  void Paint() {
    SendMessage(view_->GetSafeHwnd(), WM_PAINT, 0, 0);
  }
  // A closed rectangle polyline on a layer, appended to the drawing.
  Dw_Lines* AddRect(double x0, double y0, double x1, double y1, int layer = 0) {
    const Gk_Pt pts[] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
    auto* l = new Dw_Lines(5);
    l->init(5, pts);
    l->closed(true);
    l->SetColor(layer, false);
    l->build_draw();
    Drawing().add_object(l);
    return l;
  }
  POINT Pixel(const Gk_Pt& p) {
    const Gk_Pt s = p * Op().drawing_to_screen();
    return POINT{static_cast<LONG>(std::lround(s.x())), static_cast<LONG>(std::lround(s.y()))};
  }
  Gk_Pt At(POINT pixel) {
    return Gk_Pt(pixel.x, pixel.y, 0) * Op().screen_to_drawing();
  }
  void Mouse(UINT message, POINT pixel) {
    SendMessage(Window(), message, 0, MAKELPARAM(pixel.x, pixel.y));
  }
  void MoveTo(const Gk_Pt& p) { Mouse(WM_MOUSEMOVE, Pixel(p)); }
  void Press(const Gk_Pt& p) {
    MoveTo(p);
    Mouse(WM_LBUTTONDOWN, Pixel(p));
  }
  void Release(const Gk_Pt& p) { Mouse(WM_LBUTTONUP, Pixel(p)); }
  void Click(const Gk_Pt& p) {
    Press(p);
    Release(p);
  }
  void Drag(const Gk_Pt& from, const Gk_Pt& to) {
    Press(from);
    MoveTo(to);
    Release(to);
  }
  void Key(UINT key) { SendMessage(Window(), WM_KEYDOWN, key, 0); }
  // A mouse message straight to the active tool at an exact drawing point
  // (the window's pixels would round it).
  void Event(UINT message, const Gk_Pt& p) {
    Dw_Mouse_Tool* tool = Op().get_active_tool();
    ASSERT_NE(tool, nullptr);
    Dw_Dispatch_Guard guard(dw_context(&Op()), true);
    const POINT px = Pixel(p);
    tool->process_mouse_event(static_cast<int>(message), px.x, px.y, p, 0);
  }
  int Posted(UINT message) {
    int n = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) n += m.message == message;
    return n;
  }

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  platform::ScopedValue<bool> x_dir_{g_x_dir, true};
  platform::ScopedValue<bool> y_dir_{g_y_dir, true};
  platform::ScopedValue<bool> swapped_{g_x_y_jiaohuan, false};
  platform::ScopedValue<void (*)(HDC, void*)> callback_{g_draw_callback, nullptr};
  platform::ScopedValue<void*> callback_object_{g_callback_vobj, nullptr};
  test_support::ScratchFolder scratch_{"view_test"};
  std::optional<test_support::ScopedEnv> config_home_;
  CAppState state_;
  std::unique_ptr<CQuelmarkDoc> document_;
  std::unique_ptr<CMainFrame> frame_;
  HWND window_ = nullptr;
  std::unique_ptr<CQuelmarkView> view_;
};

}  // namespace view_test
