// The path-sort options pane driven as a person drives it: the band
// direction and start corner shown in screen terms for every axis
// orientation, what applying stores and writes, the clamped band height,
// the continuous-cut refusal of die-cut paths, and the frame's command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cadcore/entities/image.h"
#include "cadcore/operation/operation.h"
#include "geomkit/values/axis_flags.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/loop/message_loop.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_backend.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"
#include "view/pathsort/path_sort_command.h"
#include "view/pathsort/path_sort_pane.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

// Control identifiers in the pane's dialog template. The tests reach them through dialog item
// messages, as a click or a typed value would.
constexpr int kDirCombo = 1371;
constexpr int kStartPosCombo = 1386;
constexpr int kLayCheck = 1368;
constexpr int kBlockCheck = 1373;
constexpr int kBlockHEdit = 1375;
constexpr int kDieCutCheck = 1601;
constexpr int kSpeedCombo = 1378;

// Reads in binary mode, so the tests below compare the file byte for byte, line endings included.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The "key=value" lines of one section, in file order.
std::vector<std::string> SectionLines(const std::string& text, const std::string& section) {
  // Lines before the first header belong to no section, and are never returned.
  std::vector<std::string> out;
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // A trailing carriage return is dropped, so a file with CRLF endings gives the same lines as
    // one with bare newlines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Every header line resets the flag. Only the header that matches exactly turns it on, and the
    // header itself is never returned.
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    // Blank lines inside the section are skipped. Each other line is kept whole, key and value
    // together.
    if (inside && !line.empty()) out.push_back(line);
  }
  return out;
}

class PathSortPaneTest : public ViewTest {
 protected:
  // Every test starts from the base fixture's state, with the view already made before any pane is
  // opened.
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
  }
  void TearDown() override {
    // The pane's window is destroyed before the object is released, and both happen before the
    // base fixture tears down the state the pane was built on.
    if (pane_ != nullptr && pane_->m_hWnd != nullptr) pane_->DestroyWindow();
    pane_.reset();
    ViewTest::TearDown();
  }
  // A fresh pane, as the machine panel makes it: loaded from the options.
  CPathSortPane& Open() {
    // An earlier pane is destroyed first. A second Open therefore reads the options afresh instead
    // of showing what the old pane held.
    if (pane_ != nullptr && pane_->m_hWnd != nullptr) pane_->DestroyWindow();
    pane_ = std::make_unique<CPathSortPane>(state_, nullptr);
    EXPECT_TRUE(pane_->Create(CPathSortPane::IDD, nullptr));
    pane_->ShowWindow(SW_SHOW);
    return *pane_;
  }
  // Returns the combo's current selection index, as the combo itself reports it.
  int Selected(int id) { return static_cast<int>(pane_->SendDlgItemMessage(id, CB_GETCURSEL)); }
  void Choose(int id, int index) { pane_->SendDlgItemMessage(id, CB_SETCURSEL, index); }

  std::unique_ptr<CPathSortPane> pane_;
  platform::ScriptedMessageBoxes boxes_;
  // Each test starts with x_dir set and y_dir clear, the first row of the orientation table below.
  // The scoped values put the globals back when the fixture ends.
  platform::ScopedValue<bool> x_{g_x_dir, true};
  platform::ScopedValue<bool> y_{g_y_dir, false};
};

