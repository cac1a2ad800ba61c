// The engraving page: its two tables edited in place, slope engraving's
// levels, and what an apply stores.
#include <gmock/gmock.h>

#include "settings/pages/engrave_page.h"
#include "settings_test_support.h"

namespace {

using ::testing::ElementsAre;

// Circle rows are stored with the diameter offset, so the first row shows 0.99.
class EngravePageTest : public settings_test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Four rows with a gap in the speeds for the edits to sort into.
    state_.m_circleParams = {{1, 20}, {3, 40}, {5, 40}, {10, 50}};
    Open(page_);
  }
  // Returns a cell's text as the list shows it.
  std::string Cell(CEditListCtrl& list, int row, int column) {
    return list.GetItemText(row, column);
  }
  // Edits a cell in place and ends the edit with Enter.
  void EditCell(CEditListCtrl& list, int row, int column, const std::string& text) {
    // ASSERT_NE leaves only this helper when no editor opens; the calling test goes on.
    CListCellEdit* edit = list.EditCell(row, column);
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit->m_hWnd, text.c_str());
    edit->SendMessage(WM_KEYDOWN, VK_RETURN);
  }
  CEngraveParamPage page_{state_};
};

// Gap row 1 shows speed 300.00 and value 0.00. The circle row stored as 1 shows 0.99.
TEST_F(EngravePageTest, TheTablesShowTheLoadedRowsWithTheDiameterOffsetRemoved) {
  ASSERT_EQ(page_.m_gapList.GetItemCount(), 4);
  EXPECT_EQ(Cell(page_.m_gapList, 1, 0), "300.00");
  EXPECT_EQ(Cell(page_.m_gapList, 1, 1), "0.00");
  ASSERT_EQ(page_.m_circleList.GetItemCount(), 4);
  EXPECT_EQ(Cell(page_.m_circleList, 0, 0), "0.99");  // 1.0 is held as diameter + 0.01
}

// Each empty table gets a default first row: 100/0.10 for gaps and 2/30 for circles.
TEST_F(EngravePageTest, AddingToAnEmptyTableGivesItsFirstRow) {
  page_.m_gapTable.clear();
  page_.m_circleTable.clear();
  page_.AddRow(false);
  page_.AddRow(true);
  EXPECT_EQ(Cell(page_.m_gapList, 0, 0), "100.00");
  EXPECT_EQ(Cell(page_.m_gapList, 0, 1), "0.10");
  EXPECT_EQ(Cell(page_.m_circleList, 0, 0), "2.00");
  EXPECT_EQ(Cell(page_.m_circleList, 0, 1), "30.00");
}

// Trace: the gap speeds are 100, 300, 500, 800. Adding with nothing selected appends a copy of
// 800. Selecting row 1 and adding inserts another 300 at index 2. Deleting with nothing selected
// then drops the last 800, which leaves 800 at the end and 500 at index 3. Deleting from an empty
// table does nothing.
TEST_F(EngravePageTest, AddCopiesTheSelectedRowOrTheLastAndDeleteTakesTheSelectedOrTheLast) {
  page_.AddRow(false);  // nothing selected: a copy of the last row at the end
  ASSERT_EQ(page_.m_gapTable.size(), 5u);
  EXPECT_EQ(page_.m_gapTable[4].first, 800.0);
  platform::user::ClickListCell(page_.m_gapList.m_hWnd, 1, 0, platform::user::Press::kLeft);
  page_.AddRow(false);
  EXPECT_EQ(page_.m_gapTable[2].first, 300.0);
  page_.m_gapList.SetItemState(-1, 0, LVIS_SELECTED);
  page_.DeleteRow(false);
  EXPECT_EQ(page_.m_gapTable.size(), 5u);
  EXPECT_EQ(page_.m_gapTable.back().first, 800.0);
  EXPECT_EQ(page_.m_gapTable[3].first, 500.0);
  page_.m_gapTable.clear();
  page_.DeleteRow(false);
  EXPECT_TRUE(page_.m_gapTable.empty());
}

