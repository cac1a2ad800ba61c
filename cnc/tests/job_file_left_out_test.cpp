// What a job file's read leaves out and says so: array values no job can
// use open as no array at all, and an object with a point, place or size
// that is not a number opens as if the file had not held it, in every
// layout; the rest of the drawing opens as it was saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "job_file_fixture.h"
#include "old_job_writer.h"

namespace {

using JobFileLeftOutTest = JobFileTest;

// Distinct values that are not numbers, so that a test can find where in a
// file its damage lies.
const double kNotANumber = std::bit_cast<double>(std::uint64_t{0x7FF8000000000123});
const double kInfinity = std::numeric_limits<double>::infinity();

// The first place `value`'s eight bytes lie in `bytes`.
std::int64_t FirstPlaceOf(const std::vector<std::uint8_t>& bytes, double value) {
  std::uint8_t pattern[8];
  std::memcpy(pattern, &value, 8);
  const auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
  return at == bytes.end() ? -1 : at - bytes.begin();
}

void PutValue(std::vector<std::uint8_t>& b, std::size_t at, const void* value, std::size_t size) {
  std::memcpy(b.data() + at, value, size);
}

// Where the module state block of a newest-layout file of `records` layer
// records begins.
std::size_t StateBlockAt(std::size_t records) {
  return 87 + 264 * records;
}

TEST_F(JobFileLeftOutTest, ArrayValuesNoJobCanUseOpenAsNoArray) {
  Use(3, kLayerModeCut);
  AddCurve(3, {Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 10, 0)});
  module.m_iFileHead = {2, 3, 1.5, 2.5, 0.5, 0.75};
  module.m_iArrayRows = 4;
  module.m_iArrayCols = 5;
  module.m_ArrayLayout.dCellWidth = 12;
  module.m_ArrayLayout.dEvenColGap = 3;
  module.m_ArrayLayout.bMirrorXV = true;
  ASSERT_EQ(Save(File("good.qmk")), 1);
  const std::vector<std::uint8_t> good = Bytes(File("good.qmk"));
  const std::size_t block = StateBlockAt(1);
  NewDrawing();
  ASSERT_EQ(Open(File("good.qmk")), 1);
  const std::string drawing = DrawingText();

  const double beyond = 2147483.648;  // a micrometre past the reach
  struct Case {
    const char* what;
    std::size_t at;  // in the block
    std::vector<double> doubles;
    std::vector<std::int32_t> counts;
    int detail;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a row gap that is not a number", 8, {kNotANumber}, {}, kTextArrayDistance, {}},
      {"a column gap of minus infinity", 16, {-kInfinity}, {}, kTextArrayDistance, {}},
      {"a row stagger a micrometre beyond the reach", 24, {beyond}, {}, kTextArrayDistance, {}},
      {"a column stagger far beyond", 32, {-1e12}, {}, kTextArrayDistance, {}},
      {"a layout cell width that is not a number", 56, {kNotANumber}, {}, kTextArrayDistance, {}},
      {"a layout even-column gap beyond", 124, {beyond}, {}, kTextArrayDistance, {}},
      {"1,001 x 1,000 copies", 0, {}, {1001, 1000}, kTextArrayCopies, {"1001", "1000", "1000000"}},
      {"a layout of 2,147,483,647 x 2 cells",
       40,
       {},
       {0x7FFFFFFF, 2},
       kTextArrayCopies,
       {"2147483647", "2", "1000000"}},
      // A count below 1 makes one row or column: the other count is what
      // makes too many, and the person hears of that one.
      {"2,000,000,000 x -5 copies",
       0,
       {},
       {2000000000, -5},
       kTextArrayRows,
       {"2000000000", "-5", "1000000"}},
      {"0 x 1,000,001 copies", 0, {}, {0, 1000001}, kTextArrayColumns, {"1000001", "0", "1000000"}},
      {"a layout of -1 x 2,000,000,000 cells",
       40,
       {},
       {-1, 2000000000},
       kTextArrayColumns,
       {"2000000000", "-1", "1000000"}},
  };
  // The saved file with the case's values put into its block, opened.
  auto open_with = [&](const Case& c) {
    std::vector<std::uint8_t> bytes = good;
    std::size_t at = block + c.at;
    for (double v : c.doubles) PutValue(bytes, at, &v, 8), at += 8;
    for (std::int32_t v : c.counts) PutValue(bytes, at, &v, 4), at += 4;
    WriteBytes(File("changed.qmk"), bytes);
    NewDrawing();
    return Open(File("changed.qmk"));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(open_with(c), 1);
    EXPECT_EQ(DrawingText(), drawing) << "the drawing opens as saved";
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
    EXPECT_EQ(module.m_report.text_id, kTextArrayDropped);
    EXPECT_EQ(module.m_report.detail_id, c.detail) << module.m_report.message;
    EXPECT_EQ(module.m_report.detail_args, c.args);
    EXPECT_EQ(module.m_report.offset, static_cast<std::int64_t>(block + c.at));
    // No array: 1 x 1 without gaps, and no array layout.
    const FileHead& h = module.m_iFileHead;
    EXPECT_EQ(h.iRows, 1);
    EXPECT_EQ(h.iCols, 1);
    for (double v : {h.dRowGap, h.dColGap, h.dRowShift, h.dColShift}) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(module.m_iArrayRows, -1);
    EXPECT_EQ(module.m_iArrayCols, -1);
    const ArrayLayout& a = module.m_ArrayLayout;
    for (double v : {a.dCellHeight, a.dCellWidth, a.dRowGap, a.dColGap, a.dEvenRowGap,
                     a.dEvenColGap, a.dRowShift, a.dColShift, a.dTableWidth, a.dTableHeight})
      EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(a.bMirrorXV);
    EXPECT_EQ(Unusable(), "");
  }

