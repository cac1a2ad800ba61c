// The lead settings dialog reached through command 32903: what it shows,
// what it refuses, and its add, delete and check buttons with their undo
// steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cadcore/undo/undo_redo.h"
#include "pathprep/leads/lead_settings.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "shell/language/language.h"
#include "view/leads/lead_commands.h"
#include "view/leads/lead_dialog.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;
namespace user = platform::user;

class LeadDialogTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    AddRect(0, 0, 100, 100);
    view_->RebuildUsedLayers(0);
    ASSERT_TRUE(Frame().Actions().Execute(kLeadSettingsCommand));
    dialog_ = static_cast<CLeadDlg*>(document_->m_leadDialog);
    ASSERT_NE(dialog_, nullptr);
  }
  Dw_Lines* Square() { return static_cast<Dw_Lines*>(Drawing().object_list().get_head()); }
  HWND Item(int id) { return ::GetDlgItem(dialog_->m_hWnd, id); }
  std::string Text(int id) { return dialog_->GetDlgItemText(id); }
  void Type(int id, const std::string& text) { user::TypeText(Item(id), text); }
  void Press(int id) { user::Click(Item(id)); }
  int Combo(int id, UINT message) {
    return static_cast<int>(::SendMessage(Item(id), message, 0, 0));
  }
  std::vector<std::string> ComboTexts(int id) {
    std::vector<std::string> texts;
    for (int i = 0; i < Combo(id, CB_GETCOUNT); ++i) {
      char text[256] = {};
      ::SendMessage(Item(id), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.emplace_back(text);
    }
    return texts;
  }
  std::string LastUndo() {
    return Op().undo_redo()->cmd_list().cur() != nullptr
               ? Op().undo_redo()->cmd_list().cur()->name()
               : "";
  }
  // The program's language files in the program folder, listed.
  CLeadDlg* dialog_ = nullptr;
  platform::ScopedValue<LeadSettings> settings_{g_leadSettings, LeadSettings{}};
};

TEST_F(LeadDialogTest, TheCommandShowsTheSettingsNearTheFramesTopRight) {
  EXPECT_TRUE(dialog_->IsWindowVisible());
  EXPECT_EQ(Text(1217), "5");
  EXPECT_EQ(Text(1218), "45");
  EXPECT_EQ(Text(1219), "5");
  ASSERT_EQ(Combo(1306, CB_GETCOUNT), 3);
  EXPECT_EQ(Combo(1306, CB_GETCURSEL), 0);
  EXPECT_EQ(Combo(1156, CB_GETCURSEL), 1);
  EXPECT_EQ(Combo(1157, CB_GETCURSEL), 0);
  EXPECT_EQ(Combo(1307, CB_GETCOUNT), 3);
  // Each combo names its choices, each under its own text.
  const struct {
    int combo;
    int texts[3];
  } choices[] = {{1156, {33042, 33043, 33044}},
                 {1157, {33042, 33043, 33044}},
                 {1306, {33045, 33046, 33047}},
                 {1307, {33042, 34963, 34964}}};
  for (const auto& c : choices) {
    std::vector<std::string> expected;
    for (int id : c.texts) expected.emplace_back(GetLangString(id));
    EXPECT_EQ(ComboTexts(c.combo), expected) << c.combo;
  }
  RECT frame{}, own{};
  ::GetWindowRect(state_.m_pMainFrame->GetSafeHwnd(), &frame);
  dialog_->GetWindowRect(&own);
  EXPECT_EQ(frame.right - own.right, 80);
  EXPECT_EQ(own.top - frame.top, 80);
  // "退出" hides it; the command shows the same dialog again.
  Press(2);
  EXPECT_FALSE(dialog_->IsWindowVisible());
  ASSERT_TRUE(Frame().Actions().Execute(kLeadSettingsCommand));
  EXPECT_EQ(document_->m_leadDialog, dialog_);
  EXPECT_TRUE(dialog_->IsWindowVisible());
}

