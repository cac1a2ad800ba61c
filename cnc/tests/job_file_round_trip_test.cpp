// Saving and opening again: the same bytes, every stored field back, the
// layer colours kept, and the entity order each opening reverses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "job_file_fixture.h"

namespace {

using JobFileRoundTripTest = JobFileTest;

// Where the 4-byte little-endian value first occurs in the file.
std::ptrdiff_t OffsetOf(const std::vector<std::uint8_t>& bytes, std::int32_t value) {
  // Little-endian byte order: 0x01020304 is searched for as 04 03 02 01.
  const std::uint8_t pattern[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 24)};
  auto it = std::search(bytes.begin(), bytes.end(), pattern, pattern + 4);
  // -1 when the pattern does not occur.
  return it == bytes.end() ? -1 : it - bytes.begin();
}

// Sorted so two drawings compare equal whatever their entity order, which each opening reverses.
std::vector<std::string> SortedDescriptions(const std::vector<Dw_Drawable*>& entities) {
  std::vector<std::string> out;
  for (Dw_Drawable* e : entities) out.push_back(JobFileTest::Describe(*e));
  std::sort(out.begin(), out.end());
  return out;
}

// Every entity and member, recursively.
void ForEachEntity(const std::vector<Dw_Drawable*>& entities,
                   const std::function<void(Dw_Drawable&)>& visit) {
  for (Dw_Drawable* e : entities) {
    visit(*e);
    // Only groups and blocks are descended into; their members are visited after the container
    // itself.
    if (e->object_id() == Dw_Object::kGroup || e->object_id() == Dw_Object::kBlockNew) {
      std::vector<Dw_Drawable*> members;
      for (Gk_Void_Node* n = static_cast<Dw_Container*>(e)->object_list().head(); n != nullptr;
           n = n->next())
        members.push_back(static_cast<Dw_Drawable*>(n->entity()));
      ForEachEntity(members, visit);
    }
  }
}

TEST_F(JobFileRoundTripTest, SavingTwiceIsIdenticalAndEachOpeningReversesTheSections) {
  BuildMixedDrawing();
  ASSERT_EQ(Save(File("a.qmk")), 1);
  ASSERT_EQ(Save(File("a2.qmk")), 1);
  const auto a = Bytes(File("a.qmk"));
  EXPECT_EQ(a, Bytes(File("a2.qmk")));
  EXPECT_EQ(module.m_report.skipped, 0);

  NewDrawing();
  // Open reverses each section, so b differs from a in order only; opening b reverses it again, so
  // c must equal a.
  ASSERT_EQ(Open(File("a.qmk")), 1);
  ASSERT_EQ(Save(File("b.qmk")), 1);
  NewDrawing();
  ASSERT_EQ(Open(File("b.qmk")), 1);
  ASSERT_EQ(Save(File("c.qmk")), 1);
  const auto b = Bytes(File("b.qmk"));
  EXPECT_EQ(Bytes(File("c.qmk")), a);
  ASSERT_EQ(b.size(), a.size());
  EXPECT_NE(b, a);
  // The cut layer's section: three curves and a point, in drawing order in
  // A, the other way round in B.
  std::vector<std::ptrdiff_t> in_a, in_b;
  for (std::int32_t id : {kFirstCurveId, kFirstCurveId + 1, kFirstCurveId + 2, kFirstCurveId + 4}) {
    in_a.push_back(OffsetOf(a, id));
    in_b.push_back(OffsetOf(b, id));
  }
  // Ids ascend through a's cut section and descend through b's.
  EXPECT_TRUE(std::is_sorted(in_a.begin(), in_a.end()));
  EXPECT_TRUE(std::is_sorted(in_b.rbegin(), in_b.rend()));
}

