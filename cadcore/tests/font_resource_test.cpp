// Font loading through the system resource, with SHX files written into a
// temporary program folder for each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cadcore/text/ttf_library.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/shp_library.h"
#include "cadcore/text/shx_library.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "platform/base/scoped_value.h"
#include "platform/files/files.h"
#include "test_support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Builds a file image byte by byte. Every setter returns *this so calls chain. Multi-byte values
// are little-endian: u16(0x1234) appends 34 12, and u32 appends its low half first.
class Bytes {
 public:
  Bytes& text(std::string const& s) {
    data_.insert(data_.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& u8(int v) {
    data_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  Bytes& u32(std::uint32_t v) {
    return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>(v >> 16));
  }
  // resize pads with zeros when growing, but also cuts the data when n is below the current size.
  Bytes& pad_to(size_t n) {
    data_.resize(n, 0);
    return *this;
  }
  size_t size() const { return data_.size(); }
  std::vector<std::uint8_t> const& data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

// "AutoCAD-86 shapes 1.0" head: signature, CR LF 0x1A, padded to offset 24.
Bytes shapes_head(std::string const& signature = "AutoCAD-86 shapes 1.0") {
  Bytes b;
  b.text(signature).u8(0x0D).u8(0x0A).u8(0x1A).pad_to(24);
  return b;
}

// A shapes-layout font: the information record (above, below) and two shapes.
Bytes shapes_font(int above, int below) {
  Bytes b = shapes_head();
  b.u16(0).u16(66).u16(3);
  std::string info = std::string("font") + '\0';
  int info_len = static_cast<int>(info.size()) + 4;
  // Index entries are (number, length) pairs. Their lengths match the bytes written below:
  // info_len = 5 + 4 = 9 for "font\0" plus four bytes, shape 65 has 4 bytes ("A\0", 0x14, 0) and
  // shape 66 has 3 bytes.
  b.u16(0).u16(info_len).u16(65).u16(4).u16(66).u16(3);
  b.text(info).u8(above).u8(below).u8(0).u8(0);
  b.text("A").u8(0).u8(0x14).u8(0);  // name "A", one vector, end
  b.text("").u8(0).u8(0x00).u8(0);   // shape 66: empty name
  return b;
}

// Members are built in declaration order. user_count_ holds m_iUserCount at 13 for the test's
// life, and scratch_ exists before root_ binds to its path.
class DwFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "fonts");
    fs::create_directories(root_ / "support");
    platform::SetProgramFolderOverride(root_);
    g_system_resource.init_dir();
  }
  void TearDown() override {
    g_system_resource.free();
    platform::SetProgramFolderOverride({});
    g_system_resource.init_dir();
  }
  void write(fs::path const& rel, Bytes const& b) {
    std::ofstream f(root_ / rel, std::ios::binary);
    f.write(reinterpret_cast<char const*>(b.data().data()), static_cast<std::streamsize>(b.size()));
  }
  // Counts the libraries in the global font list. Because load_font adds without de-duplicating,
  // this counts loads rather than files.
  int font_count() { return g_system_resource.fontlib_list().count(); }

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  test_support::ScratchFolder scratch_{"cadcore_fonts"};
  fs::path const& root_ = scratch_.path();
};

TEST_F(DwFontTest, FoldersFollowTheProgramFolder) {
  // The folder strings end in a separator; the system folder is the program folder itself.
  EXPECT_EQ(fs::path(g_system_resource.fonts_dir()), root_ / "fonts/");
  EXPECT_EQ(fs::path(g_system_resource.support_dir()), root_ / "support/");
  EXPECT_EQ(fs::path(g_system_resource.system_dir()), root_ / "");
}

TEST_F(DwFontTest, RefusedNamesLeaveTheListAlone) {
  // good.shx exists, so each refusal below comes from the form of the name, not from a missing
  // file.
  write("fonts/good.shx", shapes_font(8, 2));
  for (char const* bad :
       {"", ".hidden.shx", "*.shx", "/etc/passwd", "?", "\\x.shx", "a/..", "fonts\\..\\..", "x/"}) {
    EXPECT_EQ(g_system_resource.load_font(bad), nullptr) << bad;
  }
  EXPECT_EQ(g_system_resource.load_font(nullptr), nullptr);
  EXPECT_EQ(font_count(), 0);
}

