// Opening job files of the older layouts, made by this suite's own writer:
// one drawing in every layout, each opening to what that layout holds.
#include <gtest/gtest.h>

#include "job_file_fixture.h"
#include "jobfile/job_open.h"
#include "old_job_writer.h"
#include "platform/files/ini_file.h"

namespace {

using JobFileOlderLayoutsTest = JobFileTest;

// Copies the whole DIB of the fixture's 8-by-3 picture into a vector the Job owns, since `image`
// is released when the function returns.
std::vector<std::uint8_t> SmallDib() {
  std::unique_ptr<CxImage> image = JobFileTest::Pixels(8, 3, 2, 5);
  const auto* dib = static_cast<const std::uint8_t*>(image->GetDIB());
  return {dib, dib + image->GetSize()};
}

// One drawing: a picture on bitmap layer 4, a polyline and a point on cut
// layer 2, an outline group on layer 6, and a block group holding every
// member kind; ids, slots and order numbers all set; array values and job
// settings unlike the module's.
old_job::Job OneDrawing() {
  // Each field gets a value no other field has, so each expectation below can tell which stored
  // field came back and which kept the module's sentinel.
  old_job::Job job;
  job.order = true;
  job.settings.CUTNUM = 7;
  job.settings.Z_LEN = 1.5;
  // The six head values reappear in module.m_iFileHead: the test reads 2 as iRows, 5.5 as dColGap
  // and 6.5 as dRowShift.
  job.head = {2, 3, 4.5, 5.5, 6.5, 7.5};
  job.rows = 8;
  job.cols = 9;
  ArrayLayout& a = job.layout;
  a.dCellHeight = 10;
  a.dCellWidth = 11;
  a.dRowGap = 12;
  a.dColGap = 13;
  a.dRowShift = 14;
  a.dColShift = 15;
  a.dTableWidth = 16;
  a.dTableHeight = 17;
  a.iStartCorner = 2;
  a.dEvenRowGap = 18;
  a.dEvenColGap = 19;
  // Only the XV and YH boxes are set; XH stays false here while the module is set to true before
  // opening, so the test sees that box open as 0.
  a.bMirrorXV = a.bMirrorYH = true;

  old_job::Section bitmap;
  // Starting from the preset leaves only layer and mode differing, so fields such as HOLEDIA can
  // be compared with PresetLayerInfo() after opening.
  bitmap.record = PresetLayerInfo();
  bitmap.record.layer = 4;
  bitmap.record.mode = kLayerModeBitmap;
  old_job::Picture picture;
  picture.id = 40;
  picture.slot0 = 41;
  picture.slot2 = 42;
  picture.slot10 = 43;
  picture.flag = 1;
  picture.order = 44;
  picture.dib = SmallDib();
  bitmap.pictures = {picture};

  old_job::Section cut;
  cut.record = PresetLayerInfo();
  cut.record.layer = 2;
  // Layout 1 is expected to keep 6.0 as written; from layout 2 on the opening is expected to give
  // 0.0.
  cut.record.dPoLen1 = 6.0;  // above the limit
  old_job::Curve polyline;
  polyline.id = 20;
  polyline.slot0 = 21;
  polyline.slot2 = 22;
  polyline.flag = 1;
  // Cell number 5 is expected back as user_value(6) from layout 2 on, and this curve is the one
  // array template object.
  polyline.cell = {5, 0, 0};
  polyline.points = {Gk_Pt(0, 0, 0), Gk_Pt(1, 2, 0), Gk_Pt(3, 4, 0)};
  polyline.order = 23;
  // Only the order number is set, so the point type and size seen after opening come from the
  // layout: type 2 and size 4 up to layout 6, type 1 and size 2 from 7.
  old_job::Curve point;
  point.points = {Gk_Pt(9, 9, 0)};
  point.order = 24;
  cut.curves = {polyline, point};

  old_job::Section fill;
  fill.record = PresetLayerInfo();
  fill.record.layer = 6;
  fill.record.mode = kLayerModeCutAfterEngrave;
  old_job::Group group;
  group.flag = 1;
  group.fill = 1;
  // Two members, each a two-point path with an order number; the test checks that the second comes
  // back with 62 from layout 8 on.
  group.members = {{{Gk_Pt(0, 0, 0), Gk_Pt(5, 0, 0)}, 61}, {{Gk_Pt(0, 1, 0), Gk_Pt(5, 1, 0)}, 62}};
  fill.groups = {group};
  job.sections = {bitmap, cut, fill};

  old_job::Block block;
  block.flag = 1;
  // Cell 7 is expected as the block's user_value(6) in every layout, unlike the cell of a section
  // curve.
  block.cell = {7, 1, 0};
  old_job::BlockMember m_picture;
  m_picture.kind = 0;
  m_picture.picture = picture;
  // Members stored in a block carry their own layer, since no section record gives them one.
  m_picture.picture.layer = 4;
  old_job::BlockMember m_group;
  m_group.kind = 1;
  m_group.group = group;
  m_group.group.layer = 6;
  old_job::BlockMember m_curve;
  m_curve.kind = 2;
  m_curve.curve = polyline;
  m_curve.curve.layer = 2;
  old_job::BlockMember m_point;
  m_point.kind = 2;
  m_point.curve = point;
  m_point.curve.layer = 2;
  old_job::BlockMember m_nested;
  m_nested.kind = 3;
  // Kind 3 nests a block holding one curve member; after opening the fifth member must hold
  // exactly one entity.
  m_nested.nested = std::make_shared<old_job::Block>();
  m_nested.nested->members = {m_curve};
  block.members = {m_picture, m_group, m_curve, m_point, m_nested};
  job.blocks = {block};
  return job;
}

// Returns the first entity whose object id matches, or nullptr when none does.
Dw_Drawable* OfKind(const std::vector<Dw_Drawable*>& entities, Dw_Object::Dw_ID id) {
  for (Dw_Drawable* e : entities)
    if (e->object_id() == id) return e;
  return nullptr;
}

// Walks the container's linked object list from head() through next(); the argument must be a
// group or block, as the static_cast assumes a Dw_Container.
std::vector<Dw_Drawable*> Members(Dw_Drawable* container) {
  std::vector<Dw_Drawable*> out;
  for (Gk_Void_Node* n = static_cast<Dw_Container*>(container)->object_list().head();
       n != nullptr; n = n->next())
    out.push_back(static_cast<Dw_Drawable*>(n->entity()));
  return out;
}

TEST_F(JobFileOlderLayoutsTest, EveryLayoutOpensToWhatItHolds) {
  for (int layout = 1; layout <= 9; ++layout) {
    SCOPED_TRACE("layout " + std::to_string(layout));
    old_job::Job job = OneDrawing();
    // The oldest layouts were written with shorter records.
    job.record_bytes = layout <= 5 ? 224 : 264;
    // The shorter 224-byte records go with layouts 1 to 5, whose opened records are expected to
    // hold HOLEDIA 0.5 rather than the preset.
    WriteBytes(File("old.qmk"), old_job::Write(job, layout));
    // With the settings file gone, its existence after opening shows that this open wrote it,
    // which is expected from layout 4 on.
    std::filesystem::remove(ConfigIni());
    NewDrawing();
    // Sentinels (-1, -5, 99, XH true) let each expectation tell what the open overwrote from what
    // it kept or cleared.
    module.m_iFileHead = {-1, -1, -1, -1, -1, -1};
    module.m_iArrayRows = module.m_iArrayCols = -5;
    module.m_ArrayLayout = {};
    module.m_ArrayLayout.dEvenRowGap = 99;
    module.m_ArrayLayout.bMirrorXH = true;
    // Layers of layouts before 9 keep the table colour, so layer 2's polyline must display
    // 0x00ABCDEF; layout 9 brings 0.
    m_lIcolor_List[2] = 0x00ABCDEF;
    const long colour_of_2 = 0x00ABCDEF;
    bool order = false;
    ASSERT_EQ(Open(File("old.qmk"), false, &order), 1);
    ASSERT_TRUE(module.m_report.ok()) << module.m_report.message;

    // What each layout stores: ids from layout 5, cells from 2, the group fill flag from 4, order
    // numbers from 8.
    const bool ids = layout >= 5, cells = layout >= 2, fill = layout >= 4, orders = layout >= 8;
    EXPECT_EQ(order, orders);
    const std::vector<Dw_Drawable*> all = Entities();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0]->object_id(), Dw_Object::kImage) << "pictures first";

