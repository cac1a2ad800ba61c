// Metafile pictures in job files. The layout has no record for a metafile,
// so a metafile picture goes as the picture record every reader of the
// layout knows, with pixels drawn from the metafile at its bitmap layer's
// STEP; one too large to draw at that step is left out, and the save says
// so. The fixture bars.wmf (written with libuemf) is a 100 x 50 unit frame
// holding a black and a red rectangle.
#include <gtest/gtest.h>

#include <string>

#include "heap_peak.h"
#include "job_file_fixture.h"
#include "platform/picture/metafile_pixels.h"

namespace {

class JobFileMetafileTest : public JobFileTest {
 protected:
  // The picture placed on `layer`, 100 mm x 50 mm about `centre`, in no list.
  Dw_Image* Bars(int layer, Gk_Pt centre) {
    auto* p = new Dw_Image();
    const std::string file = std::string(QUELMARK_TEST_DATA) + "/pictures/bars.wmf";
    EXPECT_TRUE(p->LoadPictureFile(file.c_str()));
    p->center(centre);
    p->width(100.0);
    p->height(50.0);
    p->build_draw();
    module.SetColor_one(layer, p);
    return p;
  }
  // A curve, a top-level picture of the bars and a block holding another;
  // with `pixels` the pictures hold those pixels too, which a save takes
  // before a metafile.
  void BarsDrawing(const CxImage* pixels) {
    Use(5, kLayerModeBitmap);
    Use(3, kLayerModeCut);
    AddCurve(3, {Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0)});
    Dw_Image* top = Bars(5, Gk_Pt(60, 35, 0));
    top->obj_tag(0x4D455441);
    top->user_data()[10] = 24;
    Dw_Image* member = Bars(5, Gk_Pt(-60, 35, 0));
    if (pixels != nullptr)
      for (Dw_Image* p : {top, member}) p->image(new CxImage(*pixels));
    op->drawing()->add_object(top);
    auto* block = new Dw_BlockNew();
    block->object_list().add(member);
    block->build_draw();
    op->drawing()->add_object(block);
  }
};

TEST_F(JobFileMetafileTest, AMetafilePictureIsSavedAsThePictureRecordOfItsPixelsAtTheStep) {
  module.m_vBmpLayInfo[5].STEP = 0.5;  // 200 x 100 pixels
  BarsDrawing(nullptr);
  ASSERT_EQ(Save(File("metafile.qmk")), 1);
  EXPECT_EQ(module.m_report.skipped, 0) << module.m_report.message;
  EXPECT_EQ(module.m_report.text_id, 0);
  for (Dw_Drawable* e : Entities())
    if (e->object_id() == Dw_Object::kImage) {
      auto* saved = static_cast<Dw_Image*>(e);
      EXPECT_EQ(saved->image(), nullptr) << "the drawing keeps its metafile";
      EXPECT_NE(saved->ole_picture(), nullptr);
    }

  // Byte for byte the file of the same drawing whose pictures hold the
  // pixels drawn from the metafile.
  CxImage pixels;
  {
    const std::string file = std::string(QUELMARK_TEST_DATA) + "/pictures/bars.wmf";
    Metafile bars;
    ASSERT_TRUE(bars.Load(file.c_str()));
    ASSERT_TRUE(DrawMetafilePixels(bars, 200, 100, pixels));
  }
  NewDrawing();
  module.m_vUsedLay.clear();
  BarsDrawing(&pixels);
  ASSERT_EQ(Save(File("raster.qmk")), 1);
  EXPECT_EQ(Bytes(File("metafile.qmk")), Bytes(File("raster.qmk")));

  // Opened again, the picture is those pixels in the same box.
  NewDrawing();
  ASSERT_EQ(Open(File("metafile.qmk")), 1);
  int pictures = 0;
  for (Dw_Drawable* e : Entities()) {
    if (e->object_id() != Dw_Object::kImage) continue;
    auto* opened = static_cast<Dw_Image*>(e);
    ++pictures;
    ASSERT_NE(opened->image(), nullptr);
    EXPECT_EQ(opened->image()->GetBpp(), 1);
    EXPECT_EQ(opened->GetBmpWidth(), 200);
    EXPECT_EQ(opened->GetBmpHeight(), 100);
    EXPECT_DOUBLE_EQ(opened->width(), 100.0);
    EXPECT_DOUBLE_EQ(opened->center().x(), 60.0);
    EXPECT_EQ(opened->obj_tag(), 0x4D455441);
  }
  EXPECT_EQ(pictures, 1);
}

TEST_F(JobFileMetafileTest, OneTooLargeToDrawAtTheStepIsLeftOutAndTheSaveSaysSo) {
  // 100 mm at a tenth of a micrometre: a million pixels a side.
  module.m_vBmpLayInfo[5].STEP = 0.0001;
  BarsDrawing(nullptr);
  ASSERT_EQ(Save(File("large.qmk")), 1);
  EXPECT_EQ(module.m_report.skipped, 2) << "the top-level picture and the block's";
  EXPECT_EQ(module.m_report.text_id, kTextMetafileNotSaved);
  NewDrawing();
  ASSERT_EQ(Open(File("large.qmk")), 1);
  int curves = 0;
  for (Dw_Drawable* e : Entities()) {
    EXPECT_NE(e->object_id(), Dw_Object::kImage);
    if (e->object_type() == Dw_Object::kGeometry) ++curves;
  }
  EXPECT_EQ(curves, 1) << "the rest of the drawing is saved";
}

// Each metafile picture is drawn as its record is written and let go: a
// save of many holds one at a time, however many the drawing has.
TEST_F(JobFileMetafileTest, ASaveHoldsOneDrawnPictureAtATime) {
  module.m_vBmpLayInfo[5].STEP = 0.01;  // 10000 x 5000 pixels, 6250000 bytes at one bit
  Use(5, kLayerModeBitmap);
  constexpr int kPictures = 6;
  for (int i = 0; i < kPictures; ++i) op->drawing()->add_object(Bars(5, Gk_Pt(0, 60.0 * i, 0)));
  heap_peak::Start();
  ASSERT_EQ(Save(File("many.qmk")), 1);
  const std::size_t peak = heap_peak::Peak();
  EXPECT_EQ(module.m_report.skipped, 0);
  // A drawn picture, the next one while it is made, a band of the play
  // (16 MB, counted where the sanitizers count every allocation) and the
  // write buffer: below the six pictures together with the band.
  EXPECT_LT(peak, std::size_t{36} << 20) << peak;
  EXPECT_GT(std::filesystem::file_size(File("many.qmk")), std::uintmax_t{kPictures} * 6250000);
}

}  // namespace