  // At the edge of the reach and of the copies, and counts below 1 (which
  // make one row or column), the values stand.
  const Case edges[] = {
      {"gaps at the reach", 8, {2147483.647, -2147483.647}, {}, 0, {}},
      {"1,000 x 1,000 copies", 0, {}, {1000, 1000}, 0, {}},
      {"-5 x 1,000,000 copies", 0, {}, {-5, 1000000}, 0, {}},
      {"a layout of 0 x 1,000,000 cells", 40, {}, {0, 1000000}, 0, {}},
  };
  for (const Case& c : edges) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(open_with(c), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(DrawingText(), drawing);
    if (!c.doubles.empty()) {
      EXPECT_EQ(module.m_iFileHead.dColGap, c.doubles[1]);
    }
    EXPECT_EQ(module.m_ArrayLayout.dCellWidth, 12);
  }
}

// The older layouts' shorter blocks are checked for what they hold; what
// they do not hold keeps the module's value, and is not theirs to damage.
TEST_F(JobFileLeftOutTest, OlderBlocksAreCheckedForWhatTheyHold) {
  struct Case {
    int layout;
    std::function<void(old_job::Job&)> damage;
  };
  const Case cases[] = {
      {1, [](old_job::Job& j) { j.head.dColShift = kNotANumber; }},
      {2, [](old_job::Job& j) { j.layout.dCellHeight = kInfinity; }},
      {4, [](old_job::Job& j) { j.head.iRows = j.head.iCols = 100000; }},
      {6, [](old_job::Job& j) { j.layout.dTableWidth = kNotANumber; }},
      {8, [](old_job::Job& j) { j.layout.dEvenRowGap = -kInfinity; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("layout " + std::to_string(c.layout));
    old_job::Job job;
    job.head = {2, 3, 1, 2, 3, 4};
    old_job::Section cut;
    cut.record = PresetLayerInfo();
    cut.record.layer = 2;
    old_job::Curve curve;
    curve.points = {Gk_Pt(0, 0, 0), Gk_Pt(5, 5, 0)};
    cut.curves = {curve};
    job.sections = {cut};
    c.damage(job);
    WriteBytes(File("old.qmk"), old_job::Write(job, c.layout));
    NewDrawing();
    ASSERT_EQ(Open(File("old.qmk")), 1);
    EXPECT_EQ(Entities().size(), 1u);
    EXPECT_EQ(module.m_report.text_id, kTextArrayDropped) << module.m_report.message;
    EXPECT_EQ(module.m_iFileHead.iCols, 1);
    EXPECT_EQ(module.m_iFileHead.dColGap, 0.0);
    EXPECT_EQ(Unusable(), "");
  }
  // A value the block does not hold is none of its damage: layout 2 holds
  // no staggers, and the module's stand.
  module.m_iFileHead.dRowShift = kNotANumber;
  old_job::Job job;
  job.head = {2, 3, 1, 2, 3, 4};
  WriteBytes(File("two.qmk"), old_job::Write(job, 2));
  ASSERT_EQ(Open(File("two.qmk")), 1);
  EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
  EXPECT_EQ(module.m_iFileHead.iCols, 3);
}

// One drawing to damage: two pictures on bitmap layer 4, three polylines
// and a point on cut layer 2, a group of three members on engraving layer
// 6, and a block group holding a curve, a picture and a group; every
// object told apart by its id or its points.
old_job::Job DrawingToDamage() {
  old_job::Job job;
  std::vector<std::uint8_t> dib;
  {
    std::unique_ptr<CxImage> image = JobFileTest::Pixels(8, 3, 2, 5);
    const auto* d = static_cast<const std::uint8_t*>(image->GetDIB());
    dib.assign(d, d + image->GetSize());
  }
  old_job::Section bitmap;
  bitmap.record = PresetLayerInfo();
  bitmap.record.layer = 4;
  bitmap.record.mode = kLayerModeBitmap;
  for (int i = 0; i < 2; ++i) {
    old_job::Picture p;
    p.id = 40 + i;
    p.x = 10.0 * i;
    p.dib = dib;
    bitmap.pictures.push_back(p);
  }
  old_job::Section cut;
  cut.record = PresetLayerInfo();
  cut.record.layer = 2;
  for (int i = 0; i < 3; ++i) {
    old_job::Curve c;
    c.id = 20 + i;
    c.points = {Gk_Pt(i, 0, 0), Gk_Pt(i, 5, 0), Gk_Pt(i + 1, 5, 0)};
    cut.curves.push_back(c);
  }
  old_job::Curve point;
  point.id = 23;
  point.points = {Gk_Pt(9, 9, 0)};
  cut.curves.push_back(point);
  old_job::Section fill;
  fill.record = PresetLayerInfo();
  fill.record.layer = 6;
  fill.record.mode = kLayerModeEngrave;
  old_job::Group group;
  for (int i = 0; i < 3; ++i) group.members.push_back({{Gk_Pt(0, i, 0), Gk_Pt(4, i, 0)}, i});
  fill.groups = {group};
  job.sections = {bitmap, cut, fill};
  old_job::Block block;
  old_job::BlockMember curve, picture, members;
  curve.curve = cut.curves[0];
  curve.curve.layer = 2;
  picture.kind = 0;
  picture.picture = bitmap.pictures[0];
  picture.picture.layer = 4;
  members.kind = 1;
  members.group = group;
  members.group.layer = 6;
  block.members = {curve, picture, members};
  job.blocks = {block};
  return job;
}

TEST_F(JobFileLeftOutTest, AnObjectWhosePointsAreNotNumbersOpensAsIfNotThere) {
  using Job = old_job::Job;
  struct Case {
    const char* what;
    std::function<void(Job&)> damage;
    std::function<void(Job&)> without;  // the same file without the damaged objects
    double value;                       // the damage that lies first in the file
    int count;
  };
  const Case cases[] = {
      {"a polyline's x",
       [](Job& j) { j.sections[1].curves[1].points[2] = Gk_Pt(kNotANumber, 1, 0); },
       [](Job& j) { j.sections[1].curves.erase(j.sections[1].curves.begin() + 1); }, kNotANumber,
       1},
      {"a point entity's y at infinity",
       [](Job& j) { j.sections[1].curves[3].points[0] = Gk_Pt(9, kInfinity, 0); },
       [](Job& j) { j.sections[1].curves.pop_back(); }, kInfinity, 1},
      {"a group member's z",
       [](Job& j) { j.sections[2].groups[0].members[1].points[0] = Gk_Pt(0, 1, kNotANumber); },
       [](Job& j) {
         auto& m = j.sections[2].groups[0].members;
         m.erase(m.begin() + 1);
       },
       kNotANumber, 1},
      {"a picture's width", [](Job& j) { j.sections[0].pictures[1].width = kNotANumber; },
       [](Job& j) { j.sections[0].pictures.pop_back(); }, kNotANumber, 1},
      {"a picture's centre", [](Job& j) { j.sections[0].pictures[0].y = -kInfinity; },
       [](Job& j) { j.sections[0].pictures.erase(j.sections[0].pictures.begin()); }, -kInfinity, 1},
      {"a block group's curve member",
       [](Job& j) { j.blocks[0].members[0].curve.points[1] = Gk_Pt(kNotANumber, 0, 0); },
       [](Job& j) { j.blocks[0].members.erase(j.blocks[0].members.begin()); }, kNotANumber, 1},
      {"a block group's picture member",
       [](Job& j) { j.blocks[0].members[1].picture.height = kNotANumber; },
       [](Job& j) { j.blocks[0].members.erase(j.blocks[0].members.begin() + 1); }, kNotANumber, 1},
      {"a member of a block group's group",
       [](Job& j) { j.blocks[0].members[2].group.members[2].points[1] = Gk_Pt(kInfinity, 0, 0); },
       [](Job& j) { j.blocks[0].members[2].group.members.pop_back(); }, kInfinity, 1},
      {"two polylines and a picture",
       [](Job& j) {
         j.sections[1].curves[0].points[0] = Gk_Pt(kNotANumber, 0, 0);
         j.sections[1].curves[2].points[1] = Gk_Pt(kNotANumber, 0, 0);
         j.sections[0].pictures[1].x = kNotANumber;
       },
       [](Job& j) {
         auto& c = j.sections[1].curves;
         c.erase(c.begin() + 2);
         c.erase(c.begin());
         j.sections[0].pictures.pop_back();
       },
       kNotANumber, 3},
  };
  for (int layout : {9, 8, 6, 4, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("layout " + std::to_string(layout) + ": " + c.what);
      Job damaged = DrawingToDamage();
      c.damage(damaged);
      Job without = DrawingToDamage();
      c.without(without);
      WriteBytes(File("without.qmk"), old_job::Write(without, layout));
      NewDrawing();
      ASSERT_EQ(Open(File("without.qmk")), 1);
      ASSERT_TRUE(module.m_report.ok()) << module.m_report.message;
      const std::string expected = DrawingText();
      const std::vector<std::uint8_t> bytes = old_job::Write(damaged, layout);
      WriteBytes(File("damaged.qmk"), bytes);
      NewDrawing();
      ASSERT_EQ(Open(File("damaged.qmk")), 1);
      EXPECT_EQ(DrawingText(), expected);
      EXPECT_EQ(Unusable(), "");
      EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
      EXPECT_EQ(module.m_report.text_id, kTextObjectsDropped);
      EXPECT_EQ(module.m_report.detail_id, kTextObjectsNotNumbers) << module.m_report.message;
      EXPECT_EQ(module.m_report.detail_args, std::vector<std::string>{std::to_string(c.count)});
      EXPECT_EQ(module.m_report.offset, FirstPlaceOf(bytes, c.value));
    }
  }
}

// Both kinds of damage in one file: the person hears of the first in the
// file, the log keeps both.
TEST_F(JobFileLeftOutTest, TheFirstDamageIsToldAndEveryOneLogged) {
  old_job::Job job = DrawingToDamage();
  job.head.dRowGap = kNotANumber;
  job.sections[1].curves[0].points[0] = Gk_Pt(kNotANumber, 0, 0);
  WriteBytes(File("both.qmk"), old_job::Write(job, 9));
  ASSERT_EQ(Open(File("both.qmk")), 1);
  EXPECT_EQ(module.m_report.text_id, kTextArrayDropped);
  EXPECT_NE(module.m_report.message.find("damaged array values"), std::string::npos);
  EXPECT_NE(module.m_report.message.find("damaged objects: 1"), std::string::npos)
      << module.m_report.message;
  EXPECT_EQ(Unusable(), "");
}

}  // namespace
