// Metafile pictures in the drawing: a WMF or EMF file becomes a picture
// entity of its frame's size in millimetres, draws the metafile upright in
// its rectangle, keeps it in duplicates, and a file that cannot be read
// makes nothing. Playing a heavy metafile takes seconds, so what a play
// made is kept: the pixels drawn at a step for saves and engraving, and
// the picture as a view showed it, for repaints at the same scale. The fixtures shapes.wmf and
// shapes.emf were written with libuemf (the platform suite's metafile writer): a 200 x 100 unit WMF
// at 100 units per inch and a 20 mm x 10 mm EMF.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "platform/picture/metafile_pixels.h"
#include "test_support/scratch_folder.h"
#include "view_support.h"

namespace {

std::string metafile_fixture(char const* name) {
  return std::string(QUELMARK_TEST_DATA) + "/pictures/" + name;
}

// A memory surface of w × h pixels, white unless told otherwise.
class Metafile_Canvas {
 public:
  Metafile_Canvas(int w, int h, COLORREF ground = RGB(255, 255, 255)) : w_(w), h_(h) {
    qdc_.CreateCompatibleDC(nullptr, w, h, 32);
    RECT all{0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(ground);
    FillRect(qdc_.GetDC(), &all, brush);
    DeleteObject(brush);
  }
  Gk_Qdc& qdc() { return qdc_; }
  HDC dc() const { return qdc_.GetDC(); }
  // Pixels strictly inside the rectangle (its outline is the entity's frame).
  bool same_inside(Metafile_Canvas const& other, RECT r) const {
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x)
        if (GetPixel(dc(), x, y) != GetPixel(other.dc(), x, y)) return false;
    return true;
  }
  // Pixels of the whole surface.
  bool same(Metafile_Canvas const& other) const {
    return same_inside(other, RECT{-1, -1, w_ + 1, h_ + 1});
  }
  bool blank_inside(RECT r, COLORREF ground = RGB(255, 255, 255)) const {
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x)
        if (GetPixel(dc(), x, y) != ground) return false;
    return true;
  }

 private:
  Gk_Qdc qdc_;
  int w_, h_;
};

// shapes.emf, 100 × 50 drawing units from the origin.
bool load_shapes_at_origin(Dw_Image& image) {
  if (!image.LoadPictureFile(metafile_fixture("shapes.emf").c_str())) return false;
  image.center(Gk_Pt(50, 25, 0));
  image.width(100);
  image.height(50);
  image.build_draw();
  return true;
}

std::vector<std::uint8_t> bitmap_of(CxImage const& picture) {
  auto const* p = static_cast<std::uint8_t const*>(picture.GetDIB());
  return p != nullptr ? std::vector<std::uint8_t>(p, p + picture.GetSize())
                      : std::vector<std::uint8_t>();
}

// The device rectangle the entity shows its metafile in under `t`: from
// its top-left corner, as large as the scale makes it.
RECT box_of(Dw_Image const& image, Gk_Tran const& t) {
  Gk_Pt const c = image.center() * t;
  double const s = t.scaling();
  auto const left = static_cast<LONG>(c.x() - s * image.width() / 2);
  auto const top = static_cast<LONG>(c.y() - s * image.height() / 2);
  return RECT{left, top, left + static_cast<LONG>(s * image.width() + 0.5),
              top + static_cast<LONG>(s * image.height() + 0.5)};
}

// The metafile played straight onto the canvas over that rectangle, upright.
void play_straight(Dw_Image const& image, Gk_Tran const& t, Metafile_Canvas& canvas) {
  RECT const r = box_of(image, t);
  image.draw_image(canvas.dc(), r.left, r.bottom, r.right - r.left, -(r.bottom - r.top), 0, 0,
                   image.ole_width(), image.ole_height());
}

class MetafilePictures : public DwViewTest {
 protected:
  void SetUp() override { make_view(120, 120); }
  Dw_Image* only_image() {
    Dw_Image* found = nullptr;
    for (Dw_Object* o = op->drawing()->object_list().get_head(); o != nullptr; o = o->next())
      if (o->object_id() == Dw_Object::kImage) found = static_cast<Dw_Image*>(o);
    return found;
  }
};

