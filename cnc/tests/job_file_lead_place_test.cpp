// Where a job file's leads lie is found by their place, never by a search
// a drawing's own bytes can fool: a point or a pixel whose bytes spell the
// lead section's mark and a length that ends it at the end mark costs
// nothing, in the files this program saves and in those of earlier builds
// (whose place record is missing). Layer sections are read within the bytes
// before the leads: a count one too high never reads them as entities.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/report_texts.h"
#include "job_file_fixture.h"

namespace {

constexpr std::size_t kPlaceBytes = 16;  // the record of where the leads begin
constexpr std::size_t kEndMark = 3;

// A file as earlier builds saved it: without the record of the leads' place.
std::vector<std::uint8_t> EarlierBuild(std::vector<std::uint8_t> bytes) {
  EXPECT_EQ(std::string(bytes.end() - kEndMark - kPlaceBytes, bytes.end() - kEndMark - 12), "LPOS");
  bytes.erase(bytes.end() - kEndMark - kPlaceBytes, bytes.end() - kEndMark);
  return bytes;
}

// The last place the bytes of `value` begin; npos when nowhere.
std::size_t LastOf(const std::vector<std::uint8_t>& bytes, const void* value, std::size_t size) {
  const auto* v = static_cast<const std::uint8_t*>(value);
  const auto at = std::find_end(bytes.begin(), bytes.end(), v, v + size);
  return at == bytes.end() ? std::string::npos : static_cast<std::size_t>(at - bytes.begin());
}

// The length a mark at `mark` needs for its section to end exactly where
// the end mark begins.
std::int64_t LengthToEndMark(const std::vector<std::uint8_t>& bytes, std::size_t mark) {
  return static_cast<std::int64_t>(bytes.size() - kEndMark) - static_cast<std::int64_t>(mark) - 8;
}

// An x between 1 and 4 whose bytes 2 to 5 spell "LEAD" and whose bytes 6
// and 7, before a y of 10 (whose first two bytes are zero), read `length`
// (16368 to 16399).
double Spelling(std::uint16_t length) {
  std::uint64_t bits = 0x5C3Au;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint64_t>("LEAD"[i]) << (16 + 8 * i);
  bits |= static_cast<std::uint64_t>(length) << 48;
  return std::bit_cast<double>(bits);
}

enum class Saved { kNow, kEarlierBuild };

class JobFileLeadPlaceTest : public JobFileTest {
 protected:
  // A new drawing of no layer in use (an open sets the layers in use).
  void Fresh() {
    NewDrawing();
    module.m_vUsedLay.clear();
  }

  // Bytes to open: the file as saved now, or as an earlier build saved it.
  std::vector<std::uint8_t> SavedBytes(Saved how) {
    EXPECT_EQ(Save(File("saved.qmk")), 1);
    std::vector<std::uint8_t> bytes = Bytes(File("saved.qmk"));
    return how == Saved::kNow ? bytes : EarlierBuild(bytes);
  }

  // A circle of 680 points whose point `special` is (x, 10) and a square,
  // each with a lead-in and a lead-out, on cut layer 3, and a block group
  // of one curve.
  void BuildCircleAndSquare(int special, double x) {
    Fresh();
    Use(3, kLayerModeCut);
    std::vector<Gk_Pt> circle;
    for (int i = 0; i < 680; ++i) {
      const double a = 2 * M_PI * i / 680;
      circle.emplace_back(i == special ? x : 10 * std::sin(a),
                          i == special ? 10.0 : 10 * std::cos(a), 0);
    }
    circle.push_back(circle.front());
    Dw_Lines* c = AddCurve(3, circle);
    c->obj_tag(1);
    c->SetStartAndEndEdge(ListOf({Gk_Pt(0, 15, 0), circle.front()}),
                          ListOf({circle.front(), Gk_Pt(5, 15, 0)}));
    Dw_Lines* square = AddCurve(
        3, {Gk_Pt(20, 0, 0), Gk_Pt(30, 0, 0), Gk_Pt(30, 10, 0), Gk_Pt(20, 10, 0), Gk_Pt(20, 0, 0)});
    square->obj_tag(2);
    square->SetStartAndEndEdge(ListOf({Gk_Pt(15, 0, 0), Gk_Pt(20, 0, 0)}),
                               ListOf({Gk_Pt(20, 0, 0), Gk_Pt(20, -5, 0)}));
    auto* block = new Dw_BlockNew();
    Dw_Lines* member = Curve(3, {Gk_Pt(0, 40, 0), Gk_Pt(5, 45, 0)});
    member->flag(Dw_Drawable::kHidden);
    block->object_list().add(member);
    block->build_draw();
    block->SetColor(-1, false);
    op->drawing()->add_object(block);
  }

