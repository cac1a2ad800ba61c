// SHX shape programs assembled by hand, one command family at a time, and
// the bad programs a font file can carry: truncated operands, subshapes that
// call themselves, chains deeper than the nesting limit.
#include "geomkit/shx/shx_char.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "geomkit/lists/void_list.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Stroke = std::vector<std::pair<double, double>>;

struct Decoded {
  std::vector<Stroke> strokes;
  Gk_Pt advance;
};

// A font list of shapes by number; deletes them at the end.
class Shx_Font {
 public:
  Shx_Font(std::initializer_list<std::pair<const unsigned long, Bytes>> shapes) {
    for (auto const& [number, bytes] : shapes) add(number, bytes);
  }
  Shx_Font(Shx_Font const&) = delete;
  Shx_Font& operator=(Shx_Font const&) = delete;
  ~Shx_Font() { list.kill_all(); }
  Gk_Shx_Char* add(unsigned long number, Bytes const& bytes) {
    Gk_Shx_Char* c =
        Gk_Shx_Char_List::create_shx_char(number, static_cast<unsigned short>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), c->buffer());
    list.add_shx_char(c);
    return c;
  }
  Gk_Shx_Char_List list;
};

Decoded take(Gk_Void_List& out, Gk_Pt advance) {
  Decoded d{{}, advance};
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next()) {
    auto* l = static_cast<Gk_Pt_List*>(n->entity());
    Stroke s;
    for (Gk_Pt_Node* p = l->head(); p != nullptr; p = p->next())
      s.emplace_back(p->point().x(), p->point().y());
    d.strokes.push_back(s);
    delete l;
  }
  out.clear();
  return d;
}

// Decodes shape `number` of the font.
Decoded decode(Shx_Font& font, unsigned long number) {
  Gk_Void_List out;
  Gk_Pt advance(0.0, 0.0, 7.0);
  font.list.find(number)->add_shx_char_to_list(out, advance, font.list);
  return take(out, advance);
}

// Decodes one program on its own (a font of one shape, number 1).
Decoded decode(Bytes const& program) {
  Shx_Font font{{1, program}};
  return decode(font, 1);
}

void expect_stroke(Stroke const& got, Stroke const& want, double tol = 1e-12) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, tol) << "point " << i;
    EXPECT_NEAR(got[i].second, want[i].second, tol) << "point " << i;
  }
}

TEST(ShxVectorCodes, LengthAndDirectionWithTheSquareFactor) {
  struct Case {
    unsigned char code;
    double x, y;
  } const cases[] = {
      {0x10, 1, 0},
      {0x14, 0, 1},  // the cosine is zeroed, so x stays exactly 0
      {0x12, 1, 1},
      {0x11, 1, std::tan(std::numbers::pi / 8)},  // odd directions reach the square's edge
      {0x13, std::tan(std::numbers::pi / 8), 1},
      {0x18, -1, 0},
      {0x1C, 0, -1},
      {0x1E, 1, -1},
      {0xF0, 15, 0},
      {0x3A, -3, -3},
  };
  for (auto const& c : cases) {
    Decoded d = decode({1, c.code, 2});
    ASSERT_EQ(d.strokes.size(), 1u) << int(c.code);
    expect_stroke(d.strokes[0], {{0, 0}, {c.x, c.y}}, 1e-9);
  }
  Decoded up = decode({1, 0x14, 2});
  EXPECT_EQ(up.strokes[0][1].first, 0.0);
}

TEST(ShxPenCodes, StrokesFollowPenDownAndUp) {
  // Code 0 lifts the pen but is not the end: decoding goes on.
  Decoded d = decode({1, 0x10, 0, 0x10, 1, 0x14, 2, 0x10, 15});
  ASSERT_EQ(d.strokes.size(), 2u);
  expect_stroke(d.strokes[0], {{0, 0}, {1, 0}});
  expect_stroke(d.strokes[1], {{2, 0}, {2, 1}});
  EXPECT_EQ(d.advance.x(), 3.0);
  EXPECT_EQ(d.advance.y(), 0.0);
  EXPECT_EQ(d.advance.z(), 7.0);  // left as it was

  // A second pen-down repeats the position; a pen-up without a stroke is harmless.
  d = decode({2, 1, 1, 0x10, 2, 2});
  ASSERT_EQ(d.strokes.size(), 1u);
  expect_stroke(d.strokes[0], {{0, 0}, {0, 0}, {1, 0}});
}