    Dw_Drawable* picture = OfKind(all, Dw_Object::kImage);
    // -1 is what an entity is expected to hold for a value its layout does not store.
    EXPECT_EQ(picture->obj_tag(), ids ? 40 : -1);
    EXPECT_EQ(picture->user_value(10), ids ? 43 : -1);
    EXPECT_EQ(picture->user_value(12), orders ? 44 : -1);
    EXPECT_EQ(picture->obj_flag(), 1);
    EXPECT_EQ(picture->GetColor(), 4);

    auto* polyline = static_cast<Dw_Lines*>(OfKind(all, Dw_Object::kLines));
    EXPECT_EQ(polyline->count(), 3);
    EXPECT_EQ(polyline->obj_tag(), ids ? 20 : -1);
    EXPECT_EQ(polyline->user_value(2), ids ? 22 : -1);
    EXPECT_EQ(polyline->user_value(6), cells ? 5 : -1);
    EXPECT_EQ(polyline->user_value(12), orders ? 23 : -1);
    EXPECT_EQ(polyline->general().display_width(), 2);
    EXPECT_EQ(polyline->general().display_color(), layout == 9 ? 0 : colour_of_2)
        << "layout 9 brings its own colours";

    auto* point = static_cast<Dw_Point*>(OfKind(all, Dw_Object::kPoint));
    EXPECT_EQ(point->point_type(), layout <= 6 ? 2 : 1);
    EXPECT_EQ(point->size(), layout <= 6 ? 4.0 : 2.0);
    EXPECT_EQ(point->user_value(12), orders ? 24 : -1);

