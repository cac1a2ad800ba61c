/*
 * Gives each settings test a process-wide resource file loaded once, then its own program folder
 * with copies of the shipped language files and "Config.bak", with the resource folder pointed at
 * the shipped resources. The global language choice is saved, set to 2052 and restored afterwards,
 * since it outlives a single test. The document is built from the fixture's `state_` after the
 * language is selected. The helpers read one key of the test's "Config.ini", drive a page's
 * controls by id, and queue scripted answers that the dialogs take in the order they open.
 */
#pragma once
// What the settings tests share: a program folder of their own with the
// shipped language files (Chinese active), the factory settings and the
// program's resources; a fresh program state loaded from "Config.ini" by the
// document; scripted dialogs and message boxes; a host window for pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/controls/user_input.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/files/ini_file.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "platform/window/window_backend.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "test_support/scratch_folder.h"

namespace settings_test {

namespace fs = std::filesystem;
// The folder with "quelmark.res", the "lng" language files and "program/Config.bak", set at build
// time by the QUELMARK_RESOURCES definition.
inline const fs::path kResources = QUELMARK_RESOURCES;

// The whole file as bytes, with no newline translation; a file that cannot be opened gives an
// empty string.
inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes any missing parent folders first; an existing file is truncated and rewritten.
inline void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A function-local static, so the resource file is loaded once per process; a failed load is
    // reported once by the EXPECT, and every test then stops at the ASSERT below.
    static const bool loaded = [] {
      std::string error;
      const bool ok = platform::LoadResourceFile(kResources / "quelmark.res", &error);
      EXPECT_TRUE(ok) << error;
      return ok;
    }();
    ASSERT_TRUE(loaded);
    // The overrides come before the copies and before the language enumeration, so that the
    // program works in this test's own folder.
    platform::SetProgramFolderOverride(dir_);
    platform::SetResourceFolderOverride(kResources);
    fs::create_directories(dir_ / "lng");
    for (const auto& e : fs::directory_iterator(kResources / "lng"))
      fs::copy_file(e.path(), dir_ / "lng" / e.path().filename());
    fs::copy_file(kResources / "program" / "Config.bak", dir_ / "Config.bak");
    // The globals are saved before being changed, so that TearDown can hand the next test the
    // values it found.
    saved_file_ = g_language_file;
    saved_choice_ = g_chosen_language;
    g_chosen_language = 2052;
    EnumLanguages(state_);
    SelectLanguage(2052);
    // Made only after the language is selected.
    document_ = std::make_unique<CQuelmarkDoc>(state_);
    // A visible popup of the system dialog class, 900 by 700, with no owner, which `Open` uses as
    // the parent of pages.
    host_ = CreateWindowEx(0, "#32770", "host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                           nullptr, nullptr, nullptr);
  }
  // Undoes SetUp in roughly reverse order; the message queue is cleared after the window and
  // document are gone, so that nothing they posted reaches the next test.
  void TearDown() override {
    if (IsWindow(host_)) DestroyWindow(host_);
    document_.reset();
    platform::ClearMessageQueue();
    g_language_file = saved_file_;
    g_chosen_language = saved_choice_;
    language::ForgetLanguageFiles();
    platform::SetProgramFolderOverride({});
    platform::SetResourceFolderOverride({});
  }

  fs::path Config() const { return dir_ / "Config.ini"; }
  // A fresh IniFile is read on every call; the zeroed buffer makes the answer empty when nothing
  // is written into it.
  std::string Value(const char* section, const char* key) const {
    char buffer[512] = {};
    IniFile(Config().c_str()).ReadRaw(section, key, buffer, sizeof buffer);
    return buffer;
  }
  CWnd* Host() { return CWnd::FromHandle(host_); }

  // A page made as a shown child of the host window.
  template <class Page>
  void Open(Page& page) {
    // A fatal failure here returns only from this helper, not from the calling test.
    ASSERT_TRUE(page.Create(Host()));
    page.ShowWindow(SW_SHOW);
  }
  static HWND Item(CWnd& dialog, int id) { return GetDlgItem(dialog.m_hWnd, id); }
  static void Type(CWnd& dialog, int id, const std::string& text) {
    ASSERT_TRUE(platform::user::TypeText(Item(dialog, id), text)) << "control " << id;
  }
  static void Click(CWnd& dialog, int id) { platform::user::Click(Item(dialog, id)); }
  static std::string Text(CWnd& dialog, int id) { return dialog.GetDlgItemText(id); }
  static bool Enabled(CWnd& dialog, int id) { return IsWindowEnabled(Item(dialog, id)) != FALSE; }
  static bool Checked(CWnd& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }
  // The password question answered with `password` (cancelled when empty).
  void AnswerPassword(const std::string& password) {
    ui_.Dialog([password](platform::DialogDriver& d) {
      if (password.empty()) return d.Click(1358);
      d.Type(1355, password);
      d.Click(1288);
    });
  }
  std::string Lang(int id) const { return GetLangString(id); }

  // `scratch_` is declared before `dir_`, so that `dir_` is taken from a folder that already
  // exists.
  test_support::ScratchFolder scratch_{"settings_test"};
  const fs::path dir_ = scratch_.path();
  CAppState state_;
  std::unique_ptr<CQuelmarkDoc> document_;
  // `ui_` takes the dialog scripts in the order the dialogs open and keeps a log of them; `boxes_`
  // records the text of each message box.
  platform::ScriptedUi ui_;
  platform::ScriptedMessageBoxes boxes_;
  HWND host_ = nullptr;

 private:
  std::string saved_file_;
  int saved_choice_ = 0;
};

}  // namespace settings_test
