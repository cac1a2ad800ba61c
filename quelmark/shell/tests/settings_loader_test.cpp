// The document's settings loader: "Config.ini" into the layer tables and the
// program state, the file completed with every default, and the corrections
// the loader makes.
#include <gmock/gmock.h>
#include <locale.h>
#include <sys/stat.h>

#include <clocale>

#include "geomkit/library/library_globals.h"
#include "platform/base/scoped_value.h"
#include "platform/files/ini_file.h"
#include "shell/document/document.h"
#include "shell/state/job_settings_fill.h"
#include "shell/state/passwords.h"
#include "shell_test_support.h"

namespace {

using shell_test::ReadFile;
using shell_test::WriteFile;
using ::testing::ElementsAre;

// Fixture over a fresh program folder. Each Load builds a new document on the one shared state_,
// so the checks read both what the constructor loaded and the Config.ini it wrote back.
class SettingsLoaderTest : public shell_test::ProgramFolderTest {
 protected:
  // Loads `config` (nothing: an empty folder) into a fresh state.
  CQuelmarkDoc& Load(const std::string& config = {}) {
    // An empty text writes no file, so the constructor meets a folder without Config.ini; a
    // non-empty text replaces whatever an earlier step left there.
    if (!config.empty()) WriteFile(Config(), config);
    // Building the document is the load. The new document is made before the assignment destroys
    // the old one, and both work on the same state_.
    document_ = std::make_unique<CQuelmarkDoc>(state_);
    return *document_;
  }
  // Returns the key's text as the file holds it on disk. Tests compare it with the state to tell
  // corrections kept in memory from those written back.
  std::string Value(const char* section, const char* key) {
    char buffer[256];
    IniFile(Config().c_str()).ReadRaw(section, key, buffer, sizeof buffer);
    return buffer;
  }