TEST_F(DwFontTest, FolderPartOfAFileNameIsDroppedOnBothSeparators) {
  write("fonts/good.shx", shapes_font(8, 2));
  // Each name reduces to its last part, split on either separator. Every case still finds
  // fonts/good.shx whatever the case of its letters.
  for (char const* name : {"C:\\CAD\\fonts\\GOOD.SHX", "some/where/good.shx", "x\\..\\good.shx"}) {
    Dw_Font_Library* lib = g_system_resource.load_font(name);
    ASSERT_NE(lib, nullptr) << name;
    EXPECT_EQ(lib->font_type(), FONT_SHX);
    EXPECT_STRNE(lib->file_name(), "");
    EXPECT_EQ(std::string(lib->file_name()).find_first_of("/\\"), std::string::npos);
  }
  EXPECT_EQ(font_count(), 3);  // load_font does not look for loaded ones
  EXPECT_NE(g_system_resource.get_fontlib("GOOD.shx"), nullptr);
}

TEST_F(DwFontTest, ShxFileIsFoundIgnoringCaseInFontsThenSupport) {
  write("support/Extra.SHX", shapes_font(8, 2));
  // The file is only in support and differs in letter case; the library keeps the name as
  // requested.
  auto* lib = static_cast<Dw_Shx_Library*>(g_system_resource.load_font("extra.shx"));
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->shapes().size(), 2u);
  EXPECT_EQ(lib->find_shape(65)->bytes().size(), 4u);
  EXPECT_EQ(lib->above(), 8);
  EXPECT_EQ(lib->below(), 2);
  // For this layout the height equals `above`, 8.
  EXPECT_DOUBLE_EQ(lib->height(), 8);
  EXPECT_STREQ(lib->name().ascii(), "extra.shx");
}

TEST_F(DwFontTest, EmptyOrUnreadableShxIsDropped) {
  // The empty file has a head and an index of zeros. The short file is 33 bytes long, and the
  // third has a recognized signature but only zeros after it. All are refused, and so is a missing
  // file, with nothing added.
  write("fonts/empty.shx", shapes_head().u16(0).u16(0).u16(0));
  write("fonts/short.shx", Bytes().text("AutoCAD-86 shapes 1.0").u8(0x0D).pad_to(33));
  write("fonts/fcad.shx", Bytes().text("FCAD-Font 1.0").u8(0x0D).pad_to(40));
  for (char const* name : {"empty.shx", "short.shx", "fcad.shx", "missing.shx"})
    EXPECT_EQ(g_system_resource.load_font(name), nullptr) << name;
  EXPECT_EQ(font_count(), 0);
}

TEST_F(DwFontTest, OtherKindsMakeTheirLibraries) {
  // None of these names has a file in the fonts folder. The kind comes from the name: ".TTF" and a
  // bare face name give TrueType libraries, and ".shp" gives a shape library whose defaults match
  // the base class.
  Dw_Font_Library* ttf = g_system_resource.load_font("arial.TTF");
  ASSERT_NE(ttf, nullptr);
  EXPECT_TRUE(ttf->is_ttf_font());
  EXPECT_STREQ(ttf->file_name(), "arial.TTF");
  Dw_Font_Library* face = g_system_resource.load_font("SimHei");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->font_type(), FONT_TTF);
  EXPECT_STREQ(face->file_name(), "SimHei");
  Dw_Font_Library* shp = g_system_resource.load_font("shapes.shp");
  ASSERT_NE(shp, nullptr);
  EXPECT_EQ(shp->font_type(), FONT_SHP);
  EXPECT_DOUBLE_EQ(shp->height(), 1.0);
  Gk_Void_List strokes;
  Gk_Pt pen(1, 2, 0);
  EXPECT_FALSE(shp->char_2_ptlist('A', strokes, pen, 2.5, 1, false));
  EXPECT_DOUBLE_EQ(pen.x(), 1);
  EXPECT_EQ(font_count(), 3);
  EXPECT_EQ(g_system_resource.get_fontlib("simhei"), face);
  EXPECT_EQ(g_system_resource.get_fontlib("none"), nullptr);
}

