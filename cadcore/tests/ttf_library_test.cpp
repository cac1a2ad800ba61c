// TrueType glyphs through the system's outlines: fixed point, the runs of
// an outline buffer, Bezier control polygons and the library's glyph cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/text/ttf_library.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/ttf_outline.h"
#include "font_folder_fixture.h"
#include "geomkit/lists/point_list.h"
#include "platform/files/font_files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "platform/window/window.h"

namespace {

// Converts a pair of doubles to a POINTFX through FloatToFixed; whole numbers give exact fixed
// values, so every coordinate below compares exactly after conversion.
POINTFX fx(double x, double y) {
  return POINTFX{FloatToFixed(x), FloatToFixed(y)};
}

// A GGO_NATIVE buffer built field by field.
class OutlineBuffer {
 public:
  // Remembers where this header starts in header_, writes it with cb 0, then sets cb at once. Each
  // later curve() sets it again, so cb always spans the header plus every record added to this
  // polygon so far.
  void polygon(POINTFX start, DWORD type = TT_POLYGON_TYPE) {
    header_ = bytes_.size();
    TTPOLYGONHEADER h{0, type, start};
    put(h);
    close();
  }
  // Writes wType, then cpfx, then the points. A non-negative claimed replaces the real count in
  // cpfx, which lets a record promise more points than its polygon has bytes for.
  void curve(WORD type, std::vector<POINTFX> const& points, int claimed = -1) {
    put(type);
    put(static_cast<WORD>(claimed < 0 ? points.size() : static_cast<std::size_t>(claimed)));
    for (POINTFX const& p : points) put(p);
    close();
  }
  // Overwrites the first DWORD of the latest header, which is its cb field. A later curve() on the
  // same polygon sets cb back to the true length.
  void cb(DWORD value) { std::memcpy(bytes_.data() + header_, &value, sizeof value); }
  // The pointer points into bytes_, so any later polygon() or curve() may move the storage and
  // leave it dangling.
  TTPOLYGONHEADER const* data() const {
    return reinterpret_cast<TTPOLYGONHEADER const*>(bytes_.data());
  }
  unsigned long size() const { return static_cast<unsigned long>(bytes_.size()); }