  // The loader sets these direction globals from the origin corner, so each test starts them at
  // true.
  platform::ScopedValue<bool> x_dir_{g_x_dir, true};
  platform::ScopedValue<bool> y_dir_{g_y_dir, true};
  // document_ is declared after state_, so it is destroyed first and never outlives the state it
  // loaded into.
  CAppState state_;
  std::unique_ptr<CQuelmarkDoc> document_;
};

TEST_F(SettingsLoaderTest, AnEmptyFolderGetsEveryKeyWithItsDefault) {
  CQuelmarkDoc& doc = Load();
  const CFileModule& files = doc.m_fileModule;
  // The layer tables hold 46 entries each, indexes 0 to 45, whether or not the file lists those
  // sections.
  ASSERT_EQ(files.m_vLayInfo.size(), 46u);
  ASSERT_EQ(files.m_vBmpLayInfo.size(), 46u);
  EXPECT_EQ(state_.m_pFileModule, &doc.m_fileModule);
  const LayerInfo& first = files.m_vLayInfo[0];
  EXPECT_EQ(first.WORKSPEED, 150.0);
  EXPECT_EQ(first.mode, kLayerModeCut);
  EXPECT_EQ(first.output, 1);
  EXPECT_EQ(first.modeFlag1, 1);
  EXPECT_EQ(first.tail[0], 2000.0);
  EXPECT_EQ(first.tail[3], 100.0);
  EXPECT_EQ(files.m_vLayInfo[45].layer, 45);
  EXPECT_EQ(files.m_vBmpLayInfo[45].layer, 45);
  EXPECT_EQ(files.m_vBmpLayInfo[45].dHoleTime, 0.0);
  // A load from nothing leaves exactly one used-layer entry, with mode 2 and marked used.
  ASSERT_EQ(files.m_vUsedLay.size(), 1u);
  EXPECT_EQ(files.m_vUsedLay[0].mode, 2);
  EXPECT_TRUE(files.m_vUsedLay[0].used);

  // Doubles are written with six decimals and whole-number fields without any: WORKSPEED 150
  // becomes "150.000000", LASERBMPENERGY 30 becomes "30".
  EXPECT_EQ(Value("LAYINF0", "WORKSPEED"), "150.000000");
  EXPECT_EQ(Value("BMPLAYINF45", "LASERBMPENERGY"), "30");
  // The file records a count of zero, while the state below holds four built-in pairs.
  EXPECT_EQ(Value("CircleParameter", "num"), "0");
  EXPECT_EQ(Value("JIEMIAN", "POS"), "0");
  EXPECT_THAT(state_.m_circleParams, ElementsAre(NumberPair{1, 20}, NumberPair{3, 40},
                                                 NumberPair{5, 40}, NumberPair{10, 50}));
  EXPECT_THAT(state_.m_bmpParams, ElementsAre(NumberPair{100, 0}, NumberPair{300, 0},
                                              NumberPair{500, 0}, NumberPair{800, 0}));
  EXPECT_EQ(state_.m_uYuji1, 5u);
  EXPECT_EQ(doc.m_tableWidth, 1000.0);
  EXPECT_EQ(doc.m_tableHeight, 800.0);
  // Corner 0 turns y_dir off even though the fixture started it true.
  EXPECT_TRUE(g_x_dir);  // origin corner 0
  EXPECT_FALSE(g_y_dir);

  // Before a controller was read, the record holds the settings' values.
  const auto bytes = state_.m_sysParam.ToBytes();
  // Little-endian assembly: bytes 40 42 0F 00 at 0x40 give 0x000F4240, which is 1000000.
  auto u32 = [&](std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  };
  auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(u16(0), 208);
  EXPECT_EQ(u32(0x40), 1000000);
  EXPECT_EQ(u32(0x44), 800000);
  EXPECT_EQ(u32(60), 400);     // iPulesX2
  EXPECT_EQ(u32(84), 1000);    // MOVEADD_VEL
  EXPECT_EQ(u32(88), 100);     // Z_ADD
  EXPECT_EQ(u16(142), 1);      // CompsateStep0
  EXPECT_EQ(u16(156), 1500);   // OFF_TIME
  EXPECT_EQ(u32(188), 50000);  // STEPLEN
  EXPECT_EQ(u32(192), 8000);   // XHOME_DIS
}

// The loader's corrections and readings, each from a small file.
TEST_F(SettingsLoaderTest, TablesBitmapInheritanceAndLimits) {
  CQuelmarkDoc& doc = Load(
      "[BmpParameter]\nnum=2\ndata0=150 0.3\ndata1=400\n"
      "[CircleParameter]\nnum=-1\n"
      "[LAYINF3]\nLASERBMPENERGY=45.7\n[BMPLAYINF3]\nLASERBMPENERGY=45.7\n"
      "[LAYINF45]\nCloseDelay=7.5\n"
      "[VEL_PARA]\nYUJI1=20\nYUJI2=-1\n"
      "[SYS_PARA]\nPULSE1=0\n"
      "[JIEMIAN]\nWIDTH_REAL=0\nVIRUAL=1\nPOS=2\nNET=abc\n"
      "[MULHEAD]\nMulEnable=1\nWorkStyle=3\nLianXu=1\n");
  // "150 0.3" splits at the blank into 150 and 0.3. "400" has no blank, so it becomes the second
  // number and the first stays 0.
  EXPECT_THAT(state_.m_bmpParams, ElementsAre(NumberPair{150, 0.3}, NumberPair{0, 400}));
  EXPECT_EQ(state_.m_circleParams.size(), 4u) << "a negative count takes the defaults here";
  EXPECT_EQ(doc.m_fileModule.m_vLayInfo[3].LASERBMPENERGY, 45.7);
  // The bitmap table keeps this field as a whole number, and 45.7 is cut to 45, not rounded to 46.
  EXPECT_EQ(doc.m_fileModule.m_vBmpLayInfo[3].LASERBMPENERGY, 45.0) << "whole numbers";
  // CloseDelay read from LAYINF45 reaches every bitmap layer, while vector layer 44 keeps its
  // default of 0.
  for (const LayerInfo& bitmap : doc.m_fileModule.m_vBmpLayInfo) EXPECT_EQ(bitmap.CloseDelay, 7.5);
  EXPECT_EQ(doc.m_fileModule.m_vLayInfo[44].CloseDelay, 0.0);
  // Both 20 and -1 end at 100. Read as unsigned, -1 is a huge value, so it comes down to the
  // limit.
  EXPECT_EQ(state_.m_uYuji1, 100u);
  EXPECT_EQ(state_.m_uYuji2, 100u) << "held unsigned: negative becomes the limit";
  // PULSE1=0 is replaced by 400 in memory, while the file keeps the 0 (checked on the next line).
  EXPECT_EQ(state_.m_iPulse[1], 400);
  EXPECT_EQ(Value("SYS_PARA", "PULSE1"), "0");
  // WIDTH_REAL=0 with VIRUAL=1 does not shrink the table; the width stays at the default 1000.
  EXPECT_EQ(doc.m_tableWidth, 1000.0);
  // POS=2 sets both direction flags.
  EXPECT_TRUE(g_x_dir && g_y_dir);
  // NET=abc parses as 0.
  EXPECT_EQ(state_.m_iNet, 0);
  EXPECT_EQ(Value("JIEMIAN", "NET"), "abc") << "foreign text stays";
  EXPECT_EQ(state_.m_iLianXu, 0) << "no continuous cut in mirror mode";
  EXPECT_EQ(Value("MULHEAD", "LianXu"), "1");

  // The document goes first, then a fresh state and file, so nothing from the first load carries
  // into the second.
  document_.reset();
  CAppState other;
  // Unlike the circle table, a negative bitmap count yields an empty table.
  WriteFile(Config(), "[BmpParameter]\nnum=-1\n[JIEMIAN]\nPOS=7\n");
  // Preset the directions so the test can see that POS=7 leaves them as they were.
  g_x_dir = false;
  g_y_dir = true;
  CQuelmarkDoc again(other);
  EXPECT_TRUE(other.m_bmpParams.empty());
  EXPECT_FALSE(g_x_dir);  // an unknown corner leaves the directions
  EXPECT_TRUE(g_y_dir);
}

TEST_F(SettingsLoaderTest, PathSortOptionsReachTheContourOrdering) {
  // Start the gap global at 0 and put it back afterwards, so the file's 1 is visibly what the load
  // wrote into it.
  platform::ScopedValue<std::uint8_t> gap(Bjianxi, 0);
  Load("[PATHSORTPARA]\nBlockH=12.5\nDir=2\nnBlock=2\nBjianxi=1\n");
  EXPECT_EQ(state_.m_pathSort.BlockH, 12.5);
  EXPECT_EQ(state_.m_pathSort.Dir, 2);
  EXPECT_EQ(state_.m_pathSort.nBlock, 2);
  EXPECT_EQ(Bjianxi, 1) << "the ordering reads the gap option as a global";
}

TEST_F(SettingsLoaderTest, PathSortOptionsOutOfRangeAreClampedInMemoryOnly) {
  // Each option is out of range here: Dir 4 becomes 3, iVelType 7 becomes 2, iObjStartPos -2
  // becomes 0, nBlock 9 becomes 2, and BlockH 0 becomes 1.
  Load("[PATHSORTPARA]\nBlockH=0\nDir=4\niVelType=7\niObjStartPos=-2\nnBlock=9\n");
  EXPECT_EQ(state_.m_pathSort.BlockH, 1.0) << "no zero band height";
  EXPECT_EQ(state_.m_pathSort.Dir, 3) << "array copies must still be ordered";
  EXPECT_EQ(state_.m_pathSort.iVelType, 2);
  EXPECT_EQ(state_.m_pathSort.iObjStartPos, 0);
  EXPECT_EQ(state_.m_pathSort.nBlock, 2);
  EXPECT_EQ(Value("PATHSORTPARA", "BlockH"), "0") << "only applying the pane writes";
  EXPECT_EQ(Value("PATHSORTPARA", "Dir"), "4");

  document_.reset();
  CAppState other;
  // The other end of BlockH's range: 20000 is lowered to 10000, so the kept range is 1 to 10000.
  WriteFile(Config(), "[PATHSORTPARA]\nBlockH=20000\n");
  CQuelmarkDoc again(other);
  EXPECT_EQ(other.m_pathSort.BlockH, 10000.0);
}

TEST_F(SettingsLoaderTest, AnEnergyCountAboveTheTableReadsTenEntriesAndTheFileKeepsIt) {
  // COUNT=12 is capped at the table's 10 entries. ENERG9 comes from the file and the missing
  // entries get defaults.
  Load("[PoduParameter]\nCOUNT=12\nENERG9=77\n");
  EXPECT_EQ(state_.m_iPoCount, 10);
  EXPECT_EQ(state_.m_energy[9], 77.0);
  // Entry k defaults to 15 times k.
  EXPECT_EQ(state_.m_energy[8], 120.0);  // 15 × 8, written back
  EXPECT_EQ(Value("PoduParameter", "COUNT"), "12");
  // Only ten ENERG keys are written back, although COUNT keeps its 12.
  EXPECT_EQ(Value("PoduParameter", "ENERG10"), "") << "nothing beyond the table";
}

TEST_F(SettingsLoaderTest, AReadOnlyFileIsMadeWritableAndCompleted) {
  WriteFile(Config(), "[JIEMIAN]\nPOS=1\n");
  // A read-only file must not stop the load from writing the defaults back, while the existing
  // POS=1 is still read.
  chmod(Config().c_str(), 0444);
  Load();
  EXPECT_EQ(Value("LAYINF0", "WORKSPEED"), "150.000000");
  EXPECT_EQ(state_.m_iPos, 1);
}

TEST_F(SettingsLoaderTest, AControllerFoundLaterIsAppliedAsAtTheStart) {
  // Two heads in work style 3 and the origin at corner 3 from the controller,
  // after the document was made from the settings alone.
  Load("[JIEMIAN]\nPOS=0\n[MULHEAD]\nMulEnable=0\n");
  // The starting point comes from the settings alone: corner 0, x_dir on and y_dir off.
  ASSERT_EQ(state_.m_iPos, 0);
  ASSERT_TRUE(g_x_dir);
  ASSERT_FALSE(g_y_dir);
  // Set as if the user chose work style 3 with continuous cutting, to see the controller record
  // switch continuous cutting off.
  state_.m_iWorkStyle = 3;
  state_.m_iLianXu = 1;
  // Every field not set below stays zero.
  _SysParamSet record{};
  record.size = static_cast<std::uint16_t>(_SysParamSet::kSize);
  record.magic[0] = 'V';
  record.magic[1] = 'R';
  record.cardType = 50;
  record.dualHead = 1;
  record.originCorner = 3;
  // The record is taken whole. dualHead turns multi-head on, corner 3 flips both directions, and
  // MulEnable is written to the file.
  document_->OnControllerFound(record);
  EXPECT_EQ(state_.m_sysParam.ToBytes(), record.ToBytes());
  EXPECT_EQ(state_.m_iMulEnable, 1);
  EXPECT_EQ(state_.m_iPos, 3);
  EXPECT_FALSE(g_x_dir);
  EXPECT_TRUE(g_y_dir);
  EXPECT_EQ(state_.m_iLianXu, 0) << "no continuous cutting with two heads in work style 3";
  EXPECT_EQ(Value("MULHEAD", "MulEnable"), "1") << "what the start stores of a controller";
}

TEST_F(SettingsLoaderTest, PasswordsAreStoredHashedAndClearTextIsMigrated) {
  Load("[SYS_PARA]\nsPassWord=123456\n");
  // After the load, none of the clear texts is in the file: the user's was replaced by a hash, and
  // the defaults are not written as text.
  const std::string file = ReadFile(Config());
  for (const char* clear : {"123456", "580274", "kq2741", "402913"})
    EXPECT_EQ(file.find(clear), std::string::npos) << clear;
  EXPECT_TRUE(IsHashedPassword(Value("SYS_PARA", "sPassWord")));
  EXPECT_TRUE(state_.AccessPasswordMatches(false, "123456"));
  EXPECT_FALSE(state_.AccessPasswordMatches(false, "580274"));
  EXPECT_TRUE(state_.AccessPasswordMatches(true, "kq2741"));
  EXPECT_FALSE(state_.AccessPasswordMatches(true, "123456")) << "the user's is not the vendor's";
  EXPECT_TRUE(state_.AccessPasswordMatches(false, "402913")) << "the master password";
  EXPECT_TRUE(state_.AccessPasswordMatches(true, "402913"));

  // Changing the vendor password stores only its hashed form.
  ASSERT_TRUE(state_.ChangeAccessPassword(true, "secret-99"));
  EXPECT_TRUE(state_.AccessPasswordMatches(true, "secret-99"));
  EXPECT_EQ(ReadFile(Config()).find("secret-99"), std::string::npos);
  // Keep the user's stored hash to show that a reload reads it without making a new one.
  const std::string user_before = Value("SYS_PARA", "sPassWord");
  document_.reset();
  CAppState reloaded;
  // Turning MPassWordOn off before reloading disables the master password for the new state.
  IniFile(Config().c_str()).WriteInt("SYS_PARA", "MPassWordOn", 0);
  CQuelmarkDoc again(reloaded);
  EXPECT_TRUE(reloaded.AccessPasswordMatches(true, "secret-99"));
  EXPECT_TRUE(reloaded.AccessPasswordMatches(false, "123456"));
  EXPECT_EQ(Value("SYS_PARA", "sPassWord"), user_before) << "a hash is read, not rewritten";
  EXPECT_FALSE(reloaded.AccessPasswordMatches(false, "402913")) << "the master password is off";
}

// A first start hashes no password: the keys stay empty (the defaults) until a
// password is changed, and the first check of each makes its stored form.
TEST_F(SettingsLoaderTest, DefaultPasswordsAreHashedWhenFirstCheckedNotAtTheStart) {
  Load();
  // All three passwords stay empty after a first start; none is hashed yet.
  EXPECT_TRUE(state_.m_userPassword.empty());
  EXPECT_TRUE(state_.m_vendorPassword.empty());
  EXPECT_TRUE(state_.m_masterPassword.empty());
  const std::string file = ReadFile(Config());
  for (const char* key : {"sPassWord", "VPassWord", "MPassWord"})
    EXPECT_EQ(Value("SYS_PARA", key), "") << key;

  // Checking the vendor password hashes its default in memory, and leaves the user's empty.
  EXPECT_TRUE(state_.AccessPasswordMatches(true, "kq2741"));
  EXPECT_TRUE(IsHashedPassword(state_.m_vendorPassword)) << "the check reads a stored form";
  EXPECT_TRUE(state_.m_userPassword.empty()) << "only what was checked is hashed";
  // An empty attempt fails against the user's default, yet the check still hashes the user's and
  // the master's defaults in memory.
  EXPECT_FALSE(state_.AccessPasswordMatches(false, ""));
  EXPECT_TRUE(IsHashedPassword(state_.m_userPassword));
  EXPECT_TRUE(IsHashedPassword(state_.m_masterPassword));
  EXPECT_TRUE(state_.AccessPasswordMatches(false, "402913"));
  EXPECT_EQ(ReadFile(Config()), file) << "a check writes nothing";

  // An empty key is the default too; a changed password is stored at once.
  document_.reset();
  // An explicitly empty key loads the same as a missing one.
  IniFile(Config().c_str()).WriteString("SYS_PARA", "sPassWord", "");
  CAppState reloaded;
  CQuelmarkDoc again(reloaded);
  EXPECT_TRUE(reloaded.m_userPassword.empty());
  // A change writes the hash to the file at once, with no separate save.
  ASSERT_TRUE(reloaded.ChangeAccessPassword(false, "123456"));
  EXPECT_TRUE(PasswordMatches(Value("SYS_PARA", "sPassWord"), "123456"));
  EXPECT_FALSE(reloaded.AccessPasswordMatches(false, "580274"));
}

// The numbers of the file are written in the C locale whatever the process
// locale is.
TEST_F(SettingsLoaderTest, AGermanLocaleStillWritesNumbersWithAPoint) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // The name is copied because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string saved = previous ? previous : "C";
  // Two spellings are tried, since systems name the German UTF-8 locale differently; the test is
  // skipped if neither exists.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_ALL, "de_DE.utf8") == nullptr)
    GTEST_SKIP() << "no German locale on this system";
  char probe[32];
  // Under the German locale this gives "1,5", which proves the locale took effect before the load.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const std::string decimal = probe;
  Load("[VEL_PARA]\nCURE=12.5\n");
  // The process locale is restored right after the load, so the checks and later tests run in the
  // saved one.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(decimal, "1,5") << "the locale is really German";
  EXPECT_EQ(state_.m_dCure, 12.5);
  // Defaults written while German was active still use a point.
  EXPECT_EQ(Value("LAYINF0", "STEP"), "0.100000");
  EXPECT_EQ(Value("PREVIEW", "FilterLen"), "0.200000");
}

