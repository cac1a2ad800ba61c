// The controller's file page against the simulated controller: the list,
// the context menu, deleting, the information dialog and the name check.
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/dotmatrix/dot_matrix_dialog.h"
#include "machine/files/file_info_dialog.h"
#include "machine/files/file_list_pane.h"
#include "machine_test_support.h"
#include "platform/controls/user_input.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"

namespace {

using ::testing::ElementsAre;

// These are request codes counted in the simulated controller's log: deletes, and reads of the
// name list.
constexpr std::uint8_t kDeleteCode = 0x12;
constexpr std::uint8_t kNameListCode = 0x16;

// Each test starts with a connected view and the file pane installed and built. pane_ is reset
// before the base TearDown runs.
class FileListPaneTest : public machine_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    MakeView(true);
    Connect();
    view_->m_bConnected = true;
    pane_ = InstallFileListPane(*frame_, state_);
    ASSERT_NE(pane_, nullptr);
    // The program builds the page right after its window's first paint.
    Panel().BuildHiddenParts();
    ASSERT_NE(pane_->m_hWnd, nullptr);
    // Short pauses: the order of the calls is what the tests look at.
    pane_->m_rowPauseMs = pane_->m_retryPauseMs = 1;
    pane_->m_pollPauseMs = pane_->m_idlePauseMs = pane_->m_formatIdlePauseMs = 1;
  }
  void TearDown() override {
    pane_.reset();
    MachineTest::TearDown();
  }
  // Each name is stored as a three-byte file with an empty information record.
  void Store(std::initializer_list<std::string> names) {
    for (const std::string& n : names) Core().PutFile(sim::StoredFile{n, {1, 2, 3}, {}});
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < pane_->m_list.GetItemCount(); ++i) rows.push_back(pane_->m_list.GetItemText(i, 0));
    return rows;
  }
  void Select(std::initializer_list<int> rows) {
    for (int r : rows) pane_->m_list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  // Walks the selected rows in list order, starting GetNextItem from −1 until it returns a
  // negative index.
  std::vector<std::string> Chosen() {
    std::vector<std::string> rows;
    for (int r = pane_->m_list.GetNextItem(-1, LVNI_SELECTED); r >= 0;
         r = pane_->m_list.GetNextItem(r, LVNI_SELECTED))
      rows.push_back(pane_->m_list.GetItemText(r, 0));
    return rows;
  }
  // The selection mark is kept apart from the selection: a row can be marked without being
  // selected, as the default is after a refresh.
  std::string Marked() {
    const int mark = pane_->m_list.GetSelectionMark();
    return mark >= 0 ? pane_->m_list.GetItemText(mark, 0) : "(none)";
  }
  // The panel's tab of the page (the path page comes first) or of another.
  void ShowFilePage(bool shown) {
    platform::user::SelectIndex(Panel().GetDlgItem(CMachinePanel::kTab)->m_hWnd, shown ? 1 : 0);
    ASSERT_EQ(pane_->IsWindowVisible() != FALSE, shown);
  }
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    for (const sim::StoredFile& f : Core().Files()) names.push_back(f.name);
    return names;
  }

  std::unique_ptr<CFileListPane> pane_;
};

TEST_F(FileListPaneTest, TheListShowsTheStoredNamesWithTheDefaultMarked) {
  EXPECT_TRUE(pane_->Refresh());
  EXPECT_TRUE(Rows().empty());

  // The four-byte name is stored as code page 936 bytes and is listed in its converted form.
  Store({"ONE", "TWO", "ABCDEFGHIJKLMNOP", "\xD1\xF9\xC6\xB7"});
  Core().SetDefaultFile("TWO");
  ASSERT_TRUE(pane_->Refresh());
  EXPECT_THAT(Rows(), ElementsAre("ONE", "TWO", "ABCDEFGHIJKLMNOP", "样品"));
  // The default TWO, at row 1, gets only the selection mark.
  EXPECT_EQ(pane_->m_list.GetSelectionMark(), 1);
  EXPECT_EQ(pane_->m_list.GetSelectedCount(), 0u) << "the default is marked, not selected";

  // With the connection dropped, Refresh returns false and clears the rows.
  view_->m_bConnected = false;
  const std::size_t asked = Core().Requests().size();
  EXPECT_FALSE(pane_->Refresh());
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Core().Requests().size(), asked) << "no controller is asked without a connection";
}