TEST(ShxPenCodes, AShapeWithoutEndLosesItsLastStroke) {
  Decoded d = decode({1, 0x10, 2, 1, 0x14});
  ASSERT_EQ(d.strokes.size(), 1u);
  expect_stroke(d.strokes[0], {{0, 0}, {1, 0}});
}

TEST(ShxScaleCodes, DivideAndMultiplyTheVectors) {
  struct Case {
    Bytes program;
    double x;
  } const cases[] = {
      {{3, 2, 1, 0x20, 2}, 1.0},         // halves
      {{4, 3, 1, 0x10, 2}, 3.0},         // triples
      {{4, 0, 1, 0x20, 2}, 2.0},         // 0 changes nothing
      {{3, 0, 1, 0x20, 2}, 2.0},         // nor here
      {{4, 10, 3, 4, 1, 0x20, 2}, 5.0},  // factors add up
      {{3, 2, 1, 8, 6, 0, 2}, 3.0},      // and reach the offsets of code 8
  };
  for (auto const& c : cases) {
    Decoded d = decode(c.program);
    ASSERT_EQ(d.strokes.size(), 1u);
    EXPECT_DOUBLE_EQ(d.strokes[0].back().first, c.x);
  }
}

TEST(ShxStackCodes, PopReturnsWithoutDrawingAndIgnoresAnEmptyStack) {
  // Push at (1, 0), draw up, pop back: the next move starts from (1, 0)
  // although no point marks the jump.
  Decoded d = decode({0x10, 5, 1, 0x14, 6, 0x10, 2});
  ASSERT_EQ(d.strokes.size(), 1u);
  expect_stroke(d.strokes[0], {{1, 0}, {1, 1}, {2, 0}});

  d = decode({0x10, 6, 6, 1, 0x10, 2});
  ASSERT_EQ(d.strokes.size(), 1u);
  expect_stroke(d.strokes[0], {{1, 0}, {2, 0}});
}

TEST(ShxSubshapes, ShareThePenAndMissingOnesTakeTwoBytes) {
  Shx_Font font{
      {1, {1, 0x10, 7, 2, 0x14, 2}},
      {2, {0x10, 4, 2}},         // draws on with the caller's pen, scale for the rest
      {3, {7, 99, 1, 0x10, 2}},  // 99 is not in the font
  };
  Decoded d = decode(font, 1);
  ASSERT_EQ(d.strokes.size(), 1u);
  expect_stroke(d.strokes[0], {{0, 0}, {1, 0}, {2, 0}, {2, 2}});

  d = decode(font, 3);
  ASSERT_EQ(d.strokes.size(), 1u);
  expect_stroke(d.strokes[0], {{0, 0}, {1, 0}});

  // The first shape of a number wins.
  font.add(2, {0x1C});
  d = decode(font, 1);
  expect_stroke(d.strokes[0], {{0, 0}, {1, 0}, {2, 0}, {2, 2}});
}

TEST(ShxOffsetCodes, SignedOffsetsAndPairLists) {
  Decoded d = decode({1, 8, 0xFD, 4, 2});  // (-3, 4)
  expect_stroke(d.strokes[0], {{0, 0}, {-3, 4}});

  // The (0, 0) pair ends the list and is applied as a zero move.
  d = decode({1, 9, 1, 0, 0, 0xFF, 0, 0, 0x10, 2});
  ASSERT_EQ(d.strokes.size(), 1u);
  expect_stroke(d.strokes[0], {{0, 0}, {1, 0}, {1, -1}, {1, -1}, {2, -1}});
}

// Points of an octant arc the rule gives: the centre from the start octant,
// then 22.5° chords on the sixteen fixed directions.
Stroke octant_reference(double r, int start, int chords, bool ccw) {
  Gk_Pt const c = Gk_Pt() - UNIT_DIR16[2 * start] * r;
  Stroke s{{0, 0}};
  for (int j = 1; j <= chords; ++j) {
    int const k = ((ccw ? 2 * start + j : 2 * start - j) % 16 + 16) % 16;
    s.emplace_back(c.x() + r * UNIT_DIR16[k].x(), c.y() + r * UNIT_DIR16[k].y());
  }
  return s;
}