// Row 3 (10, 50) becomes 2.01 and sorts to index 1, between 1 and 3. Enter moves the editor to the
// second column, and Escape closes it without a change.
TEST_F(EngravePageTest, ATypedDiameterIsStoredWithItsOffsetAndTheTableSorted) {
  EditCell(page_.m_circleList, 3, 0, "2");
  // Enter on the first column goes on to the second of the same row.
  ASSERT_NE(page_.m_circleList.CurrentEdit(), nullptr);
  EXPECT_EQ(page_.m_circleList.CurrentEdit()->SubItem(), 1);
  page_.m_circleList.CurrentEdit()->SendMessage(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_NEAR(page_.m_circleTable[1].first, 2.01, 1e-12);
  EXPECT_EQ(page_.m_circleTable[1].second, 50.0);
  EXPECT_EQ(Cell(page_.m_circleList, 1, 0), "2.00");
  EXPECT_EQ(page_.OnApply(), 0);
  EXPECT_EQ(Value("CircleParameter", "data1"), "2.01 50.00");
}

// Row 2 (500) edited to 200 sorts to index 1, ahead of 300. Escape is sent only if an editor is
// still open.
TEST_F(EngravePageTest, AnEditThatMakesASpeedSmallerMovesItsRowUp) {
  EditCell(page_.m_gapList, 2, 0, "200");
  if (page_.m_gapList.CurrentEdit() != nullptr)
    page_.m_gapList.CurrentEdit()->SendMessage(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(page_.m_gapTable[1].first, 200.0);
  EXPECT_EQ(page_.m_gapTable[2].first, 300.0);
}

// The result is 1, then 5.0, 5.00000001 and 5.0 in their first order. A strict compare would put
// the last 5.0 ahead of 5.00000001, so speeds this close count as equal and keep their order.
TEST_F(EngravePageTest, EqualSpeedsKeepTheirOrder) {
  std::vector<NumberPair> table{{5.0, 1.0}, {5.00000001, 2.0}, {1.0, 3.0}, {5.0, 4.0}};
  SortTable(table);
  EXPECT_EQ(table[0].second, 3.0);
  EXPECT_EQ(table[1].second, 1.0);
  EXPECT_EQ(table[2].second, 2.0);
  EXPECT_EQ(table[3].second, 4.0);
}

// With 3 levels from 40 to 90, the middle level is (40 + 90) / 2 = 65.00.
TEST_F(EngravePageTest, AutomaticLevelsFillTheMiddleEvenly) {
  Type(page_, 1552, "3");
  Type(page_, 1555, "40");
  Type(page_, 1554, "90");
  Click(page_, 1560);
  EXPECT_EQ(Text(page_, 1556), "65.00");
  EXPECT_TRUE(Enabled(page_, 1554));
  EXPECT_FALSE(Enabled(page_, 1557));
}

// The refused 7 gives way to the previous count of 5, and focus returns to the field.
TEST_F(EngravePageTest, ALevelCountOf7IsRefusedAndTheOldCountComesBack) {
  Type(page_, 1552, "7");
  EXPECT_THAT(boxes_.Texts(), ElementsAre("能量层数: 输入错误1~6"));
  EXPECT_EQ(Text(page_, 1552), "5");
  EXPECT_EQ(GetFocus(), Item(page_, 1552));
}

// Shrinking the table from 5 to 3 rows rewrites num, but data3 and data4 stay in the file. A fresh
// load reads only num rows, so it gets 3.
TEST_F(EngravePageTest, AShrunkTableWritesItsCountAndLeavesTheOldKeys) {
  page_.m_gapTable.push_back({900.0, 0.3});
  EXPECT_EQ(page_.OnApply(), 0);
  EXPECT_EQ(Value("BmpParameter", "num"), "5");
  page_.m_gapTable.resize(3);
  EXPECT_EQ(page_.OnApply(), 0);
  EXPECT_EQ(Value("BmpParameter", "num"), "3");
  EXPECT_EQ(Value("BmpParameter", "data3"), "800.00 0.00");
  EXPECT_EQ(Value("BmpParameter", "data4"), "900.00 0.30");
  CAppState fresh;
  CQuelmarkDoc reload(fresh);
  EXPECT_EQ(fresh.m_bmpParams.size(), 3u);
}

// The gap table was cleared before the apply, yet the refusal leaves the state's four rows and the
// file unchanged.
TEST_F(EngravePageTest, ARampOutsideItsRangeIsRefusedAndNothingStored) {
  page_.m_gapTable.clear();
  const std::string before = settings_test::ReadFile(Config());
  Type(page_, 1553, "61");
  EXPECT_EQ(page_.OnApply(), -1);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("斜坡长度: 输入错误0.1~60"));
  EXPECT_EQ(state_.m_bmpParams.size(), 4u);
  EXPECT_EQ(settings_test::ReadFile(Config()), before);
}

}  // namespace