  // Opens `bytes` and expects the drawing whole: nothing reported, every
  // lead of `leads` and `entities` top-level entities.
  void ExpectOpensWhole(const std::vector<std::uint8_t>& bytes,
                        const std::map<int, std::string>& leads, std::size_t entities) {
    WriteBytes(File("open.qmk"), bytes);
    NewDrawing();
    ASSERT_EQ(Open(File("open.qmk")), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(Leads(), leads);
    EXPECT_EQ(Entities().size(), entities);
  }
};

// The circle's point is saved twice, in its layer section and in the
// cutting path among the leads; the later one spells the mark.
TEST_F(JobFileLeadPlaceTest, APointSpellingTheLeadMarkCostsNeitherTheBlockNorTheLeads) {
  for (const Saved how : {Saved::kNow, Saved::kEarlierBuild}) {
    SCOPED_TRACE(how == Saved::kNow ? "saved now" : "saved by an earlier build");
    // Move the point along the circle until a length of 16368 to 16399
    // ends a section from its mark at the end mark, then spell that length.
    int special = 400;
    std::int64_t length = 0;
    for (int tries = 0; tries < 4; ++tries) {
      BuildCircleAndSquare(special, Spelling(16384));
      const std::vector<std::uint8_t> bytes = SavedBytes(how);
      const double x = Spelling(16384);
      const std::size_t at = LastOf(bytes, &x, 8);
      ASSERT_NE(at, std::string::npos);
      length = LengthToEndMark(bytes, at + 2);
      if (length >= 16368 && length <= 16399) break;
      special += static_cast<int>(std::lround(static_cast<double>(length - 16384) / 24));
    }
    ASSERT_GE(length, 16368);
    ASSERT_LE(length, 16399);
    BuildCircleAndSquare(special, Spelling(static_cast<std::uint16_t>(length)));
    const std::map<int, std::string> leads = Leads();
    ASSERT_EQ(leads.size(), 2u);
    const std::vector<std::uint8_t> bytes = SavedBytes(how);
    const double x = Spelling(static_cast<std::uint16_t>(length));
    const std::size_t at = LastOf(bytes, &x, 8);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 2,
                          bytes.begin() + static_cast<std::ptrdiff_t>(at) + 6),
              "LEAD");
    ASSERT_EQ(LengthToEndMark(bytes, at + 2), length) << "the spelt section ends at the end mark";

    ExpectOpensWhole(bytes, leads, 3);
    // Saved again, it opens whole again.
    ExpectOpensWhole(SavedBytes(how), leads, 3);
  }
}

