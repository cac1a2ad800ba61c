// A layer section that counts more entities than it holds, wherever it
// stands: its reading runs on over the next section or the block list,
// reads their bytes as entities or fails on them. The reader finds where
// the next part begins by the reading the rest of the file agrees with:
// every entity, block group and lead opens, the count is told, and what a
// save then writes is the drawing as it was, nothing read from another
// part's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/report_texts.h"
#include "job_file_fixture.h"

// A namespace of its own: the test programs are built in unity batches.
namespace section_count {

constexpr std::size_t kPlaceBytes = 16;  // the record of where the leads begin
constexpr std::size_t kEndMark = 3;

std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Where each layer section of a file of the newest layout keeps its count,
// found by walking the file as its records' sizes say.
std::vector<std::size_t> SectionCounts(const std::vector<std::uint8_t>& b) {
  const std::int32_t n = I32At(b, 80);
  std::vector<std::int32_t> modes;
  for (std::int32_t i = 0; i < n; ++i)
    modes.push_back(I32At(b, 84 + 264 * static_cast<std::size_t>(i) + 32));
  std::size_t p = 84 + 264 * static_cast<std::size_t>(n) + 3 + 136;
  std::vector<std::size_t> counts;
  for (const std::int32_t mode : modes) {
    p += 4;  // the colour
    counts.push_back(p);
    const std::int32_t count = I32At(b, p);
    p += 4;
    for (std::int32_t i = 0; i < count; ++i) {
      if (mode == kLayerModeBitmap) {
        // id, slots 0 and 2, flag, then the size of the pixels
        const std::int32_t size = I32At(b, p + 13);
        p += 13 + 8 + 32 + static_cast<std::size_t>(size) + 4;
      } else if (mode == kLayerModeEngrave || mode == kLayerModeCutAfterEngrave) {
        const std::int32_t members = I32At(b, p + 5);
        p += 9;
        for (std::int32_t m = 0; m < members; ++m)
          p += 4 + 24 * static_cast<std::size_t>(I32At(b, p)) + 4;
      } else {
        // id, slots 0 and 2, flag, slots 6 to 8, then the point count
        p += 25 + 4 + 24 * static_cast<std::size_t>(I32At(b, p + 25)) + 4;
      }
    }
  }
  return counts;
}

// What the block list holds besides the sections.
enum class BlockGroup {
  kNone,          // an empty block list
  kCurve,         // one block group of a short curve
  kPictureFirst,  // a picture, then a curve
  kLongCurve,     // one curve of 800 points
};

class JobFileCountTooHighTest : public JobFileTest {
 protected:
  // Sections in `order`: P a picture on bitmap layer 5, C seven squares on
  // cut layer 3 (six of them with leads when `leads`), G two groups on
  // engraving layer 9; then the block list. The bytes as saved now, or as
  // an earlier build saved them (without the record of the leads' place).
  std::vector<std::uint8_t> Saved(const std::string& order, BlockGroup block, bool leads,
                                  bool earlier) {
    NewDrawing();
    module.m_vUsedLay.clear();
    for (const char c : order) {
      if (c == 'P') Use(5, kLayerModeBitmap);
      if (c == 'C') Use(3, kLayerModeCut);
      if (c == 'G') Use(9, kLayerModeEngrave);
    }
    for (int i = 0; i < 7; ++i) {
      const double x = 20.0 * i;
      Dw_Lines* square = AddCurve(3, {Gk_Pt(x, 0, 0), Gk_Pt(x + 10, 0, 0), Gk_Pt(x + 10, 10, 0),
                                      Gk_Pt(x, 10, 0), Gk_Pt(x, 0, 0)});
      square->obj_tag(100 + i);
      if (leads && i < 6)
        square->SetStartAndEndEdge(ListOf({Gk_Pt(x - 5, 0, 0), Gk_Pt(x, 0, 0)}),
                                   ListOf({Gk_Pt(x, 0, 0), Gk_Pt(x, -5, 0)}));
    }
    AddPicture(5, 8, 6, 4, Gk_Pt(0, 50, 0))->obj_tag(200);
    if (order.find('G') != std::string::npos) {
      AddGroup(9, 2, 1, false);
      AddGroup(9, 3, 0, true);
    }
    if (block != BlockGroup::kNone) AddBlockGroup(block);
    EXPECT_EQ(Save(File("saved.qmk")), 1);
    std::vector<std::uint8_t> bytes = Bytes(File("saved.qmk"));
    if (earlier) {
      EXPECT_EQ(std::string(bytes.end() - kEndMark - kPlaceBytes, bytes.end() - kEndMark - 12),
                "LPOS");
      bytes.erase(bytes.end() - kEndMark - kPlaceBytes, bytes.end() - kEndMark);
    }
    return bytes;
  }

