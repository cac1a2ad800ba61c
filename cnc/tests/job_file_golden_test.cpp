// The bytes a saved job file holds, against files built from this suite's
// own account of the format, and field by field at their offsets.
#include <gtest/gtest.h>

#include "job_file_fixture.h"
#include "old_job_writer.h"
#include "platform/files/ini_file.h"

namespace {

using JobFileGoldenTest = JobFileTest;
using old_job::F64At;
using old_job::I32At;

// Job settings unlike the defaults, stored in "Config.ini".
JobSettings StoredSettings(const std::filesystem::path& config) {
  JobSettings s;
  // Each value differs from the others and from the defaults, so a field read from the wrong key
  // or written at the wrong offset shows up as a mismatch.
  s.HENGXIANG = 1;
  s.Z_MODEL1 = 2;
  s.Z_MODEL2 = 3;
  s.Z_LEN = 4.5;
  s.STARTMODE = 5;
  s.STOPMODE = 6;
  s.ZMODE = 7;
  s.CUTNUM = 8;
  s.DTIME = 9;
  s.iCountStyle = 10;
  s.CheckTime = 1;
  s.ZTIME = 250;
  IniWriteBatch batch(config.string().c_str());
  IniFile ini(config.string().c_str());
  // ZTIME goes under "SEND" with the Z values, the start, stop and count values under "FILEDOWN";
  // the tests expect Save to carry them into the header, and they reach it only through this file.
  ini.WriteInt("SEND", "HENGXIANG", s.HENGXIANG);
  ini.WriteInt("SEND", "Z_MODEL1", s.Z_MODEL1);
  ini.WriteInt("SEND", "Z_MODEL2", s.Z_MODEL2);
  ini.WriteDouble("SEND", "Z_LEN", s.Z_LEN);
  ini.WriteInt("SEND", "ZTIME", s.ZTIME);
  ini.WriteInt("FILEDOWN", "STARTMODE", s.STARTMODE);
  ini.WriteInt("FILEDOWN", "STOPMODE", s.STOPMODE);
  ini.WriteInt("FILEDOWN", "ZMODE", s.ZMODE);
  ini.WriteInt("FILEDOWN", "CUTNUM", s.CUTNUM);
  ini.WriteInt("FILEDOWN", "DTIME", s.DTIME);
  ini.WriteInt("FILEDOWN", "iCountStyle", s.iCountStyle);
  ini.WriteInt("FILEDOWN", "CheckTime", s.CheckTime);
  return s;
}

// Array values unlike the defaults, in the module and in the description.
void DistinctArrayValues(CFileModule& m, old_job::Job& job) {
  // Two ints and four doubles, 40 bytes: in the empty file the head starts at 87, so the layout
  // rows land at 87 + 40 = 127.
  m.m_iFileHead = {3, 4, 1.5, 2.5, 0.25, 0.75};
  m.m_iArrayRows = 5;
  m.m_iArrayCols = 6;
  ArrayLayout& a = m.m_ArrayLayout;
  a.dCellHeight = 11;
  a.dCellWidth = 12;
  a.dRowGap = 13;
  a.dColGap = 14;
  a.dRowShift = 15;
  a.dColShift = 16;
  a.dTableWidth = 600;
  a.dTableHeight = 400;
  a.iStartCorner = kStartBottomLeft;
  a.dEvenRowGap = 17;
  a.dEvenColGap = 18;
  a.bMirrorXH = true;
  a.bMirrorYV = true;
  // The description gets the same values so that old_job::Write builds the bytes the save must
  // match exactly.
  job.head = m.m_iFileHead;
  job.rows = 5;
  job.cols = 6;
  job.layout = a;
}

TEST_F(JobFileGoldenTest, AnEmptyDrawingSavesHeaderSettingsAndStateIn246Bytes) {
  old_job::Job job;
  job.settings = StoredSettings(ConfigIni());
  job.order = true;
  DistinctArrayValues(module, job);
  ASSERT_EQ(Save(File("empty.qmk")), 1);
  EXPECT_TRUE(module.m_report.ok());
  const std::vector<std::uint8_t> bytes = Bytes(File("empty.qmk"));
  // Each of these offsets holds a value set above: a 12-byte signature, the header settings, the
  // record size 264 at 76 and the layer count at 80, a 3-byte mark from 84, the 40-byte head from
  // 87, rows and columns from 127, eight layout doubles from 135 to 199, the corner, two doubles
  // to 219, four mirror bytes, the block count at 223, the 16-byte place record from 227, and the
  // end mark at 243 (243 + 3 = 246).
  ASSERT_EQ(bytes.size(), 246u);
  EXPECT_EQ(bytes, old_job::Write(job, 9));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 12),
            std::string("Brevolta9.0\0", 12));
  EXPECT_EQ(I32At(bytes, 20), 1);        // HENGXIANG
  EXPECT_EQ(F64At(bytes, 32), 4.5);      // Z_LEN
  EXPECT_EQ(I32At(bytes, 68), 250);      // ZTIME
  EXPECT_EQ(bytes[75], 1);               // order flag
  EXPECT_EQ(I32At(bytes, 76), 264);      // record size
  EXPECT_EQ(I32At(bytes, 80), 0);        // no layer in use
  EXPECT_EQ(bytes[84], 'E');
  EXPECT_EQ(I32At(bytes, 87), 3);        // preview rows
  EXPECT_EQ(I32At(bytes, 127), 5);       // layout rows
  EXPECT_EQ(I32At(bytes, 199), kStartBottomLeft);
  EXPECT_EQ(bytes[219 + 1], 1);          // mirror X, H
  EXPECT_EQ(I32At(bytes, 223), 0);       // no block groups
  // The record of where the leads begin: no bytes of leads before it.
  EXPECT_EQ(std::string(bytes.begin() + 227, bytes.begin() + 231), "LPOS");
  EXPECT_EQ(I32At(bytes, 231), 0);
  EXPECT_EQ(I32At(bytes, 235), 0);
  EXPECT_EQ(std::string(bytes.end() - 3, bytes.end()), "qj0");
}

