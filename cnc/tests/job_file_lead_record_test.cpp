// The record of where a job file's leads begin can fail its check, or
// pass it and lie; either way with other damage too. None of it costs a
// lead or a block group without a word: a place the rest of the file reads
// whole with is kept, else what was left out is told. And the case the
// record exists for: a drawing whose own points spell a whole lead section
// ending where the leads would.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "base/report_texts.h"
#include "job_file_fixture.h"

// A namespace of its own: the test programs are built in unity batches.
namespace lead_record {

constexpr std::size_t kPlaceBytes = 16;  // "LPOS", the section's bytes, the check
constexpr std::size_t kEndMark = 3;

std::size_t RecordAt(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() - kEndMark - kPlaceBytes;
}

// Where a lead section of the file would end: at the record, or without
// one (as earlier builds saved) at the end mark.
std::size_t LeadsEnd(const std::vector<std::uint8_t>& bytes) {
  const bool record =
      std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(RecordAt(bytes)),
                 bytes.begin() + static_cast<std::ptrdiff_t>(RecordAt(bytes)) + 4, "LPOS");
  return record ? RecordAt(bytes) : bytes.size() - kEndMark;
}

std::size_t LastOf(const std::vector<std::uint8_t>& bytes, const std::string& text) {
  const auto at = std::find_end(bytes.begin(), bytes.end(), text.begin(), text.end());
  return at == bytes.end() ? std::string::npos : static_cast<std::size_t>(at - bytes.begin());
}

// Writes a record whose check holds, saying the leads take `lead_bytes`
// before it.
void PutRecord(std::vector<std::uint8_t>& bytes, std::uint64_t lead_bytes) {
  std::uint8_t* record = bytes.data() + RecordAt(bytes);
  std::memcpy(record, "LPOS", 4);
  std::memcpy(record + 4, &lead_bytes, 8);
  const auto check = static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), record, 12));
  std::memcpy(record + 12, &check, 4);
}

class JobFileLeadRecordTest : public JobFileTest {
 protected:
  // Six squares with leads and one without on cut layer 3, a picture on
  // bitmap layer 5, and a block group of a five-point curve, saved.
  std::vector<std::uint8_t> SavedDrawing() {
    NewDrawing();
    module.m_vUsedLay.clear();
    Use(5, kLayerModeBitmap);
    Use(3, kLayerModeCut);
    for (int i = 0; i < 7; ++i) {
      const double x = 20.0 * i;
      Dw_Lines* square = AddCurve(3, {Gk_Pt(x, 0, 0), Gk_Pt(x + 10, 0, 0), Gk_Pt(x + 10, 10, 0),
                                      Gk_Pt(x, 10, 0), Gk_Pt(x, 0, 0)});
      square->obj_tag(100 + i);
      if (i < 6)
        square->SetStartAndEndEdge(ListOf({Gk_Pt(x - 5, 0, 0), Gk_Pt(x, 0, 0)}),
                                   ListOf({Gk_Pt(x, 0, 0), Gk_Pt(x, -5, 0)}));
    }
    AddPicture(5, 8, 6, 4, Gk_Pt(0, 50, 0))->obj_tag(200);
    auto* block = new Dw_BlockNew();
    Dw_Lines* member = Curve(3, {Gk_Pt(0, 40, 0), Gk_Pt(5, 45, 0), Gk_Pt(10, 40, 0),
                                 Gk_Pt(15, 45, 0), Gk_Pt(20, 40, 0)});
    member->flag(Dw_Drawable::kHidden);
    block->object_list().add(member);
    block->build_draw();
    block->SetColor(-1, false);
    op->drawing()->add_object(block);
    EXPECT_EQ(Save(File("saved.qmk")), 1);
    const std::vector<std::uint8_t> bytes = Bytes(File("saved.qmk"));
    WriteBytes(File("sound.qmk"), bytes);
    NewDrawing();
    EXPECT_EQ(Open(File("sound.qmk")), 1);
    whole_ = DrawingText();
    leads_ = Leads();
    EXPECT_EQ(leads_.size(), 6u);
    return bytes;
  }

  // Opens `bytes`; the answer of the open.
  long OpenBytes(const std::vector<std::uint8_t>& bytes) {
    WriteBytes(File("open.qmk"), bytes);
    NewDrawing();
    return Open(File("open.qmk"));
  }

  int BlockGroups() const {
    int n = 0;
    for (Dw_Drawable* e : Entities()) n += e->object_id() == Dw_Object::kBlockNew ? 1 : 0;
    return n;
  }

