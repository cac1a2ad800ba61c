// Metafile pictures in job files. The layout has no record for a metafile,
// so a metafile picture goes as the picture record every reader of the
// layout knows, with pixels drawn from the metafile at its bitmap layer's
// STEP, once for every save until the picture or the step changes; one
// that does not draw at that step (too large, or too much work) is left
// out, and the save says so, with that reason. The fixture bars.wmf
// (written with libuemf) is a 100 x 50 unit frame holding a black and a
// red rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "heap_peak.h"
#include "job_file_fixture.h"
#include "platform/picture/metafile_pixels.h"

namespace {

// An EMF of a 64 x 48 mm frame holding one text of 3,000 characters, 600
// of them different, in an italic font a hundred times the frame's height:
// loading that many glyphs that large is more work than a play may do at
// any size, so it never draws, and finding that out costs nothing (the
// loads are counted before any is made).
std::vector<std::uint8_t> TooMuchTextEmf() {
  std::vector<std::uint32_t> w;
  auto record = [&w](std::uint32_t type, std::vector<std::uint32_t> fields) {
    w.push_back(type);
    w.push_back(static_cast<std::uint32_t>(8 + 4 * fields.size()));
    w.insert(w.end(), fields.begin(), fields.end());
  };
  // Bounds, frame (hundredths of a millimetre), signature, version, size
  // and record count (set below), handles, reference device.
  record(1, {0, 0, 640, 480, 0, 0, 6400, 4800, 0x464D4520, 0x10000,
             0, 0, 2,   0,   0, 0, 1000, 1000, 100,        100});
  std::vector<std::uint32_t> font = {1, static_cast<std::uint32_t>(-48000), 0, 0, 0, 400, 1, 0};
  font.resize(font.size() + 16, 0);
  font[8] = 0x00720041;  // "Arial"
  font[9] = 0x00610069;
  font[10] = 0x0000006C;
  record(82, font);
  record(37, {1});
  constexpr std::uint32_t kChars = 3000;
  constexpr std::uint32_t kStringAt = 76, kDxAt = kStringAt + kChars * 2;
  std::vector<std::uint32_t> text = {0,          0, 0xFFFFFFFF, 0xFFFFFFFF, 1,         0x3F800000,
                                     0x3F800000, 0, 240,        kChars,     kStringAt, 0,
                                     0,          0, 0xFFFFFFFF, 0xFFFFFFFF, kDxAt};
  for (std::uint32_t i = 0; i < kChars; i += 2) {
    auto at = [](std::uint32_t k) { return k < 600 ? 0x4E00 + k : 0x4D; };
    text.push_back(at(i) | (at(i + 1) << 16));
  }
  text.resize(text.size() + kChars, 0);  // the spacing, unread
  record(84, text);
  record(14, {0, 16, 20});
  w[12] = static_cast<std::uint32_t>(w.size() * 4);
  w[13] = 5;
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t v : w)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
  return bytes;
}