    auto* group = static_cast<Dw_Group*>(OfKind(all, Dw_Object::kGroup));
    ASSERT_EQ(Members(group).size(), 2u);
    EXPECT_EQ(group->flag1(), fill ? 1 : 0);
    EXPECT_EQ(Members(group)[1]->user_value(12), orders ? 62 : -1);

    Dw_Drawable* block = OfKind(all, Dw_Object::kBlockNew);
    const std::vector<Dw_Drawable*> members = Members(block);
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(block->user_value(6), 7);
    EXPECT_EQ(members[0]->user_value(12), orders ? 44 : -1);
    // Ids are not stored inside block groups in any layout, so every member opens with tag -1.
    EXPECT_EQ(members[0]->obj_tag(), -1) << "no ids inside block groups";
    // The block's curve and point members keep cell 5 and point type 2 in every layout, unlike the
    // section point.
    EXPECT_EQ(members[2]->user_value(6), 5);
    EXPECT_EQ(static_cast<Dw_Point*>(members[3])->point_type(), 2);
    EXPECT_EQ(Members(members[4]).size(), 1u);
    for (Dw_Drawable* m : members) EXPECT_EQ(m->flag(), Dw_Drawable::kHidden);

    // The array template: the polyline of cell (5, 0, 0), when cells are stored.
    EXPECT_EQ(module.m_ArrayLayout.vTemplateObj.size(), cells ? 1u : 0u);

    // Layer records, the limits from layout 2 on, the short records' preset.
    EXPECT_EQ(module.m_vLayInfo[2].dPoLen1, layout == 1 ? 6.0 : 0.0);
    EXPECT_EQ(module.m_vLayInfo[2].tail[0], 2000.0);
    EXPECT_EQ(module.m_vLayInfo[2].HOLEDIA, layout <= 5 ? 0.5 : PresetLayerInfo().HOLEDIA);
    // Three sections, so three used layers, whatever layer table came before.
    EXPECT_EQ(module.m_vUsedLay.size(), 3u);

