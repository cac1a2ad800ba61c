// What opening and saving a job file mean beyond its bytes: the limits on
// stored layer values, the job settings in "Config.ini", the order flag,
// the array template, what a save leaves out, a full disk, the layout a
// header names, record sizes, the entity order and undo.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>

#include "base/report_texts.h"
#include "cadcore/undo/undo_redo.h"
#include "job_file_fixture.h"
#include "old_job_writer.h"
#include "platform/files/ini_file.h"

namespace {

using JobFileSemanticsTest = JobFileTest;

old_job::Section EmptySection(int layer, int mode) {
  old_job::Section s;
  s.record = PresetLayerInfo();
  s.record.layer = layer;
  s.record.mode = mode;
  return s;
}

old_job::Curve TwoPointCurve(double at) {
  old_job::Curve c;
  c.points = {Gk_Pt(at, 0, 0), Gk_Pt(at, 1, 0)};
  return c;
}

TEST_F(JobFileSemanticsTest, VectorRecordsAreLimitedWhenReadBitmapRecordsNot) {
  struct Case {
    double LayerInfo::*field;
    double stored, expected;
  };
  const Case cases[] = {
      {&LayerInfo::CloseDelay, 0.005, 0.0},  {&LayerInfo::CloseDelay, 0.01, 0.01},
      {&LayerInfo::dLsOutDelay, 0.0099, 0.0}, {&LayerInfo::dLsOutDelay, 2.0, 2.0},
      {&LayerInfo::dPoLen1, 6.0, 0.0},       {&LayerInfo::dPoLen1, 5.0, 5.0},
      {&LayerInfo::dPoLen2, 5.0001, 0.0},    {&LayerInfo::dStLaser1, 100.0, 100.0},
      {&LayerInfo::dStLaser2, 100.5, 0.0},   {&LayerInfo::dStLaser2, -3.0, -3.0},
  };
  for (const Case& c : cases) {
    old_job::Job job;
    old_job::Section vector = EmptySection(2, kLayerModeCut);
    vector.record.*c.field = c.stored;
    old_job::Section bitmap = EmptySection(2, kLayerModeBitmap);
    bitmap.record.*c.field = c.stored;
    job.sections = {vector, bitmap};
    WriteBytes(File("limits.qmk"), old_job::Write(job, 9));
    ASSERT_EQ(Open(File("limits.qmk")), 1);
    EXPECT_EQ(module.m_vLayInfo[2].*c.field, c.expected) << c.stored;
    EXPECT_EQ(module.m_vBmpLayInfo[2].*c.field, c.stored);
  }
}

TEST_F(JobFileSemanticsTest, JobSettingsComeFromConfigIniAndGoBackOnOpening) {
  // Saving fills in the keys that are missing with their defaults.
  ASSERT_FALSE(std::filesystem::exists(ConfigIni()));
  ASSERT_EQ(Save(File("defaults.qmk")), 1);
  {
    IniFile ini(ConfigIni().string().c_str());
    EXPECT_EQ(ini.ReadInt("FILEDOWN", "CUTNUM", -7), 1);
    EXPECT_EQ(ini.ReadInt("SEND", "ZTIME", -7), 100);
    EXPECT_EQ(ini.ReadInt("FILEDOWN", "CheckTime", -7), 0);
  }
  EXPECT_EQ(old_job::I32At(Bytes(File("defaults.qmk")), 52), 1);

  IniFile ini(ConfigIni().string().c_str());
  ini.WriteInt("FILEDOWN", "CUTNUM", 12);
  ini.WriteDouble("SEND", "Z_LEN", 2.75);
  ASSERT_EQ(Save(File("set.qmk")), 1);
  ini.WriteInt("FILEDOWN", "CUTNUM", 3);
  ini.WriteDouble("SEND", "Z_LEN", 0.5);
  const std::string changed = ConfigText();

  // A preview never writes them.
  JobFileState scratch;
  bool abort = false;
  ASSERT_EQ(module.PreviewQmk(File("set.qmk"), abort, false, scratch), 1);
  EXPECT_EQ(ConfigText(), changed);
  EXPECT_TRUE(scratch.has_job);
  EXPECT_EQ(scratch.job.CUTNUM, 12);

  ASSERT_EQ(Open(File("set.qmk")), 1);
  EXPECT_EQ(ini.ReadInt("FILEDOWN", "CUTNUM", -7), 12);
  char z_len[32] = {};
  ini.ReadRaw("SEND", "Z_LEN", z_len, sizeof z_len);
  EXPECT_STREQ(z_len, "2.750000");

  // Layouts before 4 carry none.
  ini.WriteInt("FILEDOWN", "CUTNUM", 3);
  old_job::Job old;
  old.settings.CUTNUM = 99;
  WriteBytes(File("three.qmk"), old_job::Write(old, 3));
  ASSERT_EQ(Open(File("three.qmk")), 1);
  EXPECT_EQ(ini.ReadInt("FILEDOWN", "CUTNUM", -7), 3);
}

TEST_F(JobFileSemanticsTest, AnEngravingLayerTurnsTheOrderOff) {
  Use(3, kLayerModeCut);
  Use(9, kLayerModeEngrave);
  AddCurve(3, {Gk_Pt(0, 0, 0), Gk_Pt(1, 1, 0)})->user_data()[12] = 5;
  AddGroup(9, 1, 0, false)->object_list().head();
  ASSERT_EQ(Save(File("fill.qmk"), /*keep_order=*/true), 1);
  const auto bytes = Bytes(File("fill.qmk"));
  EXPECT_EQ(bytes[75], 0);
  NewDrawing();
  bool order = true;
  ASSERT_EQ(Open(File("fill.qmk"), false, &order), 1);
  EXPECT_FALSE(order);
  for (Dw_Drawable* e : Entities()) EXPECT_EQ(e->user_value(12), -1);
}

TEST_F(JobFileSemanticsTest, TemplateCellEntitiesAreCollected) {
  Dw_Drawable* kept_before = AddCurve(3, {Gk_Pt(), Gk_Pt(1, 0, 0)});
  module.m_ArrayLayout.vTemplateObj.push_back(kept_before);
  old_job::Job job;
  old_job::Section cut = EmptySection(3, kLayerModeCut);
  for (std::array<std::int32_t, 3> cell : {std::array<std::int32_t, 3>{3, 0, 0}, {3, 1, 0},
                                           {3, 0, 2}, {0, 0, 0}, {4, 0, 0}}) {
    old_job::Curve c = TwoPointCurve(cell[0] + cell[1] * 0.5 + cell[2] * 0.25);
    c.cell = cell;
    cut.curves.push_back(c);
  }
  job.sections = {cut};
  old_job::Block block;
  block.cell = {2, 0, 0};
  old_job::BlockMember nested;
  nested.kind = 3;
  nested.nested = std::make_shared<old_job::Block>();
  nested.nested->cell = {2, 0, 0};
  block.members = {nested};
  old_job::Block other;
  other.cell = {2, 2, 0};
  job.blocks = {block, other};
  WriteBytes(File("templates.qmk"), old_job::Write(job, 9));
  ASSERT_EQ(Open(File("templates.qmk")), 1);
  std::vector<std::string> found;
  for (Dw_Drawable* e : module.m_ArrayLayout.vTemplateObj)
    found.push_back(std::to_string(e->object_id()) + ":" + std::to_string(e->user_value(6)));
  // The entity collected before, the two curves of cells (3|4, 0, 0), the
  // nested block group (read first) and the block holding it.
  EXPECT_EQ(found, (std::vector<std::string>{"51:-1", "51:3", "51:4", "113:2", "113:2"}));
  EXPECT_EQ(module.m_ArrayLayout.vTemplateObj[0], kept_before);
}

TEST_F(JobFileSemanticsTest, WhatNoRecordCarriesIsCountedAndLeftOut) {
  Use(3, kLayerModeCut);
  Use(5, kLayerModeBitmap);
  AddCurve(3, {Gk_Pt(), Gk_Pt(1, 0, 0)});                   // written
  AddPicture(3, 8, 4, 4, Gk_Pt());                          // a picture on a cut layer
  AddCurve(12, {Gk_Pt(), Gk_Pt(2, 0, 0)});                  // a layer not in use
  AddCurve(5, {Gk_Pt(), Gk_Pt(3, 0, 0)});                   // a curve on a bitmap layer
  auto* empty_picture = new Dw_Image();
  module.SetColor_one(5, empty_picture);
  op->drawing()->add_object(empty_picture);                 // a picture without pixels
  AddCurve(3, {});                                          // no points: passed over
  Dw_Group* group = AddGroup(3, 2, 1, false);               // goes as its two curves
  auto* member_picture = new Dw_Image();
  member_picture->image(Pixels(8, 2, 2, 1).release());
  group->object_list().add(member_picture);                 // no curve record takes it
  auto* block = new Dw_BlockNew();
  block->object_list().add(new Dw_Image());                 // a member without pixels
  block->object_list().add(Curve(3, {}));                   // passed over
  block->object_list().add(Curve(3, {Gk_Pt(), Gk_Pt(0, 1, 0)}));
  op->drawing()->add_object(block);

  ASSERT_EQ(Save(File("partial.qmk")), 1);
  EXPECT_TRUE(module.m_report.ok());
  EXPECT_EQ(module.m_report.skipped, 6);
  EXPECT_FALSE(module.m_report.message.empty());
  // Each under its own reason: the three on a layer not in use or whose
  // work does not take them, the three pictures no record carries.
  EXPECT_EQ(module.m_report.detail_id, kTextObjectsNotSaved);
  EXPECT_EQ(module.m_report.lines,
            (std::vector<ReadReport::Line>{{kTextNotOnALayerInUse, {"3"}},
                                           {kTextNoRecordForTheKind, {"3"}}}));

  NewDrawing();
  ASSERT_EQ(Open(File("partial.qmk")), 1);
  int curves = 0, blocks = 0;
  for (Dw_Drawable* e : Entities()) {
    if (e->object_id() == Dw_Object::kLines) ++curves;
    if (e->object_id() == Dw_Object::kBlockNew) {
      ++blocks;
      EXPECT_EQ(static_cast<Dw_BlockNew*>(e)->object_list().size(), 1);
    }
  }
  EXPECT_EQ(curves, 3) << "the curve and the group's two members";
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(Entities().size(), 4u);
}

// A save writes a layer's entities by the layer's record, the last the
// file holds for it: entities an earlier record took that the last one does
// not take would be gone after the next save, so such a file is damaged.
// Records that agree on what the layer holds, or whose disagreement costs
// nothing, open as ever, and a save writes what they held.
TEST_F(JobFileSemanticsTest, LayerRecordsThatDisagreeOnWhatTheLayerHoldsAreDamage) {
  struct Case {
    int first, second;  // the work modes of layer 3's two records
    int holder;         // the section holding an entity (-1 none)
    bool refused;
  };
  const Case cases[] = {
      {kLayerModeCut, 576, 0, true},
      {kLayerModeCut, kLayerModeEngrave, 0, true},
      {kLayerModeEngrave, kLayerModeCut, 0, true},
      {kLayerModeDot, kLayerModeCutAfterEngrave, 0, true},
      {kLayerModeCut, kLayerModeCut, 0, false},
      {kLayerModeCut, kLayerModeDot, 0, false},
      {kLayerModeCutAfterEngrave, kLayerModeEngrave, 0, false},
      {576, kLayerModeCut, 1, false},
      {kLayerModeCut, 576, -1, false},
      {kLayerModeCut, kLayerModeBitmap, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    old_job::Job job;
    job.sections = {EmptySection(3, c.first), EmptySection(3, c.second)};
    if (c.holder >= 0) {
      old_job::Section& s = job.sections[static_cast<std::size_t>(c.holder)];
      if (s.record.mode == kLayerModeEngrave || s.record.mode == kLayerModeCutAfterEngrave) {
        old_job::Group g;
        g.members = {{{Gk_Pt(0, 0, 0), Gk_Pt(0, 1, 0)}, -1}};
        s.groups = {g};
      } else {
        s.curves = {TwoPointCurve(1)};
      }
    }
    const std::vector<std::uint8_t> bytes = old_job::Write(job, 9);
    WriteBytes(File("records.qmk"), bytes);
    NewDrawing();
    const std::string before = Everything();
    const long read = Open(File("records.qmk"));
    if (c.refused) {
      EXPECT_EQ(read, -1);
      EXPECT_EQ(module.m_report.detail_id, report_text::kJobLayerRecordsDisagree)
          << module.m_report.message;
      EXPECT_EQ(module.m_report.detail_args,
                (std::vector<std::string>{"3", std::to_string(c.first), std::to_string(c.second)}));
      EXPECT_TRUE(Everything() == before) << "the document changed";
      continue;
    }
    ASSERT_EQ(read, 1);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    const std::size_t entities = Entities().size();
    EXPECT_EQ(entities, c.holder >= 0 ? 1u : 0u);
    ASSERT_EQ(Save(File("again.qmk")), 1);
    EXPECT_EQ(module.m_report.skipped, 0);
    NewDrawing();
    ASSERT_EQ(Open(File("again.qmk")), 1);
    EXPECT_EQ(Entities().size(), entities);
  }
}

// A block group nested deeper than the file keeps is left out of the
// block that holds it, and the save says so under that reason alone.
TEST_F(JobFileSemanticsTest, ABlockNestedTooDeepIsLeftOutUnderItsOwnReason) {
  for (int depth : {kJobMaxBlockDepth, kJobMaxBlockDepth + 1}) {
    SCOPED_TRACE(depth);
    NewDrawing();
    Use(3, kLayerModeCut);
    auto* outer = new Dw_BlockNew();
    Dw_BlockNew* inner = outer;
    for (int d = 1; d < depth; ++d) {
      auto* next = new Dw_BlockNew();
      inner->object_list().add(next);
      inner = next;
    }
    inner->object_list().add(Curve(3, {Gk_Pt(), Gk_Pt(0, 1, 0)}));
    op->drawing()->add_object(outer);
    ASSERT_EQ(Save(File("nested.qmk")), 1);
    const bool too_deep = depth > kJobMaxBlockDepth;
    EXPECT_EQ(module.m_report.skipped, too_deep ? 1 : 0);
    const std::vector<ReadReport::Line> told =
        too_deep ? std::vector<ReadReport::Line>{{kTextInBlocksTooDeep, {"1"}}}
                 : std::vector<ReadReport::Line>{};
    EXPECT_EQ(module.m_report.lines, told);
  }
}

// The process may write files of at most `bytes` while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

TEST_F(JobFileSemanticsTest, AFullDiskKeepsThePreviousProject) {
  Use(3, kLayerModeCut);
  AddCurve(3, {Gk_Pt(), Gk_Pt(1, 0, 0)});
  ASSERT_EQ(Save(File("project.qmk")), 1);
  const auto before = Bytes(File("project.qmk"));
  for (int i = 0; i < 2000; ++i) AddCurve(3, {Gk_Pt(i, 0, 0), Gk_Pt(i, 1, 0), Gk_Pt(i, 2, 0)});
  {
    FileSizeLimit limit(before.size() + 4096);
    EXPECT_EQ(Save(File("project.qmk")), 0);
  }
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
  EXPECT_NE(module.m_report.message.find("project.qmk"), std::string::npos)
      << module.m_report.message;
  EXPECT_EQ(Bytes(File("project.qmk")), before);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    files += entry.path().filename() == "Config.ini" ? 0 : 1;
  EXPECT_EQ(files, 1) << "no half-written file left beside it";
  // Nothing to write into.
  EXPECT_EQ(Save(File("no/such/folder/x.qmk")), 0);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
}

TEST_F(JobFileSemanticsTest, TheHeaderNamesTheLayout) {
  old_job::Job job;
  old_job::Section cut = EmptySection(3, kLayerModeCut);
  cut.curves = {TwoPointCurve(1)};
  job.sections = {cut};
  struct Case {
    const char* title;
    int layout;  // written in; 0: none is named
  };
  const Case cases[] = {
      {"Brevolta9.0", 9}, {"anything 7.0", 7}, {"Brevolta9.0 1.0", 1}, {"v3.0 and 8.0", 3},
      {"Brevolta", 0},    {"9.0", 9},
  };
  for (const Case& c : cases) {
    job.title = c.title;
    WriteBytes(File("title.qmk"), old_job::Write(job, c.layout == 0 ? 9 : c.layout));
    NewDrawing();
    const std::string before = Everything();
    const long result = Open(File("title.qmk"));
    if (c.layout == 0) {
      EXPECT_EQ(result, 0) << c.title;
      EXPECT_EQ(module.m_report.message, "文件版本不一致！");
      EXPECT_EQ(Everything(), before);
    } else {
      EXPECT_EQ(result, 1) << c.title;
      EXPECT_EQ(Entities().size(), 1u) << c.title;
    }
  }
  EXPECT_EQ(Open(File("missing.qmk")), 0);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
  EXPECT_EQ(module.m_report.message, "文件不存在");
}

TEST_F(JobFileSemanticsTest, RecordSizes) {
  old_job::Job job;
  old_job::Section cut = EmptySection(3, kLayerModeCut);
  cut.record.WORKSPEED = 321;
  cut.record.HOLEDIA = 0.125;  // at 224
  cut.curves = {TwoPointCurve(1)};
  job.sections = {cut};
  struct Case {
    int layout, bytes;
    double holedia;  // after opening; -1: the file is refused
  };
  const Case cases[] = {
      {9, 300, 0.125},  // longer: the rest is passed over
      {9, 200, 0.0},    // shorter: the fields beyond start from zero
      {3, 200, 0.5},    // in the oldest layouts from the preset
      {9, 36, 0.0},     {9, 35, -1}, {9, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    job.record_bytes = c.bytes;
    WriteBytes(File("sizes.qmk"), old_job::Write(job, c.layout));
    NewDrawing();
    module.m_vLayInfo[3].HOLEDIA = 77;
    const long result = Open(File("sizes.qmk"));
    if (c.holedia < 0) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
      EXPECT_EQ(module.m_vLayInfo[3].HOLEDIA, 77);
      continue;
    }
    ASSERT_EQ(result, 1);
    EXPECT_EQ(module.m_vLayInfo[3].HOLEDIA, c.holedia);
    EXPECT_EQ(module.m_vLayInfo[3].WORKSPEED, c.bytes >= 16 ? 321 : 0);
    EXPECT_EQ(Entities().size(), 1u);
  }
}

TEST_F(JobFileSemanticsTest, GroupMembersAndWorkModesAsSaved) {
  old_job::Job job;
  old_job::Section fill = EmptySection(6, kLayerModeEngrave);
  old_job::Group g;
  g.flag = 1;
  g.members = {{{}, -1}, {{Gk_Pt(1, 1, 0)}, -1}, {{Gk_Pt(), Gk_Pt(1, 0, 0), Gk_Pt(1, 1, 0)}, -1}};
  old_job::Group empty;  // no members: its flag byte stays 0
  empty.flag = 1;
  fill.groups = {g, empty};
  old_job::Section odd = EmptySection(8, 5);
  odd.count = 7;  // a work mode no record kind belongs to: the count alone
  old_job::Section cut = EmptySection(3, kLayerModeCut);
  cut.curves = {TwoPointCurve(2)};
  job.sections = {fill, odd, cut};
  WriteBytes(File("members.qmk"), old_job::Write(job, 9));
  ASSERT_EQ(Open(File("members.qmk")), 1) << module.m_report.message;
  std::vector<int> member_points;
  int groups = 0, curves = 0;
  for (Dw_Drawable* e : Entities()) {
    if (e->object_id() == Dw_Object::kLines) ++curves;
    if (e->object_id() != Dw_Object::kGroup) continue;
    ++groups;
    auto* group = static_cast<Dw_Group*>(e);
    if (group->object_list().size() == 0) {
      EXPECT_EQ(group->obj_flag(), 0);
    }
    for (Gk_Void_Node* n = group->object_list().head(); n != nullptr; n = n->next())
      member_points.push_back(static_cast<Dw_Lines*>(n->entity())->count());
  }
  EXPECT_EQ(groups, 2);
  EXPECT_EQ(curves, 1);
  std::sort(member_points.begin(), member_points.end());
  EXPECT_EQ(member_points, (std::vector<int>{1, 3}));
}

TEST_F(JobFileSemanticsTest, OpeningPutsPicturesFirstEachRunReversed) {
  Dw_Lines* x = AddCurve(0, {Gk_Pt(), Gk_Pt(1, 0, 0)});
  Dw_Image* y = AddPicture(0, 8, 2, 2, Gk_Pt());
  old_job::Job job;
  old_job::Section bitmap = EmptySection(4, kLayerModeBitmap);
  for (int i = 0; i < 2; ++i) {
    old_job::Picture p;
    p.id = 10 + i;
    std::vector<BYTE> bytes(static_cast<const BYTE*>(y->image()->GetDIB()),
                            static_cast<const BYTE*>(y->image()->GetDIB()) + y->GetSize());
    p.dib = bytes;
    bitmap.pictures.push_back(p);
  }
  old_job::Section cut = EmptySection(3, kLayerModeCut);
  for (int i = 0; i < 2; ++i) {
    cut.curves.push_back(TwoPointCurve(i));
    cut.curves.back().id = 20 + i;
  }
  job.sections = {bitmap, cut};
  WriteBytes(File("order.qmk"), old_job::Write(job, 9));
  x->obj_tag(1);
  y->obj_tag(2);
  ASSERT_EQ(Open(File("order.qmk")), 1);
  std::vector<int> tags;
  for (Dw_Drawable* e : Entities()) tags.push_back(e->obj_tag());
  // What the drawing held keeps its order; what the file brought follows,
  // pictures first, each run reversed.
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 11, 10, 21, 20}));
  EXPECT_EQ(g_temp_list.size(), 0);
}

