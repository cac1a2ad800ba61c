#pragma once
// A program folder of a test's own for the text suites: the default fonts
// the build made (txt.shx, gbcbig.shx) in its support folder, and in its
// fonts folder a Hershey stroke font "romans.shx" and the tolerance symbols
// "gdt.shx". An editing context with an empty drawing is active; the text
// styles made meanwhile go with the fixture.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/display/draw_nodes.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "geomkit/lists/rect.h"
#include "geomkit/values/axis_flags.h"
#include "platform/base/scoped_value.h"
#include "platform/files/files.h"
#include "real_font_files.h"
#include "test_support.h"
#include "test_support/scratch_folder.h"

class TextTest : public ContextTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(folder_ / "fonts");
    fs::create_directories(folder_ / "support");
    for (char const* name : {"txt.shx", "gbcbig.shx"})
      fs::copy_file(fs::path(QUELMARK_PROGRAM_FOLDER) / "support" / name,
                    folder_ / "support" / name);
    real_fonts::write_hershey(folder_ / "fonts", "rowmans", "romans.shx");
    real_fonts::write_gdt(folder_ / "fonts");
    platform::SetProgramFolderOverride(folder_.path());
    g_system_resource.init_dir();
    std::memcpy(saved_fname_, g_default_fname, sizeof saved_fname_);
    std::memcpy(saved_big_fname_, g_default_big_fname, sizeof saved_big_fname_);
    ContextTest::SetUp();
  }
  void TearDown() override {
    ContextTest::TearDown();
    g_system_resource.text_style_list().kill_all();
    g_system_resource.free();
    platform::SetProgramFolderOverride({});
    g_system_resource.init_dir();
    std::memcpy(g_default_fname, saved_fname_, sizeof saved_fname_);
    std::memcpy(g_default_big_fname, saved_big_fname_, sizeof saved_big_fname_);
  }

  // A style on a font of the test's folder (or a TrueType face by name).
  static std::unique_ptr<Dw_Text_Style> style(char const* font, double height,
                                              char const* big_font = "gbcbig.shx") {
    return std::make_unique<Dw_Text_Style>("test", font, big_font, height, 1.0, 0.0, 0.0, 0, 0, 1.0,
                                           0.0);
  }

  // The points of a node, run after run.
  static std::vector<Gk_Pt> points(Gk_Pt_Sets const& node) {
    return std::vector<Gk_Pt>(node.points(), node.points() + node.pts_count());
  }

  test_support::ScratchFolder folder_{"text-fonts"};
  platform::ScopedValue<Dw_Text_Style*> default_style_{g_text_style, nullptr};
  platform::ScopedValue<bool> x_dir_{g_x_dir, true};
  char saved_fname_[Dw_Text_Style::kFontNameSize] = {};
  char saved_big_fname_[Dw_Text_Style::kFontNameSize] = {};
};