// A block picture of 8 x 4 pixels (8 bits, so that a row is 8 bytes) whose
// top row, the last the file holds of it, spells the mark and a length
// that ends a section at the end mark; with and without leads.
TEST_F(JobFileLeadPlaceTest, PixelsSpellingTheLeadMarkCostNeitherTheBlockNorTheLeads) {
  for (const bool with_leads : {false, true})
    for (const Saved how : {Saved::kNow, Saved::kEarlierBuild}) {
      SCOPED_TRACE(std::string(with_leads ? "with leads" : "without leads") +
                   (how == Saved::kNow ? ", saved now" : ", saved by an earlier build"));
      const std::uint8_t kRow[8] = {'T', 'O', 'P', ' ', 'R', 'O', 'W', '!'};
      auto build = [&](const std::uint8_t* row) {
        Fresh();
        Use(3, kLayerModeCut);
        Dw_Lines* square = AddCurve(3, {Gk_Pt(20, 0, 0), Gk_Pt(30, 0, 0), Gk_Pt(30, 10, 0),
                                        Gk_Pt(20, 10, 0), Gk_Pt(20, 0, 0)});
        square->obj_tag(2);
        if (with_leads)
          square->SetStartAndEndEdge(ListOf({Gk_Pt(15, 0, 0), Gk_Pt(20, 0, 0)}),
                                     ListOf({Gk_Pt(20, 0, 0), Gk_Pt(20, -5, 0)}));
        auto* picture = new Dw_Image();
        std::unique_ptr<CxImage> pixels = Pixels(8, 8, 4, 3);
        std::memcpy(pixels->GetBits(3), row, 8);
        picture->image(pixels.release());
        picture->center(Gk_Pt(50, 50, 0));
        picture->width(8);
        picture->height(4);
        picture->build_draw();
        module.SetColor_one(5, picture);
        picture->flag(Dw_Drawable::kHidden);
        auto* block = new Dw_BlockNew();
        block->object_list().add(picture);
        block->build_draw();
        block->SetColor(-1, false);
        op->drawing()->add_object(block);
      };
      build(kRow);
      std::vector<std::uint8_t> bytes = SavedBytes(how);
      const std::size_t row = LastOf(bytes, kRow, 8);
      ASSERT_NE(row, std::string::npos);
      const auto length = static_cast<std::uint32_t>(LengthToEndMark(bytes, row));
      std::uint8_t spelt[8] = {'L', 'E', 'A', 'D'};
      std::memcpy(spelt + 4, &length, 4);
      build(spelt);
      const std::map<int, std::string> leads = Leads();
      ASSERT_EQ(leads.size(), with_leads ? 1u : 0u);
      bytes = SavedBytes(how);
      ASSERT_EQ(LastOf(bytes, spelt, 8), row);
      ExpectOpensWhole(bytes, leads, 2);
      if (HasFailure()) return;
    }
}

