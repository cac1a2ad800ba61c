// The Illustrator import: body lines and what they are, colours, path points
// with flattened curves, paths on the layers of their colours, groups,
// rasters, files written by another program, and bodies inside containers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/entities/image.h"
#include "cnc/aicontainer/container_limits.h"
#include "cnc/illustrator/ai_lines.h"
#include "geomkit/values/axis_flags.h"
#include "platform/picture/picture.h"
#include "reader_support.h"
#include "test_support/scratch_folder.h"

namespace {

using ::testing::ElementsAre;

// Millimetres per point of path coordinates.
constexpr double kPt = kAiMmPerPoint;

// A body that the reader reads from its first line on: a header ended by
// "%%EndSetup", then `lines`, every line ended by CR LF.
std::string Body(const std::vector<std::string>& lines) {
  // The header lines before "%%EndSetup" are passed over. Without that marker or a layer begin no
  // path is read, as HeadersLayersAndLongLinesAreNotRead shows.
  std::string b = "%!PS-Adobe-3.0\r\n%%Creator: test\r\n%%EndSetup\r\n";
  // Each line ends in CR LF, the ending these tests read as a line break; the LF-only fixture
  // further down yields no entities at all.
  for (const std::string& l : lines) b += l + "\r\n";
  return b;
}

class AiReaderTest : public ReaderTest {
 protected:
  // Reads bytes held in memory through the fixture's module. It returns 1 on a read, -1 when a
  // container is damaged or over its limit, and 0 when the module has no operation. With preview
  // true, paths are mirrored in Y and not by g_x_dir.
  long Read(std::string_view bytes, bool preview = false) {
    return module.ReadAIData(bytes, abort_, preview);
  }
  // Keeps only the image entities, in the order Entities() gives them. Entities build up across
  // reads within one test, so Pictures().back() is the picture from the latest read.
  std::vector<Dw_Image*> Pictures() const {
    std::vector<Dw_Image*> out;
    for (Dw_Object* o : Entities())
      if (o->object_id() == Dw_Object::kImage) out.push_back(static_cast<Dw_Image*>(o));
    return out;
  }
  // Handed to every Read. When true, the read ends with kAborted and makes no entities.
  bool abort_ = false;
};

TEST(AiLinesTest, LinesAreToldApartByTheirLastBytes) {
  struct Case {
    const char* line;
    long recognised;
    bool colour, move_to, segment;
  };
  // Each row gives a line, the expected return value and the three kind flags. An operator glued
  // to its number ("10 20m") and the "To" operator both return 0. An empty line, a comment or "S"
  // returns 1 with no flag set.
  const Case cases[] = {
      {"", 1, false, false, false},          {"%AI5_Note", 1, false, false, false},
      {"1 2 L", 1, false, false, true},      {"1 2 3 4 5 6 c", 1, false, false, true},
      {"1 2 3 4 v", 1, false, false, true},  {"1 2 3 4 Y", 1, false, false, true},
      {"0 0 0 1 k", 1, true, false, false},  {"1 0 0 Xa", 1, true, false, false},
      {"1 0 0 XA", 1, true, false, false},   {"10 20 m", 1, false, true, false},
      {"10 20m", 0, false, false, false},    {"S", 1, false, false, false},
      {"(text) Tx", 1, false, false, false}, {"0 To", 0, false, false, false},
  };
  for (const Case& c : cases) {
    AiLineKind kind;
    EXPECT_EQ(CFileModule::AI_AnalyseString_new(c.line, kind), c.recognised) << c.line;
    EXPECT_EQ(kind.colour, c.colour) << c.line;
    EXPECT_EQ(kind.move_to, c.move_to) << c.line;
    EXPECT_EQ(kind.segment, c.segment) << c.line;
  }
  // One AiLineKind is reused across both calls, so "Q" has to clear the group flag that "q" set.
  AiLineKind kind;
  CFileModule::AI_AnalyseString_new("q", kind);
  EXPECT_TRUE(kind.group);
  CFileModule::AI_AnalyseString_new("Q", kind);
  EXPECT_FALSE(kind.group);
}

TEST(AiLinesTest, ColoursOfCmykAndRgbLines) {
  struct Case {
    const char* line;
    long colour;  // 0x00BBGGRR
  };
  const Case cases[] = {
      {"0 0 0 1 k", 0x000000}, {"0 0 0 0 k", 0xFFFFFF}, {"1 0 0 0 k", 0xFFFF00},
      {"1 0 0 Xa", 0xFFFF00},  {"0 1 1 0.5 K", 0x0000FF}, {"0.5 0.25 0 0.9 k", 0x00003F7F},
      {"2 -1 0.5 0 k", 0x7FFF00},  // channels limited to 0..255
  };
  std::vector<long> colours;
  // Each parsed colour is pushed onto the back of `colours`, so after the loop its size equals the
  // number of cases.
  for (const Case& c : cases) {
    EXPECT_EQ(CFileModule::GetAIColor(c.line, colours), 1);
    EXPECT_EQ(colours.back(), c.colour) << c.line;
  }
  EXPECT_EQ(colours.size(), std::size(cases));
}

TEST(AiLinesTest, CurvesAreFlattenedByTheLengthOfTheirControlPolygon) {
  bool abort = false;
  std::vector<Gk_Pt> path;
  CFileModule::GetPtData("0 0 m", path, abort);
  ASSERT_EQ(path.size(), 1u);
  // A control polygon of 1 mm: the fewest samples, the first on the start.
  const double third = 1.0 / 3.0 / kPt;
  CFileModule::GetPtData(std::to_string(third) + " 0 " + std::to_string(2 * third) + " 0 " +
                             std::to_string(3 * third) + " 0 c",
                         path, abort);
  // The move-to point plus eight curve samples. The first sample repeats (0, 0), so the start
  // appears twice.
  ASSERT_EQ(path.size(), 1u + 8u);
  EXPECT_THAT(path[1], IsPoint(0, 0, 1e-9));
  EXPECT_THAT(path.back(), IsPoint(1, 0, 1e-6));
  // 100 mm: the most.
  path.assign(1, Gk_Pt(0, 0, 0));
  // The control polygon runs from (0,0) to (0,100), (100,100) and (100,0) mm, 300 mm in all, and
  // gives 200 samples after the existing point.
  const double far = 100.0 / kPt;
  CFileModule::GetPtData("0 " + std::to_string(far) + " " + std::to_string(far) + " " +
                             std::to_string(far) + " " + std::to_string(far) + " 0 c",
                         path, abort);
  EXPECT_EQ(path.size(), 1u + 200u);
  // A line-to appends its point; an abort drops what the line held.
  CFileModule::GetPtData("283.464 0 L", path, abort);
  EXPECT_THAT(path.back(), IsPoint(100, 0, 1e-9));
  abort = true;
  CFileModule::GetPtData("1 1 L", path, abort);
  // Still 202 points: 201 before plus the line-to, and the aborted line adds nothing.
  EXPECT_EQ(path.size(), 202u);
}

TEST(AiLinesTest, TheVAndYFormsAreCubicsWithAControlPointOnAnEnd) {
  const auto curve = [](const std::string& line) {
    bool abort = false;
    std::vector<Gk_Pt> path(1, Gk_Pt(0, 0, 0));
    CFileModule::GetPtData(line, path, abort);
    return path;
  };
  const auto same = [](const std::vector<Gk_Pt>& a, const std::vector<Gk_Pt>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if ((a[i] - b[i]).len() > 1e-9) return false;
    return true;
  };
  // "v" takes the current point (0,0) as its first control point. The "c" with (0,0) first must
  // match it, and the "c" with (0,100) first must not. "y" repeats its end point as the second
  // control point.
  const auto v = curve("0 100 100 100 v");
  EXPECT_GT(v.size(), 10u);
  EXPECT_TRUE(same(v, curve("0 0 0 100 100 100 c")));
  EXPECT_FALSE(same(v, curve("0 100 0 100 100 100 c")));
  EXPECT_TRUE(same(curve("0 100 100 100 y"), curve("0 100 100 100 100 100 c")));
}

TEST_F(AiReaderTest, PathsGoOnTheLayersOfTheirColoursAndPaintingLinesFinishThem) {
  // Three paths: a black stroked open "S" path, a red "s" path that closes back to (0,0), and an
  // "f" path that "f" also closes.
  ASSERT_EQ(Read(Body({"0 0 0 1 K", "0 0 m", "100 0 L", "100 100 L", "S", "0 1 1 0 k",
                       "0 0 m", "50 0 L", "50 50 L", "s", "200 200 m", "300 200 L", "f"})),
            1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(Points(lines[0]), ElementsAre(IsPoint(0, 0, 1e-12), IsPoint(100 * kPt, 0, 1e-12),
                                            IsPoint(100 * kPt, 100 * kPt, 1e-12)));
  EXPECT_EQ(lines[0]->GetColor(), 0);
  EXPECT_EQ(Points(lines[1]).size(), 4u) << "\"s\" closes its path";
  EXPECT_THAT(Points(lines[1]).back(), IsPoint(0, 0, 1e-12));
  // A path's layer colour is the module's GetiColor of its 0x00BBGGRR value. Its display colour is
  // the GetColor_Index of that layer colour.
  const long red = module.GetiColor(0x0000FF);
  EXPECT_EQ(lines[1]->GetColor(), red);
  EXPECT_EQ(lines[1]->general().display_color(), module.GetColor_Index(red));
  EXPECT_EQ(Points(lines[2]).size(), 3u) << "so does \"f\"";
  EXPECT_TRUE(lines[2]->is_selected());
  EXPECT_TRUE(module.m_report.ok());
}

TEST_F(AiReaderTest, MoveToLinesAloneMakeNothingAndLayerEndsSkipWhatFollows) {
  // Only one polyline comes out. The lone move-to before "S" makes nothing, and neither does the
  // path begun by two move-tos. The path opened before the layer end is finished by "20 0 L" and
  // "S" after the next layer begin.
  ASSERT_EQ(Read(Body({"10 10 m", "S", "0 0 m", "20 20 m", "30 30 L", "40 40 L", "S",
                       "0 0 m", "10 0 L", "%AI5_EndLayer", "0 0 m", "5 5 L", "S",
                       "%AI5_BeginLayer", "20 0 L", "S"})),
            1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(Points(lines[0]), ElementsAre(IsPoint(0, 0, 1e-12), IsPoint(10 * kPt, 0, 1e-12),
                                            IsPoint(20 * kPt, 0, 1e-12)))
      << "nothing between a layer end and the next layer begin is read";
}

TEST_F(AiReaderTest, HeadersLayersAndLongLinesAreNotRead) {
  const std::string long_line = "0 0 m" + std::string(100, ' ');
  // This file has neither "%%EndSetup" nor a layer begin, so it is all header and adds no
  // polyline. The count checked below therefore comes from the second read alone.
  EXPECT_EQ(Read("%!PS\r\n0 0 m\r\n100 0 L\r\nS\r\n"), 1) << "no \"%%EndSetup\"";
  // The "1000 0 ... L" line, padded with 100 spaces, is too long and is dropped. That leaves the
  // move-to and "100 0 L", two points.
  EXPECT_EQ(Read("%!PS\r\n%AI5_BeginLayer\r\n0 0 m\r\n1000 0 " + std::string(100, ' ') +
                 "L\r\n100 0 L\r\nS\r\n"),
            1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u) << "a layer begin starts the body";
  EXPECT_EQ(lines[0]->count(), 2) << "the long segment is skipped";
}

TEST_F(AiReaderTest, GroupedPathsEnterLastAndARasterTakesTheClippingPathBeforeIt) {
  const std::string raster = "%AI5_BeginRaster\r\n[ 1 0 0 1 0 10 ] 0 0 1 1 1 1 8 1 0 0 0\r\n"
                             "%%BeginData: 1\r\nXI\r\n%7F\r\n%%EndData\r\n";
  // The "n" path in the first group makes no polyline; the raster after it takes that path. The
  // second group's path is held back and enters after the ungrouped "1 1 m" path.
  ASSERT_EQ(Read(Body({"q", "0 0 m", "10 0 L", "10 10 L", "n"}) + raster +
                 Body({"Q", "q", "0 0 m", "5 0 L", "S", "Q", "1 1 m", "9 1 L", "S"})),
            1);
  const auto entities = Entities();
  ASSERT_EQ(entities.size(), 3u);
  EXPECT_EQ(entities[0]->object_id(), Dw_Object::kImage);
  ASSERT_EQ(entities[1]->object_id(), Dw_Object::kLines);
  EXPECT_THAT(Points(static_cast<Dw_Lines*>(entities[1]))[0], IsPoint(kPt, kPt, 1e-12));
  EXPECT_THAT(Points(static_cast<Dw_Lines*>(entities[2])).back(), IsPoint(5 * kPt, 0, 1e-12))
      << "the held path comes last";
}

TEST_F(AiReaderTest, RastersOfEachTypeAndEncodingBecomePictures) {
  // 2 x 1 pixels at (36, 72) points, 72 by 36 points large.
  const std::string params = "[ 36 0 0 36 36 72 ] 0 0 2 1 2 1 8 ";
  struct Case {
    int type;
    std::string data;  // as stored
    bool hex;
    RGBQUAD left, right;
  };
  // RGBQUAD stores blue, green, red, then a reserved byte, so this helper reorders the arguments
  // from red, green, blue.
  const auto rgb = [](BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; };
  // Types 1, 3 and 4 store one, three and four bytes a pixel: 2, 6 and 8 bytes for two pixels. Hex
  // rows split over several data lines are joined, and bytes beyond the needed count are ignored.
  const Case cases[] = {
      {1, "%00FF\r\n", true, rgb(0, 0, 0), rgb(255, 255, 255)},
      {3, "%FF0000\r\n%00FF80FF\r\n", true, rgb(255, 0, 0), rgb(0, 255, 128)},
      {4, "%00FF0000\r\n%FF000000FFFF\r\n", true, rgb(0, 255, 255), rgb(0, 0, 0)},
      {3, std::string("\xFF\x00\x00\x00\xFF\x80", 6), false, rgb(255, 0, 0), rgb(0, 255, 128)},
      {4, std::string("\x00\xFF\x00\x00\xFF\x00\x00\x00", 8), false, rgb(0, 255, 255),
       rgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    // The field after the type is 0 for hex data, which follows an "XI" line, and 1 for raw binary
    // data.
    std::string body = Body({}) + "%AI5_BeginRaster\r\n" + params + std::to_string(c.type) +
                       " 0 0 " + (c.hex ? "0" : "1") + "\r\n%%BeginData: 9\r\n";
    body += c.hex ? "XI\r\n" + c.data + "%%EndData\r\n" : c.data + "\r\n%%EndData\r\n";
    ASSERT_EQ(Read(body), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    const auto pictures = Pictures();
    ASSERT_FALSE(pictures.empty()) << c.type;
    Dw_Image* picture = pictures.back();
    // 72 points wide because two pixels each take 36 points from the [36 0 0 36 36 72] matrix. One
    // row is 36 points tall. The centre is at x 36 + 72/2 = 72 and y 72 - 36/2 = 54.
    EXPECT_NEAR(picture->width(), 72 / kAiPointsPerMm, 1e-9);
    EXPECT_NEAR(picture->height(), 36 / kAiPointsPerMm, 1e-9);
    EXPECT_THAT(picture->center(), IsPoint(72 / kAiPointsPerMm, 54 / kAiPointsPerMm, 1e-9));
    ASSERT_EQ(picture->image()->GetWidth(), 2u);
    for (const auto& [x, want] : {std::pair{0L, c.left}, std::pair{1L, c.right}}) {
      const RGBQUAD got = picture->image()->GetPixelColor(x, 0, false);
      EXPECT_EQ(got.rgbRed, want.rgbRed) << c.type << " " << x;
      EXPECT_EQ(got.rgbGreen, want.rgbGreen) << c.type << " " << x;
      EXPECT_EQ(got.rgbBlue, want.rgbBlue) << c.type << " " << x;
    }
    EXPECT_EQ(picture->GetColor(), 0) << "pictures get no layer";
  }
  EXPECT_EQ(Pictures().size(), std::size(cases));
}

TEST_F(AiReaderTest, RastersThatCannotBeMadeAreReportedAndPathsGoOn) {
  const auto raster = [](const std::string& params, const std::string& data) {
    return Body({}) + "%AI5_BeginRaster\r\n" + params + "\r\n%%BeginData: 9\r\n" + data;
  };
  const std::string path = "0 0 m\r\n10 0 L\r\nS\r\n";
  // Each raster breaks one thing: 15 fields, type 2, a width of 70000, a 65535-square raster at
  // four bytes a pixel, three raw bytes for a 4 x 4 three-byte raster, data with no end marker, or
  // a 1e308 scale and offset.
  const std::string rasters[] = {
      raster("[ 1 0 0 1 0 0 ] 0 0 1 1 1 1 8 1 0", "XI\r\n%00\r\n%%EndData\r\n"),  // 15 fields
      raster("[ 1 0 0 1 0 0 ] 0 0 1 1 1 1 8 2 0 0 0", "XI\r\n%00\r\n%%EndData\r\n"),
      raster("[ 1 0 0 1 0 0 ] 0 0 1 1 70000 1 8 1 0 0 0", "XI\r\n%00\r\n%%EndData\r\n"),
      raster("[ 1 0 0 1 0 0 ] 0 0 1 1 65535 65535 8 4 0 0 0", "XI\r\n%00\r\n%%EndData\r\n"),
      raster("[ 1 0 0 1 0 0 ] 0 0 1 1 4 4 8 3 0 0 1", "\x01\x02\x03"),
      raster("[ 1 0 0 1 0 0 ] 0 0 1 1 1 1 8 3 0 0 0", "XI\r\n%00\r\n%0000"),  // no "%%EndData"
      raster("[ 1e308 0 0 1 1e308 0 ] 0 0 1 1 1 1 8 1 0 0 0", "XI\r\n%00\r\n%%EndData\r\n"),
  };
  for (const std::string& r : rasters) {
    // The read still returns 1. Only the report marks the raster as damaged, and the path after it
    // is still read.
    ASSERT_EQ(Read(r + path), 1);
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged) << r;
    // Told why in the language in use, not in the reader's words.
    EXPECT_NE(module.m_report.detail_id, 0) << module.m_report.message;
  }
  EXPECT_TRUE(Pictures().empty());
  EXPECT_GE(Polylines().size(), 5u);
  // Hexadecimal data beyond the size is ignored.
  ASSERT_EQ(Read(raster("[ 1 0 0 1 0 0 ] 0 0 1 1 1 1 8 1 0 0 0",
                        "XI\r\n%7F7F7F7F\r\n%%EndData\r\n")),
            1);
  EXPECT_TRUE(module.m_report.ok());
  ASSERT_EQ(Pictures().size(), 1u);
  EXPECT_EQ(Pictures()[0]->image()->GetPixelColor(0, 0, false).rgbRed, 0x7F);
}

TEST_F(AiReaderTest, AnUnknownLineInAPathThatIsNoSplitLineKeepsNothing) {
  // One unknown line inside an open path spoils the whole read. Even the paths finished before it,
  // grouped or not, are dropped.
  ASSERT_EQ(Read(Body({"0 0 m", "10 0 L", "S", "q", "0 0 m", "5 0 L", "S", "Q", "0 0 m",
                       "10 0 L", "garbage here", "not the end", "20 0 L", "S"})),
            1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
  EXPECT_EQ(module.m_report.message, "find error data!");
  EXPECT_TRUE(Entities().empty());
  // A line split by the end of a stream is joined again.
  ASSERT_EQ(Read(Body({"0 0 m", "10 0 L", "20 0", "endstream", "endobj", "9 0 obj",
                       "<< /Length 99 >>", " L", "S"})),
            1);
  EXPECT_TRUE(module.m_report.ok());
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(Points(lines[0]).back(), IsPoint(20 * kPt, 0, 1e-12));
}

TEST_F(AiReaderTest, FilesOfAnotherProgramReadOnlyWithCarriageReturns) {
  EXPECT_EQ(Read(Fixture("graph_zigzag_lf.ai")), 1);
  EXPECT_TRUE(Entities().empty()) << "LF-only lines are one line";
  ASSERT_EQ(Read(Fixture("graph_zigzag_crlf.ai")), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 68u);
  EXPECT_EQ(lines[0]->count(), 5) << "the frame";
  EXPECT_EQ(lines[0]->GetColor(), 0);
  EXPECT_THAT(Points(lines.back()),
              ElementsAre(IsPoint(133.2 * kPt, 223.2 * kPt, 1e-9),
                          IsPoint(248.4 * kPt, 396 * kPt, 1e-9),
                          IsPoint(363.6 * kPt, 223.2 * kPt, 1e-9),
                          IsPoint(478.8 * kPt, 568.8 * kPt, 1e-9)));
  EXPECT_EQ(lines.back()->GetColor(), module.GetiColor(0x0000FF)) << "the red zigzag";
}

TEST_F(AiReaderTest, BodiesComeOutOfTheirContainers) {
  for (const char* file : {"containers/one_block.pdf", "containers/compressed_body.pdf",
                           "containers/a85_then_flate.pdf"}) {
    // Polylines build up across reads, so each container must add exactly one to the count taken
    // before it.
    const std::size_t before = Polylines().size();
    ASSERT_EQ(Read(Fixture(file)), 1) << file;
    const auto lines = Polylines();
    ASSERT_EQ(lines.size(), before + 1) << file;
    EXPECT_EQ(lines.back()->count(), 5) << file;
    EXPECT_EQ(lines.back()->GetColor(), module.GetiColor(0x0000FF)) << file;
  }
  // A container whose filter the reader does not know returns -1 and makes nothing.
  EXPECT_EQ(Read(Fixture("containers/unknown_filter.pdf")), -1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
  EXPECT_EQ(module.m_report.message, "AI file error");
  // Caps the body size at 64 bytes while `ceiling` lives. The same container then fails with
  // kLimitExceeded and the polyline count stays at the three made above.
  platform::ScopedValue<std::size_t> ceiling(illustrator_limits().max_body_bytes, 64);
  EXPECT_EQ(Read(Fixture("containers/one_block.pdf")), -1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kLimitExceeded);
  EXPECT_EQ(Polylines().size(), 3u);
}

TEST_F(AiReaderTest, MirrorsByTheAxisFlagsAndAlwaysInYForAPreview) {
  // With g_x_dir false, a normal read negates x: (10, 20) points becomes (-10, 20) times kPt.
  platform::ScopedValue<bool> x(g_x_dir, false);
  const std::string body = Body({"10 20 m", "30 20 L", "S"});
  ASSERT_EQ(Read(body), 1);
  EXPECT_THAT(Points(Polylines()[0])[0], IsPoint(-10 * kPt, 20 * kPt, 1e-12));
  // The preview read keeps x as it is despite g_x_dir and negates y instead.
  ASSERT_EQ(Read(body, true), 1);
  EXPECT_THAT(Points(Polylines()[1])[0], IsPoint(10 * kPt, -20 * kPt, 1e-12));
  // After the preview read no entity is selected, including the path from the first read.
  EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(AiReaderTest, AnAbortKeepsWhatWasMadeAndAMissingFileReadsNothing) {
  abort_ = true;
  // An abort still returns 1, but the report says kAborted and no entity is kept.
  EXPECT_EQ(Read(Body({"0 0 m", "10 0 L", "S"})), 1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kAborted);
  EXPECT_TRUE(Entities().empty());
  abort_ = false;
  test_support::ScratchFolder dir("cnc_ai");
  // A path that does not exist returns 0 with kCannotOpen.
  EXPECT_EQ(module.ReadAI(dir / "missing.ai", abort_, false), 0);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
  // Without an operation, ReadAIData returns 0 even for a body that would otherwise read.
  module.m_pOperation = nullptr;
  EXPECT_EQ(Read(Body({"0 0 m", "10 0 L", "S"})), 0);
}

}  // namespace