TEST_F(DwFontTest, SignatureKinds) {
  struct Case {
    Bytes file;
    int kind;
  };
  // Worked cases: the case of the signature's letters and a version of 1.1 are accepted. Two
  // spaces before "1.0" in the QUICKCAD header give a kind, but one space gives -1. A 34-byte file
  // and a 33-byte padded head also give -1.
  Case const cases[] = {
      {shapes_head().pad_to(40), 0},
      {shapes_head("autocad-86 SHAPES 1.0").pad_to(40), 0},
      {shapes_head("AutoCAD-86 shapes 1.1").pad_to(40), 0},
      {shapes_head("QCAD-Font 1.0").pad_to(40), 0},
      {Bytes().text("AutoCAD-86 bigfont 1.0").u8(0x0D).pad_to(40), 1},
      {Bytes().text("QUICKCAD BigFonts  1.0").u8(0x1A).pad_to(40), 1},
      {Bytes().text("QUICKCAD BigFonts 1.0").u8(0x1A).pad_to(40), -1},
      {Bytes().text("AutoCAD-86 unifont 1.0").u8(0x80).pad_to(40), 3},
      {Bytes().text("FCAD-Font 1.0").u8(0).pad_to(40), 2},
      {Bytes().text(std::string(34, 'x')), -1},
      {Bytes().text("AutoCAD-86 shapes 1.0").u8(0x0D).pad_to(33), -1},
  };
  int i = 0;
  for (Case const& c : cases) {
    // Every case rewrites the same k.shx. The file is closed before the next write.
    write("fonts/k.shx", c.file);
    std::FILE* f = std::fopen((root_ / "fonts/k.shx").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_shx_signature(f), c.kind) << "case " << i;
    std::fclose(f);
    // Looking up by name ignores letter case and reports 0 where the raw read gave -1. A null name
    // or one with a folder part also gives 0.
    EXPECT_EQ(get_shx_font_type("K.SHX"), c.kind < 0 ? 0 : c.kind) << "case " << i;
    ++i;
  }
  EXPECT_EQ(get_shx_font_type(nullptr), 0);
  EXPECT_EQ(get_shx_font_type("../fonts/k.shx"), 0);
}

