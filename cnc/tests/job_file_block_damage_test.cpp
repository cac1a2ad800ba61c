// Damage in a job file's block list costs the block groups, never the
// leads after them nor the drawing before them: the list is read within the
// bytes it has (up to the lead section, when the file has one), and a block
// group whose bytes cannot be one is left out, with the block groups after
// it, and the person is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/report_texts.h"
#include "job_file_fixture.h"

namespace {

// The picture member's bitmap: 8 bits, 4 x 2 pixels.
constexpr std::int32_t kPictureBytes = 40 + 256 * 4 + 2 * 4;

std::size_t Find(const std::vector<std::uint8_t>& bytes, const std::vector<std::int32_t>& values) {
  std::vector<std::uint8_t> pattern(values.size() * 4);
  std::memcpy(pattern.data(), values.data(), pattern.size());
  const auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
  return at == bytes.end() ? 0 : static_cast<std::size_t>(at - bytes.begin());
}

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

// Where the fields of the saved file lie.
struct Places {
  std::size_t list = 0;     // the block count
  std::size_t second = 0;   // the second block group's member count
  std::size_t picture = 0;  // its picture's byte count
  std::size_t group = 0;    // its group member's kind
  std::size_t curve = 0;    // its curve member's kind
  std::size_t leads = 0;    // the lead section's mark (the end mark without one)
};

Places PlacesIn(const std::vector<std::uint8_t>& bytes) {
  Places p;
  // The picture member: kind 0, flag, layer 5, its byte count and -1.
  p.picture = Find(bytes, {kPictureBytes, -1});
  p.second = p.picture - 4 - 1 - 4 - 4;
  // The first block group: flag, three slots, count 1; its curve member:
  // kind, flag, layer, three slots, 2 points and the order field.
  p.list = p.second - 12 - 1 - (4 + 1 + 4 + 12 + 4 + 48 + 4) - (1 + 12 + 4) - 4;
  p.group = p.picture + 4 + 4 + 32 + static_cast<std::size_t>(kPictureBytes) + 4;
  // The group: kind, flag, layer, count 2, each member 2 points with its
  // count and order field.
  p.curve = p.group + 4 + 1 + 4 + 4 + 2 * (4 + 48 + 4);
  const char kMark[] = "LEAD";
  const auto mark = std::search(bytes.begin(), bytes.end(), kMark, kMark + 4);
  p.leads = mark == bytes.end() ? bytes.size() - 3 : static_cast<std::size_t>(mark - bytes.begin());
  return p;
}

class JobFileBlockDamageTest : public JobFileTest {
 protected:
  static Dw_Drawable* Hidden(Dw_Drawable* e) {
    e->flag(Dw_Drawable::kHidden);
    return e;
  }
  static void Close(Dw_BlockNew* block) {
    block->build_draw();
    block->SetColor(-1, false);
  }

  // Six squares on cut layer 3, tagged 1 to 6, each with a lead-in and a
  // lead-out; then a block group of one curve, and one of five members: a
  // picture, a group, a curve, a point and a block group of its own.
  void BuildDrawing(bool with_leads) {
    Use(3, kLayerModeCut);
    for (int i = 0; i < 6; ++i) {
      const double x = 20.0 * i;
      Dw_Lines* c = AddCurve(3, {Gk_Pt(x, 0, 0), Gk_Pt(x + 10, 0, 0), Gk_Pt(x + 10, 10, 0),
                                 Gk_Pt(x, 10, 0), Gk_Pt(x, 0, 0)});
      c->obj_tag(i + 1);
      if (with_leads)
        c->SetStartAndEndEdge(ListOf({Gk_Pt(x - 5, 0, 0), Gk_Pt(x, 0, 0)}),
                              ListOf({Gk_Pt(x, 0, 0), Gk_Pt(x, -5, 0)}));
    }
    auto* first = new Dw_BlockNew();
    first->object_list().add(Hidden(Curve(3, {Gk_Pt(0, 20, 0), Gk_Pt(5, 25, 0)})));
    Close(first);
    op->drawing()->add_object(first);

    auto* second = new Dw_BlockNew();
    auto* picture = new Dw_Image();
    picture->image(Pixels(8, 4, 2, 7).release());
    picture->center(Gk_Pt(50, 50, 0));
    picture->width(4);
    picture->height(2);
    picture->build_draw();
    module.SetColor_one(5, picture);
    second->object_list().add(Hidden(picture));
    auto* group = new Dw_Group(nullptr, nullptr);
    for (int i = 0; i < 2; ++i)
      group->object_list().add(Curve(10, {Gk_Pt(i, 30, 0), Gk_Pt(i, 33, 0)}));
    module.SetColor_one(10, group);
    group->build_draw();
    second->object_list().add(Hidden(group));
    second->object_list().add(
        Hidden(Curve(3, {Gk_Pt(4, 40, 0), Gk_Pt(5, 45, 0), Gk_Pt(6, 40, 0)})));
    auto* point = new Dw_Point(Gk_Pt(1, 50, 0));
    point->build_draw();
    module.SetColor_one(7, point);
    second->object_list().add(Hidden(point));
    auto* nested = new Dw_BlockNew();
    nested->object_list().add(Hidden(Curve(3, {Gk_Pt(8, 60, 0), Gk_Pt(9, 61, 0)})));
    nested->build_draw();
    second->object_list().add(Hidden(nested));
    Close(second);
    op->drawing()->add_object(second);
  }