    // The array values each layout holds; the others keep theirs, but for
    // the even spacings and mirror boxes, which open as 0.
    const FileHead& h = module.m_iFileHead;
    EXPECT_EQ(h.iRows, 2);
    EXPECT_EQ(h.dColGap, 5.5);
    // Only layout 2 leaves dRowShift at the module's -1.
    EXPECT_EQ(h.dRowShift, layout == 2 ? -1 : 6.5);
    EXPECT_EQ(module.m_iArrayRows, layout >= 2 ? 8 : -5);
    // Fields a layout lacks open as 0 rather than keeping the sentinel; the row count is the
    // exception and keeps -5 in layout 1.
    EXPECT_EQ(module.m_ArrayLayout.dCellWidth, layout >= 2 ? 11 : 0);
    EXPECT_EQ(module.m_ArrayLayout.dTableHeight, layout >= 6 ? 17 : 0);
    EXPECT_EQ(module.m_ArrayLayout.iStartCorner, layout >= 6 ? 2 : 0);
    EXPECT_EQ(module.m_ArrayLayout.dEvenRowGap, layout >= 8 ? 18 : 0);
    EXPECT_EQ(module.m_ArrayLayout.bMirrorXH, false);
    EXPECT_EQ(module.m_ArrayLayout.bMirrorYH, layout >= 8);

    // The job settings from layout 4 on.
    EXPECT_EQ(std::filesystem::exists(ConfigIni()), layout >= 4);
    if (layout >= 4) {
      // -1 is the default, so a missing key fails the comparison with 7.
      IniFile ini(ConfigIni().string().c_str());
      EXPECT_EQ(ini.ReadInt("FILEDOWN", "CUTNUM", -1), 7);
    }
    // Puts a fixed colour back into layer 2's table before the next layout sets its own.
    m_lIcolor_List[2] = 0x0000FF;
  }
}

// A section that counts one entity more than it holds, in every layout:
// the reading the rest of the file agrees with is kept, and the count told.
TEST_F(JobFileOlderLayoutsTest, ACountTooHighInAnySectionOfEveryLayoutIsFound) {
  for (int layout = 1; layout <= 9; ++layout) {
    old_job::Job job = OneDrawing();
    job.record_bytes = layout <= 5 ? 224 : 264;
    WriteBytes(File("old.qmk"), old_job::Write(job, layout));
    NewDrawing();
    // The unaltered file's drawing text is the baseline each raised count must reproduce.
    ASSERT_EQ(Open(File("old.qmk")), 1);
    ASSERT_TRUE(module.m_report.ok()) << module.m_report.message;
    const std::string whole = DrawingText();
    // Entities actually held: one picture, two curves, one group.
    const std::size_t held[] = {job.sections[0].pictures.size(), job.sections[1].curves.size(),
                                job.sections[2].groups.size()};
    for (std::size_t s = 0; s < job.sections.size(); ++s) {
      SCOPED_TRACE("layout " + std::to_string(layout) + ", section " + std::to_string(s));
      old_job::Job raised = job;
      raised.sections[s].count = static_cast<std::int32_t>(held[s]) + 1;
      WriteBytes(File("count.qmk"), old_job::Write(raised, layout));
      NewDrawing();
      ASSERT_EQ(Open(File("count.qmk")), 1) << module.m_report.message;
      EXPECT_EQ(module.m_report.text_id, kTextSectionCountTooHigh) << module.m_report.message;
      // Layer, stated count, held count; for the cut section on layer 2 that is {"2", "3", "2"}.
      EXPECT_EQ(module.m_report.detail_args,
                (std::vector<std::string>{std::to_string(raised.sections[s].record.layer),
                                          std::to_string(held[s] + 1), std::to_string(held[s])}));
      EXPECT_EQ(DrawingText(), whole);
    }
  }
}

TEST_F(JobFileOlderLayoutsTest, OlderLayoutsLeaveTheColourTableAlone) {
  old_job::Job job = OneDrawing();
  job.sections[1].colour = 0x00112233;
  // A layout-9 file carries section colours, so layer 2's table entry becomes 0x00112233.
  WriteBytes(File("nine.qmk"), old_job::Write(job, 9));
  ASSERT_EQ(Open(File("nine.qmk")), 1);
  EXPECT_EQ(module.GetColor_Index(2), 0x00112233);
  WriteBytes(File("seven.qmk"), old_job::Write(job, 7));
  NewDrawing();
  // A layout-7 file carries none, so the table keeps what the layout-9 file brought.
  ASSERT_EQ(Open(File("seven.qmk")), 1);
  EXPECT_EQ(module.GetColor_Index(2), 0x00112233) << "what the layout-9 file brought";
  for (Dw_Drawable* e : Entities())
    if (e->GetColor() == 2) {
      EXPECT_EQ(e->general().display_color(), 0x00112233);
    }
}

