// Metafile pictures in the drawing: a WMF or EMF file becomes a picture
// entity of its frame's size in millimetres, draws the metafile upright in
// its rectangle, keeps it in duplicates, and a file that cannot be read
// makes nothing. The fixtures shapes.wmf and shapes.emf were written with
// libuemf (the platform suite's metafile writer): a 200 x 100 unit WMF at
// 100 units per inch and a 20 mm x 10 mm EMF.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "scratch_folder.h"
#include "view_support.h"

namespace {

std::string metafile_fixture(char const* name) {
  return std::string(QUELMARK_TEST_DATA) + "/pictures/" + name;
}

// A white memory surface of w × h pixels.
class Metafile_Canvas {
 public:
  Metafile_Canvas(int w, int h) : w_(w), h_(h) {
    qdc_.CreateCompatibleDC(nullptr, w, h, 32);
    RECT all{0, 0, w, h};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(qdc_.GetDC(), &all, white);
    DeleteObject(white);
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
  bool blank_inside(RECT r) const {
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x)
        if (GetPixel(dc(), x, y) != RGB(255, 255, 255)) return false;
    return true;
  }

 private:
  Gk_Qdc qdc_;
  int w_, h_;
};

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
  Dw_Scratch_Folder scratch("cadcore_metafile");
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
  ASSERT_TRUE(image.LoadPictureFile(metafile_fixture("shapes.emf").c_str()));
  image.center(Gk_Pt(50, 25, 0));
  image.width(100);
  image.height(50);
  image.build_draw();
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

}  // namespace
