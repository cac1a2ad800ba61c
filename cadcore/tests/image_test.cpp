// The picture entity: file types, creators, physical sizes, engraving rows,
// rotation, the frame timer and the JPEG export of curves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

#include <jpeglib.h>

#include "cadcore/api/kernel_hooks.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/entity_readers.h"
#include "geomkit/lists/point_list.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "test_support/scratch_folder.h"
#include "view_support.h"

namespace {

std::string fixture(char const* name) {
  return std::string(QUELMARK_TEST_DATA) + "/pictures/" + name;
}

// A scratch folder of the test's own, removed with the fixture.
class Scratch {
 public:
  // Joins the name onto this test's scratch folder.
  std::string path(char const* name) const { return (folder_ / name).string(); }

 private:
  test_support::ScratchFolder folder_{"cadcore_image"};
};

class Pictures : public DwViewTest {
 protected:
  // Moves the held clock on and runs the timers that fell due; answers how
  // many ticks ran.
  int advance(DWORD ms) {
    // The held clock moves only here, so timers fire only when the test advances it.
    clock_.Advance(ms);
    return platform::PumpMessages();
  }
  platform::SteppedClock clock_;

  void SetUp() override { make_view(120, 120); }
  void TearDown() override {
    // Timers are killed before the view is torn down, so no frame timer fires into a destroyed
    // view.
    platform::KillAllTimers();
    DwViewTest::TearDown();
  }
  // Writes a 24-bit PNG of w × h pixels at the given resolution. A failed save is flagged, but the
  // path is still returned.
  std::string picture_file(char const* name, DWORD w, DWORD h, long dpi) {
    CxImage p;
    p.Create(w, h, 24, kPicturePng);
    p.SetXDPI(dpi);
    p.SetYDPI(dpi);
    std::string const path = scratch.path(name);
    EXPECT_TRUE(p.Save(path.c_str(), kPicturePng));
    return path;
  }
  // Collects the drawing's picture entities in list order.
  std::vector<Dw_Image*> images() {
    std::vector<Dw_Image*> out;
    for (Dw_Object* o = op->drawing()->object_list().get_head(); o != nullptr; o = o->next())
      if (o->object_id() == Dw_Object::kImage) out.push_back(static_cast<Dw_Image*>(o));
    return out;
  }
  Scratch scratch;
};

TEST(PictureTypes, FindImageTypeByExtension) {
  struct Case {
    char const* name;
    int code;
  };
  // The extension is matched regardless of case. No extension, a one-letter extension, or a dot
  // that belongs to a folder gives -1, while an unknown extension such as .abc gives 0.
  Case const cases[] = {
      {"photo.JPG", 3},   {"scan.jpeg", 3}, {"page.TIFF", 6}, {"x.tif", 6},  {"logo.Png", 4},
      {"a.bmp", 1},       {"anim.gif", 2},  {"m.wbmp", 9},    {"v.emf", 10}, {"z.jng", 17},
      {"odd.abc", 0},     {"noext", -1},    {"one.c", -1},    {"", -1},      {"ab", -1},
      {"dir.d/file", -1}, {"tiff", -1},
  };
  for (Case const& c : cases) EXPECT_EQ(FindImageType(c.name), c.code) << c.name;
  EXPECT_EQ(FindImageType(nullptr), -1);
  std::string const very_long = std::string(5000, 'x') + ".png";
  EXPECT_EQ(FindImageType(very_long.c_str()), 4) << "names of any length";
}

TEST_F(Pictures, PhysicalSizeFromTheResolution) {
  std::string const dense = picture_file("dense.png", 300, 150, 300);
  std::string const plain = picture_file("plain.png", 300, 150, 0);
  // 300 pixels at 300 dpi is one inch, or 25.4 mm; 150 pixels gives 12.7 mm.
  EXPECT_NEAR(GetImagePhotoshopWidth(*op, dense.c_str(), {}), 25.4, 1e-9);
  EXPECT_NEAR(GetImagePhotoshopHeight(*op, dense.c_str(), {}), 12.7, 1e-9);
  // Read as 72 dpi, 300 / 72 × 25.4 = 105.833 mm and 150 / 72 × 25.4 = 52.917 mm.
  EXPECT_NEAR(GetImagePhotoshopWidth(*op, plain.c_str(), {}), 105.833, 1e-3) << "0 dpi is 72";
  EXPECT_NEAR(GetImagePhotoshopHeight(*op, plain.c_str(), {}), 52.917, 1e-3);
  EXPECT_EQ(GetImagePhotoshopWidth(*op, scratch.path("missing.png").c_str(), {}), 0.0);

  // With a size of 0 × 0, mode 1 takes the size from the file's resolution.
  Dw_Image* sized = api_dw_create_image(*op, dense.c_str(), Gk_Pt(5, 5, 0), 0, 0, 1);
  ASSERT_NE(sized, nullptr);
  EXPECT_NEAR(sized->width(), 25.4, 1e-9);
  EXPECT_EQ(sized->image_format(), kPictureTif) << "this creator keeps the default format";
  EXPECT_EQ(sized->get_filename(), nullptr);
  Dw_Image* given = api_dw_create_image(*op, plain.c_str(), Gk_Pt(), 50, 30, 2);
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(given->height(), 30.0);
  // Mode 3 leaves the entity out of the drawing, so the test owns it. The width of 100, although
  // 50 was passed, is what the test pins.
  std::unique_ptr<Dw_Image> loose(api_dw_create_image(*op, plain.c_str(), Gk_Pt(), 50, 30, 3));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(images().size(), 2u) << "mode 3 adds nothing";
  EXPECT_EQ(loose->width(), 100.0);
}

TEST_F(Pictures, AnAnimatedFileGivesOneEntityPerFrame) {
  long const made = api_dw_create_image(fixture("anim3.gif").c_str(), Gk_Pt(0, 0, 0));
  ASSERT_NE(made, 0);
  std::vector<Dw_Image*> all = images();
  ASSERT_EQ(all.size(), 3u);
  // The frames lie in the list in order, and the returned handle is the last one.
  EXPECT_EQ(reinterpret_cast<long>(all[2]), made) << "the first frame is added last";
  double const expected_y[] = {-20, -40, 0};
  COLORREF const colours[] = {RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 0)};
  for (std::size_t i = 0; i < 3; ++i) {
    // The frames stand 20 units tall, with centres at -20, -40 and 0 in list order.
    EXPECT_TRUE(near_point(all[i]->center(), {0, expected_y[i], 0}, 0));
    EXPECT_EQ(all[i]->height(), 20.0);
    EXPECT_EQ(all[i]->image_format(), kPictureGif);
    RGBQUAD const c = all[i]->image()->GetPixelColor(1, 1);
    EXPECT_EQ(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue), colours[i]);
  }
}