TEST(NumberPairs, SplitAtTheFirstBlank) {
  struct Case {
    const char* text;
    double first, second;
  };
  // No blank means the whole text is the second number. Text that is not a number gives 0, a
  // leading blank leaves the first number 0, and with "1 2 3" the second number reads only the 2.
  const Case cases[] = {{"150 0.3", 150, 0.3}, {"400", 0, 400}, {"", 0, 0},
                        {"1 2 3", 1, 2},       {"x 5", 0, 5},   {" 7", 0, 7}};
  for (const Case& c : cases) {
    // Both outputs start at -1, so each case shows they were written, even for empty text.
    double a = -1, b = -1;
    CQuelmarkDoc::ParseNumberPair(c.text, a, b);
    EXPECT_EQ(a, c.first) << c.text;
    EXPECT_EQ(b, c.second) << c.text;
  }
}

}  // namespace

namespace {

// What the loader read is what a job starts with.
TEST_F(SettingsLoaderTest, TheJobSnapshotTakesTheLoadedSettings) {
  // CRLF line endings, so the loader must read sections and values with \r\n.
  Load(
      "[VEL_PARA]\r\nSTART_VEL=7\r\nSTART_ACC=111\r\nNONE_VEL=222\r\nNONE_ACC=3333\r\n"
      "NONEJERK=44444\r\nXDATA=6\r\nYDATA=8\r\nCURE=25\r\nMIN_LEN=0.3\r\nDERRORLEN=0.2\r\n"
      "dDkStartVel=12\r\nBSVEL=1\r\n"
      "[SEND]\r\nZ_SPEED=150\r\nZ_ACC=600\r\n"
      "[SCANPARA]\r\nSKIPVEL=70\r\nSKIPACC=900\r\nLASERDELAY=250\r\n"
      "[JIEMIAN]\r\nWIDTH=1200\r\nHEIGHT=900\r\nWIDTH_REAL=1300\r\nHEIGHT_REAL=950\r\nVIRUAL=1\r\n"
      "POS=2\r\nBXZD=1\r\nRESOLUTION=2\r\n"
      "[MULHEAD]\r\nMulEnable=1\r\nWorkStyle=2\r\nMinDis=300\r\nWorkDis=350\r\niPen=1\r\n"
      "bRedLaser2=1\r\ndPenOffx=12.5\r\ndPenOffy=-3\r\n"
      "[PATHSORTPARA]\r\nDir=3\r\niVelType=2\r\n");
  // The array and feed settings are set on the state directly, to show FillJobSettings copies them
  // from the state rather than from the file.
  state_.m_workArray = {2, 3, 1.5f, 2.5f, 0.5f, 0.25f, {}};
  state_.m_iFeedMode = 255;
  state_.m_dFeedLength = 25;
  JobSettings s;
  FillJobSettings(state_, s);
  EXPECT_TRUE(s.new_protocol);
  EXPECT_EQ(s.start_vel, 7);
  EXPECT_EQ(s.start_acc, 111);
  EXPECT_EQ(s.none_vel, 222);
  EXPECT_EQ(s.none_acc, 3333);
  EXPECT_EQ(s.none_jerk, 44444);
  EXPECT_EQ(s.x_data, 6);
  EXPECT_EQ(s.y_data, 8);
  EXPECT_EQ(s.cure, 25);
  EXPECT_EQ(s.min_len, 0.3);
  EXPECT_EQ(s.error_len, 0.2);
  EXPECT_EQ(s.dk_start_vel, 12);
  EXPECT_EQ(s.z_speed, 150);
  EXPECT_EQ(s.z_acc, 600);
  EXPECT_EQ(s.skip_vel, 70);
  EXPECT_EQ(s.skip_acc, 900);
  EXPECT_EQ(s.laser_delay, 250);
  EXPECT_EQ(s.table_width, 1300);  // the real size with VIRUAL
  EXPECT_EQ(s.table_height, 950);
  EXPECT_EQ(s.origin_corner, 2);
  EXPECT_TRUE(s.no_lookahead);
  EXPECT_EQ(s.resolution, 2);
  EXPECT_EQ(s.mul_enable, 1);
  EXPECT_EQ(s.work_style, 2);
  EXPECT_EQ(s.min_dis, 300);
  EXPECT_EQ(s.work_dis, 350);
  EXPECT_EQ(s.pen, 1);
  EXPECT_TRUE(s.red_laser2);
  EXPECT_EQ(s.pen_off_x, 12.5);
  EXPECT_EQ(s.pen_off_y, -3);
  EXPECT_EQ(s.sort_dir, 3);
  EXPECT_EQ(s.vel_type, 2);
  EXPECT_EQ(s.array_rows, 2);
  EXPECT_EQ(s.array_cols, 3);
  EXPECT_EQ(s.array_row_spacing, 1.5);
  EXPECT_EQ(s.array_col_spacing, 2.5);
  EXPECT_EQ(s.array_row_stagger, 0.5);
  EXPECT_EQ(s.array_col_stagger, 0.25);
  EXPECT_EQ(s.feed_mode, 255);
  EXPECT_EQ(s.feed_length, 25);
  EXPECT_TRUE(s.x_dir);  // POS 2 sets both axis flags
  EXPECT_TRUE(s.y_dir);
  // No CircleParameter section here, so the four built-in pairs reach the job.
  ASSERT_EQ(s.circle_table.size(), 4u);  // the loader's default table
  EXPECT_EQ(s.circle_table[1].dSize, 3);
  EXPECT_EQ(s.circle_table[1].dVel, 40);
  ASSERT_EQ(s.bmp_table.size(), 4u);
  EXPECT_EQ(s.bmp_table[2].speed, 500);
  // The snapshot's energy table always has kEnergyCount entries, whatever COUNT said.
  EXPECT_EQ(s.po_energy.size(), static_cast<std::size_t>(CAppState::kEnergyCount));
}

}  // namespace
