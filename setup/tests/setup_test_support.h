#pragma once
// Shared helpers of the setup tests: a private home with its own settings,
// data and desktop folders; packages built in memory; snapshots of folder
// trees; a recording program runner.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "setup/files/program_runner.h"
#include "setup/package/package_writer.h"
#include "setup/package/setup_package.h"
#include "setup/texts/setup_log.h"
#include "test_support/scoped_env.h"

namespace setup_test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void WriteBytes(const fs::path& file, const std::string& bytes, mode_t mode = 0644) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  chmod(file.c_str(), mode);
}

// Every file below `root` (links as "-> target"), by relative path.
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink()) {
      out[rel] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      out[rel + "/"] = "";
    } else {
      out[rel] = ReadBytes(it->path());
    }
  }
  return out;
}

using test_support::ScopedEnv;

// A temporary folder with a home of its own (HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME and the desktop), the locale named by `locale`, and the
// setup log collected.
class SetupHome : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("setup_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    home_ = root_ / "home";
    fs::create_directories(home_ / "Desktop");
    env_.emplace_back(std::make_unique<ScopedEnv>("HOME", home_.string()));
    env_.emplace_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (home_ / ".config").string()));
    env_.emplace_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", (home_ / ".local/share").string()));
    env_.emplace_back(std::make_unique<ScopedEnv>("LC_ALL", "zh_CN.UTF-8"));
    previous_sink_ = setup::SetSetupLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    setup::SetSetupLogSink(previous_sink_);
    env_.clear();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void UseLocale(const std::string& locale) {
    env_.emplace_back(std::make_unique<ScopedEnv>("LC_ALL", locale));
  }
  fs::path ConfigFolder() const { return home_ / ".config/quelmark"; }
  fs::path KeyFile(const std::string& soft_type = "2810") const {
    return ConfigFolder() / ("uninstall-" + soft_type + ".ini");
  }
  fs::path MenuFolder(const std::string& soft_type = "2810") const {
    return home_ / ".local/share/applications/Quelmark" / soft_type;
  }

  fs::path root_;
  fs::path home_;
  std::vector<std::string> log_;

 private:
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  setup::SetupLogSink previous_sink_;
};

// One entry of a test package: its stored path (with '\'), its bytes
// (nullopt: no data) and its flags.
struct Item {
  Item(std::string p, std::optional<std::string> b = std::nullopt, std::string k = {}, bool run = false)
      : path(std::move(p)), bytes(std::move(b)), kind(std::move(k)), run_after(run) {}
  std::string path;
  std::optional<std::string> bytes;
  std::string kind;
  bool run_after;
};

inline setup::PackSource SourceOf(const Item& item) {
  setup::PackSource s;
  setup::SetFieldText(s.entry.relativePath, item.path);  // ASCII names in tests
  setup::SetFieldText(s.entry.shortcutKind, item.kind);
  s.entry.runAfterCopy = item.run_after ? 1 : 0;
  s.bytes = item.bytes;
  return s;
}

// Writes a package after a stand-in program image.
inline fs::path WriteTestPackage(const fs::path& out, const std::vector<Item>& items,
                                 setup::PackFlags flags = {}) {
  const fs::path image = out.string() + ".image";
  WriteBytes(image, "\x7F" "ELF stand-in program image");
  std::vector<setup::PackSource> sources;
  sources.reserve(items.size());
  for (const Item& item : items) sources.push_back(SourceOf(item));
  std::string error;
  EXPECT_TRUE(setup::WritePackage(image, sources, flags, out, &error)) << error;
  fs::remove(image);
  return out;
}

// The named slots every package starts with.
inline std::vector<Item> NamedSlots() {
  return {{"notes"}, {"company"}, {"logo"}};
}

// A small installation: the program (a script that says it started), a
// library, language files, settings, per-profile settings and the
// uninstaller last.
inline std::vector<Item> SmallSuite(const std::string& version) {
  std::vector<Item> items = NamedSlots();
  items.push_back({"Quelmark_file\\quelmark", "#!/bin/sh\necho " + version + "\n", "3"});
  items.push_back({"Quelmark_file\\libsuite.so", "library " + version});
  items.push_back({"Quelmark_file\\lng\\Chinese.lng", "[Language]\nLanguage=2052\n"});
  items.push_back({"Quelmark_file\\lng\\lngChooseSave.ini", "[Main]\nLanguage=2052\n"});
  items.push_back({"Quelmark_file\\Config.ini", "[JIEMIAN]\nRESOLUTION=0\nversion=" + version + "\n"});
  items.push_back({"Quelmark_file\\logo.ico", "icon"});
  items.push_back({"Quelmark_file\\profiles\\a\\LaserConfig.ini", "laser a " + version});
  items.push_back({"Quelmark_file\\profiles\\b\\LaserConfig.ini", "laser b " + version});
  items.push_back({"Quelmark_file\\empty.txt", std::string()});
  items.push_back({"uninstall", "#!/bin/sh\necho uninstall " + version + "\n", "2"});
  return items;
}

inline setup::SetupPackage OpenPackage(const fs::path& file) {
  setup::SetupPackage package;
  const setup::PackageFault fault = package.Open(file);
  EXPECT_EQ(fault, setup::PackageFault::kNone) << setup::PackageFaultName(fault);
  return package;
}

// Records what would be started instead of starting it.
class RecordingRunner : public setup::ProgramRunner {
 public:
  RecordingRunner() : previous_(setup::SetProgramRunner(this)) {}
  ~RecordingRunner() override { setup::SetProgramRunner(previous_); }
  bool Run(const std::string& program, bool wait) override {
    started.push_back(fs::path(program).filename().string() + (wait ? "" : " (no wait)"));
    return true;
  }
  std::vector<std::string> started;

 private:
  setup::ProgramRunner* previous_;
};

}  // namespace setup_test
