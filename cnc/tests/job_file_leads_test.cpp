// Leads across saving and opening: they travel after the block list, where
// every reader of the layout has always stopped, so the rest of the file is
// byte for byte what the drawing saves without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "base/report_texts.h"
#include "geomkit/lists/point_list.h"
#include "job_file_fixture.h"

namespace {

const std::vector<Gk_Pt> kSquare = {Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 10, 0),
                                    Gk_Pt(0, 10, 0), Gk_Pt(0, 0, 0)};

class JobFileLeadsTest : public JobFileTest {
 protected:
  // Squares on cut layer 3 with the three kinds of cutting path a lead
  // command leaves, tagged 1 to 3: lead-in and lead-out, a lead-in alone,
  // and leads with an overcut set as the path itself.
  void AddLeadedSquares() {
    Dw_Lines* both = AddCurve(3, kSquare);
    both->SetStartAndEndEdge(ListOf({Gk_Pt(-5, 0, 0), Gk_Pt(0, 0, 0)}),
                             ListOf({Gk_Pt(0, 0, 0), Gk_Pt(0, -5, 0)}));
    Dw_Lines* in_only = AddCurve(3, {Gk_Pt(20, 0, 0), Gk_Pt(30, 0, 0), Gk_Pt(30, 10, 0),
                                     Gk_Pt(20, 10, 0), Gk_Pt(20, 0, 0)});
    in_only->SetStartAndEndEdge(ListOf({Gk_Pt(25, 5, 0), Gk_Pt(25, 0, 0)}), Gk_Pt_List());
    Dw_Lines* overcut = AddCurve(3, {Gk_Pt(40, 0, 0), Gk_Pt(50, 0, 0), Gk_Pt(50, 10, 0),
                                     Gk_Pt(40, 10, 0), Gk_Pt(40, 0, 0)});
    overcut->SetStartAndEndEdge(ListOf({Gk_Pt(35, 0, 0), Gk_Pt(40, 0, 0)}),
                                ListOf({Gk_Pt(42, 0, 0), Gk_Pt(42, -5, 0)}));
    const Gk_Pt path[] = {Gk_Pt(35, 0, 0), Gk_Pt(40, 0, 0), Gk_Pt(50, 0, 0), Gk_Pt(50, 10, 0),
                          Gk_Pt(40, 10, 0), Gk_Pt(40, 0, 0), Gk_Pt(42, 0, 0), Gk_Pt(42, -5, 0)};
    overcut->edge_New().init(8, path);
    int tag = 1;
    for (Dw_Lines* l : {both, in_only, overcut}) l->obj_tag(tag++);
  }
  void RemoveLeads() {
    for (Dw_Drawable* e : Entities())
      if (auto* g = dynamic_cast<Dw_Geom*>(e); g != nullptr && e->object_id() != Dw_Object::kPoint) {
        g->DeleteStartAndEndEdge(true, true);
        g->UpEdgeNew();
      }
  }
};

TEST_F(JobFileLeadsTest, LeadsComeBackAndTheRestOfTheFileIsAsWithoutThem) {
  BuildMixedDrawing();
  AddLeadedSquares();
  const std::map<int, std::string> leads = Leads();
  ASSERT_EQ(leads.size(), 3u);
  ASSERT_EQ(Save(File("leads.qmk")), 1);
  RemoveLeads();
  ASSERT_TRUE(Leads().empty());
  ASSERT_EQ(Save(File("plain.qmk")), 1);

  // Everything a reader reads, up to the end of the block list, is the same;
  // the leads sit between it and the record of where they begin.
  const auto with = Bytes(File("leads.qmk"));
  const auto without = Bytes(File("plain.qmk"));
  ASSERT_GT(with.size(), without.size());
  const std::size_t body = without.size() - 3 - 16;
  EXPECT_TRUE(std::equal(without.begin(), without.begin() + static_cast<std::ptrdiff_t>(body),
                         with.begin()));
  EXPECT_EQ(std::string(with.begin() + static_cast<std::ptrdiff_t>(body),
                        with.begin() + static_cast<std::ptrdiff_t>(body) + 4),
            "LEAD");
  EXPECT_EQ(std::string(with.end() - 19, with.end() - 15), "LPOS");
  EXPECT_EQ(std::string(without.end() - 19, without.end() - 15), "LPOS");
  EXPECT_EQ(std::string(with.end() - 3, with.end()), "qj0");

  NewDrawing();
  ASSERT_EQ(Open(File("plain.qmk")), 1);
  const std::string plain = DrawingText();
  NewDrawing();
  ASSERT_EQ(Open(File("leads.qmk")), 1);
  EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
  EXPECT_EQ(Leads(), leads);
  EXPECT_EQ(DrawingText(), plain) << "the leads change nothing else";
  for (Dw_Drawable* e : Entities())
    if (e->obj_tag() == 1) {
      EXPECT_DOUBLE_EQ(e->all_rect().rb().y(), -5.0) << "the box holds the leads";
    }

  // Saved again, the file carries them on.
  ASSERT_EQ(Save(File("again.qmk")), 1);
  NewDrawing();
  ASSERT_EQ(Open(File("again.qmk")), 1);
  EXPECT_EQ(Leads(), leads);
}