TEST_F(MetafilePictures, AMetafileBecomesAPictureOfItsFrameInMillimetres) {
  struct Case {
    char const* file;
    double width, height;  // mm
  };
  Case const cases[] = {{"shapes.wmf", 50.8, 25.4}, {"shapes.emf", 20.0, 10.0}};
  for (Case const& c : cases) {
    long const made = api_dw_create_image(metafile_fixture(c.file).c_str(), Gk_Pt(7, 8, 0));
    ASSERT_NE(made, 0) << c.file;
    auto* image = reinterpret_cast<Dw_Image*>(made);
    EXPECT_EQ(image, only_image());
    ASSERT_NE(image->ole_picture(), nullptr);
    EXPECT_NEAR(image->width(), c.width, 1e-9) << c.file;
    EXPECT_NEAR(image->height(), c.height, 1e-9) << c.file;
    EXPECT_EQ(image->ole_width(), static_cast<long>(c.width * 100 + 0.5));
    EXPECT_EQ(image->image_format(), kPictureWmf);
    EXPECT_EQ(image->center().x(), 7.0);
    EXPECT_EQ(image->image(), nullptr) << "no raster: nothing to engrave";
    EXPECT_EQ(image->GetLineArray(0), nullptr);
    op->drawing()->object_list().remove(image);
    delete image;
  }
}

TEST_F(MetafilePictures, FilesThatAreNotMetafilesMakeNothing) {
  test_support::ScratchFolder scratch("cadcore_metafile");
  std::string const junk = (scratch.path() / "junk.wmf").string();
  if (std::FILE* f = std::fopen(junk.c_str(), "wb")) {
    std::fputs("not a metafile", f);
    std::fclose(f);
  }
  for (std::string const& file : {junk, (scratch.path() / "absent.emf").string()})
    EXPECT_EQ(api_dw_create_image(file.c_str(), Gk_Pt()), 0) << file;
  EXPECT_EQ(only_image(), nullptr);

  Dw_Image image;
  ASSERT_TRUE(image.LoadPictureFile(metafile_fixture("shapes.wmf").c_str()));
  EXPECT_FALSE(image.LoadPictureFile(junk.c_str()));
  EXPECT_NE(image.ole_picture(), nullptr) << "a failed load leaves the image as it was";
  EXPECT_EQ(image.width(), 5080.0);
}

TEST_F(MetafilePictures, TheEntityDrawsItsMetafileUprightInItsRectangle) {
  // 100 × 50 drawing units under the identity: the device rectangle
  // (0, 0)-(100, 50), as the picture object renders it from the top.
  Dw_Image image;
  ASSERT_TRUE(load_shapes_at_origin(image));
  Metafile_Canvas drawn(120, 80), direct(120, 80), blank(120, 80);
  Gk_Tran identity;
  image.draw(nullptr, drawn.qdc(), identity);
  ASSERT_TRUE(image.ole_picture()->Render(direct.dc(), 0, 0, 100, 50, 0, image.ole_height(),
                                          image.ole_width(), -image.ole_height()));
  RECT const inside{0, 0, 100, 50};
  EXPECT_FALSE(direct.blank_inside(inside));
  EXPECT_TRUE(drawn.same_inside(direct, inside));

  // Without a DC nothing renders.
  EXPECT_FALSE(image.draw_image(nullptr, 0, 0, 10, 10, 0, 0, 1, 1));
  EXPECT_FALSE(Dw_Image().draw_image(drawn.dc(), 0, 0, 10, 10, 0, 0, 1, 1));
}

TEST_F(MetafilePictures, DuplicatesKeepTheMetafileAndUndoCopiesItsSize) {
  Dw_Image image;
  ASSERT_TRUE(image.LoadPictureFile(metafile_fixture("shapes.wmf").c_str()));
  Dw_Object* snapshot = nullptr;
  ASSERT_TRUE(image.copy_to(snapshot));
  std::unique_ptr<Dw_Object> owned_snapshot(snapshot);
  auto* undo_copy = static_cast<Dw_Image*>(snapshot);
  EXPECT_EQ(undo_copy->ole_picture(), nullptr) << "undo snapshots hold no picture";
  EXPECT_EQ(undo_copy->ole_width(), 5080);
  EXPECT_EQ(undo_copy->ole_height(), 2540);

  Dw_Object* duplicate = nullptr;
  ASSERT_TRUE(image.copy_to_1(duplicate));
  std::unique_ptr<Dw_Object> owned_duplicate(duplicate);
  EXPECT_EQ(static_cast<Dw_Image*>(duplicate)->ole_picture(), image.ole_picture())
      << "a pasted or arrayed metafile picture is not an empty frame";
}