// A language switch while the program runs reaches every list of the
// dialog the next time it is shown, the end treatment's too, which keeps
// the choice the user left there.
TEST_F(LeadDialogTest, TheListsFollowALanguageSwitchWhileRunning) {
  const platform::ScopedValue<int> chosen(g_chosen_language, 2052);
  InstallLanguages();
  user::SelectIndex(Item(1307), 2);
  Press(2);
  struct Case {
    int language;
    std::vector<std::string> ends, types, sides;
  };
  const Case cases[] = {
      {1033, {"None", "Overcut", "Notch"}, {"None", "Line", "Arc"},
       {"Auto", "Cut Outside", "Cut Inside"}},
      {2052, {"无", "过切", "缺口"}, {"无", "直线", "圆弧"}, {"自动", "阳切", "阴切"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SelectLanguage(c.language);
    ASSERT_TRUE(Frame().Actions().Execute(kLeadSettingsCommand));
    EXPECT_EQ(ComboTexts(1307), c.ends);
    EXPECT_EQ(Combo(1307, CB_GETCURSEL), 2);
    EXPECT_EQ(ComboTexts(1156), c.types);
    EXPECT_EQ(ComboTexts(1306), c.sides);
    Press(2);
  }
  g_language_file.clear();
  language::ForgetLanguageFiles();
}

TEST_F(LeadDialogTest, OutOfRangeInputIsRefusedWithTheFocusOnIt) {
  struct Case {
    int edit;
    const char* text;
    const char* range;
  } const cases[] = {
      {1217, "0.05", "0.05~300"}, {1221, "300", "0.05~300"}, {1217, "20000", "0.05~300"},
      {1218, "361", "0~360"},     {1216, "-1", "0~360"},
  };
  for (const Case& c : cases) {
    dialog_->Refresh();
    Type(c.edit, c.text);
    platform::ScriptedMessageBoxes boxes;
    Press(196);
    ASSERT_EQ(boxes.Texts().size(), 1u) << c.text;
    EXPECT_EQ(boxes.Texts()[0], std::string(GetLangString(32917)) + c.range) << c.text;
    EXPECT_EQ(GetFocus(), Item(c.edit)) << c.text;
    EXPECT_EQ(Square()->GetLineInfo(), 0) << c.text;
    EXPECT_EQ(g_leadSettings.inLength, 5.0) << c.text;
  }
}

TEST_F(LeadDialogTest, AddLeadsAppliesTheSettingsAndUndoTakesThemBack) {
  Type(1217, "3");
  Type(1219, "500");
  user::SelectIndex(Item(1157), 2);
  user::SelectIndex(Item(1307), 1);
  Type(1218, "400");
  user::Click(Item(1477));  // automatic angle: the angles are not checked
  EXPECT_FALSE(::IsWindowEnabled(Item(1218)));
  Press(196);
  EXPECT_EQ(g_leadSettings.inLength, 3.0);
  EXPECT_EQ(g_leadSettings.outType, 2);
  EXPECT_EQ(g_leadSettings.endMode, 1);
  EXPECT_EQ(g_leadSettings.endLength, 10.0) << "an end length over 300 becomes 10";
  EXPECT_DOUBLE_EQ(g_leadSettings.inAngle, 400 * 0.017453293005625408);
  ASSERT_EQ(Square()->GetLineInfo(), 3);
  EXPECT_EQ(LastUndo(), "Lead");
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(Square()->GetLineInfo(), 0);

  // The selection only: nothing selected, nothing made.
  user::Click(Item(1571));
  Press(196);
  EXPECT_EQ(Square()->GetLineInfo(), 0);
  // A refresh leaves the end length and the radios as the user left them.
  dialog_->Refresh();
  EXPECT_EQ(Text(1219), "500");
  EXPECT_EQ(dialog_->m_allObjects, 0);
}

// The contours are classified before leads are added: a hole is led from
// inside, its plate from outside.
TEST_F(LeadDialogTest, AHoleIsLedFromInside) {
  Dw_Lines* hole = AddRect(40, 40, 60, 60);
  view_->RebuildUsedLayers(0);
  state_.m_bReclassify = true;
  Press(196);
  EXPECT_EQ(hole->user_value(9), 1);
  EXPECT_EQ(Square()->user_value(9), 0);
  EXPECT_GT(hole->start_edge()[0].y(), 40);
  EXPECT_LT(Square()->start_edge()[0].y(), 0);
}

// With "选中对象" only the selected contours get leads, and lose them.
TEST_F(LeadDialogTest, TheSelectedObjectsOnly) {
  Dw_Lines* other = AddRect(200, 0, 300, 100);
  view_->RebuildUsedLayers(0);
  Op().add_entity_to_selection(other, false);
  user::Click(Item(1571));
  Press(196);
  EXPECT_EQ(other->GetLineInfo(), 1);
  EXPECT_EQ(Square()->GetLineInfo(), 0);
  user::Click(Item(1570));
  Press(196);
  EXPECT_EQ(Square()->GetLineInfo(), 1);
  user::Click(Item(1571));
  Press(202);
  EXPECT_EQ(other->GetLineInfo(), 0);
  EXPECT_EQ(Square()->GetLineInfo(), 1);
}

TEST_F(LeadDialogTest, CheckAndDeleteWorkOnTheWholeDrawing) {
  Press(196);
  ASSERT_EQ(Square()->GetLineInfo(), 1);
  // A bar 3 mm below the lead point, across the lead-in.
  Gk_Pt const in_end = Square()->start_edge()[1];
  const Gk_Pt bar[] = {{in_end.x() - 10, -3, 0}, {in_end.x() + 10, -3, 0}};
  auto* l = new Dw_Lines(2);
  l->init(2, bar);
  l->build_draw();
  Drawing().add_object(l);
  user::Click(Item(1571));  // the check ignores the objects choice
  Press(1569);
  EXPECT_EQ(LastUndo(), "checklead");
  Gk_Pt_Set const& in = Square()->start_edge();
  ASSERT_EQ(in.count(), 2);
  EXPECT_NEAR(std::hypot(in[0].x() - in[1].x(), in[0].y() - in[1].y()),
              3 / std::sin(0.7853981852531433) - 1, 1e-6);
  user::Click(Item(1570));
  Press(202);
  EXPECT_EQ(Square()->GetLineInfo(), 0);
}

// The status bar follows every lead button: after the check it says how
// many leads went and how many were cut back, and after a delete how many
// contours still have leads.
TEST_F(LeadDialogTest, TheStatusBarCountsTheLeadsThatAreLeft) {
  const platform::ScopedValue<int> chosen(g_chosen_language, 1033);
  InstallLanguages();
  SelectLanguage(1033);
  Dw_Lines* other = AddRect(200, 0, 300, 100);
  view_->RebuildUsedLayers(0);
  user::SelectIndex(Item(1157), 1);  // line lead-outs as well
  Press(196);
  ASSERT_EQ(other->GetLineInfo(), 3);
  const auto status = [this] { return Frame().FindPane(0)->text; };
  EXPECT_EQ(status(), "Leads added. Contours with leads: 2");
  // Bars under both lead points: 3 mm down both leads of the square are cut
  // back, 0.8 mm down both leads of the other are too short to keep.
  for (const auto& [contour, depth] : {std::pair{Square(), 3.0}, std::pair{other, 0.8}}) {
    const Gk_Pt p = contour->start_edge()[1];
    const Gk_Pt bar[] = {{p.x() - 10, -depth, 0}, {p.x() + 10, -depth, 0}};
    auto* l = new Dw_Lines(2);
    l->init(2, bar);
    l->build_draw();
    Drawing().add_object(l);
  }
  Press(1569);
  EXPECT_EQ(Square()->GetLineInfo(), 3);
  EXPECT_EQ(other->GetLineInfo(), 0);
  EXPECT_EQ(status(), "Lead check: 2 leads removed, 2 shortened. Contours with leads: 1");

  user::Click(Item(1571));  // the selected contours only: none selected
  Press(202);
  EXPECT_EQ(status(), "Leads deleted. Contours with leads: 0");
  EXPECT_EQ(Square()->GetLineInfo(), 3);
  user::Click(Item(1570));
  Press(202);
  EXPECT_EQ(Square()->GetLineInfo(), 0);
  EXPECT_EQ(status(), "Leads deleted. Contours with leads: 0");

  SelectLanguage(2052);
  Press(196);
  EXPECT_EQ(status(), "已添加引线：2 个轮廓带有引线");
  Press(1569);
  EXPECT_EQ(status(), "引线干涉检查：删除 2 条引线，缩短 2 条引线；1 个轮廓带有引线");
  Press(202);
  EXPECT_EQ(status(), "已删除引线：0 个轮廓带有引线");
}

TEST_F(LeadDialogTest, TheTwoHeadModeRefusesTheDialog) {
  Press(2);
  platform::ScopedValue<int> heads{state_.m_iMulEnable, 1};
  platform::ScopedValue<int> style{state_.m_iWorkStyle, 1};
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Frame().Actions().Execute(kLeadSettingsCommand));
  EXPECT_FALSE(dialog_->IsWindowVisible());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], GetLangString(33065));
}

}  // namespace
