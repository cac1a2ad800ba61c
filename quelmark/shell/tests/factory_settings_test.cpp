// The factory settings "Config.bak" as the build lays them beside the
// program: a first start begins from them, while a key a settings file lacks
// still reads as the program's own default.
#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>

#include "platform/files/ini_file.h"
#include "shell/document/document.h"
#include "shell/state/program_folder.h"
#include "shell_test_support.h"

namespace {

using shell_test::ReadFile;
using shell_test::WriteFile;
using ::testing::ElementsAre;

// A key the factory settings give a value of their own; `loaded` is the
// program state's copy of it, empty for keys the document's loader does not
// read.
struct FactoryKey {
  const char* section;
  const char* key;
  const char* factory;
  const char* missing;  // as the loader writes it back; nullptr: not written
  std::function<double(const CAppState&)> loaded;
};

const std::vector<FactoryKey>& FactoryKeys() {
  using S = const CAppState&;
  static const std::vector<FactoryKey> keys = {
      {"PATHSORTPARA", "Lay", "0", "1", [](S s) { return s.m_pathSort.Lay; }},
      {"PATHSORTPARA", "Start", "1", "0", [](S s) { return s.m_pathSort.Start; }},
      {"PATHSORTPARA", "BlockH", "600.000000", "200.000000", [](S s) { return s.m_pathSort.BlockH; }},
      {"PATHSORTPARA", "iObjStartPos", "1", "0", [](S s) { return s.m_pathSort.iObjStartPos; }},
      {"VEL_PARA", "BSVEL", "1", "0", [](S s) { return s.m_bBsVel; }},
      {"VEL_PARA", "dDkStartVel", "20.000000", "10.000000", [](S s) { return s.m_dDkStartVel; }},
      {"VEL_PARA", "MIN_LEN", "0.200000", "0.005000", [](S s) { return s.m_dMinLen; }},
      {"VEL_PARA", "CURE", "15.000000", "30.000000", [](S s) { return s.m_dCure; }},
      {"VEL_PARA", "DERRORLEN", "0.100000", "0.100000", [](S s) { return s.m_dErrorLen; }},
      {"VEL_PARA", "START_VEL", "5.000000", "10.000000", [](S s) { return s.m_dStartVel; }},
      {"VEL_PARA", "XDATA", "5.000000", "10.000000", [](S s) { return s.m_dXData; }},
      {"VEL_PARA", "YDATA", "5.000000", "10.000000", [](S s) { return s.m_dYData; }},
      {"VEL_PARA", "NONE_VEL", "250.000000", "300.000000", [](S s) { return s.m_dNoneVel; }},
      {"VEL_PARA", "NONE_ACC", "3000.000000", "2000.000000", [](S s) { return s.m_dNoneAcc; }},
      {"VEL_PARA", "START_ACC", "150.000000", "800.000000", [](S s) { return s.m_dStartAcc; }},
      {"VEL_PARA", "NONEJERK", "40000.000000", "8000.000000", [](S s) { return s.m_dNoneJerk; }},
      {"SCANPARA", "BMPMODE", "0", "1", [](S s) { return s.m_iBmpMode; }},
      {"SCANPARA", "LASERDELAY", "12", "300", [](S s) { return s.m_iLaserDelay; }},
      {"SCANPARA", "SCANMODE", "1", "0", [](S s) { return s.m_bScanMode; }},
      {"PoduParameter", "HAVEPO", "0", "1", [](S s) { return s.m_bHavePo; }},
      {"PoduParameter", "POLEN", "0.300000", "3.000000", [](S s) { return s.m_dPoLen; }},
      {"PoduParameter", "COUNT", "5", "5", [](S s) { return s.m_iPoCount; }},
      {"PoduParameter", "ENERG0", "40.000000", "0.000000", [](S s) { return s.m_energy[0]; }},
      {"PoduParameter", "ENERG1", "52.500000", "15.000000", [](S s) { return s.m_energy[1]; }},
      {"PoduParameter", "ENERG2", "65.000000", "30.000000", [](S s) { return s.m_energy[2]; }},
      {"PoduParameter", "ENERG3", "77.500000", "45.000000", [](S s) { return s.m_energy[3]; }},
      {"PoduParameter", "ENERG4", "90.000000", "60.000000", [](S s) { return s.m_energy[4]; }},
      {"MULHEAD", "MinDis", "55.000000", "0.000000", [](S s) { return s.m_dMinDis; }},
      {"MULHEAD", "MirDis", "300.000000", "0.000000", [](S s) { return s.m_dMirDis; }},
      {"CircleParameter", "SELECT", "1", "1", [](S s) { return s.m_bCircleParamSelect; }},
      {"CircleParameter", "num", "3", "0", {}},
      {"CircleParameter", "data0", "1.00 10.00", nullptr, {}},
      {"CircleParameter", "data1", "3.00 20.00", nullptr, {}},
      {"CircleParameter", "data2", "5.00 30.00", nullptr, {}},
      // Read by the array sheet-size dialog and the upgrade prompt.
      {"AUTONEST", "DMINDIS", "2.000000", nullptr, {}},
      {"AUTONEST", "BAUTO", "1", nullptr, {}},
      {"AUTONEST", "BSMIR", "1", nullptr, {}},
      {"upgrade", "UpMark", "1", nullptr, {}},
  };
  return keys;
}

std::string Raw(const std::filesystem::path& file, const char* section, const char* key) {
  char buffer[256] = {};
  IniFile(file.c_str()).ReadRaw(section, key, buffer, sizeof buffer);
  return buffer;
}

class FactorySettingsTest : public shell_test::ProgramFolderTest {
 protected:
  const std::filesystem::path built_ = std::filesystem::path(QUELMARK_PROGRAM_FOLDER) / "Config.bak";
  CAppState state_;
};

TEST_F(FactorySettingsTest, AFirstStartBeginsFromTheFactoryValues) {
  ASSERT_TRUE(std::filesystem::is_regular_file(built_));
  for (const FactoryKey& k : FactoryKeys())
    EXPECT_EQ(Raw(built_, k.section, k.key), k.factory) << k.section << " " << k.key;

  std::filesystem::copy_file(built_, dir_ / "Config.bak");
  { CQuelmarkDoc document(state_); }
  // The file is the factory copy whole: it lacked no key the start reads.
  EXPECT_EQ(ReadFile(Config()), ReadFile(built_));
  for (const FactoryKey& k : FactoryKeys()) {
    if (!k.loaded) continue;
    EXPECT_DOUBLE_EQ(k.loaded(state_), std::strtod(k.factory, nullptr)) << k.section << " " << k.key;
  }
  EXPECT_THAT(state_.m_circleParams,
              ElementsAre(NumberPair{1, 10}, NumberPair{3, 20}, NumberPair{5, 30}));

  // An existing file is never replaced by the factory copy.
  IniFile(Config().c_str()).WriteInt("SCANPARA", "LASERDELAY", 77);
  EXPECT_FALSE(StartFromFactorySettings());
  EXPECT_EQ(Raw(Config(), "SCANPARA", "LASERDELAY"), "77");
}

// A file that lacks the keys (here one holding only the display size) takes
// the program's defaults for them, factory copy beside it or not.
TEST_F(FactorySettingsTest, AMissingKeyStillReadsAsItsDefault) {
  std::filesystem::copy_file(built_, dir_ / "Config.bak");
  WriteFile(Config(), "[JIEMIAN]\r\nRESOLUTION=1\r\n");
  { CQuelmarkDoc document(state_); }
  EXPECT_EQ(state_.m_iResolution, 1);
  for (const FactoryKey& k : FactoryKeys()) {
    EXPECT_EQ(Raw(Config(), k.section, k.key), k.missing ? k.missing : "") << k.section << " " << k.key;
    if (k.loaded && k.missing) {
      EXPECT_DOUBLE_EQ(k.loaded(state_), std::strtod(k.missing, nullptr)) << k.section << " " << k.key;
    }
  }
  EXPECT_THAT(state_.m_circleParams, ElementsAre(NumberPair{1, 20}, NumberPair{3, 40},
                                                 NumberPair{5, 40}, NumberPair{10, 50}));
}

}  // namespace