  void AddBlockGroup(BlockGroup kind) {
    auto* block = new Dw_BlockNew();
    if (kind == BlockGroup::kPictureFirst) {
      auto* picture = new Dw_Image();
      picture->image(Pixels(8, 5, 4, 99).release());
      picture->center(Gk_Pt(-1, -2, 0));
      picture->width(3);
      picture->height(2);
      picture->build_draw();
      module.SetColor_one(5, picture);
      picture->flag(Dw_Drawable::kHidden);
      block->object_list().add(picture);
    }
    std::vector<Gk_Pt> points;
    const int k = kind == BlockGroup::kLongCurve ? 800 : 3;
    for (int i = 0; i < k; ++i) points.emplace_back(i * 0.1, (i % 7) * 0.3, 0);
    Dw_Lines* member = Curve(3, points);
    member->flag(Dw_Drawable::kHidden);
    block->object_list().add(member);
    block->build_draw();
    block->SetColor(-1, false);
    op->drawing()->add_object(block);
  }

  static void Raise(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t more) {
    const std::int32_t count = I32At(bytes, at) + more;
    std::memcpy(bytes.data() + at, &count, 4);
  }

  // The entities' descriptions in an order of their own: an opening
  // reverses the order of the entities it reads.
  std::vector<std::string> Contents() const {
    std::vector<std::string> all;
    for (Dw_Drawable* e : Entities()) all.push_back(Describe(*e));
    std::sort(all.begin(), all.end());
    return all;
  }