 private:
  // Appends the raw bytes of v in memory order. WORDs take two bytes and POINTFX eight, so records
  // are laid out as the header and curve structures expect.
  template <class T>
  void put(T const& v) {
    auto const* p = reinterpret_cast<std::uint8_t const*>(&v);
    bytes_.insert(bytes_.end(), p, p + sizeof v);
  }
  // cb counts the bytes from the header to the end. A 16-byte header plus one line record of 4 + 8
  // bytes gives cb 28.
  void close() { cb(static_cast<DWORD>(bytes_.size() - header_)); }
  std::vector<std::uint8_t> bytes_;
  // Offset of the polygon whose cb is being kept. It starts at 0, so curves written before any
  // polygon would overwrite the first header's cb.
  std::size_t header_ = 0;
};

// FIXED holds a whole part in value and a fraction in fract over 65536. For 1.5 that is value 1
// and fract 0x8000. For -0.75 it is value -1 and fract 0x4000, which sum back to -0.75.
TEST(TtfFixed, ConversionsAndRounding) {
  FIXED const f = FloatToFixed(1.5);
  EXPECT_EQ(f.value, 1);
  EXPECT_EQ(f.fract, 0x8000);
  EXPECT_DOUBLE_EQ(mapFXY(f), 1.5);
  EXPECT_EQ(FloatToFixed(-0.75).value, -1);
  EXPECT_DOUBLE_EQ(mapFXY(FloatToFixed(-0.75)), -0.75);
  struct Case {
    double v;
    LONG rounded;
  };
  // fixed_to_int rounds halves upward: -1.5 (value -2, fract 0x8000) gives -1, while -1.51 gives
  // -2. Both 32767.9 and 1e12 are expected to come out as 32768.
  for (Case c : {Case{1.5, 2}, Case{1.49, 1}, Case{-1.5, -1}, Case{-1.51, -2}, Case{0, 0},
                 Case{32767.9, 32768}, Case{1e12, 32768}})
    EXPECT_EQ(fixed_to_int(FloatToFixed(c.v)), c.rounded) << c.v;
}

TEST(TtfOutline, SquaresOfLineRecordsAndTheClosingSegment) {
  OutlineBuffer closed;
  closed.polygon(fx(0, 0));
  for (auto [x, y] : {std::pair{10, 0}, {10, 10}, {0, 10}, {0, 0}})
    closed.curve(TT_PRIM_LINE, {fx(x, y)});
  Dw_TTF_Outline outline;
  // Create returns 1 when it has read the buffer.
  EXPECT_EQ(outline.Create(closed.data(), closed.size()), 1);
  ASSERT_EQ(outline.GetContourCount(), 1);
  Dw_TTF_Outline::Contour const& c = *outline.GetContour(0);
  // The last record ends on the start point, so no closing segment is added: one start point plus
  // three points per record gives 1 + 4 × 3 = 13.
  ASSERT_EQ(c.size(), 13u);
  // Each straight record is the cubic c, p, c; y comes out negated.
  EXPECT_EQ(c[1].x, 10);
  EXPECT_EQ(c[2].x, 0);
  EXPECT_EQ(c[3].x, 10);
  EXPECT_EQ(c[6].y, -10);

  OutlineBuffer open;
  open.polygon(fx(0, 0));
  for (auto [x, y] : {std::pair{10, 0}, {10, 10}, {0, 10}, {0, 5}})
    open.curve(TT_PRIM_LINE, {fx(x, y)});
  Dw_TTF_Outline second;
  second.Create(open.data(), open.size());
  // The last record ends at (0, 5), so three more points close the contour back to (0, 0): 13 + 3
  // = 16.
  ASSERT_EQ(second.GetContour(0)->size(), 16u);
  EXPECT_EQ(second.GetContour(0)->back().x, 0);
  EXPECT_EQ(second.GetContour(0)->back().y, 0);
  // Asking for a contour index past the count gives null rather than failing.
  EXPECT_EQ(second.GetContour(1), nullptr);
  second.Destroy();
  // Destroy empties the outline, leaving no contours.
  EXPECT_EQ(second.GetContourCount(), 0);
}

TEST(TtfOutline, BuffersAreCheckedAgainstTheirSize) {
  OutlineBuffer b;
  b.polygon(fx(0, 0));
  b.curve(TT_PRIM_QSPLINE, {fx(4, 4), fx(8, 0)});
  b.curve(7, {fx(1, 1)});  // an unknown record adds nothing
  b.polygon(fx(1, 1));
  b.curve(TT_PRIM_LINE, {fx(5, 1)}, 400);  // claims more points than its polygon holds
  b.polygon(fx(2, 2), 25);                  // another type ends the reading
  b.curve(TT_PRIM_LINE, {fx(3, 3)});
  Dw_TTF_Outline outline;
  outline.Create(b.data(), b.size());
  // Reading stops at the third header, leaving two contours. The second has only its start,
  // because its line record claims 400 points, far more than its cb leaves room for.
  ASSERT_EQ(outline.GetContourCount(), 2);
  EXPECT_EQ(outline.GetContour(0)->size(), 1u + 3 + 3);  // start, the spline, closing
  EXPECT_EQ(outline.GetContour(1)->size(), 1u);          // only its start

  // A header whose cb runs past the buffer is not read; nor is a short one.
  OutlineBuffer past;
  past.polygon(fx(0, 0));
  past.curve(TT_PRIM_LINE, {fx(1, 0)});
  // A cb of 1000 runs past the buffer's end, so the whole buffer yields no contours.
  past.cb(1000);
  Dw_TTF_Outline none;
  none.Create(past.data(), past.size());
  EXPECT_EQ(none.GetContourCount(), 0);
  // A cb of 8 is shorter than the 16-byte header itself.
  past.cb(8);
  none.Create(past.data(), past.size());
  EXPECT_EQ(none.GetContourCount(), 0);
  // Ten bytes cannot hold one header. A null buffer with a nonzero size yields nothing either.
  none.Create(past.data(), 10);
  none.Create(nullptr, 100);
  EXPECT_EQ(none.GetContourCount(), 0);
}

TEST(TtfOutline, BezierHelpers) {
  POINT pts[12];
  EXPECT_EQ(MakeBezierFromLine(pts, POINT{1, 2}, POINT{3, 4}), 4);
  EXPECT_EQ(pts[2].x, 1);
  EXPECT_EQ(pts[3].y, 4);
  POINTFX const q[3] = {fx(0, 0), fx(3, 9), fx(9, 0)};
  // Raising the quadratic to a cubic puts each inner control two thirds of the way from an end
  // toward the middle point: (0,0) + 2/3·(3,9) = (2,6), and (9,0) + 2/3·((3,9) − (9,0)) = (5,6).
  EXPECT_EQ(MakeBezierFromQBSpline(pts, q), 4);
  EXPECT_EQ(pts[1].x, 2);
  EXPECT_EQ(pts[1].y, 6);
  EXPECT_EQ(pts[2].x, 5);
  EXPECT_EQ(pts[2].y, 6);
  // Three control points: a piece to the midpoint of the first two, then one
  // to the last point.
  OutlineBuffer b;
  b.polygon(fx(0, 0));
  b.curve(TT_PRIM_QSPLINE, {fx(0, 6), fx(6, 6), fx(6, 0)});
  auto const* curve = reinterpret_cast<TTPOLYCURVE const*>(
      reinterpret_cast<std::uint8_t const*>(b.data()) + sizeof(TTPOLYGONHEADER));
  // From start (0,0), the implied on-curve midpoint of (0,6) and (6,6) is (3,6), which ends the
  // first piece; the second piece ends at (6,0). Each piece appends three points, giving 6, with
  // the ends at indexes 2 and 5.
  EXPECT_EQ(AppendQuadBSplineToBezier(pts, fx(0, 0), curve), 6);
  EXPECT_EQ(pts[2].x, 3);
  EXPECT_EQ(pts[2].y, 6);
  EXPECT_EQ(pts[5].x, 6);
  EXPECT_EQ(pts[5].y, 0);
  // The same record read as a polyline appends three points for each of its three points: 3 × 3 =
  // 9, written from index 0.
  EXPECT_EQ(AppendPolyLineToBezier(pts, fx(0, 0), curve), 9);
  EXPECT_EQ(pts[1].y, 0);
  pts[0] = POINT{0, 0};
  pts[1] = POINT{5, 5};
  // Closing from the last point (5, 5) back to the first (0, 0) adds one three-point segment. The
  // return value counts only the points added.
  EXPECT_EQ(CloseContour(pts, 2), 3);
  EXPECT_EQ(pts[2].x, 0);
  EXPECT_EQ(pts[3].x, 5);
  EXPECT_EQ(pts[4].x, 0);
}

TEST(TtfFlatten, SampleCountFollowsTheControlPolygon) {
  struct Case {
    double length;  // of the control polygon, three spline points
    int samples;
  };
  // The sample count grows with the control polygon's length, from 8 for 0.5 to 200 for 100. The
  // count includes the one point already put into out.
  for (Case c : {Case{10, 50}, Case{100, 200}, Case{0.5, 8}}) {
    double const step = c.length / 3;
    // Three points evenly spaced along x make the polygon exactly c.length long. For 10 the steps
    // are 3.33, 6.67 and 10.
    POINTFX const run[3] = {fx(step, 0), fx(2 * step, 0), fx(3 * step, 0)};
    Gk_Pt_List out;
    out.add_tail(Gk_Pt(5, 5, 0));
    GetTTPrimQSPLine(0, Gk_Pt(99, 99, 0), 5, 5, const_cast<POINTFX*>(run), 3, &out, Gk_Pt(5, 5, 0));
    EXPECT_EQ(out.count(), c.samples) << c.length;
    // The offsets 5, 5 shift every sample, so the last one lands at x = 5 + length.
    EXPECT_NEAR(out.tail()->point().x(), 5 + c.length, 1e-3) << c.length;
  }
  // A later run starts at the previous end; points leave with y reversed.
  POINTFX const one[2] = {fx(1, 1), fx(2, 0)};
  Gk_Pt_List out;
  // With offsets 0 and 10, y leaves as 10 − y. The end (2, 0) lands on y = 10, and the control (1,
  // 1) pulls the samples below that line.
  GetTTPrimQSPLine(1, Gk_Pt(0, 0, 0), 0, 10, const_cast<POINTFX*>(one), 2, &out, Gk_Pt(50, 50, 0));
  EXPECT_NEAR(out.tail()->point().y(), 10, 1e-9);
  EXPECT_LT(out.head()->point().y(), 10);  // (1, 1) pulls below the line y = 10
  // A line run appends its points shifted the same way, so the last x is the run's final 2.
  GetTTPrimLine(0, Gk_Pt(), 0, 10, const_cast<POINTFX*>(one), 2, &out);
  EXPECT_DOUBLE_EQ(out.tail()->point().x(), 2);
  int const before = out.count();
  // A run of zero points appends nothing.
  GetTTPrimLine(0, Gk_Pt(), 0, 10, const_cast<POINTFX*>(one), 0, &out);
  EXPECT_EQ(out.count(), before);
}

// The library on the screen DC, whose calls a log attached to it records.
class TtfLibrary : public FontFolderTest {
 protected:
  void SetUp() override {
    FontFolderTest::SetUp();
    // The null window selects the screen DC's log, so every GDI call the library makes through it
    // is recorded in log_ until TearDown detaches it.
    platform::SetWindowCallLog(nullptr, &log_);
  }
  void TearDown() override {
    platform::SetWindowCallLog(nullptr, nullptr);
    FontFolderTest::TearDown();
  }
  // Counts only GetGlyphOutline entries; other recorded calls are ignored.
  int outline_calls() const {
    int n = 0;
    for (platform::GdiCall const& c : log_.Calls()) n += c.name == "GetGlyphOutline";
    return n;
  }
  struct Drawn {
    bool found;
    std::vector<std::vector<Gk_Pt>> strokes;
    Gk_Pt pen;
  };
  static Drawn draw(Dw_TTF_Library& lib, unsigned long code, double height, Gk_Pt pen = Gk_Pt()) {
    Gk_Void_List out;
    // Braced initialisation runs left to right, so pen is copied only after char_2_ptlist has
    // advanced it. d.pen is therefore the pen after drawing.
    Drawn d{lib.char_2_ptlist(code, out, pen, height, 1, false), {}, pen};
    for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next()) {
      // Each entity in out is a Gk_Pt_List; the unique_ptr frees it once its points have been
      // copied.
      std::unique_ptr<Gk_Pt_List> l(static_cast<Gk_Pt_List*>(n->entity()));
      std::vector<Gk_Pt> s;
      for (Gk_Pt_Node* p = l->head(); p != nullptr; p = p->next()) s.push_back(p->point());
      d.strokes.push_back(s);
    }
    return d;
  }
  // The outline of a character in a face, through the platform directly.
  static std::vector<std::vector<POINT>> outline_of(char const* face, long code) {
    // Selects an 80-unit font of the face and reads one outline. It then restores the old object
    // and frees the font and DC before copying; a null outline gives an empty result.
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontA(80, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, OUT_STROKE_PRECIS,
                             CLIP_STROKE_PRECIS, DRAFT_QUALITY, FF_MODERN | FIXED_PITCH, face);
    HGDIOBJ old = SelectObject(dc, font);
    std::unique_ptr<Dw_TTF_Outline> o(CreateOutline(dc, code));
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    std::vector<std::vector<POINT>> out;
    for (int i = 0; o && i < o->GetContourCount(); ++i) out.push_back(*o->GetContour(i));
    return out;
  }
  static bool same(std::vector<std::vector<Gk_Pt>> const& glyph,
                   std::vector<std::vector<POINT>> const& outline) {
    // Two empty glyphs never count as equal, so a face that yields no outline cannot match by
    // accident. Each y is compared negated, since the library's points come out flipped.
    if (glyph.size() != outline.size() || glyph.empty()) return false;
    for (std::size_t c = 0; c < glyph.size(); ++c) {
      if (glyph[c].size() != outline[c].size()) return false;
      for (std::size_t i = 0; i < glyph[c].size(); ++i)
        if (glyph[c][i].x() != outline[c][i].x || glyph[c][i].y() != -outline[c][i].y)
          return false;
    }
    return true;
  }
  platform::GdiCallLog log_;
};