TEST_F(DwFontTest, BigFontLayout) {
  Bytes b;
  b.text("AutoCAD-86 bigfont 1.0").u8(0x0D).u8(0x0A).u8(0x1A).pad_to(25);
  // The 25-byte head is followed by five u16 values, so the index starts at 35. Three 8-byte
  // entries end at 59 (info_at); "big\0" plus four bytes ends at 67 (shape_at).
  b.u16(8).u16(3).u16(1).u16(0x81).u16(0xFE);  // entry size, 3 entries, 1 range
  size_t index_at = b.size();
  b.pad_to(index_at + 3 * 8);
  size_t info_at = b.size();
  b.text("big").u8(0).u8(10).u8(4).u8(0).u8(0);  // information record: above 10, below 4
  size_t shape_at = b.size();
  b.u8(0).u8(0x12).u8(0x34).u8(0);  // empty name, shape bytes
  std::vector<std::uint8_t> bytes = b.data();
  // Overwrites the zero padding of slot k with one entry: u16 number, u16 length, u32 offset. The
  // offsets are only known after the layout above is written, which is why they are patched in
  // afterwards.
  auto put_entry = [&](int k, int number, int length, std::uint32_t offset) {
    Bytes e;
    e.u16(number).u16(length).u32(offset);
    std::copy(e.data().begin(), e.data().end(),
              bytes.begin() + static_cast<long>(index_at + 8 * k));
  };
  put_entry(0, 0xA1A1, 0, 0);  // length 0: skipped, not the information record
  // The information record is entry number 0 with length 67 − 59 = 8.
  put_entry(1, 0, static_cast<int>(shape_at - info_at), static_cast<std::uint32_t>(info_at));
  put_entry(2, 0xB0A1, 4, static_cast<std::uint32_t>(shape_at));
  Bytes file;
  for (auto v : bytes) file.u8(v);
  write("fonts/big.shx", file);

  Dw_Shx_Library lib("big.shx");
  EXPECT_EQ(lib.above(), 10);
  EXPECT_EQ(lib.below(), 4);
  // The zero-length entry is skipped, leaving the information record and 0xB0A1.
  ASSERT_EQ(lib.shapes().size(), 2u);
  EXPECT_EQ(lib.find_shape(0xA1A1), nullptr);
  Dw_Shx_Library::Shape const* s = lib.find_shape(0xB0A1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bytes(), (std::vector<std::uint8_t>{0x12, 0x34, 0, 0}));

  Bytes wrong;
  // The entry size here is 6 rather than the 8 used above, with zero entries; the load is expected
  // to fail.
  wrong.text("AutoCAD-86 bigfont 1.0").u8(0x0D).pad_to(25).u16(6).u16(0).u16(0);
  write("fonts/wrong.shx", wrong);
  Dw_Shx_Library rejected;
  EXPECT_FALSE(rejected.load_shx_file("wrong.shx"));
}

TEST_F(DwFontTest, BigFontDefaultHeight) {
  Bytes b;
  b.text("AutoCAD-86 bigfont 1.0").u8(0x0D).pad_to(25).u16(8).u16(1).u16(0);
  // The only entry ends at 25 + 6 + 8 = 39, so its definition starts right after it.
  std::uint32_t def_at = static_cast<std::uint32_t>(b.size() + 8);
  b.u16(0x8140).u16(7).u32(def_at);
  b.text("g").u8(0).u8(10).u8(2).u8(0).u8(0).u8(0);
  write("fonts/gbcbig.shx", b);
  Dw_Shx_Library lib("gbcbig.shx");
  // The expected height is neither `above` (10) nor above plus below, unlike the shapes layout.
  EXPECT_DOUBLE_EQ(lib.height(), 14.140625);
}

// A big font of 65,535 index entries that all point at one 64 KB definition
// (about 590 KB); with `shrinking` each entry is one byte shorter than the one
// before, so no two entries name the same bytes.
Bytes amplifying_big_font(bool shrinking) {
  constexpr int kEntries = 65535;
  Bytes b;
  b.text("AutoCAD-86 bigfont 1.0").u8(0x0D).u8(0x0A).u8(0x1A).pad_to(25);
  b.u16(8).u16(kEntries).u16(0);
  // The definition follows the index: 25 + 6 + 8 × 65535 = 524311. The file then pads to 65535
  // bytes past that, about 590 KB. If nothing were shared, 65535 entries of 65535 bytes would
  // claim about 4.29e9 bytes.
  auto const def_at = static_cast<std::uint32_t>(b.size() + 8 * kEntries);
  // Entry numbers run 1..65535. With `shrinking`, the lengths run 65535 down to 1.
  for (int i = 0; i < kEntries; ++i) b.u16(i + 1).u16(shrinking ? 65535 - i : 65535).u32(def_at);
  b.text("x").u8(0).u8(10).u8(2).u8(0).u8(0x11);
  b.pad_to(def_at + 65535);
  return b;
}

TEST(DwShxFont, BigFontEntriesNamingOneDefinitionShareIt) {
  Bytes const file = amplifying_big_font(false);
  Dw_Shx_Library lib;
  // load_shx_data is handed the bytes directly, with no file or fixture.
  ASSERT_TRUE(lib.load_shx_data(file.data()));
  ASSERT_EQ(lib.shapes().size(), 65535u);
  std::set<void const*> distinct;
  std::size_t kept = 0;
  for (Dw_Shx_Library::Shape const& s : lib.shapes())
    if (distinct.insert(s.definition.get()).second) kept += s.bytes().size();
  EXPECT_LE(kept, file.size());
  std::vector<std::uint8_t> const& bytes = lib.find_shape(65535)->bytes();
  ASSERT_EQ(bytes.size(), 65535u);
  EXPECT_EQ(bytes[3], 0x11);  // after the name "x" and the above, below and modes bytes
  EXPECT_EQ(lib.above(), 10);
}

