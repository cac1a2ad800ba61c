// Pictures on the open and import roads, on a bare view: a BMP file becomes
// a grey picture on the bitmap layer in the size the person chooses, other
// types are converted in a private copy that never stays behind, BMP files
// whose headers promise more than they hold are refused whole, and so are
// metafiles that would take more work to draw than the view may spend.
#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "cadcore/entities/image.h"
#include "document_fixture.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/picture/metafile.h"
#include "platform/picture/metafile_pixels.h"
#include "platform/picture/picture.h"
#include "platform/window/window_backend.h"
#include "shell/document/bmp_header.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 40;
constexpr int kHeight = 20;

void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}
void PutU16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

// A 40 × 20 colour picture at 254 dpi (4 × 2 mm) as a 24-bit BMP file.
std::string ColourBmp() {
  const std::uint32_t stride = (kWidth * 3 + 3) / 4 * 4;
  std::string b(54 + stride * kHeight, '\0');
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 2, static_cast<std::uint32_t>(b.size()));
  PutU32(b, 10, 54);
  PutU32(b, 14, 40);
  PutU32(b, 18, kWidth);
  PutU32(b, 22, kHeight);
  PutU16(b, 26, 1);
  PutU16(b, 28, 24);
  PutU32(b, 34, stride * kHeight);
  PutU32(b, 38, 10000);  // pixels per metre
  PutU32(b, 42, 10000);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t at = 54 + y * stride + x * 3;
      b[at] = static_cast<char>(x * 6);        // blue
      b[at + 1] = static_cast<char>(y * 12);   // green
      b[at + 2] = static_cast<char>(200);      // red
    }
  return b;
}

// The same picture encoded as `type` by the picture class.
std::string Encoded(DWORD type) {
  const std::string bmp = ColourBmp();
  CxImage picture;
  EXPECT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(bmp.data()), bmp.size(), kPictureBmp));
  std::vector<BYTE> out;
  EXPECT_TRUE(picture.Encode(type, out));
  return std::string(out.begin(), out.end());
}

// An EMF with a 64 x 48 mm frame (640 x 480 reference pixels) whose
// records fill a rectangle over the whole frame, `fills` times over.
std::string FilledEmf(int fills) {
  std::string b;
  auto u32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  };
  auto record = [&](std::uint32_t type, std::initializer_list<std::uint32_t> fields) {
    u32(type);
    u32(static_cast<std::uint32_t>(8 + 4 * fields.size()));
    for (const std::uint32_t f : fields) u32(f);
  };
  // Header: bounds, frame in hundredths of a millimetre, signature, version,
  // size and counts (set below), reference device in pixels and millimetres.
  record(1, {0, 0, 640, 480, 0, 0, 6400, 4800, 0x464D4520, 0x10000,
             0, 0, 3,   0,   0, 0, 1000, 1000, 100,        100});
  record(39, {1, 0, 0x00FF0000, 0});  // a solid blue brush
  record(37, {1});                    // selected
  for (int i = 0; i < fills; ++i) record(43, {0, 0, 640, 480});
  record(14, {0, 16, 20});  // end
  PutU32(b, 48, static_cast<std::uint32_t>(b.size()));
  PutU32(b, 52, static_cast<std::uint32_t>(fills + 4));
  return b;
}

// A refusal's message in a language.
struct RefusalText {
  int language;
  std::string text;
};