TEST_F(PathSortPaneTest, DirectionAndStartCornerFollowBothAxisFlags) {
  struct Case {
    bool x_dir, y_dir;
    int dir[4];     // stored direction for combo index 0..3
    int corner[6];  // start corner for start choice 0..5
  };
  // Each row maps a screen-term choice to what is stored. For example, with both flags clear,
  // direction index 2 stores Dir 3, and start choice 1 stores corner 2.
  const Case cases[] = {
      {true, false, {0, 1, 2, 3}, {0, 0, 1, 2, 3, 4}},
      {false, false, {0, 1, 3, 2}, {0, 2, 3, 0, 1, 4}},
      {true, true, {1, 0, 2, 3}, {0, 1, 0, 3, 2, 4}},
      {false, true, {1, 0, 3, 2}, {0, 3, 2, 1, 0, 4}},
  };
  for (const Case& c : cases) {
    g_x_dir = c.x_dir;
    g_y_dir = c.y_dir;
    // The start combo has six choices but the direction combo has four. Indices 4 and 5 therefore
    // set and check only the start position.
    for (int i = 0; i < 6; ++i) {
      const std::string what = "x " + std::to_string(c.x_dir) + " y " + std::to_string(c.y_dir) +
                               " index " + std::to_string(i);
      Open();
      if (i < 4) Choose(kDirCombo, i);
      Choose(kStartPosCombo, i);
      ASSERT_TRUE(pane_->ApplySettings()) << what;
      if (i < 4) { EXPECT_EQ(state_.m_pathSort.Dir, c.dir[i]) << what; }
      // iObjStartPos keeps the screen index as chosen. Only objStartCorner is translated through
      // the axis flags.
      EXPECT_EQ(state_.m_pathSort.iObjStartPos, i) << what;
      EXPECT_EQ(state_.m_workInfo.objStartCorner, c.corner[i]) << what;
      // Opened again, the pane shows what the person chose, in screen terms.
      Open();
      if (i < 4) { EXPECT_EQ(Selected(kDirCombo), i) << what; }
      EXPECT_EQ(Selected(kStartPosCombo), i) << what;
    }
  }
  // None of the 24 applies across all orientations may raise a message.
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(PathSortPaneTest, ApplyingWithoutChangeLeavesTheFileAndTheOrderAlone) {
  const std::string before = "[PATHSORTPARA]\nLay=0\nBlockH=600.000000\n[OTHER]\nx=1\n";
  std::ofstream(ConfigIniPath(), std::ios::binary) << before;
  // These differ from the file's BlockH of 600. Because the expected BlockH is unchanged, an
  // unchanged apply neither reloads the options from the file nor writes them.
  state_.m_pathSort.BlockH = 272.7;
  state_.m_pathSort.iObjStartPos = 4;
  state_.m_bOrderValid = true;
  Open();
  // The corner is spoiled after Open. With x_dir set, y_dir clear and start position 4, the first
  // orientation row gives corner 3, and apply must recompute it.
  state_.m_workInfo.objStartCorner = 99;
  Dw_Lines* r = AddRect(0, 0, 10, 10);
  Op().add_entity_to_selection(r, false);
  // The view is validated here. Any update region found afterwards must therefore come from apply
  // itself.
  ValidateRect(view_->GetSafeHwnd(), nullptr);

  EXPECT_TRUE(pane_->ApplySettings());
  EXPECT_EQ(ReadFile(ConfigIniPath()), before);
  EXPECT_TRUE(state_.m_bOrderValid);
  EXPECT_EQ(state_.m_pathSort.BlockH, 272.7);
  EXPECT_EQ(state_.m_workInfo.objStartCorner, 3) << "right bottom, recomputed";
  EXPECT_TRUE(Op().selection().is_empty());
  EXPECT_TRUE(GetUpdateRect(view_->GetSafeHwnd(), nullptr, FALSE))
      << "the view is painted again without the selection";
}

TEST_F(PathSortPaneTest, AChangeStoresEveryOptionAndWritesTheTwelveKeysInOrder) {
  std::ofstream(ConfigIniPath(), std::ios::binary) << "[OTHER]\nx=1\n";
  state_.m_bOrderValid = true;
  // Block is set clear before the pane loads, so the written line reads Block=0.
  state_.m_pathSort.Block = false;
  Open();
  // Unticking Lay is the change that makes apply store and write the options.
  pane_->CheckDlgButton(kLayCheck, BST_UNCHECKED);
  pane_->SetDlgItemText(kBlockHEdit, "120.5");
  // Speed index 1 is stored as iVelType 2, one above the index.
  Choose(kSpeedCombo, 1);
  ASSERT_TRUE(pane_->ApplySettings());
  // A stored change drops the existing cut order.
  EXPECT_FALSE(state_.m_bOrderValid);
  EXPECT_FALSE(state_.m_pathSort.Lay);
  EXPECT_EQ(state_.m_pathSort.iVelType, 2);
  const std::vector<std::string> expected = {
      "Lay=0",    "Nest=1",     "StDir=0",        "Start=0",  "Block=0",  "BlockH=120.500000",
      "Dir=0",    "iVelType=2", "iObjStartPos=0", "nBlock=1", "bModel=0", "Bjianxi=0"};
  // Only the PATHSORTPARA section is compared. The twelve keys must come in exactly this order,
  // with BlockH written to six decimals.
  EXPECT_EQ(SectionLines(ReadFile(ConfigIniPath()), "PATHSORTPARA"), expected);
}

TEST_F(PathSortPaneTest, TheBandHeightIsClampedOrFilledOrRefused) {
  struct Case {
    const char* typed;
    bool accepted;
    double stored;
  };
  // The table's outcomes: 20000 is cut to 10000, an empty field becomes 100, 0.2 becomes 1.0 while
  // 0.5 stays as typed, and text that is not a number is refused, leaving the earlier 77.
  const Case cases[] = {{"0.2", true, 1.0},    {"20000", true, 10000.0}, {"", true, 100.0},
                        {"0.5", true, 0.5},    {"abc", false, 77.0}};
  for (const Case& c : cases) {
    // Both values are reset on every round, so no case inherits the height an earlier case stored.
    state_.m_pathSort.Block = false;
    state_.m_pathSort.BlockH = 77.0;
    Open();
    pane_->SetDlgItemText(kBlockHEdit, c.typed);
    // Messages are cleared after Open, so only those from this apply are counted.
    boxes_.Clear();
    EXPECT_EQ(pane_->ApplySettings(), c.accepted) << c.typed;
    EXPECT_EQ(state_.m_pathSort.BlockH, c.stored) << c.typed;
    EXPECT_EQ(boxes_.Texts().empty(), c.accepted) << c.typed << ": a number message when refused";
  }
}

TEST_F(PathSortPaneTest, DieCutPathsAreRefusedUnderContinuousCutEveryTime) {
  // With m_iLianXu at 1, the die-cut tick is refused both when clicked and when applied.
  state_.m_iLianXu = 1;
  state_.m_bOrderValid = true;
  std::ofstream(ConfigIniPath(), std::ios::binary) << "[PATHSORTPARA]\nbModel=0\n";
  Open();
  // Ticking the box takes it back and reverts edits not yet applied.
  pane_->CheckDlgButton(kLayCheck, BST_UNCHECKED);
  pane_->CheckDlgButton(kDieCutCheck, BST_CHECKED);
  SendMessage(pane_->m_hWnd, WM_COMMAND, MAKEWPARAM(kDieCutCheck, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(pane_->m_hWnd, kDieCutCheck)));
  EXPECT_EQ(pane_->IsDlgButtonChecked(kDieCutCheck), 0u);
  EXPECT_EQ(pane_->IsDlgButtonChecked(kLayCheck), 1u);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"刀模不能使用连续切割"});

  // A tick that reaches apply all the same is refused, and again the second time.
  pane_->CheckDlgButton(kDieCutCheck, BST_CHECKED);
  // Two attempts in a row show that the refusal holds each time, and that a refused apply leaves
  // bModel, the order flag and the file untouched.
  for (int attempt = 0; attempt < 2; ++attempt) {
    boxes_.Clear();
    EXPECT_FALSE(pane_->ApplySettings()) << attempt;
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"刀模不能使用连续切割"}) << attempt;
    EXPECT_FALSE(state_.m_pathSort.bModel) << attempt;
    EXPECT_TRUE(state_.m_bOrderValid) << attempt;
  }
  EXPECT_EQ(ReadFile(ConfigIniPath()), "[PATHSORTPARA]\nbModel=0\n");

  // With m_iLianXu cleared, the same pending tick is accepted and stored without a message.
  state_.m_iLianXu = 0;
  boxes_.Clear();
  EXPECT_TRUE(pane_->ApplySettings());
  EXPECT_TRUE(state_.m_pathSort.bModel);
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(PathSortPaneTest, NothingIsAppliedWhileASimulationRuns) {
  Open();
  pane_->CheckDlgButton(kLayCheck, BST_UNCHECKED);
  // While the view simulates, apply refuses with a message and stores nothing, not even the
  // pending Lay change.
  view_->m_bSimulating = true;
  EXPECT_FALSE(pane_->ApplySettings());
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"正在模拟，不能使用该功能!"});
  EXPECT_TRUE(state_.m_pathSort.Lay);
  view_->m_bSimulating = false;
}

