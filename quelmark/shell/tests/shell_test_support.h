#pragma once
// What the shell's tests share: a program folder of their own for each test
// (with the language files and the resource texts when asked) and the
// globals they touch put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "geomkit/library/library_utils.h"
#include "platform/files/files.h"
#include "platform/resources/dialog_template.h"
#include "platform/resources/resources.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "test_support/scoped_env.h"
#include "test_support/scratch_folder.h"

namespace shell_test {

namespace fs = std::filesystem;

inline const fs::path kResources = QUELMARK_RESOURCES;

inline void LoadProgramResourcesOnce() {
  static const bool loaded = [] {
    std::string error;
    const bool ok = platform::LoadResourceFile(kResources / "quelmark.res", &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  (void)loaded;
}

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

using test_support::ScopedEnv;

// A fresh program folder for the test, with the config home (the profile)
// and the diagnostic log inside it; the language state and the program
// state's language members are put back when it ends.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramFolderOverride(dir_);
    platform::SetResourceFolderOverride(kResources);
    config_home_.emplace("XDG_CONFIG_HOME", (dir_ / "home").string());
    saved_log_ = set_log_folder_override(dir_);
    saved_file_ = g_language_file;
    saved_choice_ = g_chosen_language;
    saved_font_ = g_dialog_font;
    saved_language_ = g_appState.m_language;
    saved_list_ = g_appState.m_languageList;
    g_language_file.clear();
    g_appState.m_languageList.clear();
    LoadProgramResourcesOnce();
  }
  void TearDown() override {
    g_language_file = saved_file_;
    g_chosen_language = saved_choice_;
    g_dialog_font = saved_font_;
    g_appState.m_language = saved_language_;
    g_appState.m_languageList = saved_list_;
    language::ForgetLanguageFiles();
    set_log_folder_override(saved_log_);
    config_home_.reset();
    platform::SetProgramFolderOverride({});
    platform::SetResourceFolderOverride({});
  }

  // The shipped language files in <program>/lng.
  void CopyShippedLanguages() {
    fs::create_directories(dir_ / "lng");
    for (const auto& e : fs::directory_iterator(kResources / "lng"))
      fs::copy_file(e.path(), dir_ / "lng" / e.path().filename(),
                    fs::copy_options::overwrite_existing);
  }
  fs::path Config() const { return dir_ / "Config.ini"; }

  test_support::ScratchFolder scratch_{"shell_test"};
  const fs::path dir_ = scratch_.path();

 private:
  std::string saved_file_;
  int saved_choice_ = 0;
  HFONT saved_font_ = nullptr;
  int saved_language_ = 0;
  std::vector<LanguageEntry> saved_list_;
  std::optional<ScopedEnv> config_home_;
  fs::path saved_log_;
};

}  // namespace shell_test
