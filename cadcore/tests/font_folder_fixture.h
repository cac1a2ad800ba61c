/*
 * Gives each test its own program folder under the temp directory, named by process id and test
 * name, with fonts and support subfolders. The global system resource is pointed at this folder.
 * SetUp sets the override before init_dir so the resource picks up these folders. TearDown frees
 * what was loaded, clears the override and re-inits. It then restores owner permissions on fonts
 * so remove_all can still delete the tree; errors are collected in `ec` and ignored.
 */
#pragma once
// A temporary program folder (with its fonts and support folders) for one
// test, made the system resource's folders while the test runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cadcore/text/system_resource.h"
#include "platform/files/files.h"

class FontFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("cadcore_font_folder_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "fonts");
    std::filesystem::create_directories(root_ / "support");
    platform::SetProgramFolderOverride(root_);
    g_system_resource.init_dir();
  }
  void TearDown() override {
    g_system_resource.free();
    platform::SetProgramFolderOverride({});
    g_system_resource.init_dir();
    std::error_code ec;
    std::filesystem::permissions(root_ / "fonts", std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
  }
  std::filesystem::path fonts() const { return root_ / "fonts"; }
  void write(std::string const& name, std::vector<std::uint8_t> const& bytes) const {
    std::ofstream f(fonts() / name, std::ios::binary);
    f.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void write(std::string const& name, std::string const& text) const {
    std::ofstream(fonts() / name, std::ios::binary) << text;
  }

  std::filesystem::path root_;
};