// The page on screen lists the jobs again once the program has stored one,
// by either road; a page not shown asks the controller nothing until it
// comes up.
TEST_F(FileListPaneTest, AJobDownloadedShowsOnThePageOnScreenAtOnce) {
  // Sets the work area and a start speed, then draws one rectangle so there is a drawing to store.
  state_.m_dWidth = state_.m_dWidthReal = 1000.0;
  state_.m_dHeight = state_.m_dHeightReal = 800.0;
  state_.m_dStartVel = 10.0;
  InstallDotMatrixCommand(*frame_, state_);
  AddRect(10, 10, 40, 30);
  view_->RebuildUsedLayers(0);
  struct Road {
    const char* what;
    std::string names[2];
    std::function<void(const std::string&)> store;
  };
  // Each road stores two jobs: the first while the page is shown, the second while it is hidden.
  const Road roads[] = {
      {"the drawing downloaded",
       {"JOB1", "JOB2"},
       [this](const std::string& name) { ASSERT_TRUE(DownloadDrawingAsJob(state_, name, false)); }},
      {"a dot-matrix job",
       {"DOT1", "DOT2"},
       [this](const std::string& name) {
         platform::ScriptedUi ui;
         ui.Dialog([&](platform::DialogDriver& d) {
           d.Type(1269, name);
           d.Click(IDOK);
         });
         ui.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });  // the success box
         // The dot-matrix command opens a name dialog and then a success box, and both scripted
         // dialogs must be used up.
         Command(kCommandDotMatrix);
         ASSERT_EQ(ui.Unused(), 0);
       }},
  };
  // stored holds the expected rows, starting from the one job already on the controller.
  std::vector<std::string> stored = {"OLD"};
  Store({"OLD"});
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    ShowFilePage(true);
    ASSERT_EQ(Rows(), stored);
    road.store(road.names[0]);
    stored.push_back(road.names[0]);
    EXPECT_EQ(Rows(), stored);

    ShowFilePage(false);
    // While the page is hidden, storing a job must add no name-list request. Showing the page
    // again is what reloads the list.
    const std::size_t lists = Core().RequestsWithCode(kNameListCode);
    road.store(road.names[1]);
    stored.push_back(road.names[1]);
    EXPECT_EQ(Core().RequestsWithCode(kNameListCode), lists);
    ShowFilePage(true);
    EXPECT_EQ(Rows(), stored);
  }
  // Neither road may have shown any message box through the fixture's box recorder.
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