TEST_F(Pictures, UnreadablePicturesAddNothing) {
  std::string const junk = scratch.path("junk.png");
  if (std::FILE* f = std::fopen(junk.c_str(), "wb")) {
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  for (std::string const& file : {junk, scratch.path("absent.bmp"), scratch.path("drawing.emf")})
    EXPECT_EQ(api_dw_create_image(file.c_str(), Gk_Pt()), 0) << file;
  EXPECT_EQ(api_dw_create_image(*op, junk.c_str(), Gk_Pt()), nullptr);
  EXPECT_EQ(api_dw_create_image(*op->drawing(), junk.c_str(), Gk_Pt()), nullptr);
  EXPECT_EQ(api_dw_create_image(*op, junk.c_str(), Gk_Pt(), 1, 1, 2), nullptr);
  unsigned char const bytes[] = {1, 2, 3};
  // Three bytes that are no PNG make no entity.
  EXPECT_EQ(api_dw_create_image(bytes, 3, kPicturePng, Gk_Pt(), 5, 5), 0);
  EXPECT_TRUE(images().empty());

  Dw_Image empty;
  // A load from the junk file leaves the image empty, and the getters below give zeros and nulls.
  empty.set_string(-300, junk.c_str());
  EXPECT_EQ(empty.image(), nullptr);
  EXPECT_EQ(empty.GetBmpWidth(), 0);
  EXPECT_EQ(empty.GetRowVal(), 0.0) << "no division by zero";
  EXPECT_EQ(empty.GetColVal(), 0.0);
  EXPECT_EQ(empty.GetLineArray(0), nullptr);
  EXPECT_EQ(empty.GetSize(), 0);
  EXPECT_EQ(empty.GetBmpData(), nullptr);
  EXPECT_EQ(empty.get_int(-207), 0);
}

// The 4 × 3 fixture (see the platform suite): top row black, 0x000001,
// white, red; bottom row green, white, white, blue.
TEST_F(Pictures, EngravingRowsSampleTheRowsFromTheTop) {
  Dw_Image image;
  image.image(new CxImage(fixture("base.png").c_str(), kPicturePng));
  image.center(Gk_Pt(10, 10, 0));
  image.width(8);
  image.height(6);
  // The 4 × 3 picture over an 8 × 6 rectangle gives 8 / 4 = 2 and 6 / 3 = 2 units per pixel.
  EXPECT_EQ(image.GetColVal(), 2.0);
  EXPECT_EQ(image.GetRowVal(), 2.0);
  struct Case {
    int row;
    double y;
    int on[5];
  };
  // Centred at (10, 10), the rectangle spans x 6 to 14 and y 7 to 13, so the rows fall 2 apart
  // from y = 7.
  Case const cases[] = {
      {0, 7, {0, 1, 1, 1, 1}},   // the bottom row of the rectangle: the picture's top row
      {2, 11, {1, 1, 1, 1, 1}},  // the picture's bottom row: green, white, white, blue
  };
  for (Case const& c : cases) {
    _tagspt const* row = image.GetLineArray(c.row);
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < 5; ++i) {
      // Five samples, 2 units apart, span the four pixels from x = 6 to 14.
      EXPECT_EQ(row[i].x, 6.0 + 2 * i) << "sample " << i;
      EXPECT_EQ(row[i].y, c.y);
      EXPECT_EQ(row[i].on, c.on[i]) << "row " << c.row << " sample " << i;
    }
  }
  // Only rows 0 to 2 exist.
  EXPECT_EQ(image.GetLineArray(3), nullptr);
  EXPECT_EQ(image.GetLineArray(-1), nullptr);
  EXPECT_EQ(image.GetSize(), static_cast<long>(image.image()->GetSize()));
  EXPECT_EQ(image.GetBmpData(), image.image()->GetDIB());
  // These equal the picture's 4 and 3 pixel sizes.
  EXPECT_EQ(image.get_int(-207), 4);
  EXPECT_EQ(image.get_int(-206), 3);
}