  // The drawing saved; the file's bytes and places, and the block groups
  // it opens with.
  struct Saved {
    std::vector<std::uint8_t> bytes;
    Places at;
    std::vector<std::string> blocks;
  };
  Saved SaveAndOpen() {
    EXPECT_EQ(Save(File("good.qmk")), 1);
    Saved saved{Bytes(File("good.qmk")), {}, {}};
    saved.at = PlacesIn(saved.bytes);
    EXPECT_GT(saved.at.picture, 0u);
    NewDrawing();
    EXPECT_EQ(Open(File("good.qmk")), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    saved.blocks = Blocks();
    EXPECT_EQ(saved.blocks.size(), 2u);
    return saved;
  }
  std::vector<std::string> Blocks() const {
    std::vector<std::string> out;
    for (Dw_Drawable* e : Entities())
      if (e->object_id() == Dw_Object::kBlockNew) out.push_back(Describe(*e));
    return out;
  }
  int Curves() const {
    const std::vector<Dw_Drawable*> all = Entities();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](Dw_Drawable* e) {
      return e->object_id() == Dw_Object::kLines;
    }));
  }
};

TEST_F(JobFileBlockDamageTest, ADamagedBlockGroupCostsTheBlockGroupsNotTheLeads) {
  BuildDrawing(true);
  const std::map<int, std::string> leads = Leads();
  ASSERT_EQ(leads.size(), 6u);
  const auto [good, at, blocks] = SaveAndOpen();
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(Leads(), leads);
  // The block count and the member counts are where the file says.
  std::int32_t count = 0;
  std::memcpy(&count, good.data() + at.list, 4);
  ASSERT_EQ(count, 2);
  std::memcpy(&count, good.data() + at.second, 4);
  ASSERT_EQ(count, 5);

  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::int32_t>> puts;
    int detail;
    std::size_t kept;  // block groups kept: the first, or none
  };
  const Case cases[] = {
      {"a picture member's byte count 5 over", {{at.picture, kPictureBytes + 5}}, 0, 1},
      {"a picture member's byte count 5 short", {{at.picture, kPictureBytes - 5}}, 0, 1},
      {"a picture member's byte count past the leads", {{at.picture, 1 << 20}}, 0, 1},
      {"two negative member counts",
       {{at.second, -5}, {at.group + 9, -2}},
       report_text::kJobNegativeMemberCount,
       1},
      {"a negative member count of a group in a block group",
       {{at.group + 9, -2}},
       report_text::kJobNegativeMemberCount,
       1},
      {"a negative number of block groups",
       {{at.list, -1}},
       report_text::kJobNegativeMemberCount,
       0},
      {"more block groups than the list holds",
       {{at.list, 3}},
       report_text::kJobBlocksIntoLeads,
       2},
      {"a member of kind 7", {{at.group, 7}}, report_text::kJobBlockMemberKind, 1},
      {"a member of kind -1", {{at.group, -1}}, report_text::kJobBlockMemberKind, 1},
      {"a curve member on layer 4000", {{at.curve + 5, 4000}}, report_text::kJobLayerIndex, 1},
      {"a picture member on layer -3", {{at.picture - 4, -3}}, report_text::kJobLayerIndex, 1},
      {"a group member on layer 46", {{at.group + 5, 46}}, report_text::kJobLayerIndex, 1},
      // Every member reads well and the list ends before the leads: which
      // block group is wrong, nobody can tell.
      {"a member count 2 short", {{at.second, 3}}, report_text::kJobBlocksBeforeLeads, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = good;
    for (const auto& [where, value] : c.puts) Put(bytes, where, value);
    WriteBytes(File("bad.qmk"), bytes);
    NewDrawing();
    ASSERT_EQ(Open(File("bad.qmk")), 1);
    EXPECT_EQ(Leads(), leads);
    EXPECT_EQ(Curves(), 6);
    // An open reverses the entities' order: the first block group is last.
    const std::vector<std::string> kept = Blocks();
    EXPECT_TRUE(kept ==
                std::vector<std::string>(blocks.end() - static_cast<long>(c.kept), blocks.end()))
        << kept.size() << " block groups";
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
    EXPECT_EQ(module.m_report.text_id, kTextBlocksDropped) << module.m_report.message;
    EXPECT_NE(module.m_report.detail_id, 0) << module.m_report.message;
    if (c.detail != 0) {
      EXPECT_EQ(module.m_report.detail_id, c.detail) << module.m_report.message;
    }
    EXPECT_GE(module.m_report.offset, static_cast<std::int64_t>(at.list));
    EXPECT_LE(module.m_report.offset, static_cast<std::int64_t>(at.leads));

    // What was read is what a save writes, and opens whole.
    ASSERT_EQ(Save(File("again.qmk")), 1);
    NewDrawing();
    ASSERT_EQ(Open(File("again.qmk")), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(Leads(), leads);
    std::vector<std::string> again = Blocks(), expected = kept;
    std::sort(again.begin(), again.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(again == expected) << again.size() << " block groups";
  }
}

// Without a lead section the list ends with the file: a block group read out
// of step is found out all the same, and the curves stay.
TEST_F(JobFileBlockDamageTest, WithoutLeadsADamagedBlockGroupIsToldToo) {
  BuildDrawing(false);
  const auto [good, at, blocks] = SaveAndOpen();
  ASSERT_FALSE(HasFailure());
  for (const std::int32_t size : {kPictureBytes + 5, kPictureBytes - 5, 1 << 20}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> bytes = good;
    Put(bytes, at.picture, size);
    WriteBytes(File("bad.qmk"), bytes);
    NewDrawing();
    ASSERT_EQ(Open(File("bad.qmk")), 1);
    EXPECT_EQ(Curves(), 6);
    EXPECT_TRUE(Blocks() == std::vector<std::string>{blocks.back()}) << Blocks().size();
    EXPECT_EQ(module.m_report.text_id, kTextBlocksDropped) << module.m_report.message;
  }
}

// A block member's layer is stored, and one that names no layer is damage
// to the reader: the writer leaves such a member out and says so, and what
// it writes opens whole.
TEST_F(JobFileBlockDamageTest, ABlockMemberOnNoLayerIsNotSaved) {
  Use(3, kLayerModeCut);
  for (const int layer : {-1, kLayerCount}) {
    SCOPED_TRACE(layer);
    NewDrawing();
    auto* block = new Dw_BlockNew();
    block->object_list().add(Hidden(Curve(3, {Gk_Pt(0, 0, 0), Gk_Pt(1, 1, 0)})));
    Dw_Lines* stray = Curve(3, {Gk_Pt(2, 2, 0), Gk_Pt(3, 3, 0)});
    stray->SetColor(layer, false);
    block->object_list().add(Hidden(stray));
    Close(block);
    op->drawing()->add_object(block);
    ASSERT_EQ(Save(File("stray.qmk")), 1);
    EXPECT_EQ(module.m_report.skipped, 1);
    EXPECT_NE(module.m_report.message.find("1 on no layer in use"), std::string::npos)
        << module.m_report.message;
    NewDrawing();
    ASSERT_EQ(Open(File("stray.qmk")), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    const std::vector<Dw_Drawable*> read = Entities();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(static_cast<Dw_BlockNew*>(read[0])->object_list().size(), 1);
  }
}

// A group of a layer section whose member count is below zero is read out
// of step from there on: the file is refused, and says why.
TEST_F(JobFileBlockDamageTest, ANegativeGroupMemberCountIsDamage) {
  Use(10, kLayerModeEngrave);
  AddGroup(10, 2, 0, false);
  AddGroup(10, 3, 0, false);
  ASSERT_EQ(Save(File("groups.qmk")), 1);
  std::vector<std::uint8_t> bytes = Bytes(File("groups.qmk"));
  // The first group record: its flag byte, fill flag 0 and 2 members of 3
  // points; the count is what follows them.
  const std::size_t at = Find(bytes, {0, 2, 3}) + 4;
  ASSERT_GT(at, 4u);
  Put(bytes, at, -2);
  WriteBytes(File("bad.qmk"), bytes);
  NewDrawing();
  const std::string before = Everything();
  EXPECT_EQ(Open(File("bad.qmk")), -1);
  EXPECT_EQ(module.m_report.detail_id, report_text::kJobNegativeMemberCount)
      << module.m_report.message;
  EXPECT_EQ(module.m_report.offset, static_cast<std::int64_t>(at));
  EXPECT_EQ(Everything(), before);
}

}  // namespace