// Pixels drawn from the metafile at a size are kept with the picture, the
// very pixels DrawMetafilePixels draws, packed: asked again at that size
// they are not drawn again, nor for a duplicate; another size, or another
// metafile loaded, draws again.
TEST_F(MetafilePictures, PixelsDrawnAtASizeAreKeptWithThePicture) {
  Dw_Image image;
  ASSERT_TRUE(image.LoadPictureFile(metafile_fixture("shapes.wmf").c_str()));
  long plays = Dw_Image::metafile_plays();
  std::shared_ptr<Packed_Picture const> const first = image.metafile_pixels(400, 200);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 1);
  EXPECT_EQ(image.metafile_pixels(400, 200), first);
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 1) << "asked again: not drawn again";

  CxImage drawn;
  ASSERT_TRUE(DrawMetafilePixels(*image.ole_picture(), 400, 200, drawn));
  CxImage kept;
  ASSERT_TRUE(first->unpack(kept));
  EXPECT_EQ(bitmap_of(kept), bitmap_of(drawn));
  EXPECT_LT(first->kept_bytes(), drawn.GetSize() / 2) << "kept packed";

  Dw_Object* duplicate = nullptr;
  ASSERT_TRUE(image.copy_to_1(duplicate));
  std::unique_ptr<Dw_Object> owned(duplicate);
  EXPECT_EQ(static_cast<Dw_Image*>(duplicate)->metafile_pixels(400, 200), first);
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 1) << "a duplicate shares them";

  plays = Dw_Image::metafile_plays();
  std::shared_ptr<Packed_Picture const> const smaller = image.metafile_pixels(200, 100);
  ASSERT_NE(smaller, nullptr);
  EXPECT_EQ(smaller->width(), 200);
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 1) << "another size";
  ASSERT_TRUE(image.LoadPictureFile(metafile_fixture("shapes.emf").c_str()));
  EXPECT_NE(image.metafile_pixels(200, 100), smaller);
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 2) << "another metafile";

  plays = Dw_Image::metafile_plays();
  EXPECT_EQ(Dw_Image().metafile_pixels(200, 100), nullptr) << "no metafile";
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 0);
  EXPECT_EQ(image.metafile_pixels(1L << 20, 1L << 20), nullptr) << "beyond the picture limits";
}

// A view repaints for every selection and every move of anything, and a
// heavy metafile takes seconds to play: the picture plays once at a size,
// and a repaint at that scale lays what that play drew (a pan elsewhere)
// without playing again; a zoom plays again. Far zoomed in, only the part
// on the surface is kept, so a pan there plays again. Every time the
// surface shows what playing straight onto it would, over a ground that
// is not white.
TEST_F(MetafilePictures, ARepaintAtTheSameScaleDoesNotPlayTheMetafileAgain) {
  Dw_Image image;
  ASSERT_TRUE(load_shapes_at_origin(image));
  constexpr int kWidth = 200, kHeight = 150;
  constexpr COLORREF kGround = RGB(90, 160, 200);
  Gk_Tran const far_in = scale_transf(8.0) * translate_transf(Gk_Vec(-300, -125, 0));
  struct Step {
    char const* what;
    Gk_Tran t;
    long plays;
  };
  Step const steps[] = {
      {"first paint", Gk_Tran(), 1},
      {"repaint", Gk_Tran(), 0},
      {"pan", translate_transf(Gk_Vec(30, 40, 0)), 0},
      {"pan by part of a pixel", translate_transf(Gk_Vec(30.6, 40.3, 0)), 0},
      {"pan past the left edge", translate_transf(Gk_Vec(-30, 10, 0)), 0},
      {"zoom", scale_transf(1.5), 1},
      {"repaint zoomed", scale_transf(1.5), 0},
      {"far in", far_in, 1},
      {"repaint far in", far_in, 0},
      {"pan far in", far_in * translate_transf(Gk_Vec(-20, -10, 0)), 1},
      {"back", Gk_Tran(), 1},
  };
  for (Step const& step : steps) {
    SCOPED_TRACE(step.what);
    Metafile_Canvas shown(kWidth, kHeight, kGround), straight(kWidth, kHeight, kGround);
    long const plays = Dw_Image::metafile_plays();
    Gk_Tran t = step.t;
    image.draw(nullptr, shown.qdc(), t);
    EXPECT_EQ(Dw_Image::metafile_plays() - plays, step.plays);
    play_straight(image, step.t, straight);
    RECT const box = box_of(image, step.t);
    RECT const on_surface{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, kWidth),
                          std::min(box.bottom, kHeight)};
    EXPECT_FALSE(straight.blank_inside(on_surface, kGround));
    EXPECT_TRUE(shown.same_inside(straight, on_surface));
  }

  // Off the surface nothing is played.
  Metafile_Canvas shown(kWidth, kHeight, kGround), ground(kWidth, kHeight, kGround);
  long const plays = Dw_Image::metafile_plays();
  Gk_Tran away = scale_transf(3.0) * translate_transf(Gk_Vec(1000, 0, 0));
  image.draw(nullptr, shown.qdc(), away);
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 0);
  EXPECT_TRUE(shown.same(ground));
}

}  // namespace