TEST_F(TtfLibrary, GlyphsAreMadeOnceAndServedFromTheCache) {
  Dw_TTF_Library lib("ARIAL.TTF");
  Drawn const first = draw(lib, 'O', 57);  // height 57: glyph units as they are
  ASSERT_TRUE(first.found);
  // The glyph for 'O' has two contours: outer and inner.
  EXPECT_EQ(first.strokes.size(), 2u);
  int const calls = outline_calls();
  EXPECT_EQ(calls, 2);  // the size, then the outline
  Drawn const again = draw(lib, 'O', 57);
  // The second draw of the same code adds no outline call, so the glyph came from the cache.
  EXPECT_EQ(outline_calls(), calls);
  EXPECT_EQ(again.strokes.size(), first.strokes.size());
  EXPECT_DOUBLE_EQ(again.pen.x(), first.pen.x());
  ASSERT_NE(lib.GetCharList().find('O'), nullptr);

  // A space asks nothing of the system and moves nothing.
  Drawn const space = draw(lib, ' ', 10, Gk_Pt(3, 4, 0));
  EXPECT_TRUE(space.found);
  EXPECT_TRUE(space.strokes.empty());
  EXPECT_DOUBLE_EQ(space.pen.x(), 3);
  EXPECT_EQ(outline_calls(), calls);

  // A character the face lacks is cached without strokes: true, no advance.
  Drawn const missing = draw(lib, 0xD6D0, 10, Gk_Pt(3, 4, 0));
  EXPECT_TRUE(missing.found);
  EXPECT_TRUE(missing.strokes.empty());
  EXPECT_DOUBLE_EQ(missing.pen.x(), 3);
  int const after = outline_calls();
  draw(lib, 0xD6D0, 10);
  EXPECT_EQ(outline_calls(), after);
  // A code of 0x10000 makes char_2_ptlist return false.
  EXPECT_FALSE(draw(lib, 0x10000, 10).found);
}