// After a delete the choice is what the person chose of the jobs still
// stored: a job deleted leaves nothing chosen (not the default, not the row
// now in its place); one the controller kept stays chosen.
TEST_F(FileListPaneTest, AfterADeleteOnlyAJobStillStoredStaysChosen) {
  struct Case {
    const char* what;
    bool refused;
    std::vector<std::string> rows;
    std::vector<std::string> chosen;
    std::string marked;
  };
  const Case cases[] = {
      {"refused", true, {"A", "B", "C", "D"}, {"B"}, "B"},
      {"deleted", false, {"A", "C", "D"}, {}, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts without faults and stores the four files again, so the refused round's
    // fault does not reach the deleted round.
    Core().Faults().Clear();
    Store({"A", "B", "C", "D"});
    Core().SetDefaultFile("C");
    // Hiding and then showing the page reloads the list, which marks the default C.
    ShowFilePage(false);
    ShowFilePage(true);
    ASSERT_EQ(Marked(), "C");
    platform::user::ClickListCell(pane_->m_list.m_hWnd, 1, 0, platform::user::Press::kLeft);
    ASSERT_THAT(Chosen(), ElementsAre("B"));
    // In the refused round the delete request meets a status-5 fault. That shows one box and
    // leaves every row and the choice of B as they were.
    if (c.refused) Core().Faults().Add({kDeleteCode, 0, 1, sim::Fault::kStatus, 5});
    platform::ScriptedMessageBoxes boxes;
    pane_->OnDelete();
    EXPECT_EQ(boxes.Texts().size(), c.refused ? 1u : 0u);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(Chosen(), c.chosen);
    EXPECT_EQ(Marked(), c.marked);
  }
}

// The list stops at 1000 rows and keeps the names in stored order, so F999 is the last row.
TEST_F(FileListPaneTest, ATwelveHundredNameStoreShowsAThousand) {
  for (int i = 0; i < 1200; ++i) Core().PutFile(sim::StoredFile{"F" + std::to_string(i), {1}, {}});
  ASSERT_TRUE(pane_->Refresh());
  EXPECT_EQ(pane_->m_list.GetItemCount(), 1000);
  EXPECT_EQ(pane_->m_list.GetItemText(999, 0), "F999");
}

TEST_F(FileListPaneTest, TheMenuGreysWhatNeedsASelectionAndDeletesAllOnlyAfterOk) {
  Store({"ONE", "TWO"});
  ASSERT_TRUE(pane_->Refresh());
  struct Case {
    bool select;
    bool enabled;
  };
  // Without a selection, set-default, delete and file information are greyed, while delete-all
  // stays enabled either way. The menu is dismissed without a choice.
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    if (c.select) Select({0});
    platform::ScriptedUi ui;
    ui.Menu([&](platform::MenuDriver& m) {
      for (UINT id : {CFileListPane::kSetDefault, CFileListPane::kDelete, CFileListPane::kFileInfo})
        EXPECT_EQ(m.ItemEnabled(id), c.enabled) << id;
      EXPECT_TRUE(m.ItemEnabled(CFileListPane::kDeleteAll));
      EXPECT_EQ(m.ItemText(CFileListPane::kDelete), GetLangString(33010));
      m.Dismiss();
    });
    pane_->OnRightClick(POINT{10, 10});
    EXPECT_EQ(ui.Unused(), 0);
  }

  // Cancel on the delete-all question sends nothing, while OK sends exactly one delete request,
  // which empties the store.
  for (int answer : {IDCANCEL, IDOK}) {
    platform::ScriptedMessageBoxes boxes({answer});
    pane_->OnFormat();
    EXPECT_THAT(boxes.Texts(), ElementsAre(GetLangString(file_pane_text::kDeleteAllQuestion)));
    EXPECT_EQ(platform::MessageBoxSign(boxes.Requests()[0].type), MB_ICONQUESTION);
    EXPECT_EQ(Core().RequestsWithCode(kDeleteCode), answer == IDOK ? 1u : 0u);
  }
  EXPECT_TRUE(Core().Files().empty());
  EXPECT_TRUE(Rows().empty()) << "refreshed once the controller was idle";
}

// Rows 0, 1 and 3 select A, B and D. The fault answers status 36 twice, starting at the second
// delete request, so B is sent three times and the total is five.
TEST_F(FileListPaneTest, DeletingRetriesWhileTheControllerIsStillDeleting) {
  Store({"A", "B", "C", "D"});
  ASSERT_TRUE(pane_->Refresh());
  Select({0, 1, 3});
  Core().Faults().Add({kDeleteCode, 1, 2, sim::Fault::kStatus, 36});
  platform::ScriptedMessageBoxes boxes;
  // Distinct pause lengths let the recorded pauses show which step each one came from.
  pane_->m_rowPauseMs = 200;
  pane_->m_retryPauseMs = 150;
  pane_->m_pollPauseMs = 7;
  pane_->m_idlePauseMs = 1000;
  pane_->OnDelete();
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(Core().RequestsWithCode(kDeleteCode), 5u) << "three deletes, the second one twice more";
  // A pause after every row and before each retry; then the controller,
  // idle at once, is given its pause before the list is read again.
  EXPECT_THAT(wait_clock_.pauses, ElementsAre(200, 150, 150, 200, 200, 1000));
  // Only C, which was not selected, is left stored and listed.
  EXPECT_THAT(StoredNames(), ElementsAre("C"));
  EXPECT_THAT(Rows(), ElementsAre("C"));

  // A controller that never finishes: the retry gives up and says so.
  Core().Faults().Clear();
  // With every delete request faulted and 20 retries allowed, the one selected row is sent 1 + 20
  // = 21 times. The pane then gives up and shows the text for result 36.
  Core().Faults().Add({kDeleteCode, 0, 1000, sim::Fault::kStatus, 36});
  pane_->m_rowPauseMs = 1;
  pane_->m_deleteRetries = 20;
  Select({0});
  boxes.Clear();
  pane_->OnDelete();
  EXPECT_EQ(Core().RequestsWithCode(kDeleteCode), 5u + 21u);
  EXPECT_THAT(boxes.Texts(), ElementsAre(GetLangString(ControllerResultTextId(36))));
  EXPECT_THAT(StoredNames(), ElementsAre("C"));
}