TEST_F(JobFileGoldenTest, ACurveAndItsLayerRecordSitAtTheirOffsets) {
  old_job::Job job;
  job.settings = StoredSettings(ConfigIni());
  job.order = true;
  DistinctArrayValues(module, job);
  Use(3, kLayerModeCut);
  LayerInfo& r = module.m_vLayInfo[3];
  // Every field distinct, the ones no settings dialog saves included.
  r.WORKSPEED = 123.25;
  r.dHoleTime = 7.5;
  r.modeFlag1 = 0;
  r.modeFlag2 = 1;
  r.SCANDIR = 1;
  r.pause = 1;
  r.CloseDelay = 0.5;
  r.dPoLen2 = 4.0;
  r.dSpacLen = 9.0;
  r.dHolelen = 2.5;
  r.bHoleCeter = 1;
  r.SmallHole = 1;
  r.HOLETIME = 321;
  r.HOLEDIA = 0.75;
  r.tail[0] = 1500;
  r.tail[3] = 80;
  r.dReserved = 99.0;  // reserved bytes stay zero
  Dw_Lines* curve = AddCurve(3, {Gk_Pt(1, 2, 0), Gk_Pt(3, 4, 0), Gk_Pt(-5.5, 6, 0.125)}, 1);
  curve->obj_tag(4242);
  // Per the expected curve below, slots 0 and 2 are saved as fields of their own, slots 6 to 8 as
  // the cell and slot 12 as the order.
  for (int slot : {0, 2, 6, 7, 8, 12}) curve->user_data()[slot] = 100 + slot;

  ASSERT_EQ(Save(File("one.qmk")), 1);
  const std::vector<std::uint8_t> bytes = Bytes(File("one.qmk"));

  old_job::Section s;
  s.record = r;
  // The expected record is r except dReserved, which must be saved as zero whatever the layer
  // holds.
  s.record.dReserved = 0.0;
  s.colour = static_cast<std::int32_t>(module.GetColor_Index(3));
  old_job::Curve c;
  c.id = 4242;
  c.slot0 = 100;
  c.slot2 = 102;
  c.flag = 1;
  c.cell = {106, 107, 108};
  c.points = {Gk_Pt(1, 2, 0), Gk_Pt(3, 4, 0), Gk_Pt(-5.5, 6, 0.125)};
  c.order = 112;
  s.curves.push_back(c);
  job.sections.push_back(s);
  EXPECT_EQ(bytes, old_job::Write(job, 9));

  // 623 bytes: the record from 84 to 348, "ED\0" to 351, 136 bytes of array values to 487, then
  // the section, whose three 24-byte points end at 596, the order at 600, a zero int at 604, and
  // the place record and end mark take the last 19.
  ASSERT_EQ(bytes.size(), 623u);
  EXPECT_EQ(I32At(bytes, 80), 1);
  const std::size_t rec = 84;
  EXPECT_EQ(I32At(bytes, rec + 0), 3);
  EXPECT_EQ(F64At(bytes, rec + 8), 123.25);
  EXPECT_EQ(F64At(bytes, rec + 24), 7.5);
  EXPECT_EQ(I32At(bytes, rec + 32), kLayerModeCut);
  EXPECT_EQ(bytes[rec + 36], 0);
  EXPECT_EQ(bytes[rec + 37], 1);
  EXPECT_EQ(I32At(bytes, rec + 116), 1);  // SCANDIR
  EXPECT_EQ(bytes[rec + 136], 1);         // pause
  EXPECT_EQ(F64At(bytes, rec + 144), 0.5);
  EXPECT_EQ(F64At(bytes, rec + 168), 4.0);
  EXPECT_EQ(F64At(bytes, rec + 200), 9.0);
  EXPECT_EQ(F64At(bytes, rec + 208), 2.5);
  EXPECT_EQ(bytes[rec + 216], 1);
  EXPECT_EQ(bytes[rec + 217], 1);
  EXPECT_EQ(I32At(bytes, rec + 220), 321);
  EXPECT_EQ(F64At(bytes, rec + 224), 0.75);
  EXPECT_EQ(F64At(bytes, rec + 232), 1500);
  EXPECT_EQ(F64At(bytes, rec + 256), 80);
  // These reserved bytes lie between checked fields, such as 4 to 7 between the layer index and
  // WORKSPEED at 8, and 38 and 39 after the two mode bytes.
  for (std::size_t at : {4, 5, 6, 7, 38, 39, 137, 143, 192, 199, 218, 219})
    EXPECT_EQ(bytes[rec + at], 0) << "reserved byte " << at;
  EXPECT_EQ(std::string(bytes.begin() + 348, bytes.begin() + 351), std::string("ED\0", 3));
  // The 136 bytes after the mark are the same array values the empty file holds from 87 to 223.
  const std::size_t section = 351 + 136;
  EXPECT_EQ(I32At(bytes, section), s.colour);
  EXPECT_EQ(I32At(bytes, section + 4), 1);
  EXPECT_EQ(I32At(bytes, section + 8), 4242);
  EXPECT_EQ(I32At(bytes, section + 12), 100);
  EXPECT_EQ(I32At(bytes, section + 16), 102);
  EXPECT_EQ(bytes[section + 20], 1);
  EXPECT_EQ(I32At(bytes, section + 21), 106);
  EXPECT_EQ(I32At(bytes, section + 29), 108);
  // A point count of 3, then three doubles per point from +37, so the third point's x is at +37+48
  // and its z at +37+64.
  EXPECT_EQ(I32At(bytes, section + 33), 3);
  EXPECT_EQ(F64At(bytes, section + 37 + 48), -5.5);
  EXPECT_EQ(F64At(bytes, section + 37 + 64), 0.125);
  EXPECT_EQ(I32At(bytes, section + 37 + 72), 112);
  EXPECT_EQ(I32At(bytes, section + 37 + 76), 0);
}

}  // namespace