TEST_F(TtfLibrary, HeightScalesGlyphUnitsAndThePenMovesByTheirWidth) {
  Dw_TTF_Library lib("ARIAL.TTF");
  auto* glyph = new Dw_TTF_Char('X');
  auto* stroke = new Gk_Pt_List;
  stroke->add_tail(Gk_Pt(0, 0, 0));
  stroke->add_tail(Gk_Pt(40, 20, 0));
  glyph->pts_list().add(stroke);
  // The end position of 40 is what the pen advance is derived from.
  glyph->set_end_pos(40, 0, 0);
  lib.GetCharList().add_ttf_char(glyph);
  // Height 5.7 scales glyph units by 5.7 / 57 = 0.1. The stroke end (40, 20) becomes (4, 2), which
  // the pen (1, 2) shifts to (5, 4).
  Drawn const d = draw(lib, 'X', 5.7, Gk_Pt(1, 2, 7));
  ASSERT_EQ(d.strokes.size(), 1u);
  EXPECT_NEAR(d.strokes[0][1].x(), 1 + 4, 1e-12);
  EXPECT_NEAR(d.strokes[0][1].y(), 2 + 2, 1e-12);
  // The pen advances 4.4, more than the 4 the end position alone gives. Its y stays, and its z
  // becomes 0.
  EXPECT_NEAR(d.pen.x(), 1 + 4.4, 1e-12);
  EXPECT_DOUBLE_EQ(d.pen.y(), 2);
  EXPECT_DOUBLE_EQ(d.pen.z(), 0);
  // The glyph was added to the cache by hand, so the platform is never asked for an outline.
  EXPECT_EQ(outline_calls(), 0);
}