TEST_F(JobFileOlderLayoutsTest, ASectionOfAnUnknownWorkModeHoldsOnlyItsCount) {
  for (int layout = 1; layout <= 9; ++layout) {
    SCOPED_TRACE(layout);
    old_job::Job job;
    old_job::Section odd;
    odd.record = PresetLayerInfo();
    odd.record.layer = 1;
    // Mode 5 is no work mode the drawing uses; its count of 12 stands for no bytes, so the cut
    // section right after must still read as one curve on layer 2.
    odd.record.mode = 5;
    odd.count = 12;
    old_job::Section cut;
    cut.record = PresetLayerInfo();
    cut.record.layer = 2;
    old_job::Curve c;
    c.points = {Gk_Pt(), Gk_Pt(1, 1, 0)};
    cut.curves = {c};
    job.sections = {odd, cut};
    WriteBytes(File("odd.qmk"), old_job::Write(job, layout));
    NewDrawing();
    ASSERT_EQ(Open(File("odd.qmk")), 1) << module.m_report.message;
    ASSERT_EQ(Entities().size(), 1u);
    EXPECT_EQ(Entities()[0]->GetColor(), 2);
    EXPECT_EQ(module.m_vLayInfo[1].mode, 5);
  }
}

TEST_F(JobFileOlderLayoutsTest, AStopKeepsWhatWasReadSoFar) {
  old_job::Job job;
  job.settings.CUTNUM = 55;
  old_job::Section cut;
  cut.record = PresetLayerInfo();
  cut.record.layer = 2;
  cut.record.WORKSPEED = 444;
  for (int i = 0; i < 6; ++i) {
    old_job::Curve c;
    c.id = i;
    c.points = {Gk_Pt(i, 0, 0), Gk_Pt(i, 1, 0)};
    cut.curves.push_back(c);
  }
  job.sections = {cut};
  WriteBytes(File("stop.qmk"), old_job::Write(job, 9));
  // The reader asks before it starts, before the layer record, before the
  // section and after each curve: stopping at question 3 + k keeps k curves.
  for (int k : {0, 1, 4}) {
    SCOPED_TRACE(k);
    NewDrawing();
    // A sentinel used layer 9 shows whether the open replaced the used-layer list.
    module.m_vUsedLay = {UsedLayer(9, 1, true)};
    int asked = 0;
    bool order = true;
    // For k = 1 calls 1 to 3 return false and call 4, the one after the first curve, returns true,
    // so ids {0} remain.
    const jobfile::StopPoll stop = [&] { return ++asked >= 3 + k; };
    EXPECT_EQ(jobfile::OpenJobFile(module, File("stop.qmk"), order, stop, false, nullptr), 1);
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kAborted);
    std::vector<int> ids;
    for (Dw_Drawable* e : Entities()) ids.push_back(e->obj_tag());
    std::vector<int> expected;
    for (int i = 0; i < k; ++i) expected.push_back(i);
    EXPECT_EQ(ids, expected) << "in file order: a stopped opening does not reorder";
    // The layer record is read before the section, so its speed is kept even when no curve is.
    EXPECT_EQ(module.m_vLayInfo[2].WORKSPEED, 444);
    ASSERT_EQ(module.m_vUsedLay.size(), 1u);
    EXPECT_EQ(module.m_vUsedLay[0].layer, 2);
    EXPECT_FALSE(std::filesystem::exists(ConfigIni())) << "job settings only from a whole read";
  }
  // Stopped inside the layer table: the record is not read, the used
  // layers are emptied.
  NewDrawing();
  module.m_vUsedLay = {UsedLayer(9, 1, true)};
  module.m_vLayInfo[2].WORKSPEED = 1;
  bool order = true;
  int asked = 0;
  // Stopping at question 2 comes before the layer record is read, so WORKSPEED keeps 1 and no
  // entity is added.
  const jobfile::StopPoll second = [&] { return ++asked >= 2; };
  EXPECT_EQ(jobfile::OpenJobFile(module, File("stop.qmk"), order, second, false, nullptr), 1);
  EXPECT_TRUE(module.m_vUsedLay.empty());
  EXPECT_EQ(module.m_vLayInfo[2].WORKSPEED, 1);
  EXPECT_TRUE(Entities().empty());
}

}  // namespace