// The drawings of earlier builds open as they always did, leads and all;
// only the record of the leads' place is new.
TEST_F(JobFileLeadPlaceTest, FilesOfEarlierBuildsOpenAsBefore) {
  for (const bool with_leads : {false, true}) {
    SCOPED_TRACE(with_leads ? "with leads" : "without leads");
    Fresh();
    BuildMixedDrawing();
    if (with_leads) {
      Dw_Lines* square = AddCurve(3, {Gk_Pt(20, 0, 0), Gk_Pt(30, 0, 0), Gk_Pt(30, 10, 0),
                                      Gk_Pt(20, 10, 0), Gk_Pt(20, 0, 0)});
      square->obj_tag(2);
      square->SetStartAndEndEdge(ListOf({Gk_Pt(15, 0, 0), Gk_Pt(20, 0, 0)}),
                                 ListOf({Gk_Pt(20, 0, 0), Gk_Pt(20, -5, 0)}));
    }
    const std::map<int, std::string> leads = Leads();
    ASSERT_EQ(leads.empty(), !with_leads);
    const std::vector<std::uint8_t> now = SavedBytes(Saved::kNow);
    WriteBytes(File("now.qmk"), now);
    NewDrawing();
    ASSERT_EQ(Open(File("now.qmk")), 1);
    const std::string whole = DrawingText();

    WriteBytes(File("earlier.qmk"), EarlierBuild(now));
    NewDrawing();
    ASSERT_EQ(Open(File("earlier.qmk")), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(DrawingText(), whole);
    EXPECT_EQ(Leads(), leads);
  }
}

// A drawing with leads an earlier build saved, kept as it saved it: it opens
// whole, and saved now and opened again it keeps every lead.
TEST_F(JobFileLeadPlaceTest, ADrawingAnEarlierBuildSavedKeepsItsLeads) {
  const std::filesystem::path earlier =
      std::filesystem::path(QUELMARK_TEST_DATA) / "jobfile" / "earlier_build_leads.qmk";
  const std::vector<std::uint8_t> bytes = Bytes(earlier);
  ASSERT_NE(LastOf(bytes, "LEAD", 4), std::string::npos);
  ASSERT_EQ(LastOf(bytes, "LPOS", 4), std::string::npos);
  Fresh();
  ASSERT_EQ(Open(earlier), 1);
  EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
  const std::map<int, std::string> leads = Leads();
  EXPECT_FALSE(leads.empty());
  const std::size_t entities = Entities().size();
  ExpectOpensWhole(SavedBytes(Saved::kNow), leads, entities);
}

// A damaged record of the leads' place: the leads are searched for as in
// the files of earlier builds, and found.
TEST_F(JobFileLeadPlaceTest, ADamagedPlaceRecordFallsBackToTheSearch) {
  BuildCircleAndSquare(-1, 0.0);
  const std::map<int, std::string> leads = Leads();
  const std::vector<std::uint8_t> good = SavedBytes(Saved::kNow);
  const std::size_t record = good.size() - kEndMark - kPlaceBytes;
  for (std::size_t at : {record, record + 4, record + 11, record + 12}) {
    SCOPED_TRACE(at - record);
    std::vector<std::uint8_t> bytes = good;
    bytes[at] ^= 0x10;
    ExpectOpensWhole(bytes, leads, 3);
  }
}

// Bytes lost or put in before the leads shift them, not the record of
// where they begin, which counts back from itself: the block group they
// fall in is left out and told, and the leads stay.
TEST_F(JobFileLeadPlaceTest, BytesLostOrPutInBeforeTheLeadsCostOnlyWhatTheyTouch) {
  BuildCircleAndSquare(-1, 0.0);
  const std::map<int, std::string> leads = Leads();
  const std::vector<std::uint8_t> good = SavedBytes(Saved::kNow);
  // The block group's curve member: its second point, (5, 45, 0).
  const double x = 5.0, y = 45.0;
  std::vector<std::uint8_t> point(16);
  std::memcpy(point.data(), &x, 8);
  std::memcpy(point.data() + 8, &y, 8);
  const std::size_t at = LastOf(good, point.data(), point.size());
  ASSERT_NE(at, std::string::npos);
  for (const int change : {-5, 14}) {
    SCOPED_TRACE(change);
    std::vector<std::uint8_t> bytes = good;
    const auto where = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    if (change < 0)
      bytes.erase(where, where - change);
    else
      bytes.insert(where, static_cast<std::size_t>(change), 0x41);
    WriteBytes(File("open.qmk"), bytes);
    Fresh();
    ASSERT_EQ(Open(File("open.qmk")), 1);
    EXPECT_EQ(module.m_report.text_id, kTextBlocksDropped) << module.m_report.message;
    EXPECT_EQ(Leads(), leads);
    EXPECT_EQ(Entities().size(), 2u);
  }
}

// Six leaded squares and an unleaded one on cut layer 3 and a picture on
// layer 5, the picture's section last or the squares'. Where each section's
// count lies in the saved bytes is returned through the pointers.
class JobFileSectionCountTest : public JobFileLeadPlaceTest {
 protected:
  static constexpr std::int32_t kFirstTag = 0x3C3C0001;
  static constexpr std::int32_t kPictureTag = 0x3D3D0001;

  std::vector<std::uint8_t> SquaresAndPicture(bool picture_last, Saved how,
                                              std::size_t* curve_count_at,
                                              std::size_t* picture_count_at) {
    Fresh();
    if (picture_last) Use(3, kLayerModeCut);
    Use(5, kLayerModeBitmap);
    if (!picture_last) Use(3, kLayerModeCut);
    for (int i = 0; i < 7; ++i) {
      const double x = 20.0 * i;
      Dw_Lines* square = AddCurve(3, {Gk_Pt(x, 0, 0), Gk_Pt(x + 10, 0, 0), Gk_Pt(x + 10, 10, 0),
                                      Gk_Pt(x, 10, 0), Gk_Pt(x, 0, 0)});
      square->obj_tag(kFirstTag + i);
      if (i < 6)
        square->SetStartAndEndEdge(ListOf({Gk_Pt(x - 5, 0, 0), Gk_Pt(x, 0, 0)}),
                                   ListOf({Gk_Pt(x, 0, 0), Gk_Pt(x, -5, 0)}));
    }
    AddPicture(5, 8, 6, 4, Gk_Pt(0, 50, 0))->obj_tag(kPictureTag);
    EXPECT_EQ(Leads().size(), 6u);
    std::vector<std::uint8_t> bytes = SavedBytes(how);
    // A section's count comes right before the id of its first record.
    *picture_count_at = LastOf(bytes, &kPictureTag, 4) - 4;
    *curve_count_at = std::string::npos;
    for (std::int32_t tag = kFirstTag; tag < kFirstTag + 7; ++tag)
      *curve_count_at = std::min(*curve_count_at, LastOf(bytes, &tag, 4) - 4);
    return bytes;
  }

  static void AddToCount(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t was,
                         std::int32_t more) {
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data() + at, 4);
    ASSERT_EQ(count, was);
    count += more;
    std::memcpy(bytes.data() + at, &count, 4);
  }
};