TEST_F(JobFileRoundTripTest, EveryStoredFieldComesBack) {
  BuildMixedDrawing();
  LayerInfo& r = module.m_vLayInfo[3];
  double v = 1.0;
  // Each field gets its own value: 2.125, 3.25, 4.375 and so on, rising by 1.125.
  for (double* f : {&r.WORKSPEED, &r.WORKACC, &r.dHoleTime, &r.LASERENERGY, &r.LASERENERGY1,
                    &r.MINLASERENERGY, &r.MINLASERENERGY1, &r.LEN, &r.STEP, &r.BMPVEL, &r.BMPACC,
                    &r.LASERBMPENERGY, &r.LASERBMPENERGY1, &r.CloseDelay, &r.dLsOutDelay,
                    &r.dPoLen1, &r.dPoLen2, &r.dStLaser1, &r.dStLaser2, &r.dSpacLen, &r.dHolelen,
                    &r.HOLEDIA, &r.tail[0], &r.tail[1], &r.tail[2], &r.tail[3]})
    *f = (v += 1.125);
  // At the edges of the limits an opening applies, which keep them.
  r.CloseDelay = 0.01;
  r.dPoLen1 = 5.0;
  r.dPoLen2 = 4.25;
  r.dStLaser1 = 100.0;
  r.dStLaser2 = 99.5;
  r.modeFlag1 = 0;
  r.modeFlag2 = 7;
  r.output = 0;
  r.output2 = 3;
  r.SCANMODE = 2;
  r.SCANDIR = 1;
  r.pause = 1;
  r.bHoleCeter = 1;
  r.SmallHole = 1;
  r.HOLETIME = 55;
  module.m_vBmpLayInfo[5].LASERBMPENERGY = 77.5;
  module.m_vBmpLayInfo[5].CloseDelay = 0.001;  // bitmap records are taken as they are
  ASSERT_EQ(Save(File("all.qmk")), 1);

  // The order fields do not go along while engraving layers are in use.
  ForEachEntity(Entities(), [](Dw_Drawable& e) { e.user_data()[12] = -1; });
  const std::vector<std::string> drawn = SortedDescriptions(Entities());
  const std::string module_before = ModuleText();
  const std::vector<UsedLayer> used_before = module.m_vUsedLay;

  NewDrawing();
  // Each used layer's record is reset to the preset, in the bitmap table for mode 0 and the vector
  // table otherwise, so the compared values can only come from the file.
  for (const UsedLayer& u : used_before) {
    auto& table = u.mode == 0 ? module.m_vBmpLayInfo : module.m_vLayInfo;
    table[static_cast<std::size_t>(u.layer)] = PresetLayerInfo();
  }
  module.m_vUsedLay.clear();
  module.m_iFileHead = {};
  module.m_iArrayRows = module.m_iArrayCols = -1;
  module.m_ArrayLayout = {};
  module.Init_Color_list();
  bool order = true;
  ASSERT_EQ(Open(File("all.qmk"), false, &order), 1);
  EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
  // Engraving layers are in use, so the file stores no order fields and `order` comes back false.
  EXPECT_FALSE(order);
  EXPECT_EQ(SortedDescriptions(Entities()), drawn);

  // The module as it was, but for what opening rebuilds: the used layers
  // (vector entries as mode 1) and the template list (the new entities).
  ASSERT_EQ(module.m_vUsedLay.size(), used_before.size());
  for (std::size_t i = 0; i < used_before.size(); ++i) {
    EXPECT_EQ(module.m_vUsedLay[i].layer, used_before[i].layer);
    // Mode 0 layers stay 0; every other mode is rebuilt as 1.
    EXPECT_EQ(module.m_vUsedLay[i].mode, used_before[i].mode == 0 ? 0 : 1);
  }
  ASSERT_EQ(module.m_ArrayLayout.vTemplateObj.size(), 2u);
  EXPECT_EQ(module.m_ArrayLayout.vTemplateObj[0]->object_id(), Dw_Object::kPoint);
  EXPECT_EQ(module.m_ArrayLayout.vTemplateObj[1]->object_id(), Dw_Object::kBlockNew);
  // The two rebuilt parts are restored before the whole module text is compared.
  module.m_vUsedLay = used_before;
  module.m_ArrayLayout.vTemplateObj.clear();
  EXPECT_EQ(ModuleText(), module_before);
}