class PictureImportTest : public shell_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    fs::create_directories(dir_ / "tmp");
    tmp_ = std::make_unique<shell_test::ScopedEnv>("TMPDIR", (dir_ / "tmp").c_str());
    state_.m_iCenter = 0;
  }
  void TearDown() override {
    tmp_.reset();
    DocumentTest::TearDown();
  }
  // Imports `path` into a new drawing, `prepare` having run on it, with
  // the language `language`: refused with `text`, the drawing as it was,
  // the view never asked to insert the picture.
  void ExpectRefused(const std::string& path, int language, const std::string& text,
                     const std::function<void()>& prepare = [] {}) {
    SCOPED_TRACE(language);
    SelectLanguage(language);
    ASSERT_TRUE(Doc().OnNewDocument());
    prepare();
    // A refused picture takes no layer into use: the layers stay as they were.
    const auto layers = [this] {
      std::vector<long> out;
      for (const UsedLayer& u : Doc().m_fileModule.m_vUsedLay) out.push_back(u.layer * 100 + u.mode);
      for (const LayerInfo& l : Doc().m_fileModule.m_vBmpLayInfo) out.push_back(l.mode);
      return out;
    };
    const std::vector<long> layers_before = layers();
    view_->calls.clear();
    platform::ScriptedMessageBoxes boxes;
    Doc().ImportFile(path);
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(text));
    EXPECT_EQ(layers(), layers_before);
    EXPECT_EQ(Entities(), 0);
    EXPECT_FALSE(Op().is_can_undo());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_THAT(view_->calls,
                ::testing::Not(::testing::Contains(::testing::StartsWith("insert metafile"))));
  }
  // The size dialog answers with the natural size.
  static void NaturalSize(platform::ScriptedUi& ui) {
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
  }
  std::vector<Dw_Image*> Pictures() {
    std::vector<Dw_Image*> out;
    for (Dw_Object* o : EntityList())
      if (o->object_id() == Dw_Object::kImage) out.push_back(static_cast<Dw_Image*>(o));
    return out;
  }
  int BitmapLayer() {
    long layer = -1;
    Doc().m_fileModule.FindSameModeLay(0, layer);
    return Doc().m_fileModule.m_vBmpLayInfo.at(static_cast<std::size_t>(layer)).layer;
  }
  std::unique_ptr<shell_test::ScopedEnv> tmp_;
};

TEST_F(PictureImportTest, PicturesImportGreyOnTheBitmapLayerAsOneUndoStep) {
  for (const auto& [name, bytes] :
       {std::pair<std::string, std::string>{"colour.bmp", ColourBmp()},
        {"colour.jpg", Encoded(kPictureJpg)}, {"colour.jpeg", Encoded(kPictureJpg)}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Doc().OnNewDocument());
    platform::ScriptedUi ui;
    NaturalSize(ui);
    platform::ScriptedMessageBoxes boxes;
    Doc().ImportFile(Write("pictures/" + name, bytes));
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 131"});
    const std::vector<Dw_Image*> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    Dw_Image* picture = pictures.front();
    ASSERT_NE(picture->image(), nullptr);
    EXPECT_TRUE(picture->image()->IsGrayScale());
    EXPECT_EQ(picture->user_value(10), 24);
    EXPECT_EQ(picture->GetColor(), BitmapLayer());
    EXPECT_TRUE(Op().selection().contains(picture));
    EXPECT_NEAR(Extents().width(), 4.0, 1e-6);
    EXPECT_NEAR(Extents().heigh(), 2.0, 1e-6);
    // The converted copy went with its private folder; nothing was left in
    // the program folder either.
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_NE(e.path().extension(), ".bmp") << e.path();

    Doc().OnEditUndo();
    EXPECT_EQ(Entities(), 0);
  }
}

TEST_F(PictureImportTest, TheSizeDialogGivesTheSizeOrCancelsThePicture) {
  const std::string bmp = Write("pictures/sized.bmp", ColourBmp());
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1239), "4.000");
    EXPECT_EQ(d.Text(1241), "2.000");
    EXPECT_FALSE(d.Visible(1235));
    d.Click(1243);
    EXPECT_TRUE(d.Visible(1235));
    EXPECT_FALSE(d.Visible(1239));
    d.Type(1235, "50");
    d.Type(1237, "30");
    d.Click(IDOK);
  });
  EXPECT_EQ(Doc().ImportBitmap(bmp), 1);
  EXPECT_EQ(Doc().m_pictureSizeMode, 2);
  EXPECT_NEAR(Extents().width(), 50.0, 1e-6);
  EXPECT_NEAR(Extents().heigh(), 30.0, 1e-6);

  ASSERT_TRUE(Doc().OnNewDocument());
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDCANCEL); });
  EXPECT_EQ(Doc().ImportBitmap(bmp), 1);
  EXPECT_EQ(Entities(), 0);
}

