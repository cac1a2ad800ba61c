// The text tool and its font dialog, driven as a person drives them: the
// dialog's lists and remembered choices, the made text shown at once and
// following the cursor, clicks that place the text as polylines, mirroring
// by the machine's axes, another tool taken before any click, and Cancel.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cadcore/annotation/text.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/operation/operation.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "platform/files/ini_file.h"
#include "platform/text/text_codec.h"
#include "platform/window/window_backend.h"
#include "real_font_files.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"
#include "view/text/text_font_dialog.h"
#include "view/text/text_tool.h"
#include "view_test_support.h"

namespace {

using ::testing::ElementsAre;
using view_test::ViewTest;
namespace fs = std::filesystem;

class TextToolTest : public ViewTest {
 protected:
  explicit TextToolTest(bool with_frame = false) : with_frame_(with_frame) {}
  void SetUp() override {
    ViewTest::SetUp();
    const fs::path fonts = scratch_.path() / "fonts";
    fs::create_directories(fonts);
    const shxfonts::StrokeFont romans = real_fonts::write_hershey(fonts, "rowmans", "romans.shx");
    real_fonts::write_hershey(fonts, "rowmand", "unifont.shx", true);
    shxfonts::write_file((fonts / "bigfont.shx").string(),
                         shxfonts::bigfont_file(real_fonts::info_of(romans),
                                                real_fonts::shapes_of(romans, 1)));
    g_system_resource.init_dir();
    // The fonts and support folders are the ones beside the program's
    // libraries; the suite points the kernel at folders of its own instead.
    ASSERT_NO_FATAL_FAILURE(PointAt(g_system_resource.fonts_dir(), fonts));
    fs::create_directories(support_);
    ASSERT_NO_FATAL_FAILURE(PointAt(g_system_resource.support_dir(), support_));
    std::memcpy(saved_fname_, g_default_fname, sizeof saved_fname_);
    std::memcpy(saved_big_fname_, g_default_big_fname, sizeof saved_big_fname_);
    MakeView(with_frame_);
  }
  void TearDown() override {
    ViewTest::TearDown();
    g_system_resource.text_style_list().kill_all();
    g_system_resource.free();
    g_system_resource.init_dir();
    std::memcpy(g_default_fname, saved_fname_, sizeof saved_fname_);
    std::memcpy(g_default_big_fname, saved_big_fname_, sizeof saved_big_fname_);
  }
  static void PointAt(char* dir, const fs::path& to) {
    const std::string folder = to.string() + "/";
    ASSERT_LT(folder.size(), static_cast<std::size_t>(GK_MAX_PATH));
    std::memcpy(dir, folder.c_str(), folder.size() + 1);
  }
  // Starts the tool; the font dialog takes `script`.
  void StartTool(platform::DialogScript script) {
    ui_.Dialog(std::move(script));
    view_->StartTool(kTextToolTag, "Create text");
  }
  static platform::DialogScript Answer(const std::string& text, bool windows_font,
                                       double height = 10.0) {
    return [=](platform::DialogDriver& d) {
      if (!windows_font) d.Click(145);
      d.Type(203, text);
      d.Type(1251, std::to_string(height));
      d.Click(1);
    };
  }
  // The polylines of the drawing, each as its point list.
  std::vector<std::vector<Gk_Pt>> Polylines() {
    std::vector<std::vector<Gk_Pt>> out;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next()) {
      auto* l = dynamic_cast<Dw_Lines*>(o);
      if (l == nullptr) continue;
      const Gk_Pt_Set& s = l->segment_set();
      std::vector<Gk_Pt> points;
      for (int i = 0; i < s.count(); ++i) points.push_back(s[i]);
      out.push_back(std::move(points));
    }
    return out;
  }
  void ClickAt(const Gk_Pt& p) {
    Dw_Mouse_Tool* tool = Op().get_active_tool();
    ASSERT_NE(tool, nullptr);
    Dw_Dispatch_Guard guard(dw_context(&Op()), true);
    const POINT px = Pixel(p);
    tool->process_mouse_event(WM_MOUSEMOVE, px.x, px.y, p, 0);
    tool->process_mouse_event(WM_LBUTTONDOWN, px.x, px.y, p, 0);
    tool->process_mouse_event(WM_LBUTTONUP, px.x, px.y, p, 0);
  }
  // Three clicks; every copy must equal the first moved by the click offset.
  void ExpectThreeIdenticalCopies() {
    const Gk_Pt clicks[] = {{100, 100, 0}, {300, 150, 0}, {500, 400, 0}};
    for (const Gk_Pt& p : clicks) ClickAt(p);
    const auto lines = Polylines();
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.size() % 3, 0u);
    const std::size_t n = lines.size() / 3;
    for (std::size_t copy = 1; copy < 3; ++copy)
      for (std::size_t i = 0; i < n; ++i) {
        const auto& a = lines[i];
        const auto& b = lines[copy * n + i];
        ASSERT_EQ(a.size(), b.size());
        const Gk_Vec offset = clicks[copy] - clicks[0];
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_LT(((a[k] + offset) - b[k]).len(), 1e-6);
      }
    EXPECT_TRUE(Op().selection().is_empty());
  }

  const bool with_frame_;
  platform::ScriptedUi ui_;
  const fs::path support_ = scratch_.path() / "support";
  char saved_fname_[Dw_Text_Style::kFontNameSize] = {};
  char saved_big_fname_[Dw_Text_Style::kFontNameSize] = {};
};