TEST_F(TtfLibrary, TheFaceIsTheOneTheLibraryNames) {
  // A Windows file name: its stand-in; a face name: that face.
  Dw_TTF_Library arial("ARIAL.TTF");
  // The library opened by a file name draws exactly the contours of the face it resolves to on
  // this system.
  EXPECT_TRUE(same(draw(arial, 'O', 57).strokes, outline_of("Liberation Sans", 'O')));
  Dw_TTF_Library hei("SimHei");
  Drawn const zhong = draw(hei, 0xD6D0, 57);
  EXPECT_TRUE(same(zhong.strokes, outline_of("WenQuanYi Zen Hei", 0xD6D0)));
  // The two CJK faces give different outlines, so matching the first and not the second shows
  // which face was chosen.
  EXPECT_FALSE(same(zhong.strokes, outline_of("AR PL UMing CN", 0xD6D0)));
  // A file in the fonts folder comes before every installed font.
  std::filesystem::copy_file(platform::FindFontFile("Liberation Serif").path, fonts() / "Mine.ttf");
  // init_dir rescans the fonts folder so the copied file is seen. load_font then finds it even
  // though the name's case differs.
  g_system_resource.init_dir();
  Dw_Font_Library* mine = g_system_resource.load_font("mine.TTF");
  ASSERT_NE(mine, nullptr);
  ASSERT_TRUE(mine->is_ttf_font());
  Drawn const serif = draw(*static_cast<Dw_TTF_Library*>(mine), 'O', 57);
  EXPECT_TRUE(same(serif.strokes, outline_of("Liberation Serif", 'O')));
  EXPECT_FALSE(same(serif.strokes, outline_of("Liberation Sans", 'O')));
  // The library's own name, when it has one, is the face.
  Dw_TTF_Library named("ARIAL.TTF");
  // Setting the library's name replaces the face taken from the file name.
  named.name() = "Liberation Mono";
  EXPECT_STREQ(named.face_name(), "Liberation Mono");
  EXPECT_TRUE(same(draw(named, 'O', 57).strokes, outline_of("Liberation Mono", 'O')));
}

}  // namespace
