// The link's settings files in the program folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "link_test_support.h"

namespace {

using linktest::LinkTest;
namespace fs = std::filesystem;

class MotionSettings : public LinkTest {
 protected:
  void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(MotionSettings, TheProfileNamedInConfigIsReadAndCompletedWithDefaults) {
  WriteFile(folder_ / "preferences" / "Config.ini", "[Select]\r\ndefault_Select=P1\r\n");
  const fs::path profile = folder_ / "preferences" / "P1" / "LaserConfig.ini";
  WriteFile(profile,
            "[Comm_Select]\r\nSelect_Flag=0\r\nWorking_Type=3\r\n[WorkSet]\r\nWorkPathSel=3\r\nNested=5\r\n"
            "[LaserPara]\r\nMaxDutyRatio=55.9\r\n[Main]\r\nWriteUnitFlg=1\r\n");
  fs::permissions(profile, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  CMotionMgr link;
  link.GetConfiInfor();
  EXPECT_EQ(link.m_workingType, 3);
  EXPECT_EQ(link.m_profile.workSet.workPathSel, 3);
  EXPECT_TRUE(link.m_profile.workSet.nested);
  EXPECT_EQ(link.m_profile.laser.maxDutyRatio, 55);
  EXPECT_EQ(link.m_writeUnit, 1016.0);
  EXPECT_FALSE(link.m_isOpen);  // nothing answered

  EXPECT_NE(fs::status(profile).permissions() & fs::perms::owner_write, fs::perms::none);
  const std::string written = ReadFile(profile);
  EXPECT_NE(written.find("[Axis1]\r\nLimitN=-1000.000000\r\nLimitP=1000.000000\r\n"), std::string::npos);
  EXPECT_NE(written.find("WriteUnit=1016.000000"), std::string::npos);
  EXPECT_NE(written.find("LaserStopStyle=1"), std::string::npos);
}

TEST_F(MotionSettings, AnEmptyProfileUsesThePreferencesFolderItself) {
  CMotionMgr link;
  link.GetConfiInfor();
  EXPECT_EQ(ReadFile(folder_ / "preferences" / "Config.ini"), "[Select]\r\ndefault_Select=\r\n");
  EXPECT_TRUE(fs::exists(folder_ / "preferences" / "LaserConfig.ini"));
  EXPECT_EQ(link.m_workingType, 1);
}

TEST_F(MotionSettings, AProfileNameThatLeavesThePreferencesFolderIsIgnored) {
  for (const char* name : {"..\\..\\outside", "../outside", "/tmp/outside", "C:\\outside"}) {
    WriteFile(folder_ / "preferences" / "Config.ini", std::string("[Select]\r\ndefault_Select=") + name + "\r\n");
    CMotionMgr link;
    link.GetConfiInfor();
    EXPECT_EQ(link.m_workingType, 0) << name;
    EXPECT_FALSE(fs::exists(folder_ / "outside")) << name;
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "outside")) << name;
  }
}

}  // namespace