TEST_F(TextToolTest, TheDialogListsFontsByKindAndRemembersTheChoice) {
  {
    IniFile ini(ConfigIniPath().c_str());
    ini.WriteDouble("FONT", "HEIGHT", 0.0);
  }
  std::vector<std::string> western, big, english, chinese;
  ui_.Dialog([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.CheckState(145), BST_CHECKED);  // always opens in Windows-font mode
    EXPECT_FALSE(d.Enabled(1263));
    EXPECT_TRUE(d.Enabled(137));
    EXPECT_EQ(std::stod(d.Text(1251)), 10.0);
    western = d.Items(1263);
    big = d.Items(136);
    english = d.Items(137);
    chinese = d.Items(1257);
    d.Select(1257, 1);
    d.Click(145);
    EXPECT_TRUE(d.Enabled(1263));
    EXPECT_FALSE(d.Enabled(1257));
    d.Select(1263, 1);
    d.Type(1251, "7.5");
    d.Type(1265, "2");
    d.Click(1);
  });
  CTextFontDlg first;
  ASSERT_EQ(first.DoModal(), IDOK);
  EXPECT_THAT(western, ElementsAre("romans.shx", "unifont.shx"));
  EXPECT_THAT(big, ElementsAre("bigfont.shx"));
  EXPECT_THAT(english, ::testing::Contains("Liberation Sans"));
  EXPECT_THAT(chinese, ::testing::Contains("AR PL UMing CN"));
  EXPECT_EQ(first.m_westernShx, "unifont.shx");
  ui_.Dialog([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.CheckState(145), BST_CHECKED);
    EXPECT_EQ(d.Selected(1263), 1);
    EXPECT_EQ(d.Selected(1257), 1);
    EXPECT_EQ(std::stod(d.Text(1251)), 7.5);
    EXPECT_EQ(std::stod(d.Text(1265)), 2.0);
    d.Click(2);
  });
  CTextFontDlg second;
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  EXPECT_EQ(second.m_chineseFace, chinese[1]);
}

// The program's own default fonts sit in the support folder, where the
// kernel finds them when the fonts folder has no such file: the dialog
// offers them too, and a name in both folders once.
TEST_F(TextToolTest, TheDialogAlsoListsTheSupportFoldersFonts) {
  const shxfonts::StrokeFont txt = real_fonts::write_hershey(support_, "rowmans", "txt.shx");
  real_fonts::write_hershey(support_, "rowmans", "romans.shx");
  shxfonts::write_file((support_ / "gbcbig.shx").string(),
                       shxfonts::bigfont_file(real_fonts::info_of(txt),
                                              real_fonts::shapes_of(txt, 1)));
  std::vector<std::string> western, big;
  ui_.Dialog([&](platform::DialogDriver& d) {
    western = d.Items(1263);
    big = d.Items(136);
    d.Click(2);
  });
  CTextFontDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_THAT(western, ElementsAre("romans.shx", "txt.shx", "unifont.shx"));
  EXPECT_THAT(big, ElementsAre("bigfont.shx", "gbcbig.shx"));
}