class JobFileMetafileTest : public JobFileTest {
 protected:
  // The metafile of `file` placed on `layer`, 100 mm x 50 mm about
  // `centre`, in no list.
  Dw_Image* Placed(const std::string& file, int layer, Gk_Pt centre) {
    auto* p = new Dw_Image();
    EXPECT_TRUE(p->LoadPictureFile(file.c_str()));
    p->center(centre);
    p->width(100.0);
    p->height(50.0);
    p->build_draw();
    module.SetColor_one(layer, p);
    return p;
  }
  Dw_Image* Bars(int layer, Gk_Pt centre) {
    return Placed(std::string(QUELMARK_TEST_DATA) + "/pictures/bars.wmf", layer, centre);
  }
  // A picture of the metafile that does not draw.
  Dw_Image* TooMuchText(int layer, Gk_Pt centre) {
    const std::filesystem::path file = File("text.emf");
    if (!std::filesystem::exists(file)) WriteBytes(file, TooMuchTextEmf());
    return Placed(file.string(), layer, centre);
  }
  Dw_Image* Top() {
    for (Dw_Drawable* e : Entities())
      if (e->object_id() == Dw_Object::kImage && e->obj_tag() == 0x4D455441)
        return static_cast<Dw_Image*>(e);
    return nullptr;
  }
  // The pictures of the opened drawing, top-level and block members.
  std::vector<Dw_Image*> OpenedPictures() {
    std::vector<Dw_Image*> out;
    for (Dw_Drawable* e : Entities()) {
      if (e->object_id() == Dw_Object::kImage) out.push_back(static_cast<Dw_Image*>(e));
      if (e->object_id() != Dw_Object::kBlockNew) continue;
      for (Gk_Void_Node* n = static_cast<Dw_BlockNew*>(e)->object_list().head(); n != nullptr;
           n = n->next())
        if (static_cast<Dw_Drawable*>(n->entity())->object_id() == Dw_Object::kImage)
          out.push_back(static_cast<Dw_Image*>(n->entity()));
    }
    return out;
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
  EXPECT_EQ(module.m_report.detail_id, kTextObjectsNotSaved);
  EXPECT_EQ(module.m_report.detail_args, std::vector<std::string>{"2"});
  EXPECT_EQ(module.m_report.lines,
            (std::vector<ReadReport::Line>{{kTextMetafilesNotSaved, {"2"}}}))
      << "the pictures' own reason and no other";
  NewDrawing();
  ASSERT_EQ(Open(File("large.qmk")), 1);
  int curves = 0;
  for (Dw_Drawable* e : Entities()) {
    EXPECT_NE(e->object_id(), Dw_Object::kImage);
    if (e->object_type() == Dw_Object::kGeometry) ++curves;
  }
  EXPECT_EQ(curves, 1) << "the rest of the drawing is saved";
}

// Drawing a heavy metafile at a fine step takes seconds; the pixels stay
// with the picture, so a second save of the same drawing does not draw it
// again, and the file is the same. A change that gives the picture other
// pixels (its size, its layer's step) draws it once again; a move does not
// change its pixels and does not draw it.
TEST_F(JobFileMetafileTest, AnUnchangedPictureIsNotDrawnAgainAtTheNextSave) {
  module.m_vBmpLayInfo[5].STEP = 0.5;  // 200 x 100 pixels
  BarsDrawing(nullptr);
  long plays = Dw_Image::metafile_plays();
  ASSERT_EQ(Save(File("first.qmk")), 1);
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 2) << "the top-level picture and the block's";
  plays = Dw_Image::metafile_plays();
  ASSERT_EQ(Save(File("second.qmk")), 1);
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 0);
  EXPECT_EQ(Bytes(File("first.qmk")), Bytes(File("second.qmk")));

  struct Case {
    const char* change;
    std::function<void()> apply;
    long plays;
    long top_columns;  // of the top-level picture opened again
    double top_x;
  };
  const Case cases[] = {
      {"moved", [&] { Top()->translate(translate_transf(Gk_Vec(7, 0, 0)), 0); }, 0, 200, 67},
      {"half as wide",
       [&] {
         Top()->width(50.0);
         Top()->build_draw();
       },
       1, 100, 60},
      {"a finer step", [&] { module.m_vBmpLayInfo[5].STEP = 0.25; }, 2, 400, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    NewDrawing();
    module.m_vUsedLay.clear();
    module.m_vBmpLayInfo[5].STEP = 0.5;
    BarsDrawing(nullptr);
    ASSERT_EQ(Save(File("before.qmk")), 1);
    c.apply();
    plays = Dw_Image::metafile_plays();
    ASSERT_EQ(Save(File("changed.qmk")), 1);
    EXPECT_EQ(Dw_Image::metafile_plays() - plays, c.plays);
    plays = Dw_Image::metafile_plays();
    ASSERT_EQ(Save(File("again.qmk")), 1);
    EXPECT_EQ(Dw_Image::metafile_plays() - plays, 0) << "saved again unchanged";
    EXPECT_EQ(Bytes(File("changed.qmk")), Bytes(File("again.qmk")));

    // What was saved is the changed picture.
    NewDrawing();
    ASSERT_EQ(Open(File("changed.qmk")), 1);
    const std::vector<Dw_Image*> opened = OpenedPictures();
    ASSERT_EQ(opened.size(), 2u);
    for (Dw_Image* p : opened) {
      const bool top = p->obj_tag() == 0x4D455441;
      EXPECT_EQ(p->GetBmpWidth(), top ? c.top_columns : c.plays == 2 ? 400 : 200);
      EXPECT_DOUBLE_EQ(p->center().x(), top ? c.top_x : -60.0);
    }
  }
}

// A metafile that does not draw at its step (here: more work than a play
// may do) is left out when the counts are written, like one too large: the
// file holds no blank picture in its place, reads back whole without it,
// and the save says a metafile picture was left out.
TEST_F(JobFileMetafileTest, OneThatDoesNotDrawIsLeftOutAndTheFileReadsBackWithoutIt) {
  module.m_vBmpLayInfo[5].STEP = 0.5;
  BarsDrawing(nullptr);
  Dw_Image* heavy = TooMuchText(5, Gk_Pt(0, -60, 0));
  heavy->obj_tag(0x54455854);
  op->drawing()->add_object(heavy);
  auto* block = new Dw_BlockNew();
  block->object_list().add(TooMuchText(5, Gk_Pt(0, -120, 0)));
  block->object_list().add(Curve(3, {Gk_Pt(0, 0, 0), Gk_Pt(0, 10, 0)}));
  block->build_draw();
  op->drawing()->add_object(block);
  long long columns = 0, rows = 0;
  ASSERT_TRUE(MetafilePixelSize(heavy->width(), heavy->height(), 0.5, columns, rows))
      << "within the picture limits";

  ASSERT_EQ(Save(File("heavy.qmk")), 1);
  EXPECT_EQ(module.m_report.skipped, 2) << "the top-level picture and the block's";
  EXPECT_EQ(module.m_report.detail_id, kTextObjectsNotSaved);
  EXPECT_EQ(module.m_report.detail_args, std::vector<std::string>{"2"});
  EXPECT_EQ(module.m_report.lines,
            (std::vector<ReadReport::Line>{{kTextMetafilesNotSaved, {"2"}}}))
      << "the pictures' own reason and no other";

  NewDrawing();
  ASSERT_EQ(Open(File("heavy.qmk")), 1);
  EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
  const std::vector<Dw_Image*> pictures = OpenedPictures();
  ASSERT_EQ(pictures.size(), 2u) << "the bars, top-level and in the first block";
  for (Dw_Image* p : pictures) {
    EXPECT_EQ(p->GetBmpWidth(), 200) << "no 1 x 1 blank";
    EXPECT_NE(p->obj_tag(), 0x54455854);
  }
  int curves = 0, blocks = 0;
  for (Dw_Drawable* e : Entities()) {
    curves += e->object_type() == Dw_Object::kGeometry;
    if (e->object_id() != Dw_Object::kBlockNew) continue;
    ++blocks;
    EXPECT_EQ(static_cast<Dw_BlockNew*>(e)->object_list().count(), 1) << "one member each";
  }
  EXPECT_EQ(curves, 1);
  EXPECT_EQ(blocks, 2);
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