TEST_F(PathSortPaneTest, AutoBlockGuardsTheBandHeightAndTheSliderSetsTheSimulationStep) {
  // With Block set, the pane opens with the band-height edit disabled. Each click on the Block
  // check toggles it.
  state_.m_pathSort.Block = true;
  Open();
  auto d = platform::MakeHeadlessDriver(pane_->m_hWnd);
  EXPECT_FALSE(d->Enabled(kBlockHEdit));
  d->Click(kBlockCheck);
  EXPECT_TRUE(d->Enabled(kBlockHEdit));
  d->Click(kBlockCheck);
  EXPECT_FALSE(d->Enabled(kBlockHEdit));

  // The slider starts at the view's current step of 5, and moving it to 40 writes 40 straight back
  // to the view.
  EXPECT_EQ(view_->m_simulationStep, 5);
  EXPECT_EQ(d->SliderPos(1379), 5);
  d->MoveSlider(1379, 40);
  EXPECT_EQ(view_->m_simulationStep, 40);
  EXPECT_FALSE(d->Enabled(195));
  EXPECT_FALSE(d->Visible(1369));
  EXPECT_FALSE(d->Visible(1381));
  EXPECT_TRUE(d->Visible(kDieCutCheck));
  EXPECT_EQ(d->Text(kDieCutCheck), "刀模路径");
  EXPECT_EQ(d->Items(kDirCombo),
            (std::vector<std::string>{"先下后上", "先上后下", "先左后右", "先右后左"}));
}