// A picture import that brings nothing, the size question cancelled or a
// file that does not decode, leaves the drawing unchanged: no undo step and
// no question whether to save it.
TEST_F(PictureImportTest, APictureImportThatBringsNothingChangesNothing) {
  const std::string bmp = Write("pictures/colour.bmp", ColourBmp());
  const std::string broken = Write("pictures/broken.jpg", "not a picture at all");
  for (const std::string& path : {bmp, broken}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(Doc().OnNewDocument());
    ASSERT_FALSE(Doc().IsModified());
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDCANCEL); });
    platform::ScriptedMessageBoxes boxes;
    Doc().ImportFile(path);
    EXPECT_EQ(Entities(), 0);
    EXPECT_FALSE(Op().is_can_undo());
    EXPECT_FALSE(Doc().IsModified());
  }
  // One that brings a picture changes the drawing.
  platform::ScriptedUi ui;
  NaturalSize(ui);
  Doc().ImportFile(bmp);
  EXPECT_EQ(Entities(), 1);
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PictureImportTest, BmpFilesWhoseHeadersLieAreRefusedWhole) {
  CopyShippedLanguages();
  SelectLanguage(1033);
  const std::string good = ColourBmp();
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string lying_offset = good;
  PutU32(lying_offset, 10, static_cast<std::uint32_t>(good.size() + 10));
  std::string offset_into_headers = good;
  PutU32(offset_into_headers, 10, 20);
  std::string zero_width = good;
  PutU32(zero_width, 18, 0);
  std::string zero_height = good;
  PutU32(zero_height, 22, 0);
  std::string huge_height = good;
  PutU32(huge_height, 22, 0x7FFFFFFF);
  std::string odd_bits = good;
  PutU16(odd_bits, 28, 7);
  std::string long_header = good;
  PutU32(long_header, 14, 0x10000);
  const Case cases[] = {
      {"not a BMP file", "GIF89a" + good.substr(6)},
      {"an offset past the end", lying_offset},
      {"an offset inside the headers", offset_into_headers},
      {"zero width", zero_width},
      {"zero height", zero_height},
      {"more rows than the file holds", huge_height},
      {"an unknown bit count", odd_bits},
      {"a header longer than any", long_header},
      {"the last row cut off", good.substr(0, good.size() - 10)},
      {"the headers cut off", good.substr(0, 30)},
      {"an empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScriptedUi ui;  // no dialog may open
    platform::ScriptedMessageBoxes boxes;
    EXPECT_EQ(Doc().ImportBitmap(Write("pictures/bad.bmp", c.bytes)), 0);
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre("no bmp file!"));
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_EQ(Entities(), 0);
  }
  EXPECT_EQ(Doc().ImportBitmap(""), 0);
  const BmpHeaderCheck check = CheckBmpHeaders(good.substr(0, kBmpHeadBytes), good.size());
  EXPECT_TRUE(check.sound);
  EXPECT_EQ(check.bit_count, 24);
}

