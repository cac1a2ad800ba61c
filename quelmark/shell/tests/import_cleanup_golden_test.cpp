// What the import's clean-up as shipped (contours closed, then smoothed)
// makes of ordinary drawings, to the last bit: the drawings of the reader
// suites, a stitch outline, and the densest drawings a workshop sends
// (holes, cable labels, scalloped edges, a nest of parts). The figures were
// taken from the clean-up as it was before its angle tests were made cheap
// and its work was counted, and taken again when smoothing came to put each
// outline on its source's extents (scaled about their centre, a smoothed
// outline lay up to 1.7 mm off them, a 50 mm hexagon in shapes.dxf); any
// change in what it decides or computes for these drawings changes a point
// and so the figure. Each of them is
// within the clean-up's allowance for its size: it is cleaned up whole,
// without a word.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/object.h"
#include "document_fixture.h"
#include "dst_encoder.h"
#include "dxf_generated_drawings.h"
#include "platform/dialogs/message_box.h"

namespace {

// The points of every entity of a drawing, in order, folded into one
// figure (FNV-1a over the bits of each coordinate, the kind and colour
// index of each entity and its point count).
struct DrawingFigure {
  int entities = 0;
  std::int64_t points = 0;
  std::uint64_t hash = 14695981039346656037ull;

  void Fold(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash ^= bytes[i];
      hash *= 1099511628211ull;
    }
  }
  void Add(Dw_Object* o) {
    ++entities;
    const int kind = o->object_id();
    Fold(&kind, sizeof kind);
    auto* curve = dynamic_cast<Dw_Geom*>(o);
    if (curve == nullptr) return;
    const int colour = curve->GetColor();
    Fold(&colour, sizeof colour);
    const Gk_Pt_Set& c = curve->segment_set();
    const int n = c.count();
    Fold(&n, sizeof n);
    points += n;
    if (n > 0) Fold(c.points(), sizeof(Gk_Pt) * static_cast<std::size_t>(n));
  }
};

// A stitch outline as an embroidery program writes it: a wavy ring of
// stitches 2 to 3 mm long, a jump, a second ring in another colour, and the
// end.
std::string StitchOutline() {
  std::string records;
  int x = 0;
  int y = 0;
  const auto ring = [&](double cx, double cy, double r, int stitches) {
    for (int i = 0; i <= stitches; ++i) {
      const double a = 2.0 * 3.14159265358979 * i / stitches;
      const double rr = r * (1.0 + 0.08 * std::sin(5.0 * a));
      const int tx = static_cast<int>(std::lround(cx + rr * std::cos(a)));
      const int ty = static_cast<int>(std::lround(cy + rr * std::sin(a)));
      records += DstRecordBytes(tx - x, ty - y, i == 0 ? 0x83 : 0x03);
      x = tx;
      y = ty;
    }
  };
  ring(0, 0, 300, 80);
  records += DstRecordBytes(0, 0, 0xC3);
  ring(40, 20, 150, 50);
  records += DstRecordBytes(0, 0, 0xF3);
  return DstHeader("rings", static_cast<int>(records.size() / 3)) + records;
}

// Shapes whose corners turn by every angle: regular polygons of 3 to 40
// sides and stars of 5 to 12 points at three sizes, as closed polylines,
// a saw of fine teeth and a wave whose swing grows along it, as open ones.
std::string Shapes() {
  std::ostringstream out;
  out.precision(10);
  out << "0\nSECTION\n2\nENTITIES\n";
  const auto polyline = [&out](const std::vector<std::pair<double, double>>& points, bool closed) {
    out << "0\nLWPOLYLINE\n8\n0\n90\n" << points.size() << "\n70\n" << (closed ? 1 : 0) << "\n";
    for (const auto& [x, y] : points) out << "10\n" << x << "\n20\n" << y << "\n";
  };
  const double pi = 3.14159265358979;
  double x = 0.0;
  for (const double r : {0.4, 3.0, 25.0}) {
    for (int sides = 3; sides <= 40; ++sides) {
      std::vector<std::pair<double, double>> p;
      for (int i = 0; i < sides; ++i)
        p.emplace_back(x + r * std::cos(2 * pi * i / sides), r * std::sin(2 * pi * i / sides));
      polyline(p, true);
      x += 2.5 * r;
    }
    for (int tips = 5; tips <= 12; ++tips) {
      std::vector<std::pair<double, double>> p;
      for (int i = 0; i < 2 * tips; ++i) {
        const double rr = i % 2 == 0 ? r : 0.45 * r;
        p.emplace_back(x + rr * std::cos(pi * i / tips), rr * std::sin(pi * i / tips));
      }
      polyline(p, true);
      x += 2.5 * r;
    }
  }
  // Teeth 0.25 high, their tips closing from 40 to 20 degrees.
  std::vector<std::pair<double, double>> saw;
  double at = 0.0;
  for (int i = 0; i <= 160; ++i) {
    const double half_width = 0.25 * std::tan((40.0 - 0.125 * i) * pi / 360.0);
    saw.emplace_back(at, -30.0);
    saw.emplace_back(at + half_width, -29.75);
    at += 2 * half_width;
  }
  polyline(saw, false);
  std::vector<std::pair<double, double>> wave;
  for (int i = 0; i < 600; ++i) wave.emplace_back(0.5 * i, -60.0 + 0.02 * i * std::sin(0.9 * i));
  polyline(wave, false);
  out << "0\nENDSEC\n0\nEOF\n";
  return out.str();
}