TEST_F(PathSortPaneTest, TheWorkTimeReadsAsHoursMinutesSeconds) {
  // Seconds are truncated, not rounded, so 59.9999 reads 0:00:59. 3725 is 1 h 2 min 5 s. Hours are
  // not padded, while minutes and seconds always take two digits.
  const std::pair<double, const char*> cases[] = {
      {0, "0:00:00"}, {59, "0:00:59"}, {59.9999, "0:00:59"}, {3725, "1:02:05"}, {36000, "10:00:00"}};
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(CPathSortPane::FormatWorkTime(seconds), text) << seconds;
}

TEST_F(PathSortPaneTest, OptimizeBuildsTheJobOnceAndShowsItsLengths) {
  // The rectangle is 100 by 50, so one optimise shows 300.00, its perimeter to two decimals.
  AddRect(10, 10, 110, 60, 1);
  view_->RebuildUsedLayers(0);
  Open();
  auto d = platform::MakeHeadlessDriver(pane_->m_hWnd);
  d->Click(1382);
  EXPECT_EQ(d->Text(1462), "300.00");
  EXPECT_FALSE(d->Text(1464).empty());
  EXPECT_FALSE(d->Text(1460).empty());
}

// The read-outs belong to the drawing they were estimated for: a new
// drawing, an opened one or an import empties them at the next idle time,
// and a fresh optimise shows the drawing as it stands.
TEST_F(PathSortPaneTest, TheEstimateGoesWithTheDrawingItWasMadeFor) {
  // The DXF holds one LINE from (150,150) to (190,150), 40 long. Opening it shows 40.00, and
  // importing it beside the 300 rectangle shows 340.00.
  const std::filesystem::path file = scratch_.path() / "line.dxf";
  std::ofstream(file, std::ios::binary)
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n150\n20\n150\n11\n190\n21\n150\n"
         "0\nENDSEC\n0\nEOF\n";
  struct Case {
    const char* what;
    std::function<void(CQuelmarkDoc&)> change;
    const char* cut_after;  // of an optimise afterwards
  };
  const Case cases[] = {
      {"new", [](CQuelmarkDoc& d) { ASSERT_TRUE(d.OnNewDocument()); }, "0.00"},
      {"open",
       [&](CQuelmarkDoc& d) {
         platform::ScriptedUi ui;  // the drawing before goes unsaved
         ui.Dialog([](platform::DialogDriver& q) { q.Click(IDNO); });
         ASSERT_TRUE(d.OnOpenDocument(file.c_str()));
       },
       "40.00"},
      {"import", [&](CQuelmarkDoc& d) { d.ImportFile(file.string()); }, "340.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case restarts the whole fixture, so each begins with a new drawing and a new pane.
    TearDown();
    SetUp();
    AddRect(10, 10, 110, 60, 1);
    view_->RebuildUsedLayers(0);
    Open();
    auto d = platform::MakeHeadlessDriver(pane_->m_hWnd);
    EXPECT_EQ(d->Text(1460), "") << "nothing estimated yet";
    d->Click(1382);
    ASSERT_EQ(d->Text(1462), "300.00");
    // Idle time with no change to the drawing must keep the estimate.
    platform::RunIdleHooks();
    ASSERT_EQ(d->Text(1462), "300.00") << "idle time alone keeps it";

    // The change alone clears nothing; the read-outs empty at the next idle pass.
    c.change(*document_);
    platform::RunIdleHooks();
    EXPECT_EQ(d->Text(1460), "");
    EXPECT_EQ(d->Text(1462), "");
    EXPECT_EQ(d->Text(1464), "");
    boxes_.Clear();
    d->Click(1382);
    EXPECT_EQ(d->Text(1462), c.cut_after);
  }
}

// An optimise in the frame's floating dialog shows on the panel's page too:
// both show the one estimate of the drawing on screen.
TEST_F(PathSortPaneTest, TheFloatingDialogsEstimateShowsOnThePage) {
  AddRect(10, 10, 110, 60, 1);
  view_->RebuildUsedLayers(0);
  Open();
  auto page = platform::MakeHeadlessDriver(pane_->m_hWnd);
  std::string floating;
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    d.Click(1382);
    floating = d.Text(1460) + " " + d.Text(1462) + " " + d.Text(1464);
    d.Close();
  });
  ASSERT_TRUE(Frame().Actions().Execute(kPathOptimizeCommand));
  ASSERT_EQ(ui.Unused(), 0);
  // The first read-out of the floating dialog must not be empty. Otherwise an empty page would
  // also match the joined text.
  ASSERT_NE(floating.substr(0, 1), " ") << floating;
  // The page picks up the floating dialog's estimate at idle time.
  platform::RunIdleHooks();
  EXPECT_EQ(page->Text(1460) + " " + page->Text(1462) + " " + page->Text(1464), floating);
  EXPECT_EQ(page->Text(1462), "300.00");
}

TEST_F(PathSortPaneTest, TheFrameCommandRunsThePaneOrRefusesPictures) {
  platform::ScriptedUi ui;
  bool shown = false;
  ui.Dialog([&](platform::DialogDriver& d) {
    shown = true;
    // Enter triggers the dialog's default OK. The pane must still be open afterwards, and only
    // Close ends it.
    d.PressEnter();  // OK does nothing: the pane stays open
    EXPECT_TRUE(d.IsOpen());
    d.Close();
  });
  ASSERT_TRUE(Frame().Actions().Execute(kPathOptimizeCommand));
  EXPECT_TRUE(shown);
  // The command opens exactly one dialog, which the log records by its template number.
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 208"});

  // Once a picture is in the drawing, the command shows language string 34974 and opens no second
  // dialog, so the log stays as before.
  auto* picture = new Dw_Image();
  Drawing().add_object(picture);
  ASSERT_TRUE(Frame().Actions().Execute(kPathOptimizeCommand));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{GetLangString(34974)});
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 208"});
}

}  // namespace
