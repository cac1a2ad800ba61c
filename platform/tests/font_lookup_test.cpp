// Font files by Windows file name, and the rows behind the registry's two
// Fonts keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/font_files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class FontLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("platform_fonts_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::ofstream(folder_ / "Private.TTF") << "not really a font";
    platform::SetPrivateFontFolder(folder_);
  }
  void TearDown() override {
    platform::SetPrivateFontFolder({});
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(FontLookup, FileNamesFindPrivateThenInstalledThenWindowsFiles) {
  struct Case {
    const char* name;
    const char* file;  // part of the file found; "" for none
  };
  const Case cases[] = {
      {"private.ttf", "Private.TTF"},                  // private folder, case ignored
      {"liberationserif-regular.TTF", "LiberationSerif-Regular.ttf"},  // installed
      {"ARIAL.TTF", "LiberationSans-Regular"},         // the Windows files' stand-ins
      {"simsun.ttc", "uming"},
      {"SIMHEI.TTF", "wqy-zenhei"},
      {"SIMKAI.TTF", "uming"},
      {"nothing.ttf", ""},
      {"../fonts/ARIAL.TTF", ""},  // only plain names
      {"C:\\Windows\\Fonts\\ARIAL.TTF", ""},
      {"..", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const platform::FontFile f = platform::FindFontFileByName(c.name);
    if (c.file[0] == 0)
      EXPECT_TRUE(f.path.empty()) << c.name << " -> " << f.path;
    else
      EXPECT_THAT(f.path.filename().string(), HasSubstr(c.file)) << c.name;
  }
  // The private folder comes first even for a Windows file name.
  std::ofstream(folder_ / "arial.ttf") << "x";
  EXPECT_EQ(platform::FindFontFileByName("ARIAL.TTF").path, folder_ / "arial.ttf");
}

TEST_F(FontLookup, FontFileNamesChooseTheirFileAsFaces) {
  EXPECT_TRUE(platform::IsFontFileName("ARIAL.TTF"));
  EXPECT_TRUE(platform::IsFontFileName("a.otf"));
  EXPECT_TRUE(platform::IsFontFileName("simsun.TTC"));
  EXPECT_FALSE(platform::IsFontFileName("Arial"));
  EXPECT_FALSE(platform::IsFontFileName("txt.shx"));
  EXPECT_THAT(platform::FindFontFile("SIMHEI.TTF").path.string(), HasSubstr("wqy-zenhei"));
  // A missing file is drawn with the default face, as an unknown face is.
  EXPECT_THAT(platform::FindFontFile("missing.ttf").path.string(),
              HasSubstr("LiberationSans-Regular"));
}

TEST(FontRegistry, TheTwoKeysHoldTheSubstitutesThenTheInstalledFaces) {
  const auto& nt = platform::FontRegistryValues(platform::FontRegistryKey::kWindowsNt);
  const auto& installed = platform::FontRegistryValues(platform::FontRegistryKey::kWindows);
  auto find = [](const auto& rows, const std::string& name) -> std::string {
    for (const auto& r : rows)
      if (r.name == name) return r.data;
    return "";
  };
  EXPECT_EQ(find(nt, "Arial (TrueType)"), "ARIAL.TTF");
  EXPECT_EQ(find(nt, "宋体 & 新宋体 (TrueType)"), "SIMSUN.TTC");
  EXPECT_EQ(find(nt, "SimHei (TrueType)"), "SIMHEI.TTF");
  EXPECT_EQ(find(installed, "Liberation Sans (TrueType)"), "LiberationSans-Regular.ttf");
  EXPECT_EQ(find(installed, "Liberation Sans Bold (TrueType)"), "LiberationSans-Bold.ttf");
  // A collection's faces share one row.
  bool uming = false;
  for (const auto& r : installed)
    if (r.data == "uming.ttc") {
      uming = true;
      EXPECT_THAT(r.name, HasSubstr("AR PL UMing CN & "));
      EXPECT_THAT(r.name, ::testing::EndsWith(" (TrueType)"));
    }
  EXPECT_TRUE(uming);
  // Every row's file is found again by its name.
  for (const auto& r : installed) EXPECT_FALSE(platform::FindFontFileByName(r.data).path.empty());
  for (const auto& r : nt) EXPECT_FALSE(platform::FindFontFileByName(r.data).path.empty());
}

}  // namespace
