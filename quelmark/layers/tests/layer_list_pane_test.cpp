// The layer list pane in the main frame's machine panel, over a real view
// and document: rows from the used-layer table, the moves, selection,
// output switches, the context menu, the Delete key and the language
// change.
#include <gmock/gmock.h>

#include "cadcore/undo/undo_redo.h"
#include "layers/pane/layer_list_pane.h"
#include "layers/pane/layer_pane_install.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/message_box.h"
#include "platform/gdi/gdi.h"
#include "platform/menus/menu.h"
#include "view_test_support.h"

namespace {

using ::testing::ElementsAre;
using view_test::ViewTest;

// Each test gets a fresh view and document with the pane installed on the frame. TearDown resets
// the pane before the base fixture's teardown, so the pane goes while the frame it was installed
// on still exists.
class LayerPaneTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    pane_ = InstallLayerListPane(*frame_, state_);
    ASSERT_NE(pane_, nullptr);
    // Pending messages are handled here, so the pane starts each test with whatever its
    // installation posted already processed.
    platform::DispatchPendingMessages();
  }
  void TearDown() override {
    pane_.reset();
    ViewTest::TearDown();
  }
  CFileModule& Module() { return document_->m_fileModule; }
  // Used layers in this order, each a vector cut layer unless `modes` says
  // otherwise (0 puts it in the bitmap table).
  void Table(const std::vector<int>& layers, const std::vector<int>& modes = {}) {
    Module().m_vUsedLay.clear();
    for (std::size_t i = 0; i < layers.size(); ++i) {
      const int mode = i < modes.size() ? modes[i] : kLayerModeCut;
      Module().m_vUsedLay.emplace_back(layers[i], mode == 0 ? 0 : kLayerModeCut, true);
      LayerInfo& r = (mode == 0 ? Module().m_vBmpLayInfo : Module().m_vLayInfo)[layers[i]];
      r.mode = mode == 0 ? r.mode : mode;
      // Output is switched on for every record, so each row starts checked unless a test clears it
      // before refreshing.
      r.output = 1;
    }
    pane_->Refresh();
  }
  // Reads the layer numbers straight from the document's used-layer table, which is what the moves
  // rearrange.
  std::vector<int> Order() {
    std::vector<int> out;
    for (const UsedLayer& u : Module().m_vUsedLay) out.push_back(u.layer);
    return out;
  }
  std::vector<std::string> Row(int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < 5; ++c) cells.push_back(pane_->m_grid.GetItemText(row, c));
    return cells;
  }
  // A plain left click on column 1 of the row, as a user picks a layer.
  void Pick(int row) { platform::user::ClickListCell(pane_->m_grid.m_hWnd, row, 1, platform::user::Press::kLeft); }

  std::unique_ptr<CLayerListPane> pane_;
};