TEST_F(TextToolTest, FontNamesThatDoNotFitTheDefaultNamesAreLeftOut) {
  EXPECT_TRUE(FitsDefaultFontName(std::string(51, 'a')));
  EXPECT_FALSE(FitsDefaultFontName(std::string(52, 'a')));
  EXPECT_FALSE(FitsDefaultFontName(""));
}

TEST_F(TextToolTest, ClicksPlaceIdenticalTrueTypeCopiesOnTheCurrentLayer) {
  document_->m_currentLayer = 2;
  StartTool(Answer("OK", true));
  ASSERT_EQ(Op().get_active_tool_id(), kTextToolTag);
  ExpectThreeIdenticalCopies();
  for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
    EXPECT_EQ(o->GetColor(), 2);
  EXPECT_TRUE(Op().is_can_undo());
}

// The dialog gives the text as typed (UTF-8); the kernel's texts hold the
// program's code page. Chinese characters typed into the dialog are cut as
// themselves, not as the characters their UTF-8 bytes would be in GBK.
TEST_F(TextToolTest, ChineseTypedIntoTheDialogIsCutAsTyped) {
  platform::ScopedValue<bool> y_up(g_y_dir, true);  // no mirror: the text as made
  const std::string typed = "中文";
  StartTool(Answer(typed, true));
  ClickAt(Gk_Pt(100, 100, 0));
  const auto placed = Polylines();
  ASSERT_FALSE(placed.empty());
  Op().rec_cmd_pause();  // the reference is none of the user's steps

  // The same text made in the kernel from the code page's bytes.
  Dw_Text* text = nullptr;
  const std::string bytes = platform::CodePageFromUtf8(typed, platform::ProgramCodePage());
  ASSERT_EQ(bytes.size(), 4u);
  api_dw_make_text(text, bytes.c_str(), Gk_Pt(0, 0, 0), nullptr, 10.0, Drawing());
  ASSERT_NE(text, nullptr);
  Dw_Text_Style own("DEFAULT_STYLE", g_default_fname, g_default_big_fname, 10.0, 1.0, 0.0, 0.0,
                    0, 0, 1.0, 1.0);
  text->init_text_style(&own);
  text->build_draw();
  text->translate(translate_transf(Gk_Pt(100, 100, 0) - text->base_pos()), 1);
  for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr;) {
    Dw_Object* next = o->next();
    Drawing().object_list().remove(o);
    delete o;
    o = next;
  }
  Gk_Void_List made;
  ASSERT_TRUE(document_->TextToPolylines(text, 0, &Drawing(), made, 0));
  delete text;
  const auto expected = Polylines();
  ASSERT_EQ(placed.size(), expected.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    ASSERT_EQ(placed[i].size(), expected[i].size()) << "outline " << i;
    for (std::size_t k = 0; k < placed[i].size(); ++k)
      EXPECT_LT((placed[i][k] - expected[i][k]).len(), 1e-6) << "outline " << i;
  }
}

TEST_F(TextToolTest, StrokeFontCopiesMirrorForAnOriginCornerAndStayIdentical) {
  platform::ScopedValue<bool> y_down(g_y_dir, false);
  platform::ScopedValue<int> corner(g_appState.m_iPos, 1);
  StartTool(Answer("AB", false));
  ExpectThreeIdenticalCopies();
  // Both axes mirrored: the first copy lies below and left of its click.
  const auto lines = Polylines();
  for (std::size_t i = 0; i < lines.size() / 3; ++i)
    for (const Gk_Pt& p : lines[i]) {
      EXPECT_LE(p.x(), 100 + 1e-6);
      EXPECT_LE(p.y(), 100 + 1e-6);
    }
}