TEST(DwShxFont, FilesClaimingFarMoreBytesThanTheyHoldAreRefused) {
  // The lengths all differ, so no entry can share another's bytes. Together they claim 65535 ×
  // 65536 / 2 ≈ 2.15e9 bytes from a 590 KB file.
  Bytes const file = amplifying_big_font(true);
  Dw_Shx_Library lib;
  Bytes small = shapes_font(8, 2);
  ASSERT_TRUE(lib.load_shx_data(small.data()));
  ASSERT_EQ(lib.shapes().size(), 2u);
  // The refused load must leave the earlier font as it was: its shapes, above and below are
  // unchanged.
  EXPECT_FALSE(lib.load_shx_data(file.data()));
  EXPECT_EQ(lib.shapes().size(), 2u);  // as before the refused file
  EXPECT_EQ(lib.above(), 8);
  EXPECT_EQ(lib.below(), 2);
}

TEST_F(DwFontTest, UnifontLayout) {
  Bytes b;
  b.text("AutoCAD-86 unifont 1.0").u8(0x0D).u8(0x0A).u8(0x1A).pad_to(25);
  // After the head: a u32 entry count of 2 and a u16 information length of 10, for "uni\0" plus
  // six bytes.
  b.u32(2).u16(10);
  b.text("uni").u8(0).u8(6).u8(2).u8(0).u8(0).u8(0).u8(0);  // above 6, below 2
  // Each shape is a u16 number and a u16 length, then that many bytes, name first. For 0x4E2D
  // these are "\0", 0x20, 0.
  b.u16(0x4E2D).u16(3).u8(0).u8(0x20).u8(0);
  b.u16(0x41).u16(0);  // length 0 ends the shapes
  b.u16(0x42).u16(2).u8(0).u8(0x11);
  write("fonts/uni.shx", b);
  Dw_Shx_Library lib("uni.shx");
  EXPECT_EQ(lib.above(), 6);
  EXPECT_EQ(lib.below(), 2);
  // The zero length of 0x41 stops reading, so 0x42 is never reached although the count says 2.
  ASSERT_EQ(lib.shapes().size(), 1u);
  EXPECT_EQ(lib.shapes()[0].number, 0x4E2Du);
  EXPECT_EQ(lib.shapes()[0].bytes(), (std::vector<std::uint8_t>{0x20, 0}));
}

TEST_F(DwFontTest, ShapesLayoutHeightFallsBackToBelow) {
  // With above 0, the height uses below: 8.
  write("fonts/low.shx", shapes_font(0, 8));
  Dw_Shx_Library lib("low.shx");
  EXPECT_DOUBLE_EQ(lib.height(), 8);
}