// The room the leads use: a reader of the layout reads the block list and
// stops, whatever follows before the end mark.
TEST_F(JobFileLeadsTest, WhatFollowsTheBlockListIsPassedOver) {
  BuildMixedDrawing();
  ASSERT_EQ(Save(File("plain.qmk")), 1);
  NewDrawing();
  ASSERT_EQ(Open(File("plain.qmk")), 1);
  const std::string plain = DrawingText();
  for (const std::string& tail : {std::string("LEA"), std::string("not a lead section at all"),
                                 std::string("LEAX\x08\0\0\0\1\0\0\0\0\0\0\0", 16)}) {
    SCOPED_TRACE(tail);
    auto bytes = Bytes(File("plain.qmk"));
    bytes.insert(bytes.end() - 3, tail.begin(), tail.end());
    WriteBytes(File("tail.qmk"), bytes);
    NewDrawing();
    ASSERT_EQ(Open(File("tail.qmk")), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(DrawingText(), plain);
  }
}

// The leads are this program's own, after all a reader of the layout
// reads: a damaged section costs every lead, never the drawing, and the
// person is told.
TEST_F(JobFileLeadsTest, ADamagedLeadSectionDropsEveryLeadAndKeepsTheDrawing) {
  Use(3, kLayerModeCut);
  AddPoint(3, Gk_Pt(1, 2, 0));  // curve record 0
  AddLeadedSquares();           // curve records 1 to 3
  ASSERT_EQ(Save(File("good.qmk")), 1);
  RemoveLeads();
  ASSERT_EQ(Save(File("plain.qmk")), 1);
  NewDrawing();
  ASSERT_EQ(Open(File("plain.qmk")), 1);
  const std::string plain = DrawingText();
  const auto good = Bytes(File("good.qmk"));
  const char kMark[] = "LEAD";
  const auto found = std::find_end(good.begin(), good.end(), kMark, kMark + 4);
  ASSERT_NE(found, good.end());
  const auto mark = static_cast<std::size_t>(found - good.begin());
  auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  std::int32_t length = 0;
  for (int i = 3; i >= 0; --i)
    length = (length << 8) | good[mark + 4 + static_cast<std::size_t>(i)];
  struct Case {
    const char* what;
    std::size_t at;  // from the mark
    std::int32_t value;
  };
  const Case cases[] = {
      {"a length beyond the file", 4, 1 << 20},
      {"a length short of the entries", 4, 40},
      // Every entry reads well, and the section still does not add up.
      {"a length a byte beyond the entries", 4, length + 1},
      {"more entries than fit", 8, 1 << 24},
      {"a negative entry count", 8, -1},
      {"leads for a point", 12, 0},
      {"leads for a curve record that is not there", 12, 4},
      {"a negative point count", 16, -2},
      {"more lead points than the file holds", 16, 1 << 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = good;
    put(bytes, mark + c.at, c.value);
    WriteBytes(File("bad.qmk"), bytes);
    NewDrawing();
    EXPECT_EQ(Open(File("bad.qmk")), 1);
    EXPECT_EQ(DrawingText(), plain);
    EXPECT_TRUE(Leads().empty());
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
    EXPECT_EQ(module.m_report.text_id, kTextLeadsDropped);
    EXPECT_NE(module.m_report.detail_id, 0) << module.m_report.message;
    EXPECT_GE(module.m_report.offset, static_cast<std::int64_t>(mark));
  }
  NewDrawing();
  ASSERT_EQ(Open(File("good.qmk")), 1);
  EXPECT_TRUE(module.m_report.ok());
  EXPECT_EQ(Leads().size(), 3u);
}

// A lead point is a place the head is sent to: one that is not a number,
// or lies further from its curve than any table reaches, is damage however
// well the section adds up. It costs its own curve its leads and no other
// curve its own.
TEST_F(JobFileLeadsTest, ALeadPointNoTableReachesCostsOnlyItsCurveItsLeads) {
  Use(3, kLayerModeCut);
  AddLeadedSquares();
  std::map<int, std::string> kept = Leads();
  ASSERT_EQ(kept.size(), 3u);
  kept.erase(3);
  ASSERT_EQ(Save(File("good.qmk")), 1);
  NewDrawing();
  ASSERT_EQ(Open(File("good.qmk")), 1);
  const std::string whole = DrawingText();
  const auto good = Bytes(File("good.qmk"));
  // The last entry (the square with the overcut, tag 3) ends the section,
  // before the record of its place and the end mark: its lead-in and
  // lead-out of two points and its path of eight, each after its count.
  const std::size_t end = good.size() - 16 - 3;
  const std::size_t path = end - 8 * 24;
  const std::size_t lead_out = path - 4 - 2 * 24;
  const std::size_t lead_in = lead_out - 4 - 2 * 24;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::size_t at;  // of the damage
    std::vector<std::uint8_t> bytes;
    std::size_t point;  // where the first damaged point begins
  };
  auto number = [](double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    std::vector<std::uint8_t> b(8);
    for (int i = 0; i < 8; ++i)
      b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    return b;
  };
  const Case cases[] = {
      // From the last byte of the first lead-out point's y: y reads about
      // -1.4e306, z is not a number, and the next point's x reads 131072.
      {"16 bytes of 0xFF inside the last lead's points", lead_out + 15,
       std::vector<std::uint8_t>(16, 0xFF), lead_out},
      {"a lead-in point a million kilometres out", lead_in + 24, number(1e9), lead_in + 24},
      {"a lead-out point at minus infinity", lead_out + 24 + 8, number(-inf), lead_out + 24},
      {"a cut path point that is not a number", path + 3 * 24 + 16, number(nan), path + 3 * 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
    WriteBytes(File("bad.qmk"), bytes);
    NewDrawing();
    EXPECT_EQ(Open(File("bad.qmk")), 1);
    EXPECT_EQ(Leads(), kept);
    EXPECT_EQ(Entities().size(), 3u);
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
    EXPECT_EQ(module.m_report.text_id, kTextSomeLeadsDropped);
    EXPECT_EQ(module.m_report.detail_id, report_text::kLeadsFarFromCurves)
        << module.m_report.message;
    EXPECT_EQ(module.m_report.detail_args, std::vector<std::string>{"1"});
    EXPECT_EQ(module.m_report.offset, static_cast<std::int64_t>(c.point));
    // Saved again, the file opens whole: the curve without its leads.
    ASSERT_EQ(Save(File("again.qmk")), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    NewDrawing();
    ASSERT_EQ(Open(File("again.qmk")), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(Leads(), kept);
  }
  // The sound file, for comparison.
  NewDrawing();
  ASSERT_EQ(Open(File("good.qmk")), 1);
  EXPECT_TRUE(module.m_report.ok());
  EXPECT_EQ(DrawingText(), whole);
}

// A drawing imported at the wrong scale: one square has a corner at
// x = 3,000,000 mm, finite but beyond any table. Its cutting path holds that
// corner; the save writes it and every opening after gives it back, with
// the leads of every square.
TEST_F(JobFileLeadsTest, ACornerBeyondAnyTableKeepsEveryLeadAcrossSaves) {
  Use(3, kLayerModeCut);
  for (int i = 0; i < 6; ++i) {
    const double x = 20.0 * i;
    const double far = i == 3 ? 3000000.0 : x + 10;
    Dw_Lines* square = AddCurve(3, {Gk_Pt(x, 0, 0), Gk_Pt(far, 0, 0), Gk_Pt(x + 10, 10, 0),
                                    Gk_Pt(x, 10, 0), Gk_Pt(x, 0, 0)});
    square->obj_tag(10 + i);
    square->SetStartAndEndEdge(ListOf({Gk_Pt(x - 5, 0, 0), Gk_Pt(x, 0, 0)}),
                               ListOf({Gk_Pt(x, 0, 0), Gk_Pt(x, -5, 0)}));
  }
  const std::map<int, std::string> leads = Leads();
  ASSERT_EQ(leads.size(), 6u);
  ASSERT_NE(leads.at(13).find("3000000"), std::string::npos) << "the path holds the far corner";
  for (const char* name : {"first.qmk", "second.qmk"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Save(File(name)), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    NewDrawing();
    ASSERT_EQ(Open(File(name)), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(Leads(), leads);
  }
}

// A lead no reader would take, one that starts further from its curve than
// any table reaches: the save leaves it out and says so, the file opens
// whole, and every other curve keeps its leads.
TEST_F(JobFileLeadsTest, LeadsNoReaderTakesAreLeftOutOfTheSaveAndTold) {
  Use(3, kLayerModeCut);
  AddLeadedSquares();
  Dw_Lines* far = AddCurve(3, kSquare);
  far->obj_tag(4);
  far->SetStartAndEndEdge(ListOf({Gk_Pt(-5000000, 0, 0), Gk_Pt(0, 0, 0)}), Gk_Pt_List());
  std::map<int, std::string> kept = Leads();
  ASSERT_EQ(kept.size(), 4u);
  kept.erase(4);
  ASSERT_EQ(Save(File("far.qmk")), 1);
  EXPECT_EQ(module.m_report.skipped, 1);
  EXPECT_EQ(module.m_report.detail_id, kTextLeadsNotSaved);
  EXPECT_EQ(module.m_report.detail_args, std::vector<std::string>{"1"});
  EXPECT_TRUE(module.m_report.lines.empty());
  NewDrawing();
  ASSERT_EQ(Open(File("far.qmk")), 1);
  EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
  EXPECT_EQ(Entities().size(), 4u);
  EXPECT_EQ(Leads(), kept);
}

// A curve whose points are not all numbers is left out when its file is
// opened, and costs no other curve its leads: saved with a path that is its
// contour, it carries no lead entry; saved with leads of its own, its entry
// goes with it. Saved again, the file opens whole.
TEST_F(JobFileLeadsTest, ACurveLeftOutCostsNoOtherCurveItsLeads) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const bool own_leads : {false, true}) {
    SCOPED_TRACE(own_leads ? "with leads of its own" : "without leads");
    NewDrawing();
    Use(3, kLayerModeCut);
    AddLeadedSquares();
    Dw_Lines* broken =
        AddCurve(3, {Gk_Pt(60, 0, 0), Gk_Pt(nan, 5, 0), Gk_Pt(70, 0, 0), Gk_Pt(60, 0, 0)});
    broken->obj_tag(4);
    if (own_leads)
      broken->SetStartAndEndEdge(ListOf({Gk_Pt(55, 0, 0), Gk_Pt(60, 0, 0)}), Gk_Pt_List());
    std::map<int, std::string> kept = Leads();
    kept.erase(4);
    ASSERT_EQ(kept.size(), 3u);
    ASSERT_EQ(Save(File("broken.qmk")), 1);
    const auto bytes = Bytes(File("broken.qmk"));
    const char kMark[] = "LEAD";
    const auto mark = std::find_end(bytes.begin(), bytes.end(), kMark, kMark + 4);
    ASSERT_NE(mark, bytes.end());
    std::int32_t entries = 0;
    std::memcpy(&entries, &*(mark + 8), 4);
    EXPECT_EQ(entries, own_leads ? 4 : 3);

    NewDrawing();
    ASSERT_EQ(Open(File("broken.qmk")), 1);
    EXPECT_EQ(Entities().size(), 3u);
    EXPECT_EQ(Leads(), kept);
    EXPECT_EQ(module.m_report.text_id, kTextObjectsDropped) << module.m_report.message;
    EXPECT_EQ(module.m_report.detail_args, std::vector<std::string>{"1"});

    ASSERT_EQ(Save(File("again.qmk")), 1);
    NewDrawing();
    ASSERT_EQ(Open(File("again.qmk")), 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(Leads(), kept);
  }
}

}  // namespace