// A file with a Chinese name is found again by every action on its row: the
// name goes back to the controller as the bytes it came as.
TEST_F(FileListPaneTest, AChineseNameReachesItsFile) {
  const std::string stored = "\xD1\xF9\xC6\xB7";  // "样品" in code page 936
  Store({"ONE", stored});
  ASSERT_TRUE(pane_->Refresh());
  ASSERT_THAT(Rows(), ElementsAre("ONE", "样品"));
  platform::ScriptedMessageBoxes boxes;
  Select({1});
  pane_->m_list.SetSelectionMark(1);
  // Set-default on row 1 sends the original code page 936 bytes, not the converted text.
  pane_->OnSetDefault();
  EXPECT_EQ(Core().DefaultFile(), stored);
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    // The information dialog shows the converted name in field 1251.
    EXPECT_EQ(d.Text(1251), "样品");
    d.Click(IDOK);
  });
  pane_->OnFileInfo();
  EXPECT_EQ(ui.Unused(), 0) << "the information dialog opened";
  // The name check knows the name is taken: it says nothing.
  platform::ScriptedUi rename;
  rename.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
  CRenameDlg dialog(state_);
  dialog.m_name = "样品";
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Deleting the selected row removes the file under its original bytes and shows no box.
  pane_->OnDelete();
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_THAT(StoredNames(), ElementsAre("ONE"));
}

TEST_F(FileListPaneTest, ABusyControllerOrNoSelectionDeletesNothing) {
  Store({"A"});
  ASSERT_TRUE(pane_->Refresh());
  platform::ScriptedMessageBoxes boxes;
  pane_->OnDelete();
  EXPECT_THAT(boxes.Texts(), ElementsAre(GetLangString(file_pane_text::kChooseFileToDelete)));
  Select({0});
  Core().SetWorkValue(1);
  boxes.Clear();
  pane_->OnDelete();
  pane_->OnFileInfo();
  EXPECT_THAT(boxes.Texts(), ElementsAre(GetLangString(file_pane_text::kBusy),
                                         GetLangString(file_pane_text::kBusy)));
  EXPECT_EQ(Core().RequestsWithCode(kDeleteCode), 0u);
  EXPECT_EQ(Core().Files().size(), 1u);
}

TEST_F(FileListPaneTest, TheInformationDialogShowsConvertsAndWritesBack) {
  // The record holds power in tenths of a percent and start points in micrometres: 305 shows as
  // 30.5, and 5000 µm as 5.
  _WORK_INFO_V0 info;
  info.startMode = 1;
  info.startXUm = 5000;
  info.startYUm = 7000;
  info.maxPowerX10 = 305;
  info.minPowerX10 = 100;
  info.speedRatio = 80;
  sim::StoredFile file{"JOB", {1}, {}};
  file.info = info.ToBytes();
  Core().PutFile(file);
  ASSERT_TRUE(pane_->Refresh());
  pane_->m_list.SetSelectionMark(0);
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1251), "JOB");
    // Start mode 1 leaves the start X and Y fields disabled, and selecting mode 3 enables them.
    // Returning to mode 1 before Apply is why the start point is written back as 0.
    EXPECT_EQ(d.Selected(1306), 1);
    EXPECT_FALSE(d.Enabled(1223)) << "start X only in the custom start mode";
    EXPECT_FALSE(d.Enabled(1224));
    EXPECT_EQ(d.Text(1230), "30.5");
    EXPECT_EQ(d.Text(1223), "5");
    d.Select(1306, 3);
    EXPECT_TRUE(d.Enabled(1223));
    d.Select(1306, 1);
    // 90 typed into field 1217 comes back as speedRatio 90. Clicking 1287 sends the record before
    // OK closes the dialog.
    d.Type(1217, "90");
    d.Click(1287);
    d.Click(IDOK);
  });
  pane_->OnFileInfo();
  EXPECT_EQ(ui.Unused(), 0);
  const _WORK_INFO_V0 stored =
      _WORK_INFO_V0::FromBytes(std::span<const std::uint8_t, 260>(Core().Files()[0].info));
  EXPECT_EQ(stored.maxPowerX10, 305) << "30.5 % goes back as 305";
  EXPECT_EQ(stored.startXUm, 0) << "no start point outside the custom mode";
  EXPECT_EQ(stored.startYUm, 0);
  EXPECT_EQ(stored.speedRatio, 90);

  // A job the controller cannot read opens nothing.
  Core().Faults().Add({0x13, 0, 1, sim::Fault::kStatus, 5});
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi none;
  pane_->OnFileInfo();
  EXPECT_TRUE(none.Log().empty());
  EXPECT_FALSE(boxes.Texts().empty());
}