TEST_F(JobFileSemanticsTest, AnOpeningIsOneUndoStepAndARefusalLeavesNoTrace) {
  old_job::Job job;
  old_job::Section cut = EmptySection(3, kLayerModeCut);
  cut.curves = {TwoPointCurve(1), TwoPointCurve(2)};
  job.sections = {cut};
  auto bytes = old_job::Write(job, 9);
  WriteBytes(File("good.qmk"), bytes);
  bytes.resize(bytes.size() - 40);  // cut inside the second curve
  WriteBytes(File("cut.qmk"), bytes);
  Dw_Undo_Redo* undo = op->undo_redo();
  ASSERT_NE(undo, nullptr);

  undo->rec_cmd_begin("open");
  EXPECT_EQ(Open(File("cut.qmk")), -1);
  undo->rec_cmd_end();
  EXPECT_FALSE(undo->is_can_undo()) << "a refused file records nothing";

  undo->rec_cmd_begin("open");
  ASSERT_EQ(Open(File("good.qmk")), 1);
  undo->rec_cmd_end();
  EXPECT_EQ(Entities().size(), 2u);
  ASSERT_TRUE(undo->is_can_undo());
  Gk_Void_List changed;
  undo->undo(changed);
  EXPECT_TRUE(Entities().empty());
  undo->redo(changed);
  EXPECT_EQ(Entities().size(), 2u);
}

TEST_F(JobFileSemanticsTest, AnAbortBeforeReadingChangesNothing) {
  BuildMixedDrawing();
  ASSERT_EQ(Save(File("mixed.qmk")), 1);
  const std::string before = Everything();
  bool order = true, abort = true;
  EXPECT_EQ(module.ReadQmk(File("mixed.qmk"), order, abort, false), 1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kAborted);
  EXPECT_FALSE(order);
  EXPECT_EQ(Everything(), before);
}

}  // namespace