TEST_F(DwFontTest, TextStylesShareLibrariesAndFallBack) {
  write("fonts/txt.shx", shapes_font(9, 3));
  write("fonts/simplex.shx", shapes_font(21, 7));
  Dw_Text_Style a("A", "simplex.shx", "missing-big.shx", 3, 0.7, 0, 0, 5, 6, 1, 1);
  // Names differing only in letter case share one library.
  Dw_Text_Style b("B", "SIMPLEX.SHX", nullptr, 3, 1, 0, 0, 0, 0, 1, 1);
  ASSERT_NE(a.font_lib(), nullptr);
  EXPECT_EQ(a.font_lib(), b.font_lib());
  EXPECT_EQ(a.big_font_lib(), nullptr);  // neither the name nor gbcbig.shx exists
  EXPECT_EQ(a.font_style(), 0);
  EXPECT_EQ(a.ali_flag(), 0);
  EXPECT_DOUBLE_EQ(a.width_scale(), 0.7);

  // A missing file falls back to txt.shx, already written above.
  Dw_Text_Style c("C", "missing.shx", nullptr, 3, 1, 0, 0, 0, 0, 1, 1);
  ASSERT_NE(c.font_lib(), nullptr);
  EXPECT_STREQ(c.font_lib()->file_name(), "txt.shx");
  std::string too_long(60, 'x');
  // A 64-character name also ends on the fallback library. Only simplex and txt were loaded in
  // all.
  Dw_Text_Style d("D", (too_long + ".shx").c_str(), nullptr, 3, 1, 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(d.font_lib(), c.font_lib());
  EXPECT_EQ(font_count(), 2);

  a.copy_to(c);
  EXPECT_STREQ(c.name().ascii(), "A");
  EXPECT_EQ(c.font_lib(), a.font_lib());
  c.height(3);
  c.width_scale(0.7);
  // load_default resets height to 10, width to 1 and the name, dropping the values set just
  // before.
  c.load_default();
  EXPECT_DOUBLE_EQ(c.height(), 10);
  EXPECT_DOUBLE_EQ(c.width_scale(), 1);
  EXPECT_STREQ(c.name().ascii(), "*default");
}

TEST(DwTextStyle, Defaults) {
  Dw_Text_Style s;
  EXPECT_STREQ(s.name().ascii(), "*no name");
  EXPECT_DOUBLE_EQ(s.height(), 2.5);
  EXPECT_DOUBLE_EQ(s.row_dist(), 0.8);
  EXPECT_DOUBLE_EQ(s.column_dist(), 0.8);
  EXPECT_STREQ(g_default_fname, "txt.shx");
  EXPECT_STREQ(g_default_big_fname, "gbcbig.shx");
  // This test runs outside any fixture, so it frees the global resource itself; nothing it loaded
  // stays for later tests.
  g_system_resource.free();
}

TEST(DwLineType, DefinitionsAndCopies) {
  struct Case {
    char const* definition;
    int elements;
    double length;
  };
  // Worked lengths: the pattern length is the sum of absolute values, 0.5 + 0.25 = 0.75. A
  // trailing 0 adds an element but no length. In the last case the bracket counts as an element,
  // and .5 + .2 + .25 = 0.95.
  for (Case c : {Case{"A,0.5,-0.25", 2, 0.75}, Case{"A,0.5,-0.25,0", 3, 0.75}, Case{"A,1", 1, 1.0},
                 Case{"A,.5,-.2,[\"GAS\",STANDARD,S=2,R=0.0,X=-0.1,Y=-.05],-.25", 4, 0.95}}) {
    Dw_Line_Type t;
    EXPECT_TRUE(t.init_data(c.definition));
    EXPECT_EQ(t.linetype_loop().count(), c.elements) << c.definition;
    EXPECT_NEAR(t.pattern_length(), c.length, 1e-12) << c.definition;
  }

  Dw_Line_Type t;
  EXPECT_DOUBLE_EQ(t.pattern_length(), 1.0);
  EXPECT_DOUBLE_EQ(t.max_persize(), 100.0);  // no editing context
  // A lower-case "s=2" is read as the scale. The test expects offsets of 1 when X and Y are not
  // given.
  t.init_data("A,1,[\"X\",STD,s=2]");
  Dw_Linetype_Node* bracket = t.linetype_loop().head()->next();
  EXPECT_DOUBLE_EQ(bracket->scale(), 2);
  EXPECT_DOUBLE_EQ(bracket->xoffset(), 1);
  EXPECT_DOUBLE_EQ(bracket->yoffset(), 1);
  EXPECT_DOUBLE_EQ(bracket->rotang(), 0);
  EXPECT_EQ(bracket->shape_flag(), 1);
  EXPECT_DOUBLE_EQ(bracket->complexshapecode(), 2);
  EXPECT_EQ(bracket->next(), t.linetype_loop().head());  // a ring

  // The text is split at its first comma into the name and the description.
  t.init_dec("*Border,Border __ __ . __");
  EXPECT_STREQ(t.name(), "*Border");
  Dw_Line_Type copy;
  // Assignment builds new nodes, so the copy's ring shares no node with the source.
  copy = t;
  EXPECT_STREQ(copy.name(), "*Border");
  EXPECT_STREQ(copy.desc(), "Border __ __ . __");
  EXPECT_EQ(copy.linetype_loop().count(), 2);
  EXPECT_NE(copy.linetype_loop().head(), t.linetype_loop().head());

  Dw_Linetype_Node n;
  // The node keeps 31 characters of a 40-character string.
  n.string("0123456789012345678901234567890123456789");
  EXPECT_EQ(std::string(n.string()).size(), 31u);
}

TEST(DwLineType, ACopyEqualsItsSourceElementByElement) {
  // A definition longer than the 255 bytes the type keeps of its text.
  std::string definition = "A";
  // Elements alternate between positive and negative, such as ",0.0100" and ",-0.0101". Every 40th
  // element (i = 39, 79, 119) is a bracket, giving 120 elements in all.
  for (int i = 0; i < 120; ++i) {
    if (i % 40 == 39)
      definition += ",[\"T\",STD,S=" + std::to_string(i) + ",R=1.5,X=-0.1,Y=0.2]";
    else
      definition += "," + std::string(i % 2 ? "-" : "") + "0.0" + std::to_string(100 + i);
  }
  ASSERT_GT(definition.size(), 600u);
  Dw_Line_Type source;
  source.init_dec("LONG,many short dashes");
  source.init_data(definition.c_str());
  source.index(7);
  source.scale(2.5);
  source.max_persize(40);
  ASSERT_EQ(source.linetype_loop().count(), 120);
  Dw_Text_Style style;
  source.linetype_loop().head()->string("label");
  source.linetype_loop().head()->text_style(&style);

  Dw_Line_Type copy;
  copy.init_data("A,9,-9");  // replaced, not kept
  copy = source;
  EXPECT_STREQ(copy.name(), "LONG");
  EXPECT_STREQ(copy.desc(), "many short dashes");
  EXPECT_STREQ(copy.definition(), source.definition());
  EXPECT_EQ(copy.index(), 7);
  EXPECT_EQ(copy.scale(), 2.5);
  EXPECT_EQ(copy.max_persize(), 40);
  EXPECT_EQ(copy.pattern_length(), source.pattern_length());
  ASSERT_EQ(copy.linetype_loop().count(), 120);
  Dw_Linetype_Node const* a = source.linetype_loop().head();
  Dw_Linetype_Node const* b = copy.linetype_loop().head();
  // Walks both rings in step. The nodes must differ while every field matches, including the text
  // style pointer, which both point at.
  for (int i = 0; i < 120; ++i, a = a->next(), b = b->next()) {
    ASSERT_NE(a, b);
    EXPECT_EQ(b->val(), a->val()) << i;
    EXPECT_EQ(b->scale(), a->scale()) << i;
    EXPECT_EQ(b->rotang(), a->rotang()) << i;
    EXPECT_EQ(b->xoffset(), a->xoffset()) << i;
    EXPECT_EQ(b->yoffset(), a->yoffset()) << i;
    EXPECT_EQ(b->shape_flag(), a->shape_flag()) << i;
    EXPECT_EQ(b->complexshapecode(), a->complexshapecode()) << i;
    EXPECT_EQ(b->stroffset(), a->stroffset()) << i;
    EXPECT_EQ(b->text_style(), a->text_style()) << i;
    EXPECT_EQ(b->shape_char(), a->shape_char()) << i;
    EXPECT_STREQ(b->string(), a->string()) << i;
  }
  // After 120 steps the walk is back at the copy's head, and its prev link closes the ring too.
  EXPECT_EQ(b, copy.linetype_loop().head());  // the copy is a ring of its own
  EXPECT_EQ(copy.linetype_loop().head()->prev()->next(), copy.linetype_loop().head());
}

}  // namespace