TEST_F(Pictures, TurningThePictureKeepsTheRectangle) {
  Dw_Image image;
  image.image(new CxImage(fixture("base.png").c_str(), kPicturePng));
  image.width(40);
  image.height(30);
  // The angle set here is what get_real(-102) keeps reporting after the turns below.
  image.angle(0.25);
  image.set_real(-102, std::numbers::pi / 2);
  // A quarter turn swaps the 4 × 3 pixels to 3 × 4, while the rectangle stays 40 × 30.
  EXPECT_EQ(image.image()->GetWidth(), 3u);
  EXPECT_EQ(image.image()->GetHeight(), 4u);
  EXPECT_EQ(image.width(), 40.0);
  EXPECT_EQ(image.height(), 30.0);
  EXPECT_EQ(image.get_real(-102), 0.25);
  // The top-left black pixel went to the bottom-left.
  RGBQUAD const c = image.image()->GetPixelColor(0, 0);
  EXPECT_EQ(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue), RGB(0, 0, 0));
  image.set_real(-102, -std::numbers::pi / 2);
  EXPECT_EQ(image.image()->GetWidth(), 4u);
  image.set_real(-102, std::numbers::pi / 4);
  // At 45 degrees, 4 × 0.707 + 3 × 0.707 = 4.95, so the turned picture needs 5 pixels across.
  EXPECT_EQ(image.image()->GetWidth(), 5u) << "a free turn grows the picture";
}