TEST(ShxOctantArcs, StartOctantCountAndDirection) {
  struct Case {
    Bytes program;
    double r;
    int start, chords;
    bool ccw;
  } const cases[] = {
      {{1, 10, 2, 0x00, 2}, 2, 0, 16, true},          // count 0: the full circle
      {{1, 10, 1, 0x12, 2}, 1, 1, 4, true},           // from octant 1, two octants
      {{1, 10, 3, 0x93, 2}, 3, 1, 6, false},          // negative: clockwise from octant 1
      {{1, 10, 1, 0x7F, 2}, 1, 7, 30, true},          // 15 octants run past the full turn
      {{1, 11, 9, 9, 9, 2, 0x12, 2}, 2, 1, 4, true},  // offsets and high radius unused
      {{3, 2, 1, 10, 4, 0x04, 2}, 2, 0, 8, true},     // the radius follows the scale
  };
  for (auto const& c : cases) {
    Decoded d = decode(c.program);
    ASSERT_EQ(d.strokes.size(), 1u);
    expect_stroke(d.strokes[0], octant_reference(c.r, c.start, c.chords, c.ccw));
  }
  // The full circle closes on its start within the six-digit table.
  Decoded full = decode({1, 10, 2, 0x00, 2});
  EXPECT_NEAR(full.strokes[0].back().first, 0.0, 1e-5);
  EXPECT_NEAR(full.strokes[0].back().second, 0.0, 1e-5);
}

TEST(ShxBulgeArcs, FourChordsOnTheArcOfTheBulge) {
  // Chord (0,0) → (10,0), bulge 127: height 10 · 127/254 = 5, a half circle
  // about (5, 0) below the chord (counter-clockwise from the start).
  Decoded d = decode({1, 12, 10, 0, 127, 2});
  ASSERT_EQ(d.strokes.size(), 1u);
  ASSERT_EQ(d.strokes[0].size(), 5u);
  for (auto [x, y] : d.strokes[0]) EXPECT_NEAR(std::hypot(x - 5, y), 5.0, 1e-9);
  EXPECT_NEAR(d.strokes[0][2].first, 5.0, 1e-9);
  EXPECT_NEAR(d.strokes[0][2].second, -5.0, 1e-9);
  EXPECT_NEAR(d.strokes[0][4].first, 10.0, 1e-9);
  EXPECT_NEAR(d.strokes[0][4].second, 0.0, 1e-9);

  // The negative bulge mirrors it above the chord and ends exactly at the end.
  d = decode({1, 12, 10, 0, 0x81, 2});
  ASSERT_EQ(d.strokes[0].size(), 5u);
  EXPECT_NEAR(d.strokes[0][2].second, 5.0, 1e-9);
  EXPECT_EQ(d.strokes[0][4], std::make_pair(10.0, 0.0));

  // Bulge 0 and a zero chord are straight moves.
  d = decode({1, 12, 3, 4, 0, 12, 0, 0, 50, 2});
  expect_stroke(d.strokes[0], {{0, 0}, {3, 4}, {3, 4}});
}

TEST(ShxBulgeArcs, TripleListsEndAtAZeroOffset) {
  // (1, 0, 0) then (0, 0): one straight segment; the end pair has no bulge
  // byte, so the vector after it is read as a command, pen still down.
  Decoded d = decode({1, 13, 1, 0, 0, 0, 0, 0x14, 2});
  ASSERT_EQ(d.strokes.size(), 1u);
  expect_stroke(d.strokes[0], {{0, 0}, {1, 0}, {1, 1}});

  d = decode({1, 13, 4, 0, 127, 0xFC, 0, 127, 0, 0, 2});
  ASSERT_EQ(d.strokes[0].size(), 9u);
  EXPECT_NEAR(d.strokes[0][2].second, -2.0, 1e-9);
  EXPECT_NEAR(d.strokes[0][6].second, 2.0, 1e-9);
  EXPECT_NEAR(d.strokes[0][8].first, 0.0, 1e-9);
}

