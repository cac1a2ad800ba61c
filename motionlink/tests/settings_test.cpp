// The link's settings files in the program folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "link_test_support.h"

namespace {

using linktest::LinkTest;
namespace fs = std::filesystem;

// Fixture for the settings files under folder_, the folder taken from LinkTest.
class MotionSettings : public LinkTest {
 protected:
  // Missing parent folders are created first so a profile subfolder such as preferences/P1 can be
  // written. Binary mode keeps the "\r\n" line ends byte for byte.
  void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Returns the raw bytes, "\r\n" included. A missing file gives an empty string.
  std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(MotionSettings, TheProfileNamedInConfigIsReadAndCompletedWithDefaults) {
  WriteFile(folder_ / "preferences" / "Config.ini", "[Select]\r\ndefault_Select=P1\r\n");
  const fs::path profile = folder_ / "preferences" / "P1" / "LaserConfig.ini";
  WriteFile(profile,
            "[Comm_Select]\r\nSelect_Flag=0\r\nWorking_Type=3\r\n[WorkSet]\r\nWorkPathSel="
            "3\r\nNested=5\r\n"
            "[LaserPara]\r\nMaxDutyRatio=55.9\r\n[Main]\r\nWriteUnitFlg=1\r\n");
  fs::permissions(profile,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  CMotionMgr link;
  link.GetConfiInfor();
  EXPECT_EQ(link.m_workingType, 3);
  EXPECT_EQ(link.m_profile.workSet.workPathSel, 3);
  EXPECT_TRUE(link.m_profile.workSet.nested);
  // 55.9 comes back as 55, so the fraction is dropped on reading.
  EXPECT_EQ(link.m_profile.laser.maxDutyRatio, 55);
  EXPECT_EQ(link.m_writeUnit, 1016.0);
  EXPECT_FALSE(link.m_isOpen);  // nothing answered

  EXPECT_NE(fs::status(profile).permissions() & fs::perms::owner_write, fs::perms::none);
  const std::string written = ReadFile(profile);
  // Keys missing from the profile are added with their defaults, here a whole new [Axis1] section,
  // written with six decimals.
  EXPECT_NE(written.find("[Axis1]\r\nLimitN=-1000.000000\r\nLimitP=1000.000000\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("WriteUnit=1016.000000"), std::string::npos);
  EXPECT_NE(written.find("LaserStopStyle=1"), std::string::npos);
}

// No Config.ini exists, so the link writes one with an empty default_Select and then keeps
// LaserConfig.ini directly in preferences.
TEST_F(MotionSettings, AnEmptyProfileUsesThePreferencesFolderItself) {
  CMotionMgr link;
  link.GetConfiInfor();
  EXPECT_EQ(ReadFile(folder_ / "preferences" / "Config.ini"), "[Select]\r\ndefault_Select=\r\n");
  // Working_Type is absent, so its default 1 is taken.
  EXPECT_EQ(link.m_workingType, 1);
  // Every key the link reads, in reading order, completed with its default.
  const char* const expected =
      "[Comm_Select]\r\nSelect_Flag=1\r\nWorking_Type=1\r\n"
      "[Axis1]\r\nLimitN=-1000.000000\r\nLimitP=1000.000000\r\nHomeVel=100.000000\r\nHomeAcc=100."
      "000000\r\n"
      "Home=1.000000\r\nWhorlwidth1=100.000000\r\n"
      "[Axis2]\r\nLimitN=-1000.000000\r\nLimitP=1000.000000\r\nHomeVel=100.000000\r\nHomeAcc=100."
      "000000\r\n"
      "[Axis3]\r\nLimitN=-1000.000000\r\nLimitP=1000.000000\r\nWorkVel=200.000000\r\nWorkAcc=1000."
      "000000\r\n"
      "HomeVel=100.000000\r\nHomeAcc=100.000000\r\n"
      "[ScanPara]\r\nMaxAcc=0.500000\r\nWorkAcc=0.100000\r\nT=0.030000\r\nMaxVel=500.000000\r\n"
      "NoneVel=400.000000\r\nStartVel=20.000000\r\nWorkVel=200.000000\r\nAccKong=5000."
      "000000\r\nClose=0.200000\r\n"
      "Jianxi=0.000000\r\nXaxisMaxVel=20.000000\r\nYaxisMaxVel=10.000000\r\nCurvature=30.000000\r\n"
      "MinLineLength=0.200000\r\n"
      "[LaserPara]\r\nLaserPowerMode=0\r\nMaxDutyRatio=99.000000\r\nMaxFrqRatio=100.000000\r\n"
      "MinDutyRatio=0.000000\r\nMinFrqRatio=0.000000\r\nOutFrq=50\r\nFollowRatio=60."
      "000000\r\nMaxLaserEnergy=100\r\n"
      "LaserStopStyle=1\r\n"
      "[VelLayOutParameter]\r\nStartVelNew=30.000000\r\nXaxisMaxVel=20.000000\r\nYaxisMaxVel=15."
      "000000\r\n"
      "Curvature=31.000000\r\nMinLineLength=0.200000\r\n"
      "[WorkSet]\r\nUnitPrice=10.000000\r\nAutoSend=0\r\nTranseSend=0\r\nAutoAppLen=0\r\nDelayTime="
      "1.000000\r\n"
      "SendLength=100.000000\r\nLHStopX=0.000000\r\nLHStopY=0.000000\r\nWorkPathSel=0\r\nNested="
      "0\r\nWorkModel=0\r\n"
      "RCModel=0\r\n"
      "[Main]\r\nWriteUnitFlg=0\r\n";
  // The file must match exactly. Adding, moving or renaming a key GetConfiInfor reads, or changing
  // a default or its number format, means changing this text.
  EXPECT_EQ(ReadFile(folder_ / "preferences" / "LaserConfig.ini"), expected);
}

// Each name would reach outside preferences: parent steps with either separator, a POSIX absolute
// path and a drive letter. A fresh link is made for each name.
TEST_F(MotionSettings, AProfileNameThatLeavesThePreferencesFolderIsIgnored) {
  for (const char* name : {"..\\..\\outside", "../outside", "/tmp/outside", "C:\\outside"}) {
    WriteFile(folder_ / "preferences" / "Config.ini",
              std::string("[Select]\r\ndefault_Select=") + name + "\r\n");
    CMotionMgr link;
    link.GetConfiInfor();
    // 0 rather than the default 1 shows that no profile was read for this name.
    EXPECT_EQ(link.m_workingType, 0) << name;
    EXPECT_FALSE(fs::exists(folder_ / "outside")) << name;
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "outside")) << name;
  }
}

}  // namespace