TEST_F(Pictures, PickingTranslatingAndCopying) {
  Dw_Image image;
  image.image(new CxImage(fixture("base.png").c_str(), kPicturePng));
  image.center(Gk_Pt(10, 10, 0));
  image.width(8);
  image.height(6);
  image.build_draw();
  Gk_Pt_List none;
  Gk_Pt hit;
  int code = 0, index = 0;
  // A hit near the centre snaps to (10, 10).
  ASSERT_TRUE(image.pick({10.5, 10, 0}, none, 1.0, hit, code, index));
  EXPECT_EQ(code, 83);
  EXPECT_EQ(index, 16);
  EXPECT_TRUE(near_point(hit, {10, 10, 0}, 0));
  index = 0;
  // A hit 0.5 outside the right edge keeps the probe point itself, with index 0.
  ASSERT_TRUE(image.pick({14.5, 6, 0}, none, 1.0, hit, code, index));
  EXPECT_TRUE(near_point(hit, {14.5, 6, 0}, 0));
  EXPECT_EQ(index, 0);
  // A point 2 units beyond the right edge is outside the tolerance of 1.
  EXPECT_FALSE(image.pick({16, 10, 0}, none, 1.0, hit, code, index));

  // Scaling by 2 doubles the centre and the size but keeps the 4 pixels across.
  image.translate(scale_transf(2.0), 1);
  EXPECT_TRUE(near_point(image.center(), {20, 20, 0}, 1e-12));
  EXPECT_EQ(image.width(), 16.0);
  EXPECT_EQ(image.image()->GetWidth(), 4u) << "the pixels stay";

  Dw_Object* snapshot = nullptr;
  ASSERT_TRUE(image.copy_to(snapshot));
  // The copy_to snapshot carries the size but no pixels.
  EXPECT_EQ(static_cast<Dw_Image*>(snapshot)->image(), nullptr);
  EXPECT_EQ(static_cast<Dw_Image*>(snapshot)->width(), 16.0);
  delete snapshot;
  Dw_Object* duplicate = nullptr;
  ASSERT_TRUE(image.copy_to_1(duplicate));
  auto* dup = static_cast<Dw_Image*>(duplicate);
  ASSERT_NE(dup->image(), nullptr);
  // The duplicate holds its own picture of the same size.
  EXPECT_NE(dup->image(), image.image());
  EXPECT_EQ(dup->image()->GetSize(), image.image()->GetSize());
  delete duplicate;
}

TEST_F(Pictures, TheFrameTimerShowsFrameAfterFrame) {
  auto* image = new Dw_Image();
  op->drawing()->object_list().add_tail(image);
  image->set_string(-300, fixture("anim3.gif").c_str());
  // Loading the animated file gives the entity three frames and starts one timer.
  ASSERT_EQ(image->array_size(), 3);
  EXPECT_EQ(image->width(), 5.0);
  EXPECT_EQ(platform::RunningTimers(), 1);
  int shown[6];
  for (int& s : shown) {
    s = image->current_frame();
    advance(100);
  }
  // Each 100 ms advance steps one frame, wrapping from 2 back to 0.
  EXPECT_EQ(std::vector<int>(shown, shown + 6), (std::vector<int>{0, 1, 2, 0, 1, 2}));
  image->set_int(-220, 50);
  int const before = image->current_frame();
  advance(50);
  // After the interval is set to 50, one 50 ms advance steps one frame.
  EXPECT_EQ(image->current_frame(), (before + 1) % 3) << "the new interval";
  // The repaint leaves animations to the timer, and starts it again for an
  // image that lost it (taken out of the drawing and brought back).
  Gk_Tran t;
  image->draw(nullptr, render().quick_dc(), t);
  op->system_setting().set_long_val(26, 1);
  op->init_undoredo(op->drawing());
  op->rec_cmd_begin("delete");
  op->delete_object(image, false);
  op->rec_cmd_end();
  // Deleting the entity stops its timer.
  EXPECT_EQ(platform::RunningTimers(), 0);
  Gk_Void_List changed;
  op->undo(changed);
  ASSERT_TRUE(op->drawing()->object_list().contains(image));
  image->draw(nullptr, render().quick_dc(), t);
  // After the undo brings the entity back, the next draw starts its timer again.
  EXPECT_EQ(platform::RunningTimers(), 1);
  op->drawing()->object_list().remove(image);
  delete image;
  // Destroying the entity stops its timer, and later advances run no ticks.
  EXPECT_EQ(platform::RunningTimers(), 0);
  EXPECT_EQ(advance(500), 0);
}