TEST_F(TextToolTest, UntilAFaceIsChosenTheShippedFacesStandInAndTenMillimetresLookIt) {
  for (int opening = 0; opening < 2; ++opening) {
    std::string english, chinese;
    ui_.Dialog([&](platform::DialogDriver& d) {
      english = d.Items(137).at(static_cast<std::size_t>(d.Selected(137)));
      chinese = d.Items(1257).at(static_cast<std::size_t>(d.Selected(1257)));
      d.Click(2);
    });
    CTextFontDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Also on the second opening, after a Cancel.
    EXPECT_EQ(english, "Liberation Sans") << opening;
    EXPECT_EQ(chinese, "AR PL UMing CN") << opening;
  }

  // The height is the glyph cell (ascent and descent). Liberation Sans keeps
  // Arial's metrics: a 2288-unit cell with a capital H 1409 units tall, so
  // 10 mm text has a 6.16 mm H. A face that sorts first by name, such as an
  // Arabic face with a deep cell, would draw it a quarter as tall.
  StartTool(Answer("H", true, 10.0));
  ClickAt(Gk_Pt(100, 100, 0));
  double low = 1e9, high = -1e9;
  for (const auto& line : Polylines())
    for (const Gk_Pt& p : line) {
      low = std::min(low, p.y());
      high = std::max(high, p.y());
    }
  EXPECT_NEAR(high - low, 10.0 * 1409 / 2288, 0.01);
}

// The preview follows the cursor in the rubber band; ending the tool
// erases it while the previewed text still exists, before or after a
// placed copy (the sanitizer build sees a text read after it went).
TEST_F(TextToolTest, ARightClickEndsTheToolAndErasesItsPreview) {
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "after a copy" : "before any copy");
    StartTool(Answer("AB", true));
    ASSERT_EQ(Op().get_active_tool_id(), kTextToolTag);
    MoveTo(Gk_Pt(120, 120, 0));
    if (placed) Click(Gk_Pt(100, 100, 0));
    MoveTo(Gk_Pt(140, 130, 0));
    Mouse(WM_RBUTTONDOWN, Pixel(Gk_Pt(140, 130, 0)));
    Mouse(WM_RBUTTONUP, Pixel(Gk_Pt(140, 130, 0)));
    EXPECT_NE(Op().get_active_tool_id(), kTextToolTag);
    EXPECT_EQ(Polylines().empty(), !placed);
  }
}

// The view's pixels, and the pixels that differ from `before` where the
// text "AB" 100 mm high with its insertion point at `at` may stand: right of
// it, above or below its base line as the machine's axes turn it (the lines
// through the cursor at `at` left out).
class TextToolPreviewTest : public TextToolTest {
 protected:
  std::vector<std::uint32_t> Pixels() {
    int w = 0, h = 0;
    return platform::ClientPixels(Window(), &w, &h);
  }
  int ChangedAround(const std::vector<std::uint32_t>& before, const Gk_Pt& at) {
    const POINT a = Pixel(at), b = Pixel(at + Gk_Vec(140, 110, 0));
    const POINT c = Pixel(at - Gk_Vec(0, 110, 0));
    const std::vector<std::uint32_t> now = Pixels();
    int changed = 0;
    for (LONG y = std::min(b.y, c.y); y <= std::max(b.y, c.y); ++y)
      for (LONG x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        if (std::abs(x - a.x) <= 1 || std::abs(y - a.y) <= 1) continue;
        const std::size_t i = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
        changed += now[i] != before[i];
      }
    return changed;
  }
  // What the message loop does: the view paints what is invalid, only then.
  void PaintIfInvalid() {
    if (GetUpdateRect(Window(), nullptr, FALSE)) Paint();
  }
  // The mouse pointer over a drawing point, or at a client pixel.
  void PointerAt(POINT client) {
    ClientToScreen(Window(), &client);
    SetCursorPos(client.x, client.y);
  }
};

// Made, the text shows at once: under the cursor when it is over the view,
// in the view's centre when it is not; it then follows the cursor, and where
// it was shown the view is as it was (no copy stays behind).
TEST_F(TextToolPreviewTest, TheMadeTextShowsAtOnceAndFollowsTheCursorCleanly) {
  const Gk_Pt centre = At(POINT{kWidth / 2, kHeight / 2});
  for (bool over_view : {true, false}) {
    SCOPED_TRACE(over_view ? "cursor over the view" : "cursor outside the view");
    // The places are apart, and each off the lines through the others.
    const Gk_Pt start = over_view ? At(POINT{150, 600}) : centre;
    PointerAt(over_view ? Pixel(start) : POINT{kWidth + 40, -30});
    PaintIfInvalid();
    const std::vector<std::uint32_t> before = Pixels();
    StartTool(Answer("AB", true, 100.0));
    PaintIfInvalid();
    EXPECT_GT(ChangedAround(before, start), 50) << "no preview before any move";

    // Following the cursor the preview leaves nothing behind, also when the
    // view paints what became invalid in between.
    const Gk_Pt right = At(POINT{900, 600}), left = At(POINT{150, 200});
    for (const Gk_Pt& p : {right, left}) {
      MoveTo(p);
      PaintIfInvalid();
    }
    EXPECT_EQ(ChangedAround(before, start), 0);
    EXPECT_EQ(ChangedAround(before, right), 0);
    EXPECT_GT(ChangedAround(before, left), 50);

    Mouse(WM_RBUTTONDOWN, Pixel(left));
    PaintIfInvalid();
    EXPECT_EQ(ChangedAround(before, left), 0);
    EXPECT_TRUE(Polylines().empty());
  }
}