TEST(ShxSkipCode, SkipsTheNextCommandWithItsOperands) {
  struct Case {
    Bytes program;
    Stroke want;
  } const cases[] = {
      {{1, 14, 0x10, 0x14, 2}, {{0, 0}, {0, 1}}},
      {{1, 14, 8, 5, 5, 0x14, 2}, {{0, 0}, {0, 1}}},
      {{1, 14, 9, 1, 1, 2, 2, 0, 0, 0x14, 2}, {{0, 0}, {0, 1}}},
      {{1, 14, 13, 1, 1, 9, 0, 0, 0x14, 2}, {{0, 0}, {0, 1}}},
      {{1, 14, 11, 1, 2, 3, 4, 5, 0x14, 2}, {{0, 0}, {0, 1}}},
      {{1, 14, 12, 1, 2, 3, 0x14, 2}, {{0, 0}, {0, 1}}},
      {{1, 14, 7, 1, 0x14, 2}, {{0, 0}, {0, 1}}},
      {{1, 14, 14, 0x10, 0x14, 2}, {{0, 0}, {0, 1}}},  // a skipped 14 takes its command along
      {{1, 15, 0x14, 2}, {{0, 0}, {0, 1}}},            // 15 does nothing
  };
  for (auto const& c : cases) {
    Decoded d = decode(c.program);
    ASSERT_EQ(d.strokes.size(), 1u);
    expect_stroke(d.strokes[0], c.want);
  }
}

TEST(ShxAdvance, LargestXOrTheSizeOfTheSmallest) {
  EXPECT_EQ(decode({0x30, 0x18}).advance.x(), 3.0);  // reached 3, ended at 2
  EXPECT_EQ(decode({0x38, 0x14}).advance.x(), 3.0);  // never right of 0
  EXPECT_EQ(decode({}).advance.x(), 0.0);
}

TEST(ShxDecoding, StartsFromScratchEveryTime) {
  Shx_Font font{{1, {4, 2, 0x10, 1, 0x10}}, {2, {1, 0x10, 2}}};
  decode(font, 1);  // leaves a scale, an open stroke and a pen down behind
  Decoded d = decode(font, 2);
  ASSERT_EQ(d.strokes.size(), 1u);
  expect_stroke(d.strokes[0], {{0, 0}, {1, 0}});
  Gk_Shx_Char const& c = *font.list.find(1);
  EXPECT_FALSE(c.pen());
  EXPECT_EQ(c.scale(), 1.0);
  EXPECT_EQ(c.max_x(), 0.0);
}

// Operands cut off by the end of the shape: the shape stops at the cut, what
// was drawn before stays.
TEST(ShxBadPrograms, TruncatedOperandsStopTheShape) {
  Bytes const heads[] = {{3},
                         {4},
                         {7},
                         {8},
                         {8, 1},
                         {9, 1},
                         {9, 1, 1, 1},
                         {10, 1},
                         {11, 1, 2, 3, 4},
                         {12, 1, 1},
                         {13, 1, 1},
                         {13, 1, 1, 1, 2},
                         {14},
                         {14, 8, 1},
                         {14, 9, 1, 1},
                         {14, 13, 1, 1, 1},
                         {14, 14}};
  for (Bytes const& head : heads) {
    Bytes program = {1, 0x10, 2};
    program.insert(program.end(), head.begin(), head.end());
    Decoded d = decode(program);
    ASSERT_EQ(d.strokes.size(), 1u);
    expect_stroke(d.strokes[0], {{0, 0}, {1, 0}});
  }
  // In a subshape only the subshape stops; its caller goes on.
  Shx_Font font{{1, {1, 7, 2, 0x14, 2}}, {2, {0x10, 8, 1}}};
  Decoded d = decode(font, 1);
  expect_stroke(d.strokes[0], {{0, 0}, {1, 0}, {1, 1}});
}

TEST(ShxBadPrograms, SubshapeNestingStopsAtTheLimit) {
  // Shape k draws one unit and calls shape k + 1, up to 40 shapes deep.
  Shx_Font font{{0, {1, 7, 1, 2}}};
  for (unsigned long k = 1; k <= 40; ++k) font.add(k, {0x10, 7, static_cast<unsigned char>(k + 1)});
  Decoded d = decode(font, 0);
  ASSERT_EQ(d.strokes.size(), 1u);
  EXPECT_EQ(d.strokes[0].size(), Gk_Shx_Char::kMaxDepth + 1u);
  EXPECT_EQ(d.advance.x(), static_cast<double>(Gk_Shx_Char::kMaxDepth));
}

