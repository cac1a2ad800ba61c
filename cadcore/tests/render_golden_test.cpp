// A small drawing painted with rulers and grid into a window surface and
// compared pixel by pixel with a reviewed picture.
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/gdi.h"
#include "platform/surface_dump.h"
#include "view_support.h"

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

bool read_png(std::filesystem::path const& file, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  bool const ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

class DwRenderGolden : public DwViewTest {
 protected:
  void SetUp() override {
    make_view(240, 180);
    Dw_System_Setting& s = op->system_setting();
    s.set_long_val(Dw_System_Setting::kBackgroundColour, 0xFFFFFF);
    s.set_bool_val(Dw_System_Setting::kGridInDrawingSpace, 1);
    Dw_Coor_Lines& lines = render().coor_lines();
    lines.ruler_wnd = wnd;
    lines.grid_mode = 1;
    lines.table_width = 100;
    lines.table_height = 60;
    lines.grid_step_x = 20;
    lines.grid_step_y = 20;
    lines.SetRulePara(20, 0xFF0000, 0x0000FF, 12, 10, 6, 3, 8);
  }
};

TEST_F(DwRenderGolden, SmallDrawingWithRulersAndGrid) {
  add_shape({{10, 10, 0}, {50, 10, 0}, {50, 40, 0}, {10, 40, 0}, {10, 10, 0}})
      ->draw_node()
      ->color(0x00A000);
  add_shape({{60, 5, 0}, {95, 55, 0}})->draw_node()->color(0xC00000);
  TestShape* picked = add_shape({{20, 50, 0}, {80, 50, 0}});
  picked->draw_node()->color(0x0000FF);
  op->add_entity_to_selection(picked, false);
  // The bottom-left corner goes to x = 20, the rectangle centred on y = 178.
  render().SetOriPt(POINT{20, 178});
  op->zoom_window(Gk_Pt(-5, 70, 0), Gk_Pt(105, -5, 0), false);
  render().update_flag(true);

  HDC dc = GetDC(wnd);
  op->draw(dc);
  EXPECT_EQ(render().display_list().count(), 3);
  EXPECT_FALSE(render().coor_lines().is_mouse_shown());

  std::filesystem::path const golden =
      std::filesystem::path(QUELMARK_TEST_DATA) / "render_golden.png";
  if (std::getenv("QUELMARK_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(platform::WritePng(golden, wnd));
  }
  Picture expected;
  ASSERT_TRUE(read_png(golden, expected))
      << golden << " missing; set QUELMARK_UPDATE_GOLDEN=1 to write it";
  ASSERT_EQ(expected.width, 240);
  ASSERT_EQ(expected.height, 180);
  int differing = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      unsigned char const* p = &expected.rgb[(static_cast<size_t>(y) * expected.width + x) * 3];
      COLORREF const want = RGB(p[0], p[1], p[2]);
      COLORREF const got = GetPixel(dc, x, y);
      if (want != got && ++differing <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(differing, 0);
  ReleaseDC(wnd, dc);
}

}  // namespace