TEST_F(JobFileRoundTripTest, OrderFieldsGoAlongWithoutEngravingLayers) {
  Use(3, kLayerModeCut);
  Use(5, kLayerModeBitmap);
  Dw_Lines* c = AddCurve(3, {Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0)});
  c->user_data()[12] = 41;
  AddPicture(5, 8, 4, 4, Gk_Pt())->user_data()[12] = 42;
  auto* block = new Dw_BlockNew();
  Dw_Lines* member = Curve(3, {Gk_Pt(2, 0, 0), Gk_Pt(3, 0, 0)});
  member->user_data()[12] = 43;
  block->object_list().add(member);
  block->build_draw();
  op->drawing()->add_object(block);
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    ASSERT_EQ(Save(File("order.qmk"), keep), 1);
    // The byte at offset 75 records whether order fields were stored.
    EXPECT_EQ(Bytes(File("order.qmk"))[75], keep ? 1 : 0);
    NewDrawing();
    // Starting opposite to keep shows that the open set it.
    bool order = !keep;
    ASSERT_EQ(Open(File("order.qmk"), false, &order), 1);
    EXPECT_EQ(order, keep);
    std::vector<std::int32_t> slots;
    ForEachEntity(Entities(), [&](Dw_Drawable& e) {
      if (e.object_id() != Dw_Object::kBlockNew) slots.push_back(e.user_value(12));
    });
    std::sort(slots.begin(), slots.end());
    const std::vector<std::int32_t> expected =
        keep ? std::vector<std::int32_t>{41, 42, 43} : std::vector<std::int32_t>{-1, -1, -1};
    EXPECT_EQ(slots, expected);
  }
}

TEST_F(JobFileRoundTripTest, CustomColoursStayOnTheirLayers) {
  BuildMixedDrawing();  // layer 20 in 0x123456
  ASSERT_EQ(Save(File("a.qmk")), 1);
  const auto a = Bytes(File("a.qmk"));
  // Another file brought other colours meanwhile.
  for (int i = 16; i < 30; ++i) m_lIcolor_List[i] = 0x010101 * i;

  NewDrawing();
  ASSERT_EQ(Open(File("a.qmk"), /*keep_colours=*/true), 1);
  // The table keeps the 0x010101 * 20 set before opening, while layer 20's entities still display
  // the file's 0x123456.
  EXPECT_EQ(module.GetColor_Index(20), 0x141414) << "the table is left alone";
  for (Dw_Drawable* e : Entities())
    if (e->GetColor() == 20) {
      EXPECT_EQ(e->general().display_color(), 0x123456);
    }

  NewDrawing();
  ASSERT_EQ(Open(File("a.qmk"), /*keep_colours=*/false), 1);
  // Without keeping, layers 16 on take the file's colours: only layer 20 is non-zero.
  for (int i = 16; i < kLayerCount; ++i)
    EXPECT_EQ(module.GetColor_Index(i), i == 20 ? 0x123456 : 0) << i;
  int on_20 = 0;
  for (Dw_Drawable* e : Entities()) {
    if (e->GetColor() != 20) continue;
    ++on_20;
    EXPECT_EQ(e->general().display_color(), 0x123456);
  }
  EXPECT_EQ(on_20, 1);
  ASSERT_EQ(Save(File("b.qmk")), 1);
  NewDrawing();
  ASSERT_EQ(Open(File("b.qmk")), 1);
  ASSERT_EQ(Save(File("c.qmk")), 1);
  // Two openings reverse the sections twice, so the bytes match the first save.
  EXPECT_EQ(Bytes(File("c.qmk")), a);
}

}  // namespace