TEST(ShxBadPrograms, ShapesCallingThemselvesEnd) {
  // A shape that calls itself: the depth limit ends it.
  Shx_Font self{{0, {1, 7, 1, 2}}, {1, {0x10, 7, 1}}};
  Decoded d = decode(self, 0);
  ASSERT_EQ(d.strokes.size(), 1u);
  EXPECT_EQ(d.strokes[0].size(), Gk_Shx_Char::kMaxDepth + 1u);

  // Eight calls of itself per level would be 8^16 calls; the work budget
  // ends the decoding, keeping the strokes closed before.
  Bytes program = {1, 0x10, 2};
  for (int i = 0; i < 8; ++i) program.insert(program.end(), {7, 2});
  Shx_Font fan{{2, program}};
  d = decode(fan, 2);
  size_t points = 0;
  for (Stroke const& s : d.strokes) points += s.size();
  EXPECT_GT(d.strokes.size(), 100u);
  EXPECT_LE(points, static_cast<size_t>(2 * Gk_Shx_Char::kMaxSteps));

  // A long arc program spends the budget too.
  Bytes arcs = {1};
  for (int i = 0; i < 5000; ++i) arcs.insert(arcs.end(), {10, 1, 0});
  d = decode(arcs);
  EXPECT_TRUE(d.strokes.empty());  // the budget ran out with the pen down
}

TEST(ShxCharRecord, AccessorsBufferAndNote) {
  Gk_Shx_Char c;
  EXPECT_STREQ(c.note(), " ");
  c.note("AB");
  EXPECT_STREQ(c.note(), "A");
  c.note(nullptr);
  EXPECT_STREQ(c.note(), "");
  c.create_buffer(3);
  c.buffer()[1] = 9;
  c.create_buffer(4);
  EXPECT_EQ(c.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.buffer()[i], 0);

  // A shape without bytes decodes to nothing.
  Gk_Shx_Char empty;
  Gk_Shx_Char_List font;
  Gk_Void_List out;
  Gk_Pt advance(5, 5, 5);
  empty.add_shx_char_to_list(out, advance, font);
  EXPECT_TRUE(out.is_empty());
  EXPECT_EQ(advance.x(), 0.0);
}

TEST(ShxCharList, LinksFindsAndKills) {
  Gk_Shx_Char_List list;
  Gk_Shx_Char* a = Gk_Shx_Char_List::create_shx_char(65, 2);
  EXPECT_EQ(list.head(), nullptr);  // made, not linked
  EXPECT_EQ(a->index(), 65u);
  list.add_shx_char(a);
  Gk_Shx_Char* b = Gk_Shx_Char_List::create_shx_char(66, 0);
  list.add_shx_char(b);
  Gk_Shx_Char* a2 = Gk_Shx_Char_List::create_shx_char(65, 0);
  list.add_shx_char(a2);
  list.add_shx_char(nullptr);
  EXPECT_EQ(list.head(), a);
  EXPECT_EQ(list.tail(), a2);
  EXPECT_EQ(b->prev(), a);
  EXPECT_EQ(b->next(), a2);
  EXPECT_EQ(list.find(65), a);
  EXPECT_EQ(list.find(67), nullptr);
  list.kill_all();
  EXPECT_EQ(list.head(), nullptr);
  EXPECT_EQ(list.tail(), nullptr);
}

TEST(ShxCharList, SaveLeavesAnExistingFileAlone) {
  namespace fs = std::filesystem;
  fs::path const file =
      fs::temp_directory_path() / ("shx_save_" + std::to_string(::getpid()) + ".shx");
  std::ofstream(file) << "keep me";
  Gk_Shx_Char_List list;
  EXPECT_FALSE(list.save(file.c_str()));
  EXPECT_EQ(fs::file_size(file), 7u);
  fs::remove(file);
  EXPECT_FALSE(list.save(file.c_str()));
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