struct Golden {
  const char* name;  // the file's name, which names its reader
  std::string (*bytes)();
  bool texts;
  int entities;
  std::int64_t points;
  std::uint64_t hash;
};

std::string Fixture(const char* relative) {
  return shell_test::ReadFile(shell_test::kResources.parent_path() / "cnc/tests/data" / relative);
}

const Golden kGolden[] = {
    {"ellipses.dxf", [] { return Fixture("dxf/fixtures/ellipses.dxf"); }, false, 6, 1'491,
     0x71825c9126c2d356ull},
    {"extrusion.dxf", [] { return Fixture("dxf/fixtures/extrusion.dxf"); }, false, 5, 275,
     0xe644ce66050be009ull},
    {"inserts.dxf", [] { return Fixture("dxf/fixtures/inserts.dxf"); }, false, 29, 484,
     0x4e5bfb86c343ef27ull},
    {"r12_polylines.dxf", [] { return Fixture("dxf/fixtures/r12_polylines.dxf"); }, false, 5, 172,
     0x1d996c86c4e5d633ull},
    {"splines.dxf", [] { return Fixture("dxf/fixtures/splines.dxf"); }, false, 8, 2'723,
     0x1397bbeee046a752ull},
    {"texts.dxf", [] { return Fixture("dxf/fixtures/texts.dxf"); }, true, 36, 72,
     0x2889f80705a7e59bull},
    // The graph's six strokes that closing joins into a run out and back
    // keep their far ends: smoothing took each for a vertex of a straight
    // run and left the strokes 1.2 mm short.
    {"graph_zigzag.plt", [] { return Fixture("graph_zigzag.plt"); }, false, 137, 2'451,
     0x755b504ccff0c5edull},
    {"graph_zigzag.ai", [] { return Fixture("graph_zigzag_crlf.ai"); }, false, 58, 132,
     0x183d168804f9e6a5ull},
    {"shapes.dxf", Shapes, false, 140, 10'864, 0xc1b543402e40d284ull},
    {"rings.dst", StitchOutline, false, 2, 640, 0xfdca6af10af1e431ull},
    {"nest.dxf", [] { return dxf_drawings::NestOfParts(60, 500); }, false, 29'522, 1'023'272,
     0x0b7c502417bcbee7ull},
    {"holes.dxf", [] { return dxf_drawings::PlateOfHoles(13'900); }, false, 13'900, 13'121'600,
     0xdb3904c187df353bull},
    {"block_of_holes.dxf", [] { return dxf_drawings::BlockOfHoles(17'400); }, false, 17'400,
     16'425'600, 0x0934d975f6d109ceull},
    {"labels.dxf", [] { return dxf_drawings::CableLabels(9'000); }, true, 332'260, 5'176'688,
     0x80d666ca93f1e7f3ull},
    {"scallops.dxf", [] { return dxf_drawings::ScallopedEdge(25'000); }, false, 1, 3'087'501,
     0xeee63df6a8cdcf27ull},
};

class ImportCleanupGoldenTest : public shell_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The import options as the program ships them, but for the centring,
    // which moves what the clean-up made.
    state_.m_iClose = 1;
    state_.m_dCloseLen = 0.2;
    state_.m_bFilterLine = false;
    state_.m_bDstGuanghua = true;
    state_.m_iCenter = 0;
    state_.m_bRotate = false;
    state_.m_iDXF = 0;
    state_.m_iPLT = 0;
  }
  DrawingFigure Figure() {
    DrawingFigure f;
    for (Dw_Object* o = Op().drawing()->object_list().get_head(); o != nullptr; o = o->next())
      f.Add(o);
    return f;
  }
};

TEST_F(ImportCleanupGoldenTest, OrdinaryDrawingsAreCleanedUpAsBefore) {
  for (const Golden& g : kGolden) {
    SCOPED_TRACE(g.name);
    ASSERT_TRUE(Doc().OnNewDocument());
    state_.m_bRDxfFont = g.texts;
    const std::string bytes = g.bytes();
    ASSERT_FALSE(bytes.empty());
    platform::ScriptedMessageBoxes boxes;
    Doc().ImportFile(Write(g.name, bytes));
    EXPECT_THAT(boxes.Texts(), ::testing::IsEmpty()) << "the clean-up went through the whole";
    const DrawingFigure f = Figure();
    EXPECT_EQ(f.entities, g.entities);
    EXPECT_EQ(f.points, g.points);
    EXPECT_EQ(f.hash, g.hash) << "{\"" << g.name << "\", ..., " << f.entities << ", " << f.points
                              << ", 0x" << std::hex << f.hash << "ull}";
  }
}

}  // namespace