TEST_F(LayerPaneTest, MovesReorderTheLayersOfTheJob) {
  struct Case {
    const char* name;
    void (CLayerListPane::*move)();
    int selected;
    std::vector<int> order;
    int selected_after;
  };
  // Every case starts from 1..5 with the given selection mark and calls the move through the
  // member pointer. Worked case: "third up" has selection 2, gives {1, 3, 2, 4, 5}, and the mark
  // follows the layer to row 1. Moves at an edge and a selection of -1 leave both the order and
  // the mark as they were.
  const std::vector<Case> cases = {
      {"last to the top", &CLayerListPane::OnMoveTop, 4, {5, 1, 2, 3, 4}, 0},
      {"first to the bottom", &CLayerListPane::OnMoveBottom, 0, {2, 3, 4, 5, 1}, 4},
      {"third up", &CLayerListPane::OnMoveUp, 2, {1, 3, 2, 4, 5}, 1},
      {"third down", &CLayerListPane::OnMoveDown, 2, {1, 2, 4, 3, 5}, 3},
      {"first up", &CLayerListPane::OnMoveUp, 0, {1, 2, 3, 4, 5}, 0},
      {"first to the top", &CLayerListPane::OnMoveTop, 0, {1, 2, 3, 4, 5}, 0},
      {"last down", &CLayerListPane::OnMoveDown, 4, {1, 2, 3, 4, 5}, 4},
      {"last to the bottom", &CLayerListPane::OnMoveBottom, 4, {1, 2, 3, 4, 5}, 4},
      {"nothing selected", &CLayerListPane::OnMoveDown, -1, {1, 2, 3, 4, 5}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table({1, 2, 3, 4, 5});
    pane_->m_grid.SetSelectionMark(c.selected);
    // The flag is set beforehand, so the check below can tell whether this particular move cleared
    // it.
    state_.m_bOrderValid = true;
    (pane_.get()->*c.move)();
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(pane_->m_grid.GetSelectionMark(), c.selected_after);
    // Only a move that really changed the order may clear the flag; the edge cases must keep it
    // set.
    const bool moved = c.order != std::vector<int>{1, 2, 3, 4, 5};
    EXPECT_EQ(state_.m_bOrderValid, !moved) << "a move invalidates the processing order";
    EXPECT_EQ(pane_->m_grid.GetItemCount(), 5);
  }
}

TEST_F(LayerPaneTest, RowsShowColourModeSpeedAndPowerOfEachKind) {
  // Layer 4 is a bitmap row and the other four each get a different vector mode, so every kind of
  // row appears once.
  Table({4, 1, 2, 3, 5}, {0, kLayerModeCut, kLayerModeEngrave, kLayerModeDot,
                          kLayerModeCutAfterEngrave});
  // The engraving kinds show BMPVEL and LASERBMPENERGY, while cut and dot show WORKSPEED and
  // LASERENERGY, as the expected rows confirm.
  Module().m_vBmpLayInfo[4].BMPVEL = 300;
  Module().m_vBmpLayInfo[4].LASERBMPENERGY = 30;
  Module().m_vLayInfo[1].WORKSPEED = 300;
  Module().m_vLayInfo[1].LASERENERGY = 30;
  Module().m_vLayInfo[2].BMPVEL = 12.345;
  Module().m_vLayInfo[2].LASERBMPENERGY = 45.66;
  Module().m_vLayInfo[3].WORKSPEED = 7;
  Module().m_vLayInfo[3].LASERENERGY = 8;
  Module().m_vLayInfo[5].BMPVEL = 100;
  Module().m_vLayInfo[5].LASERBMPENERGY = 50;
  Module().m_vLayInfo[3].output = 0;
  // The total width is taken before the refresh, so that the resizing of the mode column can be
  // shown to keep the total.
  int widths_before = 0;
  for (int c = 0; c < 5; ++c) widths_before += pane_->m_grid.GetColumnWidth(c);
  pane_->Refresh();
  ASSERT_EQ(pane_->m_grid.GetItemCount(), 5);
  // Speeds always show two decimals, for example 12.345 becomes "12.35". Vector powers show one
  // decimal, for example 45.66 becomes "45.7". The bitmap row's power shows none ("30").
  EXPECT_THAT(Row(0), ElementsAre("", "雕刻", "300.00", "30", ""));
  EXPECT_THAT(Row(1), ElementsAre("", "切割", "300.00", "30.0", ""));
  EXPECT_THAT(Row(2), ElementsAre("", "雕刻", "12.35", "45.7", ""));
  EXPECT_THAT(Row(3), ElementsAre("", "打孔", "7.00", "8.0", ""));
  EXPECT_THAT(Row(4), ElementsAre("", "雕刻勾边", "100.00", "50.0", ""));
  // The longest mode shows whole.
  const std::string longest = "雕刻勾边";
  // A memory device context gives the pixel width of the longest mode text, which the mode column
  // must exceed.
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE size{};
  GetTextExtentPoint32(dc, longest.c_str(), static_cast<int>(longest.size()), &size);
  DeleteDC(dc);
  EXPECT_GT(pane_->m_grid.GetColumnWidth(1), size.cx);
  // What the mode column took came back from the others, each still wide
  // enough for its title and texts: the columns are as wide together as
  // before, and a refresh takes nothing more.
  for (int c = 0; c < 4; ++c)
    EXPECT_GE(pane_->m_grid.GetColumnWidth(c), pane_->m_grid.TextWidth(c)) << c;
  int together = 0;
  for (int c = 0; c < 5; ++c) together += pane_->m_grid.GetColumnWidth(c);
  EXPECT_EQ(together, widths_before);
  pane_->Refresh();
  int again = 0;
  for (int c = 0; c < 5; ++c) again += pane_->m_grid.GetColumnWidth(c);
  EXPECT_EQ(again, widths_before);
  for (int row = 0; row < 5; ++row) {
    // Only row 3 is unchecked, because layer 3's output was set to 0 before the refresh.
    EXPECT_EQ(pane_->m_grid.GetRowCheck(row), row == 3 ? 0 : 1) << row;
    // The first back code of each row is its layer number plus 6; for example, layer 4 gives 10.
    EXPECT_EQ(pane_->m_grid.GetRowData(row)->m_backCodes[0], Module().m_vUsedLay[row].layer + 6);
  }
}

TEST_F(LayerPaneTest, ALayerOfAnUnknownModeHasNoRowAndEveryActionHitsTheClickedLayer) {
  // Layers 1 to 3 get one rectangle each, and layer 1 gets a second one, so a pick of layer 1
  // selects exactly two entities.
  for (int layer : {1, 2, 3}) AddRect(layer * 10, 0, layer * 10 + 5, 5, layer);
  AddRect(40, 0, 45, 5, 1);
  // Layer 3 has mode 7, which gets no row. Row 0 is therefore layer 1 and row 1 is layer 2, even
  // though layer 2 is the third entry of the table.
  Table({3, 1, 2}, {7, kLayerModeCut, kLayerModeCut});
  ASSERT_EQ(pane_->m_grid.GetItemCount(), 2);
  EXPECT_THAT(pane_->RowEntries(), ElementsAre(1, 2));

  Pick(0);
  EXPECT_EQ(view_->m_nSelectedCount, 2) << "the two entities of layer 1";
  for (Gk_Void_Node* n = Op().selection().head(); n != nullptr; n = n->next())
    EXPECT_EQ(static_cast<Dw_Object*>(n->entity())->GetColor(), 1);

  // The output switch of row 1 is layer 2's.
  pane_->m_grid.SendMessage(WM_PAINT);
  // The check box rectangle is read after the paint message. Clicking at its left edge plus 2 on
  // row 1 toggles the switch of that row's layer.
  const RECT box = pane_->m_grid.CheckBoxRect();
  RECT row{};
  pane_->m_grid.GetRowRect(1, &row);
  platform::user::ClickListAt(pane_->m_grid.m_hWnd, POINT{box.left + 2, row.top + 5},
                              platform::user::Press::kLeft);
  // Layer 2 is switched off rather than layer 1, which is table entry 1, so the click follows the
  // row's layer and not the table index.
  EXPECT_EQ(Module().m_vLayInfo[2].output, 0);
  EXPECT_EQ(Module().m_vLayInfo[3].output, 1);
  EXPECT_EQ(Module().m_vLayInfo[1].output, 1);

  // Row 0 down: layers 1 and 2 change places; layer 3 keeps its slot.
  pane_->m_grid.SetSelectionMark(0);
  pane_->OnMoveDown();
  EXPECT_THAT(Order(), ElementsAre(3, 2, 1));
  // After the first move the rows are layers 2 and 1. Row 0 is now layer 2, and sending it to the
  // bottom gives 3, 1, 2.
  pane_->m_grid.SetSelectionMark(0);
  pane_->OnMoveBottom();
  EXPECT_THAT(Order(), ElementsAre(3, 1, 2));
}

TEST_F(LayerPaneTest, UncheckingSwitchesTheLayerOffAtOnce) {
  Table({1, 2});
  pane_->m_grid.SendMessage(WM_PAINT);
  const RECT box = pane_->m_grid.CheckBoxRect();
  RECT row{};
  pane_->m_grid.GetRowRect(0, &row);
  // The flag is set first so each click's effect on the processing order can be seen.
  state_.m_bOrderValid = true;
  // Right of the box: only the row is picked.
  platform::user::ClickListAt(pane_->m_grid.m_hWnd, POINT{box.right + 3, row.top + 5},
                              platform::user::Press::kLeft);
  EXPECT_EQ(Module().m_vLayInfo[1].output, 1);
  EXPECT_TRUE(state_.m_bOrderValid);
  // A click inside the box switches the layer off, invalidates the order and clears the row's
  // check. The same click again switches it back on.
  platform::user::ClickListAt(pane_->m_grid.m_hWnd, POINT{box.left + 1, row.top + 5},
                              platform::user::Press::kLeft);
  EXPECT_EQ(Module().m_vLayInfo[1].output, 0);
  EXPECT_FALSE(state_.m_bOrderValid);
  EXPECT_EQ(pane_->m_grid.GetRowCheck(0), 0);
  platform::user::ClickListAt(pane_->m_grid.m_hWnd, POINT{box.left + 1, row.top + 5},
                              platform::user::Press::kLeft);
  EXPECT_EQ(Module().m_vLayInfo[1].output, 1);
}

TEST_F(LayerPaneTest, TheContextMenuOffersTheFiveCommandsInTheLanguage) {
  Table({1, 2, 3});
  // The scripted UI answers the popup menu: it records the item texts and then chooses
  // move-to-top.
  platform::ScriptedUi ui;
  std::vector<std::string> items;
  ui.Menu([&](platform::MenuDriver& menu) {
    for (const platform::MenuItemView& item : platform::MenuItems(menu.Menu()))
      items.push_back(item.text);
    menu.Choose(CLayerListPane::kMoveTop);
  });
  // A right click on row 2 (layer 3) opens the menu. The chosen move-to-top puts layer 3 first,
  // and the items come in the default language.
  platform::user::ClickListCell(pane_->m_grid.m_hWnd, 2, 1, platform::user::Press::kRight);
  EXPECT_THAT(items, ElementsAre("上移", "下移", "顶端", "底端", "选中"));
  EXPECT_THAT(Order(), ElementsAre(3, 1, 2));
}

TEST_F(LayerPaneTest, TheLayerTableChangeAndTheLanguageChangeReachThePane) {
  AddRect(0, 0, 5, 5, 4);
  AddRect(10, 0, 15, 5, 9);
  // The rebuild reaches the pane only through messages, so the row count is read after they are
  // handled.
  view_->RebuildUsedLayers(0);
  platform::DispatchPendingMessages();
  EXPECT_EQ(pane_->m_grid.GetItemCount(), 2) << "the rebuild told the panel, the panel the pane";

  // The language file is pointed at a copy of English.lng in the program folder. The message to
  // the machine panel then makes the pane take the English titles, the texts and a 50-pixel last
  // column.
  g_language_file = (platform::ProgramFolder() / "lng" / "English.lng").string();
  std::filesystem::create_directories(platform::ProgramFolder() / "lng");
  std::filesystem::copy_file(view_test::kResources / "lng" / "English.lng", g_language_file,
                             std::filesystem::copy_options::overwrite_existing);
  SendMessage(frame_->m_machinePanel.m_hWnd, WM_USER + 4, 0, 0);
  ASSERT_EQ(pane_->m_grid.GetHeaderCtrl()->GetItemCount(), 5);
  char title[32] = {};
  // Only the text is requested, into the local buffer that GetColumn fills.
  LVCOLUMN col{LVCF_TEXT, 0, 0, title, sizeof(title), 0};
  pane_->m_grid.GetColumn(1, &col);
  EXPECT_STREQ(title, "Mode");
  EXPECT_EQ(pane_->m_grid.GetColumnWidth(4), 50);
  EXPECT_EQ(pane_->m_grid.GetItemText(0, 1), "Cut");
}

TEST_F(LayerPaneTest, AnEmptyTableSaysSo) {
  // Captures the message boxes. An empty table makes Refresh show "No lay!" and leaves the grid
  // with no rows.
  platform::ScriptedMessageBoxes boxes;
  Module().m_vUsedLay.clear();
  pane_->Refresh();
  EXPECT_THAT(boxes.Texts(), ElementsAre("No lay!"));
  EXPECT_EQ(pane_->m_grid.GetItemCount(), 0);
}

TEST_F(LayerPaneTest, DeleteInTheGridDeletesTheSelectionAsOneUndoStep) {
  Dw_Lines* kept = AddRect(0, 0, 5, 5, 1);
  Dw_Lines* gone = AddRect(10, 0, 15, 5, 2);
  // The used-layer table is rebuilt from the two rectangles, and the messages are handled so the
  // pane has rows for layers 1 and 2.
  view_->RebuildUsedLayers(0);
  platform::DispatchPendingMessages();
  // Nothing selected: the key is taken and nothing happens.
  Op().clear_selectlist(false);
  SendMessage(pane_->m_grid.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Drawing().object_list().count(), 2);
  // An empty selection records no undo step.
  EXPECT_FALSE(Op().is_can_undo());

  Op().add_entity_to_selection(gone, false);
  SendMessage(pane_->m_grid.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Drawing().object_list().count(), 1);
  EXPECT_EQ(Drawing().object_list().get_head(), kept);
  // The deletion rebuilds the used layers through messages, so they are handled before layer 1 is
  // expected alone.
  platform::DispatchPendingMessages();
  EXPECT_THAT(Order(), ElementsAre(1)) << "the used layers were rebuilt";
  EXPECT_EQ(pane_->m_grid.GetItemCount(), 1);
  Gk_Void_List changed;
  // A single undo brings back the deleted rectangle and leaves nothing more to undo, so the
  // deletion was recorded as one step.
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(Drawing().object_list().count(), 2);
  EXPECT_FALSE(Op().is_can_undo());
}

}  // namespace