  // The layer of section `s` of `order`.
  static std::string LayerOf(const std::string& order, std::size_t s) {
    return order[s] == 'P' ? "5" : order[s] == 'C' ? "3" : "9";
  }
};

TEST_F(JobFileCountTooHighTest, AnySectionKeepsEveryEntityBlockGroupAndLead) {
  const char* orders[] = {"PC", "CP", "PCG", "CGP", "GPC"};
  for (const char* order : orders)
    for (const BlockGroup block :
         {BlockGroup::kNone, BlockGroup::kCurve, BlockGroup::kPictureFirst, BlockGroup::kLongCurve})
      for (const bool leads : {true, false})
        for (const bool earlier : {false, true}) {
          const std::vector<std::uint8_t> sound = Saved(order, block, leads, earlier);
          WriteBytes(File("sound.qmk"), sound);
          NewDrawing();
          ASSERT_EQ(Open(File("sound.qmk")), 1);
          ASSERT_TRUE(module.m_report.ok()) << module.m_report.message;
          const std::string whole = DrawingText();
          const std::map<int, std::string> kept = Leads();
          ASSERT_EQ(kept.size(), leads ? 6u : 0u);
          const std::vector<std::size_t> counts = SectionCounts(sound);
          ASSERT_EQ(counts.size(), std::strlen(order));
          for (std::size_t s = 0; s < counts.size(); ++s)
            for (const std::int32_t more : {1, 2}) {
              SCOPED_TRACE(std::string(order) + ", block " +
                           std::to_string(static_cast<int>(block)) +
                           (leads ? ", leads" : ", no leads") +
                           (earlier ? ", earlier build" : ", saved now") + ", section " +
                           std::to_string(s) + " +" + std::to_string(more));
              std::vector<std::uint8_t> bytes = sound;
              const std::int32_t held = I32At(bytes, counts[s]);
              Raise(bytes, counts[s], more);
              WriteBytes(File("count.qmk"), bytes);
              NewDrawing();
              ASSERT_EQ(Open(File("count.qmk")), 1) << module.m_report.message;
              EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
              EXPECT_EQ(module.m_report.text_id, kTextSectionCountTooHigh)
                  << module.m_report.message;
              EXPECT_EQ(module.m_report.detail_id, report_text::kJobSectionCountTooHigh);
              EXPECT_EQ(module.m_report.detail_args,
                        (std::vector<std::string>{LayerOf(order, s), std::to_string(held + more),
                                                  std::to_string(held)}));
              EXPECT_EQ(module.m_report.offset, static_cast<std::int64_t>(counts[s]));
              EXPECT_TRUE(module.m_report.only_counts_corrected);
              EXPECT_EQ(DrawingText(), whole);
              EXPECT_EQ(Leads(), kept);
              // Saved, it opens whole, as it was.
              const std::vector<std::string> contents = Contents();
              ASSERT_EQ(Save(File("again.qmk")), 1);
              NewDrawing();
              ASSERT_EQ(Open(File("again.qmk")), 1);
              EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
              EXPECT_EQ(Contents(), contents);
              EXPECT_EQ(Leads(), kept);
              if (HasFailure()) return;
            }
        }
}

// Counts too high in two sections at once: both are found and both told,
// the first under the heading, the second on the lines after it; nothing
// of the file was left out. With array counts that make too many copies
// besides, the array values are left out, and the report no longer says
// that only counts were corrected.
TEST_F(JobFileCountTooHighTest, TwoSectionsCountingTooManyAreBothTold) {
  const std::vector<std::uint8_t> sound = Saved("PCG", BlockGroup::kPictureFirst, true, false);
  WriteBytes(File("sound.qmk"), sound);
  NewDrawing();
  ASSERT_EQ(Open(File("sound.qmk")), 1);
  const std::string whole = DrawingText();
  const std::map<int, std::string> kept = Leads();
  const std::vector<std::size_t> counts = SectionCounts(sound);
  std::vector<std::uint8_t> bytes = sound;
  Raise(bytes, counts[0], 1);
  Raise(bytes, counts[2], 3);
  WriteBytes(File("count.qmk"), bytes);
  NewDrawing();
  ASSERT_EQ(Open(File("count.qmk")), 1);
  EXPECT_EQ(DrawingText(), whole);
  EXPECT_EQ(Leads(), kept);
  EXPECT_EQ(module.m_report.text_id, kTextSectionCountTooHigh);
  EXPECT_EQ(module.m_report.detail_args, (std::vector<std::string>{"5", "2", "1"}));
  EXPECT_EQ(module.m_report.lines, (std::vector<ReadReport::Line>{
                                       {kTextSectionCountTooHigh, {}},
                                       {report_text::kJobSectionCountTooHigh, {"9", "5", "2"}}}));
  EXPECT_TRUE(module.m_report.only_counts_corrected);

  // The array preview's row count opens the state block after the records.
  const std::int32_t rows = 2000000000;
  std::memcpy(bytes.data() + 84 + 264 * static_cast<std::size_t>(I32At(bytes, 80)) + 3, &rows, 4);
  WriteBytes(File("count-array.qmk"), bytes);
  NewDrawing();
  ASSERT_EQ(Open(File("count-array.qmk")), 1);
  EXPECT_EQ(DrawingText(), whole);
  EXPECT_EQ(module.m_report.text_id, kTextArrayDropped) << module.m_report.message;
  EXPECT_FALSE(module.m_report.only_counts_corrected);
}

}  // namespace section_count