// Decodes a JPEG file with libjpeg: its size and whether a pixel is dark.
struct Jpeg_Read {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool dark(unsigned x, unsigned y) const {
    unsigned char const* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    // A pixel counts as dark when its three channels sum to less than 200.
    return p[0] + p[1] + p[2] < 200;
  }
};

// Returns an empty result when the file cannot be opened. Otherwise it decodes row by row into
// packed RGB.
Jpeg_Read read_jpeg(std::string const& path) {
  Jpeg_Read out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  jpeg_decompress_struct d{};
  jpeg_error_mgr e{};
  d.err = jpeg_std_error(&e);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  // The colour space must be set after the header is read and before decompression starts.
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  out.width = d.output_width;
  out.height = d.output_height;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &out.rgb[static_cast<std::size_t>(d.output_scanline) * out.width * 3];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return out;
}

class Contour_Reader {
 public:
  Contour_Reader() {
    // Every drawable is read as a TestShape, and its contour is given to the exporter.
    dw_entity_readers().contour = [](Dw_Drawable& e) -> Gk_Pt_Set const* {
      return &static_cast<TestShape&>(e).contour;
    };
  }
  // Installs the kernel hooks again when the reader leaves scope.
  ~Contour_Reader() { dw_install_kernel_hooks(); }
};

TEST_F(Pictures, CurvesRenderIntoAJpegOfTheAskedHeight) {
  Contour_Reader reader;
  // The extents span 100 × 50: a line along the top edge and one down the left.
  TestShape* top = add_shape({{0, 50, 0}, {100, 50, 0}}, Dw_Object::kLine);
  TestShape* left = add_shape({{0, 0, 0}, {0, 50, 0}}, Dw_Object::kLines);
  TestShape* text = add_shape({{40, 10, 0}, {60, 30, 0}}, Dw_Object::kText);
  for (TestShape* s : {top, left, text}) s->general().color(0);
  std::string const file = scratch.path("lines.jpg");
  // The 100 × 50 extents at a height of 200 give a scale of 4, so the picture is 400 × 200.
  ASSERT_TRUE(api_out_put_image(file.c_str(), 0, 200, 0, 0, op->drawing()));
  Jpeg_Read const jpeg = read_jpeg(file);
  ASSERT_EQ(jpeg.width, 400u);
  ASSERT_EQ(jpeg.height, 200u);
  // The top line at y = 50 lands on row 0, and the left line lands on column 0.
  EXPECT_TRUE(jpeg.dark(200, 0)) << "the drawing's top is the picture's top";
  EXPECT_TRUE(jpeg.dark(0, 100));
  EXPECT_FALSE(jpeg.dark(200, 100)) << "a text leaves no mark";

  Gk_Void_List flat;
  TestShape* flat_line = add_shape({{0, 0, 0}, {10, 0, 0}}, Dw_Object::kLine);
  flat.add(flat_line);
  // A single flat line has extents with no height, and the export fails.
  EXPECT_FALSE(api_out_put_image(file.c_str(), 0, 200, 0, 0, flat));
  Gk_Void_List both;
  both.add(top);
  both.add(left);
  EXPECT_FALSE(api_out_put_image(file.c_str(), 0, 1, 0, 0, both)) << "one pixel high";
  EXPECT_FALSE(api_out_put_image(scratch.path("no/such/dir.jpg").c_str(), 0, 20, 0, 0, both))
      << "a file that cannot be written";
  // Records the message boxes shown instead of showing them.
  platform::ScriptedMessageBoxes boxes;
  // A height of 200000000 gives a width of 400000000 at the 2:1 extents. The export fails and
  // shows the one message checked below.
  EXPECT_FALSE(api_out_put_image(file.c_str(), 0, 200000000, 0, 0, both)) << "no memory for it";
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"内存不足"}));
}

}  // namespace