// Ended before it moved, the painted preview goes with the tool.
TEST_F(TextToolPreviewTest, ThePreviewShownAtTheStartGoesWithTheTool) {
  const Gk_Pt start = At(POINT{300, 500});
  PointerAt(Pixel(start));
  PaintIfInvalid();
  const std::vector<std::uint32_t> before = Pixels();
  StartTool(Answer("AB", false, 100.0));
  PaintIfInvalid();
  ASSERT_GT(ChangedAround(before, start), 50);
  view_->StartTool(kSelectToolTag, "select");
  PaintIfInvalid();
  EXPECT_EQ(ChangedAround(before, start), 0);
}

// Another tool taken while a made text waits for its first click does not
// give it up without a word: the status bar says, in the language in use,
// that the text was not placed. Nothing is said once a click placed it, or
// after a right click, the person's own way to end the tool.
class TextToolInFrameTest : public TextToolTest {
 protected:
  TextToolInFrameTest() : TextToolTest(true) {}
  void SetUp() override {
    TextToolTest::SetUp();
    InstallLanguages();
  }
  void TearDown() override {
    g_language_file.clear();
    language::ForgetLanguageFiles();
    TextToolTest::TearDown();
  }
  std::string Message() { return Frame().FindPane(0)->text; }

  const platform::ScopedValue<int> chosen_{g_chosen_language, 2052};
};

TEST_F(TextToolInFrameTest, AnotherToolTakenBeforeAnyClickSaysTheTextWasNotPlaced) {
  const struct {
    int language;
    const char* said;
  } languages[] = {
      {1033, "Text not placed: \"Laser 激光\" was made, but another tool was taken before a "
             "click placed it."},
      {2052, "文字未放置：已生成“Laser 激光”，但在单击放置之前换用了其他工具。"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    SelectLanguage(l.language);
    Frame().SetPaneText(0, "");
    StartTool(Answer("Laser 激光", true));
    view_->StartTool(kSelectToolTag, "选择");
    EXPECT_EQ(Message(), l.said);
  }
  EXPECT_TRUE(Polylines().empty());
  EXPECT_FALSE(Op().is_can_undo());

  // Also when the text tool itself is taken again.
  Frame().SetPaneText(0, "");
  StartTool(Answer("AB", true));
  StartTool([](platform::DialogDriver& d) { d.Click(2); });
  EXPECT_NE(Message().find("AB"), std::string::npos) << Message();

  struct Ending {
    const char* what;
    std::function<void()> before_end;
    std::function<void()> end;
  };
  const Ending quiet[] = {
      {"placed, then another tool", [&] { ClickAt(Gk_Pt(100, 100, 0)); },
       [&] { view_->StartTool(kSelectToolTag, "选择"); }},
      {"right click", [] {},
       [&] {
         MoveTo(Gk_Pt(200, 200, 0));
         Mouse(WM_RBUTTONDOWN, Pixel(Gk_Pt(200, 200, 0)));
       }},
  };
  for (const Ending& e : quiet) {
    SCOPED_TRACE(e.what);
    StartTool(Answer("AB", true));
    e.before_end();
    Frame().SetPaneText(0, "");
    e.end();
    EXPECT_NE(Op().get_active_tool_id(), kTextToolTag);
    EXPECT_EQ(Message(), "");
  }
}

TEST_F(TextToolTest, CancelLeavesNoTextTool) {
  StartTool([](platform::DialogDriver& d) { d.Click(2); });
  EXPECT_NE(Op().get_active_tool_id(), kTextToolTag);
  EXPECT_TRUE(Drawing().object_list().is_empty());
}

}  // namespace