// A count too high in the last layer section runs it on over the block
// list into the leads: every entity it holds, the block list and every
// lead are kept, the damage is told (so Save asks before writing over the
// file), and a save writes a sound file.
TEST_F(JobFileSectionCountTest, ACountTooHighInTheLastSectionKeepsEveryEntityAndLead) {
  struct Case {
    const char* what;
    bool picture_last;
    std::int32_t more;
  };
  for (const Case& c : {Case{"the picture section last, its count 1 to 2", true, 1},
                        Case{"the curve section last, its count 7 to 8", false, 1},
                        Case{"the curve section last, its count 7 to 9", false, 2}})
    for (const Saved how : {Saved::kNow, Saved::kEarlierBuild}) {
      SCOPED_TRACE(std::string(c.what) + (how == Saved::kNow ? ", saved now" : ", earlier build"));
      std::size_t curves_at = 0, picture_at = 0;
      std::vector<std::uint8_t> bytes =
          SquaresAndPicture(c.picture_last, how, &curves_at, &picture_at);
      // The drawing as the sound file opens.
      WriteBytes(File("sound.qmk"), bytes);
      NewDrawing();
      ASSERT_EQ(Open(File("sound.qmk")), 1);
      const std::map<int, std::string> leads = Leads();
      ASSERT_EQ(leads.size(), 6u);
      const std::string whole = DrawingText();
      AddToCount(bytes, c.picture_last ? picture_at : curves_at, c.picture_last ? 1 : 7, c.more);
      WriteBytes(File("count.qmk"), bytes);
      NewDrawing();
      ASSERT_EQ(Open(File("count.qmk")), 1);
      EXPECT_FALSE(module.m_report.ok());
      EXPECT_EQ(module.m_report.text_id, kTextSectionCountTooHigh) << module.m_report.message;
      EXPECT_EQ(module.m_report.detail_id, report_text::kJobSectionCountTooHigh);
      const std::string held = c.picture_last ? "1" : "7";
      EXPECT_EQ(module.m_report.detail_args,
                (std::vector<std::string>{c.picture_last ? "5" : "3",
                                          std::to_string(std::stoi(held) + c.more), held}));
      EXPECT_EQ(Leads(), leads);
      EXPECT_EQ(Entities().size(), 8u);
      EXPECT_EQ(DrawingText(), whole);
      ExpectOpensWhole(SavedBytes(Saved::kNow), leads, 8);
      if (HasFailure()) return;
    }
}

// The last square cut short by 8 bytes runs on into the leads: bytes lost
// from an entity are no count too high, and the file stays refused with
// nothing of the leads' bytes read as entities.
TEST_F(JobFileSectionCountTest, AnEntityOfTheLastSectionCutShortIsRefused) {
  for (const Saved how : {Saved::kNow, Saved::kEarlierBuild}) {
    SCOPED_TRACE(how == Saved::kNow ? "saved now" : "earlier build");
    std::size_t curves_at = 0, picture_at = 0;
    std::vector<std::uint8_t> bytes = SquaresAndPicture(false, how, &curves_at, &picture_at);
    // The last square's last point ends 4 bytes (its order) before the
    // block list's count, which the leads follow.
    const std::size_t leads_at = LastOf(bytes, "LEAD", 4);
    ASSERT_NE(leads_at, std::string::npos);
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(leads_at - 4 - 4 - 12);
    bytes.erase(from, from + 8);
    WriteBytes(File("cut.qmk"), bytes);
    NewDrawing();
    EXPECT_EQ(Open(File("cut.qmk")), -1);
    EXPECT_EQ(module.m_report.detail_id, report_text::kJobSectionIntoLeads)
        << module.m_report.message;
    EXPECT_TRUE(Entities().empty());
  }
}

}  // namespace
