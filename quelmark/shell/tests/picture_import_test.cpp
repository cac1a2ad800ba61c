// Pictures on the open and import roads, on a bare view: a BMP file becomes
// a grey picture on the bitmap layer in the size the person chooses, other
// types are converted in a private copy that never stays behind, and BMP
// files whose headers promise more than they hold are refused whole.
#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cadcore/entities/image.h"
#include "document_fixture.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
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

}  // namespace
