// Parts drawn in other CAD programs, imported and drawn in the view as a
// person sees them after opening the file; the pictures are left in
// bin/screenshots/ to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "platform/base/scoped_value.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dump.h"
#include "platform/window/window.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class DxfRenderTest : public ::testing::TestWithParam<const char*> {
 protected:
  DxfRenderTest() : wnd_(platform::CreateHeadlessWindow(kWidth, kHeight)) {
    module_.m_vLayInfo.resize(kLayerCount);
    op_ = std::make_unique<Dw_Operation>();
    op_->init(wnd_, "dxf render");
    module_.m_pOperation = op_.get();
  }
  ~DxfRenderTest() override {
    op_.reset();
    g_temp_list.clear();
    DestroyWindow(wnd_);
  }

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  HWND wnd_;
  std::unique_ptr<Dw_Operation> op_;
  CFileModule module_;
};

TEST_P(DxfRenderTest, APartImportsAndFillsTheView) {
  const std::filesystem::path file =
      std::filesystem::path("/usr/share/librecad/library/misc") / GetParam();
  ASSERT_TRUE(std::filesystem::exists(file)) << "librecad-data is installed";
  bool abort = false;
  ASSERT_EQ(module_.ReadDxf(file, abort, false, true), 1);
  ASSERT_TRUE(module_.m_report.ok()) << module_.m_report.message;
  ASSERT_GT(op_->selection().count(), 0);

  // Drawn as the view shows the drawing once the selection is dropped: the
  // drawing's origin near the window's bottom-left corner, zoomed to all.
  op_->clear_selectlist(true);
  op_->cur_draw_render()->SetOriPt(POINT{20, kHeight - 20});
  op_->zoom_all();
  HDC dc = GetDC(wnd_);
  Dw_Draw_Render& render = *op_->cur_draw_render();
  render.update_flag(true);
  render.draw(dc);

  // The part spreads over the view: drawn pixels stand in each half of
  // it, left and right, top and bottom.
  const COLORREF background = GetPixel(dc, 0, 0);
  int halves[4] = {};
  for (int y = 0; y < kHeight; y += 2) {
    for (int x = 0; x < kWidth; x += 2) {
      if (GetPixel(dc, x, y) == background) continue;
      ++halves[x < kWidth / 2 ? 0 : 1];
      ++halves[y < kHeight / 2 ? 2 : 3];
    }
  }
  for (int h : halves) EXPECT_GT(h, 50);

  const auto shots = platform::ProgramFolder() / "screenshots";
  std::filesystem::create_directories(shots);
  const std::string stem = std::filesystem::path(GetParam()).stem().string();
  EXPECT_TRUE(platform::WritePng(shots / ("dxf_" + stem + ".png"), dc));
  ReleaseDC(wnd_, dc);
}

INSTANTIATE_TEST_SUITE_P(LibraryParts, DxfRenderTest,
                         ::testing::Values("screw.dxf", "t-part.dxf", "tux.dxf"),
                         [](const auto& info) {
                           std::string name = info.param;
                           name = name.substr(0, name.find('.'));
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