TEST_F(PictureImportTest, TheMenuOpenTakesOnlyBmpFilesWhileTheFrameworkOpenConverts) {
  CopyShippedLanguages();
  SelectLanguage(1033);
  const std::string jpg = Write("pictures/photo.jpg", Encoded(kPictureJpg));
  {
    platform::ScriptedUi ui;
    ui.FileDialog([this](platform::FileDialogDriver& d) {
      d.ChangeFolder(dir_ / "pictures");
      d.SelectFile("photo.jpg");
      EXPECT_TRUE(d.Accept());
    });
    platform::ScriptedMessageBoxes boxes;
    Actions().Execute(32785);
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre("no bmp file!"));
    EXPECT_EQ(Entities(), 0);
  }
  platform::ScriptedUi ui;
  NaturalSize(ui);
  ASSERT_TRUE(Doc().OnOpenDocument(jpg.c_str()));
  EXPECT_EQ(Pictures().size(), 1u);
  EXPECT_EQ(Doc().GetTitle(), "photo.jpg");
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// The message pane's word that an import brought nothing belongs to that
// import: a later import or open that brings something, a picture above all
// (whose road reports nothing of its own), does not leave it standing.
TEST_F(PictureImportTest, ANothingImportedWordGoesWithTheNextImportOrOpen) {
  const std::string empty = Write("empty.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  const std::string bmp = Write("pictures/colour.bmp", ColourBmp());
  const std::string jpg = Write("pictures/colour.jpg", Encoded(kPictureJpg));
  const std::string dxf =
      Write("line.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
                        "0\nENDSEC\n0\nEOF\n");
  CopyShippedLanguages();
  SelectLanguage(1033);
  platform::StatusPane* message = app_->MainFrame()->GetFrame()->FindPane(0);
  ASSERT_NE(message, nullptr);
  struct Case {
    const char* what;
    std::string path;
    bool open;
  };
  const Case cases[] = {{"a BMP imported", bmp, false},
                        {"a JPEG imported", jpg, false},
                        {"a DXF imported", dxf, false},
                        {"a BMP opened", bmp, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Doc().OnNewDocument());
    Doc().ImportFile(empty);
    ASSERT_EQ(message->text, "Nothing imported: empty.dxf holds nothing the import reads.");
    platform::ScriptedUi ui;
    NaturalSize(ui);
    if (c.open) {
      ASSERT_TRUE(Doc().OnOpenDocument(c.path.c_str()));
    } else {
      Doc().ImportFile(c.path);
    }
    EXPECT_EQ(Entities(), 1);
    EXPECT_EQ(message->text, "Ready");
  }
}

// A metafile that would take the view more work to draw than a play may
// do, seen at about the size a screen shows it, is refused in the
// person's language by its name, and the drawing stays as it was; one
// that draws within it goes on to the view.
TEST_F(PictureImportTest, AMetafileTooMuchWorkToDrawIsRefusedByName) {
  const std::string layered = Write("pictures/layered.emf", FilledEmf(4000));
  const std::string plain = Write("pictures/plain.emf", FilledEmf(3));
  CopyShippedLanguages();
  const RefusalText cases[] = {
      {1033,
       "This metafile picture was not imported: drawing it takes more work than the view can "
       "spend on a picture (shapes drawn over one another many times, or text or lines far "
       "larger than the picture). Nothing was added to the drawing:\nlayered.emf"},
      {2052,
       "此图元文件图片未导入：绘制它所需的工作量超出视图可为一张图片承担的范围（图形层层重叠过多，"
       "或文字、线条远大于图片）。图形中未添加任何内容：\nlayered.emf"},
  };
  for (const RefusalText& c : cases) ExpectRefused(layered, c.language, c.text);
  view_->calls.clear();
  platform::ScriptedMessageBoxes boxes;
  Doc().ImportFile(plain);
  EXPECT_THAT(view_->calls, ::testing::Contains("insert metafile " + plain));
}

// A metafile the view draws whole but the save and the engraving could not
// draw into pixels at the step of the bitmap layer it would go on (0.02 mm:
// 300 fills over 3,200 x 2,400 pixels, in a file of a few kilobytes) is
// refused at import, by its name in the person's language, and the
// drawing stays as it was; one they draw comes in. The import asks the
// pixels what they are asked when the picture is saved or engraved.
TEST_F(PictureImportTest, AMetafileTheSaveCouldNotDrawIntoPixelsIsRefusedByName) {
  const std::string layered = Write("pictures/layered.emf", FilledEmf(300));
  const std::string plain = Write("pictures/plain.emf", FilledEmf(3));
  constexpr double kStep = 0.02;
  for (LayerInfo& layer : Doc().m_fileModule.m_vBmpLayInfo) layer.STEP = kStep;
  // What the save and the engraving do with each at that step.
  auto drawn = [&](const std::string& path) {
    Metafile m;
    long long columns = 0, rows = 0;
    EXPECT_TRUE(m.Load(path.c_str()));
    EXPECT_TRUE(MetafilePixelSize(m.GetWidth() * 0.01, m.GetHeight() * 0.01, kStep, columns, rows));
    EXPECT_EQ(columns, 3200);
    CxImage pixels;
    return DrawMetafilePixels(m, static_cast<long>(columns), static_cast<long>(rows), pixels);
  };
  ASSERT_FALSE(drawn(layered));
  ASSERT_TRUE(drawn(plain));
  CopyShippedLanguages();
  const RefusalText cases[] = {
      {1033,
       "This metafile picture was not imported: drawn into pixels at its layer's scan step "
       "(STEP), as saving and engraving draw it, it takes more work than a picture may (shapes "
       "drawn over one another many times, or text or lines far larger than the picture). "
       "Nothing was added to the drawing:\nlayered.emf"},
      {2052,
       "此图元文件图片未导入：按其图层的扫描间距（STEP）绘制成像素（保存和雕刻时即如此绘制）所需的"
       "工作量超出图片的上限（图形层层重叠过多，或文字、线条远大于图片）。图形中未添加任何内容："
       "\nlayered.emf"},
  };
  for (const RefusalText& c : cases)
    ExpectRefused(layered, c.language, c.text, [&] {
      for (LayerInfo& layer : Doc().m_fileModule.m_vBmpLayInfo) layer.STEP = kStep;
    });
  view_->calls.clear();
  platform::ScriptedMessageBoxes boxes;
  Doc().ImportFile(plain);
  EXPECT_THAT(view_->calls, ::testing::Contains("insert metafile " + plain));
}

}  // namespace
