// The document's picture helpers: conversion by destination type through the
// encoders, the refusal of types that cannot be written, and grey levels and
// dithering of a picture entity with its display rebuilt only on change.
#include <gtest/gtest.h>

#include <filesystem>

#include "cadcore/entities/image.h"
#include "platform/dialogs/message_box.h"
#include "platform/picture/image_encoders.h"
#include "platform/picture/picture.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "test_support/scratch_folder.h"

namespace {

// Counts display rebuilds.
class CountingImage : public Dw_Image {
 public:
  // Counts first and then calls the base build, so the display is still built as usual; the tests
  // read rebuilds to tell whether an edit rebuilt the display or left it alone.
  void build_draw() override {
    ++rebuilds;
    Dw_Image::build_draw();
  }
  int rebuilds = 0;
};

// A 4 × 3 colour picture with a red, a green and a grey column.
CxImage ColourPicture() {
  CxImage picture;
  // Four wide, three high, 24 bits per pixel, so the picture starts in full colour and is not
  // grey.
  picture.Create(4, 3, 24);
  for (long y = 0; y < 3; ++y) {
    // SetPixelColor takes x before y, so x = y puts red on the three diagonal pixels (0,0), (1,1)
    // and (2,2), while x = 3 turns the last column green in every row.
    picture.SetPixelColor(y, y, RGB(200, 10, 10));
    picture.SetPixelColor(3, y, RGB(10, 200, 10));
  }
  return picture;
}

// Loads with kPictureUnknown so the type comes from the file's bytes and not from its extension; a
// file that does not load reports kPictureUnknown, which matches none of the expected types.
DWORD TypeOfFile(const std::filesystem::path& path) {
  CxImage probe;
  if (!probe.Load(path.c_str(), kPictureUnknown)) return kPictureUnknown;
  return probe.GetType();
}

class PictureHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = scratch_ / "source.PNG";
    // The upper-case ".PNG" name comes before every test, and the ASSERT stops a test whose source
    // could not be written.
    ASSERT_TRUE(ColourPicture().Save(source_.c_str(), kPicturePng));
  }
  test_support::ScratchFolder scratch_{"pictures"};
  std::filesystem::path source_;
};

TEST_F(PictureHelpersTest, ConvertsByTheLowerCasedDestinationType) {
  struct Case {
    const char* name;
    DWORD type;
  } const cases[] = {{"out.BMP", kPictureBmp}, {"out.jpg", kPictureJpg},
                     {"out.jpeg", kPictureJpg}, {"out.png", kPicturePng},
                     {"out.tiff", kPictureTif}, {"out.Gif", kPictureGif}};
  platform::ScriptedMessageBoxes boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::path const out = scratch_ / c.name;
    ASSERT_TRUE(CQuelmarkDoc::LoadImageAsBmp(source_.string(), out.string()));
    // The detected type follows the destination's extension whatever its case: ".BMP" gives BMP,
    // ".jpeg" gives JPEG and ".tiff" gives TIFF.
    EXPECT_EQ(TypeOfFile(out), c.type);
    CxImage back;
    ASSERT_TRUE(back.Load(out.c_str(), kPictureUnknown));
    EXPECT_EQ(back.GetWidth(), 4u);
    EXPECT_EQ(back.GetHeight(), 3u);
  }
  EXPECT_TRUE(boxes.Requests().empty());
}

TEST_F(PictureHelpersTest, RefusesTypesItCannotWriteWithOneMessage) {
  for (const char* name : {"out.tif", "no_extension", "out.svg", "out."}) {
    SCOPED_TRACE(name);
    // Made inside the loop so each refused name is held to exactly one message of its own.
    platform::ScriptedMessageBoxes boxes;
    std::filesystem::path const out = scratch_ / name;
    EXPECT_FALSE(CQuelmarkDoc::LoadImageAsBmp(source_.string(), out.string()));
    // A refusal writes no file at all, so nothing is left at the destination.
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], std::string(GetLangString(33064)));
  }
}

TEST_F(PictureHelpersTest, UnreadableSourceFailsQuietly) {
  platform::ScriptedMessageBoxes boxes;
  std::filesystem::path const garbage = scratch_ / "garbage.jpg";
  { std::FILE* f = std::fopen(garbage.c_str(), "wb"); std::fputs("not a picture", f); std::fclose(f); }
  // A file with junk bytes and a file that does not exist both fail, and unlike a refused type
  // they show no message.
  for (const std::filesystem::path& source : {garbage, scratch_ / "missing.png"}) {
    std::filesystem::path const out = scratch_ / "out.bmp";
    EXPECT_FALSE(CQuelmarkDoc::LoadImageAsBmp(source.string(), out.string()));
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_TRUE(boxes.Requests().empty());
}

TEST(PictureEncoders, LookupIsByExactMimeType) {
  CLSID jpeg, png;
  ASSERT_EQ(CQuelmarkDoc::GetEncoderClsid(L"image/jpeg", &jpeg), 1);
  ASSERT_EQ(CQuelmarkDoc::GetEncoderClsid(L"image/png", &png), 1);
  EXPECT_FALSE(jpeg == png);
  CLSID untouched{7};
  // The lookup matches the whole MIME string exactly and in its case, so "image/jpg" and
  // "IMAGE/JPEG" each return 0.
  EXPECT_EQ(CQuelmarkDoc::GetEncoderClsid(L"image/jpg", &untouched), 0);
  EXPECT_EQ(CQuelmarkDoc::GetEncoderClsid(L"IMAGE/JPEG", &untouched), 0);
  EXPECT_EQ(untouched.Data1, 7u);
  // A class id nobody installed writes nothing.
  EXPECT_FALSE(SaveImageToFile(ColourPicture(), "/nonexistent/never", untouched));
}

TEST(PictureEntityEdits, GreyOnlyWhenNeededAndDitherToBlackAndWhite) {
  CountingImage image;
  image.image(new CxImage(ColourPicture()));
  CQuelmarkDoc::MakeImageGray(&image);
  EXPECT_TRUE(image.image()->IsGrayScale());
  EXPECT_EQ(image.rebuilds, 1);
  // The BMP bytes taken before and after the second call show the pixels did not change.
  std::vector<BYTE> before;
  ASSERT_TRUE(image.image()->Encode(kPictureBmp, before));
  CQuelmarkDoc::MakeImageGray(&image);  // grey already: untouched
  std::vector<BYTE> after;
  ASSERT_TRUE(image.image()->Encode(kPictureBmp, after));
  EXPECT_EQ(image.rebuilds, 1);
  EXPECT_EQ(before, after);

  // Dithering always rebuilds the display, so the count rises to 2 and the picture ends up at 1
  // bit per pixel.
  CQuelmarkDoc::DitherImage(&image);
  EXPECT_EQ(image.rebuilds, 2);
  EXPECT_EQ(image.image()->GetBpp(), 1);

  CountingImage empty;  // no picture: nothing to do, nothing rebuilt
  CQuelmarkDoc::MakeImageGray(&empty);
  CQuelmarkDoc::DitherImage(&empty);
  EXPECT_EQ(empty.rebuilds, 0);
}

}  // namespace