  std::string whole_;
  std::map<int, std::string> leads_;
};

// One bit of the record's check flipped, and four bytes put into the block
// group's curve: the leads are found where they end at the record's place,
// and the block group that holds the bytes is left out and told.
TEST_F(JobFileLeadRecordTest, AFailedRecordWithDamageInTheBlockListKeepsEveryLead) {
  std::vector<std::uint8_t> bytes = SavedDrawing();
  bytes[RecordAt(bytes) + 13] ^= 0x04;
  const std::size_t leads = LastOf(bytes, "LEAD");
  ASSERT_NE(leads, std::string::npos);
  // Into the curve's third point, two points and the order field before the leads.
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(leads - 4 - 2 * 24 - 8), 4, 0x41);
  ASSERT_EQ(OpenBytes(bytes), 1);
  EXPECT_EQ(module.m_report.text_id, kTextBlocksDropped) << module.m_report.message;
  EXPECT_EQ(Leads(), leads_);
  EXPECT_EQ(BlockGroups(), 0);
  EXPECT_EQ(Entities().size(), 8u);
}

// A record whose check holds but which says the file has no leads, or puts
// them where the block list begins: the place the file reads whole with is
// found, and the drawing opens as it was saved.
TEST_F(JobFileLeadRecordTest, ARecordThatLiesCostsNothing) {
  const std::vector<std::uint8_t> good = SavedDrawing();
  const std::size_t leads = LastOf(good, "LEAD");
  // The block list: its count, the block group's flag, slots and member
  // count, the member's kind, flag, layer, slots, point count, points and
  // order field.
  const std::size_t list = leads - (4 + 1 + 12 + 4 + 4 + 1 + 4 + 12 + 4 + 5 * 24 + 4);
  std::int32_t blocks = 0;
  std::memcpy(&blocks, good.data() + list, 4);
  ASSERT_EQ(blocks, 1);
  struct Case {
    const char* what;
    std::uint64_t lead_bytes;
  };
  for (const Case& c :
       {Case{"no leads", 0}, Case{"leads from the block list's start", RecordAt(good) - list}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = good;
    PutRecord(bytes, c.lead_bytes);
    ASSERT_EQ(OpenBytes(bytes), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(DrawingText(), whole_);
    EXPECT_EQ(Leads(), leads_);
  }
}

// A record that says the file has no leads, and the squares' section, the
// last before the block list, counting one more than it holds: the reading
// the rest of the file agrees with is found all the same, and the count is
// told.
TEST_F(JobFileLeadRecordTest, ARecordThatLiesBesideACountTooHigh) {
  std::vector<std::uint8_t> bytes = SavedDrawing();
  PutRecord(bytes, 0);
  auto i32 = [&](std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  // The picture's section comes first, its count after its colour; the
  // squares' section follows the picture's record: its id, slots 0 and 2,
  // flag, pixel size, slot 10, place and size, pixels and order field.
  const std::size_t pictures = 84 + 2 * 264 + 3 + 136 + 4;
  ASSERT_EQ(i32(pictures), 1);
  const std::size_t picture = pictures + 4;
  const std::size_t squares =
      picture + 13 + 4 + 4 + 32 + static_cast<std::size_t>(i32(picture + 13)) + 4 + 4;
  ASSERT_EQ(i32(squares), 7);
  const std::int32_t eight = 8;
  std::memcpy(bytes.data() + squares, &eight, 4);
  ASSERT_EQ(OpenBytes(bytes), 1);
  EXPECT_EQ(module.m_report.text_id, kTextSectionCountTooHigh) << module.m_report.message;
  EXPECT_EQ(module.m_report.detail_args, (std::vector<std::string>{"3", "8", "7"}));
  EXPECT_EQ(DrawingText(), whole_);
  EXPECT_EQ(Leads(), leads_);
}

// Bytes that nothing reads between the block list and the record, in front
// of the leads, after them, or in a file without leads: which part they
// belong to nobody can tell, and the person is told what was left out.
TEST_F(JobFileLeadRecordTest, BytesNothingReadBeforeTheRecordAreTold) {
  const std::vector<std::uint8_t> good = SavedDrawing();
  const std::size_t leads = LastOf(good, "LEAD");
  const std::vector<std::uint8_t> junk(8, 0x5A);
  struct Case {
    const char* what;
    std::size_t at;
  };
  for (const Case& c : {Case{"before the leads", leads}, Case{"after the leads", RecordAt(good)}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = good;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(c.at), junk.begin(), junk.end());
    // The record still counts back from itself.
    ASSERT_EQ(OpenBytes(bytes), 1);
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
    EXPECT_EQ(module.m_report.text_id, kTextBlocksDropped) << module.m_report.message;
    EXPECT_EQ(BlockGroups(), 0);
    EXPECT_EQ(Entities().size(), 8u);
    // What went is named: the block group, and the leads when the bytes
    // stand where the record says they begin.
    const bool leads_told = module.m_report.message.find("damaged leads") != std::string::npos;
    EXPECT_EQ(leads_told, Leads().empty());
  }
  // A drawing without leads.
  NewDrawing();
  Use(3, kLayerModeCut);
  AddCurve(3, {Gk_Pt(0, 0, 0), Gk_Pt(1, 1, 0)});
  auto* block = new Dw_BlockNew();
  Dw_Lines* member = Curve(3, {Gk_Pt(0, 40, 0), Gk_Pt(5, 45, 0)});
  member->flag(Dw_Drawable::kHidden);
  block->object_list().add(member);
  block->build_draw();
  block->SetColor(-1, false);
  op->drawing()->add_object(block);
  ASSERT_EQ(Save(File("plain.qmk")), 1);
  std::vector<std::uint8_t> bytes = Bytes(File("plain.qmk"));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(RecordAt(bytes)), junk.begin(),
               junk.end());
  ASSERT_EQ(OpenBytes(bytes), 1);
  EXPECT_EQ(module.m_report.text_id, kTextBlocksDropped) << module.m_report.message;
  EXPECT_EQ(module.m_report.detail_id, report_text::kJobBlocksBeforeLeads);
  EXPECT_EQ(module.m_report.lines,
            (std::vector<ReadReport::Line>{{report_text::kJobBlocksLeftOut, {"1", "1", "1"}}}));
}

// The case the record exists for: the last block group's curve, with the
// order field after it, spells a whole lead section (its mark, its length,
// one entry for curve record 0 with a cutting path of one point) that ends
// where the leads of a drawing without leads would end. The record says
// the drawing has none: the drawing opens as it was saved, and with the
// block group before it damaged, that block group goes, told, and no lead
// is taken from the spelling. So too with the record's check failing, or
// without a record (a file of an earlier build): the spelling is tried as
// a place of the leads, and given up.
TEST_F(JobFileLeadRecordTest, PointsSpellingAWholeLeadSectionAreNoLeads) {
  enum class Record { kTrue, kCheckFlipped, kNone };
  auto spelt_drawing = [&](bool damaged, Record record) {
    NewDrawing();
    Use(3, kLayerModeCut);
    AddCurve(3, {Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 10, 0)})->obj_tag(1);
    auto add_block = [&](std::vector<Gk_Pt> points) {
      auto* block = new Dw_BlockNew();
      Dw_Lines* member = Curve(3, std::move(points));
      member->flag(Dw_Drawable::kHidden);
      member->user_data()[12] = 0;  // the order field that ends the spelling
      block->object_list().add(member);
      block->build_draw();
      block->SetColor(-1, false);
      op->drawing()->add_object(block);
    };
    add_block({Gk_Pt(0, 40, 0), Gk_Pt(5, 45, 0)});
    // "LEAD" and the length 44 (the count, and an entry of an index, three
    // point counts and one point); the count 1 and the index 0; no lead-in
    // and no lead-out; a path of one point whose first four bytes are the
    // rest of this x, its last four the order field.
    const std::uint64_t words[] = {0x0000002C4441454Cull, 1, 0, 1, 0, 0};
    std::vector<Gk_Pt> spelling;
    for (int i = 0; i < 2; ++i)
      spelling.emplace_back(std::bit_cast<double>(words[3 * i]),
                            std::bit_cast<double>(words[3 * i + 1]),
                            std::bit_cast<double>(words[3 * i + 2]));
    add_block(spelling);
    EXPECT_EQ(Save(File("spelt.qmk")), 1);
    std::vector<std::uint8_t> bytes = Bytes(File("spelt.qmk"));
    if (record == Record::kCheckFlipped) bytes[RecordAt(bytes) + 13] ^= 0x04;
    if (record == Record::kNone) {
      const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(RecordAt(bytes));
      bytes.erase(at, at + kPlaceBytes);
    }
    const std::size_t mark = LastOf(bytes, "LEAD");
    EXPECT_NE(mark, std::string::npos);
    EXPECT_EQ(mark + 8 + 44, LeadsEnd(bytes)) << "the spelling ends where the leads would";
    if (damaged) {
      // The first block group's member count, made negative: back from the
      // spelling over the second member's head (kind, flag, layer, slots,
      // point count), the second block group's (flag, slots, member count)
      // and the whole first member.
      constexpr std::size_t kMemberHead = 4 + 1 + 4 + 12 + 4;
      constexpr std::size_t kBlockHead = 1 + 12 + 4;
      const std::size_t count = mark - kMemberHead - kBlockHead - (kMemberHead + 2 * 24 + 4) - 4;
      std::int32_t members = 0;
      std::memcpy(&members, bytes.data() + count, 4);
      EXPECT_EQ(members, 1);
      members = -1;
      std::memcpy(bytes.data() + count, &members, 4);
    }
    return bytes;
  };
  for (const Record record : {Record::kTrue, Record::kCheckFlipped, Record::kNone}) {
    SCOPED_TRACE(record == Record::kTrue           ? "the record"
                 : record == Record::kCheckFlipped ? "the record's check flipped"
                                                   : "no record");
    ASSERT_EQ(OpenBytes(spelt_drawing(false, record)), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_TRUE(Leads().empty());
    EXPECT_EQ(BlockGroups(), 2);
    // Damaged without a record, the spelling is as likely the leads as
    // anything: which it is, no reader can tell.
    if (record == Record::kNone) continue;
    ASSERT_EQ(OpenBytes(spelt_drawing(true, record)), 1);
    EXPECT_EQ(module.m_report.text_id, kTextBlocksDropped) << module.m_report.message;
    EXPECT_EQ(module.m_report.detail_id, report_text::kJobNegativeMemberCount);
    EXPECT_TRUE(Leads().empty()) << "no lead read from a drawing's own points";
    EXPECT_EQ(BlockGroups(), 0);
    EXPECT_EQ(Entities().size(), 1u);
  }
}

// The last curve's point count made 0 ends its section a curve early, so
// that the leads name a curve record the file no longer holds: the leads
// go, and are told, whatever the record of their place says (here that
// the file has none).
TEST_F(JobFileLeadRecordTest, LeadsOfACurveCutShortAreToldWhateverTheRecordSays) {
  NewDrawing();
  Use(3, kLayerModeCut);
  for (int i = 0; i < 6; ++i) {
    const double x = 20.0 * i;
    Dw_Lines* square = AddCurve(3, {Gk_Pt(x, 0, 0), Gk_Pt(x + 10, 0, 0), Gk_Pt(x + 10, 10, 0),
                                    Gk_Pt(x, 10, 0), Gk_Pt(x, 0, 0)});
    square->obj_tag(100 + i);
    square->SetStartAndEndEdge(ListOf({Gk_Pt(x - 5, 0, 0), Gk_Pt(x, 0, 0)}),
                               ListOf({Gk_Pt(x, 0, 0), Gk_Pt(x, -5, 0)}));
  }
  ASSERT_EQ(Save(File("saved.qmk")), 1);
  std::vector<std::uint8_t> good = Bytes(File("saved.qmk"));
  // The last square's count comes before its first point, (100, 0, 0).
  const double first[] = {100.0, 0.0, 0.0};
  const auto at =
      std::search(good.begin(), good.end(), reinterpret_cast<const std::uint8_t*>(first),
                  reinterpret_cast<const std::uint8_t*>(first) + 24);
  ASSERT_NE(at, good.end());
  const std::size_t count = static_cast<std::size_t>(at - good.begin()) - 4;
  std::int32_t points = 0;
  std::memcpy(&points, good.data() + count, 4);
  ASSERT_EQ(points, 5);
  good[count] = 0;
  enum class Record { kTrue, kNone, kSaysNone };
  for (const Record record : {Record::kTrue, Record::kNone, Record::kSaysNone}) {
    SCOPED_TRACE(record == Record::kTrue   ? "the record"
                 : record == Record::kNone ? "no record"
                                           : "a record saying the file has no leads");
    std::vector<std::uint8_t> bytes = good;
    if (record == Record::kSaysNone) PutRecord(bytes, 0);
    if (record == Record::kNone) {
      const auto record_at = bytes.begin() + static_cast<std::ptrdiff_t>(RecordAt(bytes));
      bytes.erase(record_at, record_at + kPlaceBytes);
    }
    ASSERT_EQ(OpenBytes(bytes), 1);
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
    EXPECT_NE(module.m_report.message.find(
                  "damaged leads: leads for curve record 5, which holds no polyline"),
              std::string::npos)
        << module.m_report.message;
    EXPECT_TRUE(Leads().empty());
  }
}

}  // namespace lead_record