// Apply with nothing changed sends the record back as it came: the start
// and park points to the micrometre, at both ends of their fields.
TEST_F(FileListPaneTest, AnUnchangedInformationRecordGoesBackAsItCame) {
  struct Point {
    std::int32_t x, y;
  };
  // The points cover small, zero, one, large and negative values and the int32 maximum. The park
  // point swaps x and y, so the two pairs differ.
  const Point points[] = {{4007, 4007}, {0, 1}, {199999, 123456789}, {-1, 2147483647}};
  Core().PutFile(sim::StoredFile{"JOB", {1}, {}});
  ASSERT_TRUE(pane_->Refresh());
  for (const Point& p : points) {
    _WORK_INFO_V0 info;
    info.startMode = 3;
    info.startXUm = p.x;
    info.startYUm = p.y;
    info.stopMode = 2;
    info.parkXUm = p.y;
    info.parkYUm = p.x;
    info.maxPowerX10 = 305;
    info.minPowerX10 = 7;
    // Each round replaces JOB's stored record with the new one before the dialog is reopened.
    sim::StoredFile file{"JOB", {1}, info.ToBytes()};
    Core().PutFile(file);
    pane_->m_list.SetSelectionMark(0);
    const std::size_t writes = Core().RequestsWithCode(0x0A);
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) {
      d.Click(1287);
      d.Click(IDOK);
    });
    pane_->OnFileInfo();
    ASSERT_EQ(Core().RequestsWithCode(0x0A), writes + 1) << "Apply sends the record";
    const _WORK_INFO_V0 stored =
        _WORK_INFO_V0::FromBytes(std::span<const std::uint8_t, 260>(Core().Files()[0].info));
    EXPECT_EQ(stored.startXUm, p.x);
    EXPECT_EQ(stored.parkXUm, p.y);
    // Comparing whole byte images also catches changes to fields that no other check reads.
    EXPECT_EQ(stored.ToBytes(), info.ToBytes()) << p.x << " " << p.y;
  }
}

// The typed name replaces the starting text "start". A name already stored gives no box, while a
// free one gives two information notices with text 32890. OK closes the dialog in both cases and
// leaves the typed name in m_name.
TEST_F(FileListPaneTest, TheNameCheckSpeaksOnlyOfAFreeNameAndOkAlwaysCloses) {
  Store({"TAKEN"});
  for (const char* name : {"FREE", "TAKEN"}) {
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      EXPECT_EQ(d.Text(1251), "start");
      d.Type(1251, name);
      d.Click(195);
      d.Click(IDOK);
      EXPECT_FALSE(d.IsOpen());
    });
    CRenameDlg dialog(state_);
    dialog.m_name = "start";
    EXPECT_EQ(dialog.DoModal(), IDOK) << name;
    EXPECT_EQ(dialog.m_name, name);
    const std::vector<std::string> expected =
        std::string(name) == "FREE"
            ? std::vector<std::string>{GetLangString(32890), GetLangString(32890)}
            : std::vector<std::string>{};
    EXPECT_EQ(boxes.Texts(), expected) << name;
    // Every box shown here must carry the information sign.
    for (const platform::MessageBoxRequest& r : boxes.Requests())
      EXPECT_EQ(platform::MessageBoxSign(r.type), MB_ICONINFORMATION) << "a notice";
  }
}

}  // namespace
